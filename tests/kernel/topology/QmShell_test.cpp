// QmShell and QmConnex: the face and shell arrays, the closed flag from
// the co-edge rings, the propagation of face orientations, the
// collections of a connex and the father search.
#include <gtest/gtest.h>

#include <vector>

#include "QmSampleBodies.h"
#include "base/QmMapPtrToPtr.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmConnex.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"

namespace {

// The reference points into the body, so the body must outlive it.
QmShell& FirstShell(QmBrepData& body) { return *body.m_aConnexes.m_pData[0]->GetShell(0); }

// A face with neither surface nor loops, enough for tests that only look at the arrays.
QmCstPtr<QmFace> LooseFace() { return QmCstPtr<QmFace>(new QmFace()); }

TEST(QmShell, NewShells) {
  QmCstPtr<QmShell> shell(new QmShell());
  EXPECT_TRUE(shell->IsEmpty());
  // A new shell counts as closed although it is empty; passing 0 to the constructor starts it
  // open.
  EXPECT_TRUE(shell->IsClosed());
  QmCstPtr<QmShell> open(new QmShell(0));
  EXPECT_FALSE(open->IsClosed());
  QmCstPtr<QmConnex> connex(new QmConnex());
  EXPECT_TRUE(connex->IsEmpty());
  // A connex without shells does not count as having all its shells closed.
  EXPECT_FALSE(connex->AreAllShellsClosed());
}

TEST(QmShell, FacesAndOrientationsStayInStep) {
  QmCstPtr<QmShell> shell(new QmShell(0));
  const QmCstPtr<QmFace> faces[3] = {LooseFace(), LooseFace(), LooseFace()};
  EXPECT_EQ(shell->AddFace(faces[0], 1), 0u);
  EXPECT_EQ(shell->AddFace(faces[1], 2), 0u);
  EXPECT_EQ(shell->AddFace(faces[2], 0), 0u);
  // Orientations 0, 1 and 2 are accepted. With 3 the call fails and adds to neither array, so the
  // counts below stay at 3.
  EXPECT_EQ(shell->AddFace(LooseFace(), 3), 0xFFFFFFFFu);
  ASSERT_EQ(shell->GetNumberOfFaces(), 3u);
  EXPECT_EQ(shell->m_aFaceOrientations.GetCount(), 3u);

  // Removing the middle face must take its orientation 2 along. Otherwise faces[2], now at index
  // 1, would be paired with 2 instead of its own 0.
  EXPECT_EQ(shell->RemoveChild(faces[1].Get()), 0u);
  ASSERT_EQ(shell->GetNumberOfFaces(), 2u);
  EXPECT_EQ(shell->GetFace(0), faces[0].Get());
  EXPECT_EQ(shell->GetFaceOrientation(0), 1);
  EXPECT_EQ(shell->GetFace(1), faces[2].Get());
  EXPECT_EQ(shell->GetFaceOrientation(1), 0);
  // 20 is the status for an item the shell does not hold, and for null as well.
  EXPECT_EQ(shell->RemoveChild(faces[1].Get()), 20u);
  EXPECT_EQ(shell->RemoveChild(nullptr), 20u);

  // SetFace only replaces an existing entry. Index 2 equals the count, so the call fails and does
  // not append.
  EXPECT_EQ(shell->SetFace(2, faces[1], 1), 0xFFFFFFFFu);
  EXPECT_EQ(shell->SetFace(1, faces[1], 2), 0u);
  EXPECT_EQ(shell->GetFace(1), faces[1].Get());
  EXPECT_EQ(shell->GetFaceOrientation(1), 2);
  // Reading past the end throws, where SetFace on a bad index returns a status.
  EXPECT_THROW(shell->GetFace(2), QmStrongAssertFailed);
}

TEST(QmShell, SetNumberOfFacesThenSetFace) {
  QmCstPtr<QmShell> shell(new QmShell(0));
  // Reserve raises the capacity alone. SetNumberOfFaces is what creates entries, and they hold
  // null until SetFace fills them.
  shell->Reserve(4);
  EXPECT_GE(shell->m_aFaces.m_uiCapacity, 4u);
  EXPECT_EQ(shell->GetNumberOfFaces(), 0u);
  shell->SetNumberOfFaces(2);
  ASSERT_EQ(shell->GetNumberOfFaces(), 2u);
  EXPECT_EQ(shell->GetFace(1), nullptr);
  const QmCstPtr<QmFace> face = LooseFace();
  EXPECT_EQ(shell->SetFace(1, face, 0), 0u);
  EXPECT_EQ(shell->GetFaceOrientation(1), 0);
  // AddFace appends after the two entries even though entry 0 is still null, so the count becomes
  // 3.
  EXPECT_EQ(shell->AddFace(LooseFace(), 1), 0u);
  EXPECT_EQ(shell->GetNumberOfFaces(), 3u);
  EXPECT_EQ(shell->m_aFaceOrientations.GetCount(), 3u);
}

TEST(QmShell, ClosedFlagFollowsTheRings) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  QmShell& shell = FirstShell(*cube);
  // The flag is first set wrong, so the true result below can only come from UpdateClosedFlag.
  shell.SetClosed(false);
  EXPECT_EQ(shell.UpdateClosedFlag(), 0u);
  EXPECT_TRUE(shell.IsClosed());
  // The removed face takes its four co-edges out of the shell, but they stay in the rings of the
  // remaining faces. Those rings now lead outside, so the shell is open.
  EXPECT_EQ(shell.RemoveChild(shell.GetFace(5)), 0u);
  EXPECT_EQ(shell.UpdateClosedFlag(), 0u);
  EXPECT_FALSE(shell.IsClosed());
}

// A loop of thousands of co-edges all on one edge (a damaged body can
// hold one): the closed flag is found in one walk of the ring, not one
// walk per co-edge. With the ring's other members in a face outside the
// shell, the shell is open.
TEST(QmShell, ClosedFlagOfAVeryLongRingIsQuick) {
  // Walking the whole ring again for each of the 3000 co-edges would take about 9 million steps,
  // against 3000 for a single walk.
  constexpr uint32_t kCoEdges = 3000;
  for (const bool othersInShell : {true, false}) {
    SCOPED_TRACE(othersInShell ? "ring inside the shell" : "ring leaving the shell");
    QmCstPtr<QmShell> shell(new QmShell(0));
    QmCstPtr<QmFace> inside(new QmFace()), outside(new QmFace());
    QmCstPtr<QmLoop> inner(new QmLoop(1)), outer(new QmLoop(1));
    QmCstPtr<QmEdge> edge(new QmEdge());
    // A plain pointer: it relies on the loop to keep the co-edge alive once coEdge goes out of
    // scope at the end of each pass.
    QmCoEdge* previous = nullptr;
    for (uint32_t i = 0; i < kCoEdges; ++i) {
      QmCstPtr<QmCoEdge> coEdge(new QmCoEdge());
      coEdge->SetEdge(edge.Get());
      (i == 0 || othersInShell ? inner : outer)->AddCoEdge(coEdge.Get());
      // Each new co-edge joins the ring of the one before, so all 3000 end up in one ring. When
      // othersInShell is false, only co-edge 0 is in the inner loop and the other 2999 are in the
      // outer one.
      if (previous != nullptr) coEdge->SetNeighbour(previous);
      previous = coEdge.Get();
    }
    inside->AddLoop(inner);
    outside->AddLoop(outer);
    // Only the inside face enters the shell; the outside face exists just to hold the rest of the
    // ring.
    shell->AddFace(inside, 1);
    EXPECT_EQ(shell->UpdateClosedFlag(), 0u);
    EXPECT_EQ(shell->IsClosed(), othersInShell);
  }
}

TEST(QmShell, LoneFaceWithoutCoEdgesTakesItsSurfaceClosure) {
  QmgCountedPtr<QmgSurface> sphere;
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &sphere), 0u);
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  struct Case {
    const char* name;
    QmgSurface* surface;
    uint32_t status;
    bool closed;
  };
  // Without co-edges there are no rings to follow, so the surface decides. A face that has no
  // surface either gives the failure status, and the shell stays open.
  const Case cases[] = {
      {"sphere", sphere.Get(), 0, true}, {"plane", plane.Get(), 0, false}, {"no surface", nullptr, 0xFFFFFFFFu, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmShell> shell(new QmShell(0));
    shell->AddFace(QmCstPtr<QmFace>(new QmFace(c.surface, 1, -1, QmgDomain(), 0.0)), 1);
    EXPECT_EQ(shell->UpdateClosedFlag(), c.status);
    EXPECT_EQ(shell->IsClosed(), c.closed);
  }
}

// Faces without co-edges among others: each is bounded by its surface's
// domain, so an open surface leaves the shell open however many faces
// there are (two bare flat patches used to count as a closed shell, which
// made the body a solid and its boundary edges faults of a closed shell).
TEST(QmShell, FacesWithoutCoEdgesAmongOthersKeepTheShellOpenUnlessTheirSurfacesClose) {
  QmgCountedPtr<QmgSurface> sphere;
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &sphere), 0u);
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  struct Case {
    const char* name;
    bool withCube;
    std::vector<QmgSurface*> bare;
    bool closed;
  };
  // One open surface is enough to keep the shell open, whatever stands beside it: the sphere
  // before the plane does not help, nor do the closed rings of the cube.
  const Case cases[] = {
      {"two planes", false, {plane.Get(), plane.Get()}, false},
      {"two spheres", false, {sphere.Get(), sphere.Get()}, true},
      {"sphere then plane", false, {sphere.Get(), plane.Get()}, false},
      {"closed cube and a plane", true, {plane.Get()}, false},
      {"closed cube and a sphere", true, {sphere.Get()}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
    ASSERT_TRUE(cube);
    QmCstPtr<QmShell> own(new QmShell(1));
    // The bare faces go either into the cube's own shell, after its six faces, or into an empty
    // one. The cube is built in both cases but left unused in the second.
    QmShell& shell = c.withCube ? FirstShell(*cube) : *own;
    for (QmgSurface* surface : c.bare) shell.AddFace(QmCstPtr<QmFace>(new QmFace(surface, 1, -1, QmgDomain(), 0.0)), 1);
    // Starting from the opposite of the expected value makes sure that UpdateClosedFlag really
    // writes the flag.
    shell.SetClosed(!c.closed);
    EXPECT_EQ(shell.UpdateClosedFlag(), 0u);
    EXPECT_EQ(shell.IsClosed(), c.closed);
  }
}

TEST(QmShell, OrientFacesFromOneKnownFace) {
  struct Case {
    const char* name;
    uint8_t first;
    uint8_t expected;
  };
  // A known orientation spreads as it is, so 0 gives 0 everywhere. When no face is known, the
  // result is 1.
  const Case cases[] = {{"first 1", 1, 1}, {"first 0", 0, 0}, {"none known", 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
    ASSERT_TRUE(cube);
    QmShell& shell = FirstShell(*cube);
    // 2 marks an orientation still to be found. The cube's co-edges run in opposite senses on each
    // shared edge, so all six faces must end with the same value.
    for (uint32_t f = 0; f < 6; ++f) shell.m_aFaceOrientations[f] = f == 0 ? c.first : 2;
    EXPECT_EQ(shell.OrientFaces(cube->GetTopoContext()), 0u);
    for (uint32_t f = 0; f < 6; ++f) EXPECT_EQ(shell.GetFaceOrientation(f), c.expected) << "face " << f;
  }
}

TEST(QmShell, OrientFacesSeedsEachGroupAgain) {
  QmCstPtr<QmBrepData> first(CreateSampleUnitCube());
  QmCstPtr<QmBrepData> second(CreateSampleUnitCube());
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  // One shell holding the faces of two cubes that share nothing.
  QmCstPtr<QmShell> shell(new QmShell(1));
  for (uint32_t f = 0; f < 6; ++f) shell->AddFace(FirstShell(*first).GetFace(f), f == 0 ? 1 : 2);
  // The cubes share no edge, so nothing can spread from one to the other. Face 0 is the known one
  // of the first group with 1, and face 6 that of the second with 0.
  for (uint32_t f = 0; f < 6; ++f) shell->AddFace(FirstShell(*second).GetFace(f), f == 0 ? 0 : 2);
  EXPECT_EQ(shell->OrientFaces(first->GetTopoContext()), 0u);
  for (uint32_t f = 0; f < 6; ++f) EXPECT_EQ(shell->GetFaceOrientation(f), 1) << "face " << f;
  for (uint32_t f = 6; f < 12; ++f) EXPECT_EQ(shell->GetFaceOrientation(f), 0) << "face " << f;
}

TEST(QmShell, CoEdgeMapAndCoEdgesAtAVertex) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  QmShell& shell = FirstShell(*cube);
  QmMapPtrToPtr map(10);
  shell.BuildCoEdgeFaceIndexMap(map);
  // The map has one entry per co-edge, not per edge: 6 faces * 4 = 24. The 10 given to its
  // constructor does not limit the count.
  EXPECT_EQ(map.GetCount(), 24u);
  QmCoEdge* coEdge = shell.GetFace(4)->GetLoop(0)->GetCoEdge(1);
  // The value is the face index itself in the form of a pointer, not the address of a face. Index
  // 0 therefore reads as a null value.
  EXPECT_EQ(map.GetValueAt(coEdge), reinterpret_cast<void*>(uintptr_t{4}));

  QmCountedPtrArray<QmCoEdge> atCorner;
  EXPECT_EQ(shell.GetCoEdgesAtVertex(coEdge->GetEdge()->GetStartVertex(), atCorner), 0u);
  // Three edges meet at a corner of the cube, each used twice.
  EXPECT_EQ(atCorner.GetCount(), 6u);
  // A null vertex gives status 20 and also empties the array, so the six co-edges found before are
  // gone.
  EXPECT_EQ(shell.GetCoEdgesAtVertex(nullptr, atCorner), 20u);
  EXPECT_EQ(atCorner.GetCount(), 0u);

  // A closed edge is counted once for its vertex.
  QmCstPtr<QmBrepData> torus(CreateSampleTorus());
  ASSERT_TRUE(torus);
  QmShell& round = FirstShell(*torus);
  QmCountedPtrArray<QmCoEdge> atVertex;
  round.GetCoEdgesAtVertex(round.GetFace(0)->GetLoop(0)->GetCoEdge(0)->GetEdge()->GetStartVertex(), atVertex);
  // Both torus edges start and end at the single vertex, and each is used by two co-edges.
  // Counting both ends would give 8 instead of 4.
  EXPECT_EQ(atVertex.GetCount(), 4u);
}

TEST(QmConnex, ShellsAndCollections) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  QmConnex& connex = *cube->m_aConnexes.m_pData[0];
  EXPECT_TRUE(connex.AreAllShellsClosed());

  QmCountedPtrArray<QmFace> faces;
  QmTArray<uint8_t> orientations;
  EXPECT_EQ(connex.GetFaces(faces, &orientations), 0u);
  EXPECT_EQ(faces.GetCount(), 6u);
  EXPECT_EQ(orientations.GetCount(), 6u);

  QmCstPtr<QmShell> open(new QmShell(0));
  EXPECT_EQ(connex.AddShell(open), 0u);
  EXPECT_FALSE(connex.AreAllShellsClosed());
  // The connex now has two shells, so index 2 is past the end; SetShell does not append.
  EXPECT_EQ(connex.SetShell(2, open), 0xFFFFFFFFu);
  EXPECT_EQ(connex.RemoveChild(open.Get()), 0u);
  // The local pointer open still holds the shell after its removal, so it can be passed again, and
  // it is now reported as not found.
  EXPECT_EQ(connex.RemoveChild(open.Get()), 20u);
  EXPECT_EQ(connex.GetNumberOfShells(), 1u);
  EXPECT_TRUE(connex.AreAllShellsClosed());
}

TEST(QmConnex, FindFatherAtEveryLevel) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  QmConnex& connex = *cube->m_aConnexes.m_pData[0];
  QmShell* shell = connex.GetShell(0);
  QmFace* face = shell->GetFace(0);
  QmCoEdge* coEdge = face->GetLoop(0)->GetCoEdge(3);

  QmTopoItem* found = nullptr;
  QmTArray<uint32_t> path;
  // The first argument is the type code of the ancestor wanted. The path lists the child index at
  // each level from the connex down: shell 0, face 0, loop 0, co-edge 3. The edge is also used by
  // a second face, but the path returned is the one through face 0.
  EXPECT_EQ(connex.FindFather(1000011, coEdge->GetEdge(), found, &path), 0u);
  EXPECT_EQ(found, &connex);
  ASSERT_EQ(path.GetCount(), 4u);
  EXPECT_EQ(path[0], 0u);
  EXPECT_EQ(path[1], 0u);
  EXPECT_EQ(path[2], 0u);
  EXPECT_EQ(path[3], 3u);

  // The search may return the item it starts from: the shell is itself of the type asked for.
  EXPECT_EQ(shell->FindFather(1000010, coEdge, found, nullptr), 0u);
  EXPECT_EQ(found, shell);
  // Here the search starts at the connex but stops at the face, the ancestor of the type asked
  // for, not at the top.
  EXPECT_EQ(connex.FindFather(1000009, coEdge, found, nullptr), 0u);
  EXPECT_EQ(found, face);
  // An item that already has the wanted type is its own result, even when it is also the start of
  // the search.
  EXPECT_EQ(connex.FindFather(1000011, &connex, found, nullptr), 0u);
  EXPECT_EQ(found, &connex);
}

}  // namespace
