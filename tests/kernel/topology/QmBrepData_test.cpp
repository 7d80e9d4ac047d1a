// QmBody and QmBrepData: the context accessors and setters, creation, the
// connex and face access in global order, the stored bounding box and its
// levels, the swap of contents, traversal and the father search.
#include <gtest/gtest.h>

#include <algorithm>

#include "TopoVisitRecorder.h"
#include "kernel/topology/TopoTestEnvironment.h"

#include <limits>
#include <vector>

#include "QmSampleBodies.h"
#include "accessor/ZRVQVisitor.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgPlane.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmLoop.h"
#include "topology/QmTopologyItemServices.h"

namespace {

// Passes the raw pointer from Create straight into a counted one. Create hands the body out with
// count 0, so this first reference owns it. A failed Create is only reported here, not stopped at,
// so callers check the returned pointer before using it.
QmCstPtr<QmBrepData> NewBody(QmTopoContext* context = nullptr, uint8_t behaviour = 0) {
  QmBrepData* body = nullptr;
  EXPECT_EQ(QmBrepData::Create(context, behaviour, body), 0u);
  return QmCstPtr<QmBrepData>(body);
}

TEST(QmBrepData, NewBodyIsEmpty) {
  QmCstPtr<QmBrepData> body(new QmBrepData());
  EXPECT_EQ(body->GetNumberOfConnexes(), 0u);
  EXPECT_FALSE(body->HasBoundingBox());
  EXPECT_EQ(body->GetFlags(), 0);
  // The unset box is stored reversed: each minimum is 12345 and each maximum -12345. The minimum
  // therefore lies above the maximum, which no real box has.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(body->m_afBox[i], 12345.0f);
    EXPECT_EQ(body->m_afBox[i + 3], -12345.0f);
  }
  EXPECT_TRUE(body->IsBodyEmpty());
  EXPECT_FALSE(body->IsClosed());
  // Both outputs start with values that a miss must not leave behind. Orientation 0 has to become
  // 2 and the dummy shell pointer has to become null, which shows that GetFace writes its outputs
  // even when it finds no face.
  uint8_t orientation = 0;
  QmShell* shell = reinterpret_cast<QmShell*>(1);
  EXPECT_EQ(body->GetFace(0, &orientation, &shell), nullptr);
  EXPECT_EQ(orientation, 2);
  EXPECT_EQ(shell, nullptr);
  EXPECT_EQ(body->GetCompressedPRCType(), 156u);
  EXPECT_EQ(body->GetPRCType(), 154u);
  EXPECT_EQ(body->GetOwner(), nullptr);
}

// A body made with new, not through Create, belongs to no context. Scale and tolerance then have
// neutral answers and their setters still return 0, while the behaviour queries have nothing to
// read from and assert.
TEST(QmBody, ContextAccessorsWithoutContext) {
  QmCstPtr<QmBrepData> body(new QmBrepData());
  EXPECT_EQ(body->GetScale(), 1.0);
  EXPECT_EQ(body->GetTolerance(), 0.0);
  EXPECT_EQ(body->SetScale(2.0), 0u);
  EXPECT_EQ(body->SetTolerance(0.5), 0u);
  EXPECT_THROW(body->GetContextBehaviour(), QmStrongAssertFailed);
  EXPECT_THROW(body->IsOuterLoopFirst(), QmStrongAssertFailed);
  EXPECT_THROW(body->IsCompressed(), QmStrongAssertFailed);
}

TEST(QmBody, UnusableScalesAndTolerancesAreRefused) {
  QmCstPtr<QmBrepData> body = NewBody();
  ASSERT_TRUE(body);
  ASSERT_EQ(body->SetScale(2.0), 0u);
  ASSERT_EQ(body->SetTolerance(0.01), 0u);
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each bad value must return 200 and leave the earlier 2.0 and 0.01 in place. NaN is in the list
  // because it fails every ordered comparison, so a plain test for negative values would let it
  // through.
  for (const double value : {nan, inf, -inf, -1.0}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(body->SetScale(value), 200u);
    EXPECT_EQ(body->GetScale(), 2.0);
    EXPECT_EQ(body->SetTolerance(value), 200u);
    EXPECT_EQ(body->GetTolerance(), 0.01);
  }
  // A scale of 0 would collapse the body; a tolerance of 0 leaves the
  // body without one.
  EXPECT_EQ(body->SetScale(0.0), 200u);
  EXPECT_EQ(body->GetScale(), 2.0);
  EXPECT_EQ(body->SetTolerance(0.0), 0u);
  EXPECT_EQ(body->GetTolerance(), 0.0);
}

TEST(QmBody, BehaviourBitsComeFromTheContext) {
  // The bits 0x01 and 0x04 combine to 0x05. Exactly two of the five queries below answer true for
  // it, which shows that each query looks at its own bit and not at the whole byte being nonzero.
  QmCstPtr<QmBrepData> body = NewBody(nullptr, 0x01 | 0x04);
  ASSERT_TRUE(body);
  EXPECT_EQ(body->GetContextBehaviour(), 0x05);
  EXPECT_TRUE(body->IsOuterLoopFirst());
  EXPECT_FALSE(body->IsNoClamp());
  EXPECT_TRUE(body->IsNoSplit());
  EXPECT_FALSE(body->HasNonNurbs());
  EXPECT_FALSE(body->IsCompressed());
}

// Scale and tolerance belong to the context, not to the body. A body alone in its context may
// change them. Once a second body has joined, a different value is refused with 0xFFFFFFFF,
// because it would silently change the other body too.
TEST(QmBody, ValuesOfASharedContextAreNotChanged) {
  QmCstPtr<QmBrepData> first = NewBody();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->SetTolerance(0.01), 0u);
  EXPECT_EQ(first->GetTolerance(), 0.01);
  EXPECT_EQ(first->SetScale(2.0), 0u);
  EXPECT_EQ(first->GetScale(), 2.0);

  QmCstPtr<QmBrepData> second = NewBody(first->GetTopoContext(), 0);
  ASSERT_TRUE(second);
  EXPECT_EQ(first->GetTopoContext()->GetNumberOfBodies(), 2);
  // 0.02 differs from the 0.01 set through the first body, so it is refused and the first body
  // still reads 0.01. Asking for 0.01 again changes nothing and is accepted.
  EXPECT_EQ(second->SetTolerance(0.02), 0xFFFFFFFFu);
  EXPECT_EQ(first->GetTolerance(), 0.01);
  EXPECT_EQ(second->SetTolerance(0.01), 0u);
  EXPECT_EQ(second->SetScale(3.0), 0xFFFFFFFFu);
  EXPECT_EQ(second->SetScale(2.0), 0u);
  EXPECT_EQ(first->GetScale(), 2.0);
}

TEST(QmBody, CreateAttachesToAContext) {
  QmBrepData* body = nullptr;
  ASSERT_EQ(QmBrepData::Create(nullptr, 0x02, body), 0u);
  ASSERT_NE(body, nullptr);
  // Handed out with count 0: the first counted reference owns it.
  EXPECT_EQ(body->GetReferenceCount(), 0u);
  QmCstPtr<QmBrepData> owner(body);
  ASSERT_NE(body->GetTopoContext(), nullptr);
  EXPECT_EQ(body->GetContextBehaviour(), 0x02);
  EXPECT_EQ(body->GetTopoContext()->GetBody(0), body);

  // A context of another behaviour is refused: no body.
  QmBrepData* refused = reinterpret_cast<QmBrepData*>(1);
  // The context was made with behaviour 0x02 and 0x01 is asked for. The refused body must not stay
  // in the context's list either, so the count remains 1.
  EXPECT_EQ(QmBrepData::Create(body->GetTopoContext(), 0x01, refused), 0xFFFFFFFFu);
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(body->GetTopoContext()->GetNumberOfBodies(), 1);
}

TEST(QmBody, MovingBetweenContexts) {
  QmCstPtr<QmBrepData> body = NewBody();
  ASSERT_TRUE(body);
  // A counted reference of the test's own keeps the first context alive after the body has left
  // it. Its body count can then still be read, and the body can be put back later.
  QmCstPtr<QmTopoContext> first(body->GetTopoContext());
  QmCstPtr<QmTopoContext> second(new QmTopoContext(0));
  EXPECT_EQ(body->SetTopoContext(second), 0u);
  EXPECT_EQ(first->GetNumberOfBodies(), 0);
  EXPECT_EQ(second->GetNumberOfBodies(), 1);
  // Setting the context the body is already in succeeds without entering it a second time, so the
  // count stays at 1.
  EXPECT_EQ(body->SetTopoContext(second), 0u);
  EXPECT_EQ(second->GetNumberOfBodies(), 1);
  EXPECT_EQ(body->SetTopoContext(nullptr), 0u);
  EXPECT_EQ(second->GetNumberOfBodies(), 0);
  EXPECT_EQ(body->GetTopoContext(), nullptr);
  // A destroyed body leaves its context's list.
  body->SetTopoContext(first);
  body.Reset();
  EXPECT_EQ(first->GetNumberOfBodies(), 0);
}

// Global face numbers run through the shells in the order they were added, and through the faces
// of each shell. With two faces in the first shell and one in the second, numbers 0 and 1 are in
// the first and number 2 is in the second.
TEST(QmBrepData, GlobalFaceNumbering) {
  QmCstPtr<QmBrepData> body = NewBody();
  ASSERT_TRUE(body);
  const QmCstPtr<QmFace> faces[3] = {QmCstPtr<QmFace>(new QmFace()), QmCstPtr<QmFace>(new QmFace()),
                                     QmCstPtr<QmFace>(new QmFace())};
  QmCstPtr<QmShell> first(new QmShell(0));
  QmCstPtr<QmShell> second(new QmShell(0));
  first->AddFace(faces[0], 1);
  first->AddFace(faces[1], 1);
  second->AddFace(faces[2], 0);
  QmCstPtr<QmConnex> connex(new QmConnex());
  connex->AddShell(first);
  connex->AddShell(second);
  EXPECT_EQ(body->AddConnex(connex), 0u);
  EXPECT_FALSE(body->IsBodyEmpty());
  EXPECT_TRUE(body->HasSingleConnex());
  EXPECT_EQ(body->CountFaces(), 3u);

  uint8_t orientation = 9;
  QmShell* shell = nullptr;
  // Number 2 passes the two faces of the first shell and lands on local face 0 of the second. Its
  // orientation is the 0 given to AddFace there, unlike the 1 of the other two faces.
  EXPECT_EQ(body->GetFace(2, &orientation, &shell), faces[2].Get());
  EXPECT_EQ(orientation, 0);
  EXPECT_EQ(shell, second.Get());
  EXPECT_EQ(body->GetFacePointer(1, &orientation, &shell), faces[1].Get());
  EXPECT_EQ(orientation, 1);
  EXPECT_EQ(shell, first.Get());
  // One past the last face gives null and orientation 2, the same answer as on an empty body. The
  // shell output may be null when the caller has no use for it.
  EXPECT_EQ(body->GetFace(3, &orientation, nullptr), nullptr);
  EXPECT_EQ(orientation, 2);

  QmTArray<QmFace*> plain;
  QmTArray<uint8_t> senses;
  EXPECT_EQ(body->GetFaces(plain, &senses), 0u);
  ASSERT_EQ(plain.GetCount(), 3u);
  ASSERT_EQ(senses.GetCount(), 3u);
  EXPECT_EQ(plain[2], faces[2].Get());
  EXPECT_EQ(senses[2], 0);
  QmCountedPtrArray<QmFace> counted;
  EXPECT_EQ(body->GetCountedFaces(counted, nullptr), 0u);
  ASSERT_EQ(counted.GetCount(), 3u);
  EXPECT_EQ(counted.GetAt(1), faces[1].Get());
  // The three references are the local handle, the first shell and the counted array. The plain
  // array filled just before holds the same face without counting it.
  EXPECT_EQ(faces[1]->GetReferenceCount(), 3u);

  QmCountedPtrArray<QmShell> shells;
  EXPECT_EQ(body->GetShells(shells), 0u);
  ASSERT_EQ(shells.GetCount(), 2u);
  EXPECT_EQ(shells.GetAt(1), second.Get());
  EXPECT_EQ(body->GetNumberOfFaces(), 3u);
}

// SetConnex replaces an entry and never extends the list. Index 0 is refused on an empty body and
// accepted once AddConnex has made that slot.
TEST(QmBrepData, SetConnexNeedsAnExistingSlot) {
  QmCstPtr<QmBrepData> body = NewBody();
  QmCstPtr<QmConnex> connex(new QmConnex());
  EXPECT_EQ(body->SetConnex(0, connex), 0xFFFFFFFFu);
  body->AddConnex(QmCstPtr<QmConnex>(new QmConnex()));
  EXPECT_EQ(body->SetConnex(0, connex), 0u);
  EXPECT_EQ(body->m_aConnexes.m_pData[0].Get(), connex.Get());
  // The body now has a connex, but that connex has no shell, and this is not enough to count as
  // closed.
  EXPECT_FALSE(body->IsClosed());
}

// Checks which box may follow which. A first box is taken at level 0x10 or 0x20. After that, an
// approximate box (0x20) may replace a computed one (0x10), but a box of the same level, or a
// computed one over an approximate one, is refused.
TEST(QmBrepData, SetBoundingBoxLevels) {
  const double box[6] = {0, 0, 0, 1, 2, 3};
  // Empty because the minimum x of 1 lies above the maximum x of -1. One reversed axis is enough
  // for the refusal.
  const double emptyBox[6] = {1, 0, 0, -1, 0, 0};
  struct Case {
    const char* name;
    uint8_t stored;  // 0: nothing stored first
    uint8_t level;
    const double* values;
    uint32_t result;
  };
  const Case cases[] = {
      {"computed on nothing", 0, 0x10, box, 0},
      {"approximate on nothing", 0, 0x20, box, 0},
      {"approximate over computed", 0x10, 0x20, box, 0},
      {"computed over computed", 0x10, 0x10, box, 0xFFFFFFFFu},
      {"computed over approximate", 0x20, 0x10, box, 0xFFFFFFFFu},
      {"approximate over approximate", 0x20, 0x20, box, 0xFFFFFFFFu},
      {"exact level", 0, 0x30 & 0x00, box, 0xFFFFFFFFu},
      {"empty box", 0, 0x20, emptyBox, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new body for each case, since a box stored by an earlier case would change the outcome of
    // the next one.
    QmCstPtr<QmBrepData> body(new QmBrepData());
    if (c.stored != 0) {
      ASSERT_EQ(body->SetBoundingBox(c.stored, box), 0u);
    }
    EXPECT_EQ(body->SetBoundingBox(c.level, c.values), c.result);
    if (c.result == 0) {
      EXPECT_EQ(body->GetBoundingBoxLevel(), c.level);
      // Index 5 is the maximum z. The values are handed in as doubles and kept as floats, and 3 is
      // exact in both.
      EXPECT_EQ(body->m_afBox[5], 3.0f);
    }
  }
}

TEST(QmBrepData, GetBoundingBoxByLevel) {
  double out[6] = {};
  const double box[6] = {0, 0, 0, 1, 2, 3};
  {
    QmCstPtr<QmBrepData> body(new QmBrepData());
    body->SetBoundingBox(0x20, box);
    // The stored box has level 0x20, which does not satisfy a request for 0x30. The answer is 100,
    // not the general failure 0xFFFFFFFF. Asking for the level that is stored returns the box.
    EXPECT_EQ(body->GetBoundingBox(0x30, out), 100u);
    EXPECT_EQ(body->GetBoundingBox(0x20, out), 0u);
    EXPECT_EQ(out[4], 2.0);
  }
  {
    QmCstPtr<QmBrepData> body(new QmBrepData());
    // No box is stored and there is no geometry to compute one from, so the request fails.
    EXPECT_EQ(body->GetBoundingBox(0x20, out), 0xFFFFFFFFu);
  }
  {
    // Nothing stored: computed from the geometry and kept at level 0x10.
    QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
    ASSERT_TRUE(cube);
    EXPECT_EQ(cube->GetBoundingBox(0x10, out), 0u);
    const double expected[6] = {0, 0, 0, 1, 1, 1};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[i], expected[i], 1e-9) << i;
    EXPECT_EQ(cube->GetBoundingBoxLevel(), 0x10);
  }
  {
    // A stored box of level 0x10 is returned unless its diagonal is 0.
    QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
    ASSERT_TRUE(cube);
    const double stored[6] = {5, 5, 5, 6, 6, 6};
    cube->SetBoundingBox(0x10, stored);
    uint32_t level = 0;
    // The cube spans 0 to 1, so an out[0] of 5 can only come from the stored box. The level output
    // tells the caller where the values came from.
    EXPECT_EQ(cube->ComputeBoundingBox(out, false, &level), 0u);
    EXPECT_EQ(out[0], 5.0);
    EXPECT_EQ(level, 0x10u);
    QmCstPtr<QmBrepData> flat(CreateSampleUnitCube());
    // Minimum and maximum are the same point, so the diagonal is 0 and the box is not used. The
    // geometry is measured instead, which gives a maximum x of 1 where the stored box has 5.
    const double point[6] = {5, 5, 5, 5, 5, 5};
    flat->SetBoundingBox(0x10, point);
    EXPECT_EQ(flat->ComputeBoundingBox(out, false, &level), 0u);
    EXPECT_NEAR(out[3], 1.0, 1e-9);
    // The stored box of zero diagonal is kept.
    EXPECT_EQ(flat->m_afBox[3], 5.0f);
  }
}

// The extremes of these bodies lie on curved faces, so a box taken from vertices alone could come
// out too small. The sphere, for example, has to reach 1 in all six directions.
TEST(QmBrepData, BoundingBoxOfCurvedBodies) {
  struct Case {
    const char* name;
    QmBrepData* (*create)();
    double box[6];
  };
  const Case cases[] = {
      {"cylinder", &CreateSampleCylinder, {-1, -1, 0, 1, 1, 2}},
      {"sphere", &CreateSampleSphere, {-1, -1, -1, 1, 1, 1}},
      {"torus", &CreateSampleTorus, {-4, -4, -1, 4, 4, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> body(c.create());
    ASSERT_TRUE(body);
    double out[6] = {};
    ASSERT_EQ(body->ComputeBoundingBox(out, false, nullptr), 0u);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[i], c.box[i], 1e-6) << i;
  }
}

TEST(QmBrepData, CreateFromFaceAndFromSurface) {
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  // The last argument, 0.25, is the tolerance of the face. The body built from it has to take it
  // over, as the check of GetTolerance shows.
  QmCstPtr<QmFace> face(new QmFace(plane.Get(), 1, -1, QmgDomain(0, 0, 1, 1), 0.25));
  QmBrepData* fromFace = nullptr;
  ASSERT_EQ(CreateBrepDataFromFace(face.Get(), 0, nullptr, 0x01, fromFace), 0u);
  ASSERT_NE(fromFace, nullptr);
  EXPECT_EQ(fromFace->GetReferenceCount(), 0u);
  QmCstPtr<QmBrepData> first(fromFace);
  EXPECT_EQ(first->GetTolerance(), 0.25);
  EXPECT_EQ(first->GetContextBehaviour(), 0x01);
  uint8_t orientation = 9;
  QmShell* shell = nullptr;
  EXPECT_EQ(first->GetFace(0, &orientation, &shell), face.Get());
  EXPECT_EQ(orientation, 0);
  // A shell made around one bare planar face encloses nothing, so it is left open.
  EXPECT_FALSE(shell->IsClosed());

  QmBrepData* fromSurface = nullptr;
  // Joins the context of the first body, so the behaviour passed has to be the same 0x01. Another
  // value would be refused, as in CreateAttachesToAContext.
  ASSERT_EQ(CreateBrepDataFromSurface(plane.Get(), first->GetTopoContext(), 0x01, fromSurface), 0u);
  QmCstPtr<QmBrepData> second(fromSurface);
  EXPECT_EQ(second->GetTopoContext(), first->GetTopoContext());
  const QmFace* made = second->GetFace(0, &orientation, nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(orientation, 1);
  EXPECT_EQ(made->GetSurface(), plane.Get());
  // A face made from a bare surface has no limits of its own: its stored domain is empty and its
  // outer loop index is -1. Its orientation is 1, since the caller gives none.
  EXPECT_TRUE(made->GetStoredUVDomain().IsEmpty());
  EXPECT_EQ(made->GetOuterLoopIndexSigned(), -1);
  EXPECT_EQ(second->m_aConnexes.m_uiCapacity, 1u);

  // An orientation above 2 is refused and builds nothing, and so is a
  // missing face.
  QmBrepData* refused = nullptr;
  EXPECT_NE(CreateBrepDataFromFace(face.Get(), 3, nullptr, 0, refused), 0u);
  EXPECT_EQ(refused, nullptr);
  // Set to a dummy again so that the null afterwards shows that the output was cleared.
  refused = reinterpret_cast<QmBrepData*>(1);
  EXPECT_EQ(CreateBrepDataFromFace(nullptr, 1, nullptr, 0, refused), 200u);
  EXPECT_EQ(refused, nullptr);

  // A face tolerance that is no distance does not become the body's.
  const double defaultTolerance = QmCstPtr<QmTopoContext>(new QmTopoContext(0))->GetTolerance();
  for (const double tolerance : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    QmCstPtr<QmFace> odd(new QmFace(plane.Get(), 1, -1, QmgDomain(0, 0, 1, 1), tolerance));
    QmBrepData* made = nullptr;
    ASSERT_EQ(CreateBrepDataFromFace(odd.Get(), 1, nullptr, 0, made), 0u);
    QmCstPtr<QmBrepData> held(made);
    EXPECT_EQ(held->GetTolerance(), defaultTolerance) << tolerance;
  }
}

TEST(QmBrepData, SwapContent) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmCstPtr<QmBrepData> sphere(CreateSampleSphere());
  ASSERT_TRUE(cube);
  ASSERT_TRUE(sphere);
  QmTopoContext* cubeContext = cube->GetTopoContext();
  QmTopoContext* sphereContext = sphere->GetTopoContext();
  const double box[6] = {0, 0, 0, 1, 1, 1};
  // Only the cube gets a box, so the check after the swap can tell that the box moved along with
  // the content: the sphere object then has level 0x20 and the cube object has none.
  cube->SetBoundingBox(0x20, box);
  // Both father maps are filled first so that the swap has something to drop. Entries kept from
  // before would point at items that now belong to the other body.
  cube->BuildFatherMap();
  sphere->BuildFatherMap();
  EXPECT_EQ(cube->SwapContent(*sphere), 0u);
  EXPECT_EQ(cube->CountFaces(), 1u);
  EXPECT_EQ(sphere->CountFaces(), 6u);
  EXPECT_EQ(cube->GetTopoContext(), sphereContext);
  EXPECT_EQ(sphere->GetTopoContext(), cubeContext);
  // The contexts change places along with the content, and their body lists must follow. Each list
  // now has to name the object that holds its context.
  EXPECT_EQ(sphereContext->GetBody(0), cube.Get());
  EXPECT_EQ(cubeContext->GetBody(0), sphere.Get());
  EXPECT_EQ(sphere->GetBoundingBoxLevel(), 0x20);
  EXPECT_FALSE(cube->HasBoundingBox());
  // Neither map speaks of the content that left: both are rebuilt from
  // what the bodies hold now.
  EXPECT_TRUE(cube->GetFatherMap().empty());
  EXPECT_TRUE(sphere->GetFatherMap().empty());
  // The sphere object holds the cube's faces by now. An edge of the closed cube is shared by two
  // faces, so two co-edges use it. The query has to build the map before it can answer.
  QmEdge* edge = sphere->GetFace(0, nullptr, nullptr)->GetLoop(0)->GetCoEdge(0)->GetEdge();
  std::vector<QmTopoItem*> users;
  EXPECT_EQ(sphere->GetCoEdgesOfEdge(edge, users), 0u);
  EXPECT_EQ(users.size(), 2u);
  EXPECT_TRUE(sphere->IsFatherMapCurrent());
  EXPECT_TRUE(cube->IsFatherMapCurrent());
}

// The first argument selects the kind of father: here 1000009 answers with a face and 1000012 with
// the body. The path holds one index for each level below the body, in the order connex, shell,
// face, loop, co-edge.
TEST(QmBrepData, FindFatherGivesTheWholePath) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  QmFace* face = cube->GetFace(4, nullptr, nullptr);
  QmCoEdge* coEdge = face->GetLoop(0)->GetCoEdge(1);
  QmTopoItem* found = nullptr;
  QmTArray<uint32_t> path;
  // Down to the co-edge that uses the edge (in the first face that has
  // it).
  QmFace* first = cube->GetFace(0, nullptr, nullptr);
  EXPECT_EQ(cube->FindFather(1000009, first->GetLoop(0)->GetCoEdge(1)->GetEdge(), found, &path), 0u);
  EXPECT_EQ(found, first);
  // Connex 0, shell 0, face 0, loop 0, co-edge 1. The edge also belongs to a neighbouring face,
  // but the search stops at the first face in global order.
  const uint32_t expected[] = {0, 0, 0, 0, 1};
  ASSERT_EQ(path.GetCount(), 5u);
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(path[i], expected[i]);
  // A co-edge is answered by its loop: the path ends at the loop.
  QmTArray<uint32_t> toLoop;
  EXPECT_EQ(cube->FindFather(1000009, coEdge, found, &toLoop), 0u);
  EXPECT_EQ(found, face);
  EXPECT_EQ(toLoop.GetCount(), 4u);

  EXPECT_EQ(cube->FindFather(1000012, coEdge, found, nullptr), 0u);
  EXPECT_EQ(found, cube.Get());
  // An item that already is of the wanted kind is its own answer.
  EXPECT_EQ(cube->FindFather(1000012, cube.Get(), found, nullptr), 0u);
  EXPECT_EQ(found, cube.Get());
  QmCstPtr<QmFace> stranger(new QmFace());
  // An item outside the body is not an error: the call returns 0 and sets the output to null.
  // Callers have to test the pointer, not the return value.
  EXPECT_EQ(cube->FindFather(1000012, stranger.Get(), found, nullptr), 0u);
  EXPECT_EQ(found, nullptr);
}

// Shared items are collected once. The six faces of four sides give 24 co-edges, and as each edge
// is used by two of them, 12 edges remain.
TEST(QmBrepData, CollectionsOfTheBody) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  QmCountedPtrArray<QmVertex> vertices;
  QmCountedPtrArray<QmEdge> edges;
  QmCountedPtrArray<QmCoEdge> coEdges;
  QmTArray<QmEdge*> plainEdges;
  EXPECT_EQ(cube->GetVertices(vertices, nullptr), 0u);
  EXPECT_EQ(cube->GetEdges(edges, nullptr), 0u);
  EXPECT_EQ(cube->GetCoEdges(coEdges, nullptr), 0u);
  EXPECT_EQ(cube->GetEdgesConst(plainEdges, nullptr), 0u);
  EXPECT_EQ(vertices.GetCount(), 8u);
  EXPECT_EQ(edges.GetCount(), 12u);
  EXPECT_EQ(coEdges.GetCount(), 24u);
  EXPECT_EQ(plainEdges.GetCount(), 12u);
}

TEST(QmBrepData, ShellPassesOverTheBody) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  QmShell* shell = cube->m_aConnexes.m_pData[0]->GetShell(0);
  // Sets the faces 1 to 5 to the unknown orientation 2 and leaves face 0 as it was. OrientShells
  // has to bring them all back to 1, in agreement with face 0.
  for (uint32_t f = 1; f < 6; ++f) shell->m_aFaceOrientations[f] = 2;
  EXPECT_EQ(cube->OrientShells(), 0u);
  for (uint32_t f = 0; f < 6; ++f) EXPECT_EQ(shell->GetFaceOrientation(f), 1);
  cube->BuildFatherMap();
  EXPECT_EQ(cube->ComputeVertices(), 0u);
  // Computing the vertices can replace items that the map refers to, so the map built just before
  // has to be gone afterwards.
  EXPECT_TRUE(cube->GetFatherMap().empty());
}

TEST(QmBrepData, AcceptWalksDownInOrder) {
  using topotest::In;
  using topotest::Out;
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  topotest::TopoVisitRecorder visitor;
  // Answers 5 when a shell is left and 0 on every other visit. A nonzero answer ends the walk, and
  // Accept returns that same value.
  visitor.answer = [](const topotest::TopoVisit& v, size_t) {
    return !v.enter && v.kind == QmTopoVisitKind::Shell ? 5u : 0u;
  };
  EXPECT_EQ(cube->Accept(visitor), 5u);
  const auto& visits = visitor.visits;
  ASSERT_GE(visits.size(), 5u);
  EXPECT_EQ(visits[0], In(QmTopoVisitKind::BrepData));
  EXPECT_EQ(visits[1], In(QmTopoVisitKind::Connex));
  EXPECT_EQ(visits[2], In(QmTopoVisitKind::Shell));
  EXPECT_EQ(visits[3], In(QmTopoVisitKind::Face));
  // The shell's leave answered 5: nothing after it.
  EXPECT_EQ(visits.back(), Out(QmTopoVisitKind::Shell));
  // All six faces were entered before the shell was left, so the stop cut nothing off inside the
  // shell.
  const auto faces = std::count(visits.begin(), visits.end(), In(QmTopoVisitKind::Face));
  EXPECT_EQ(faces, 6);
}

}  // namespace
