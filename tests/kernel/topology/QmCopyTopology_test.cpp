/*
 * Copies bodies, faces and wire bodies and checks that each result is a separate object graph
 * matching its source. Tests build a source, copy it, then walk both side by side by index, so
 * they depend on the collectors listing source and copy in the same order. Copy calls return 0 on
 * success and hand out either a raw pointer with reference count zero, which the test must wrap in
 * a counted pointer, or fill a counted pointer directly. What is shared and what is cloned differs
 * between the copy functions, and pointer comparisons pin that down for each. The UV curve tests
 * pair the curves of both bodies through one helper.
 */
#include "topology/QmCopyTopology.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "QmSampleBodies.h"
#include "base/QmStrongAssertFailed.h"
#include "core/QmGraphics.h"
#include "kernel/topology/TopoCoreTestSupport.h"
#include "kernel/topology/TopologyTestGeometry.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmConnex.h"
#include "topology/QmGeometryCopyMap.h"
#include "topology/QmShell.h"
#include "topology/QmSingleWireBody.h"
#include "topology/QmWireBody.h"
#include "topology/QmWireEdge.h"

namespace {

using topotest::CountItems;
using topotest::Same;
using topotest::SampleCase;


// The rule for a body copy: faces, edges, 3D curves and the context are new objects, while
// surfaces stay the very same objects as in the source. Pointer comparisons are used because equal
// values alone could not tell a clone from a shared object.
TEST(CopyBrepData, KeepsTopologyGeometryAndSharedSurfacesOfEveryFixture) {
  for (const SampleCase& fixture : topotest::AllSamples()) {
    SCOPED_TRACE(fixture.name);
    QmCstPtr<QmBrepData> source(fixture.make());
    ASSERT_TRUE(source);
    QmBrepData* raw = nullptr;
    ASSERT_EQ(CopyBrepData(*source, raw), 0u);
    ASSERT_NE(raw, nullptr);
    // Must be checked before the next line wraps the pointer. The copy arrives unowned, and the
    // counted pointer takes the first reference, which also frees the copy at the end of the
    // iteration.
    EXPECT_EQ(raw->GetReferenceCount(), 0u);
    QmCstPtr<QmBrepData> copy(raw);
    ASSERT_NE(copy->GetTopoContext(), nullptr);
    // The copy gets its own context, yet behaviour and tolerance are carried over, so later
    // changes to the settings of one body do not have to touch the other.
    EXPECT_NE(copy->GetTopoContext(), source->GetTopoContext());
    EXPECT_EQ(copy->GetTopoContext()->GetBehaviour(), source->GetTopoContext()->GetBehaviour());
    EXPECT_EQ(copy->GetTopoContext()->GetTolerance(), source->GetTopoContext()->GetTolerance());
    EXPECT_TRUE(CountItems(*copy) == CountItems(*source));
    topotest::ExpectMappedGeometry(*source, *copy, Same, Same, 0.0);

    QmCountedPtrArray<QmFace> sourceFaces, copyFaces;
    source->GetTopoContext()->CollectFaces(sourceFaces, source.Get(), true);
    copy->GetTopoContext()->CollectFaces(copyFaces, copy.Get(), true);
    // Index i stands for the same face in both arrays only because both bodies are collected in
    // the same order.
    for (uint32_t i = 0; i < sourceFaces.GetCount(); ++i) {
      EXPECT_NE(sourceFaces.GetAt(i), copyFaces.GetAt(i));
      // Equal pointers are wanted here, since the body copy shares surfaces. CopyFace does the
      // opposite and clones the surface.
      EXPECT_EQ(sourceFaces.GetAt(i)->GetSurface(), copyFaces.GetAt(i)->GetSurface());
      EXPECT_EQ(sourceFaces.GetAt(i)->GetSurfaceSense(), copyFaces.GetAt(i)->GetSurfaceSense());
      EXPECT_EQ(sourceFaces.GetAt(i)->GetOuterLoopIndexSigned(), copyFaces.GetAt(i)->GetOuterLoopIndexSigned());
    }
    // Edges, vertices and curves are copies; each edge keeps as many
    // co-edges in one ring as in the source.
    QmCountedPtrArray<QmEdge> sourceEdges, copyEdges;
    source->GetTopoContext()->CollectEdges(sourceEdges, source.Get(), nullptr);
    copy->GetTopoContext()->CollectEdges(copyEdges, copy.Get(), nullptr);
    for (uint32_t i = 0; i < sourceEdges.GetCount(); ++i) {
      EXPECT_NE(sourceEdges.GetAt(i), copyEdges.GetAt(i));
      // An edge may have no curve. Then both pointers would be null and therefore equal, and the
      // inequality below would fail without a real error.
      if (sourceEdges.GetAt(i)->GetCurve() != nullptr) {
        EXPECT_NE(sourceEdges.GetAt(i)->GetCurve(), copyEdges.GetAt(i)->GetCurve());
      }
      QmCountedPtrArray<QmCoEdge> a, b;
      source->GetTopoContext()->GetCoEdgesOfEdge(sourceEdges.GetAt(i), a);
      copy->GetTopoContext()->GetCoEdgesOfEdge(copyEdges.GetAt(i), b);
      ASSERT_EQ(a.GetCount(), b.GetCount());
      QmCountedPtrArray<QmCoEdge> ring;
      // GetNeighbours leaves out the co-edge it is asked on, hence the plus one: a cube edge with
      // two co-edges gives a ring of 1, and 1 + 1 = 2. Reading entry 0 needs an edge with at least
      // one co-edge.
      b.GetAt(0)->GetNeighbours(ring);
      EXPECT_EQ(ring.GetCount() + 1, b.GetCount());
    }
  }
}

// The numbers follow from the shape: 6 faces with 4 co-edges each make 24, and as two faces meet
// at each edge, 24 / 2 = 12 edges.
TEST(CopyBrepData, CubeHasTwelveEdgesOfTwoCoEdgesAndEightVertices) {
  QmCstPtr<QmBrepData> source(CreateSampleUnitCube());
  QmCstPtr<QmBrepData> copy;
  ASSERT_EQ(CopyBrepData(*source, copy), 0u);
  const topotest::Counts counts = CountItems(*copy);
  EXPECT_EQ(counts.edges, 12u);
  EXPECT_EQ(counts.vertices, 8u);
  EXPECT_EQ(counts.coEdges, 24u);
  QmCountedPtrArray<QmEdge> edges;
  copy->GetTopoContext()->CollectEdges(edges, copy.Get(), nullptr);
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    QmCountedPtrArray<QmCoEdge> users;
    copy->GetTopoContext()->GetCoEdgesOfEdge(edges.GetAt(i), users);
    ASSERT_EQ(users.GetCount(), 2u);
    // With two users the ring closes after one step each way. Checking both directions catches a
    // copy that links the first co-edge to the second but not back.
    EXPECT_EQ(users.GetAt(0)->GetNextNeighbour(), users.GetAt(1));
    EXPECT_EQ(users.GetAt(1)->GetNextNeighbour(), users.GetAt(0));
  }
}

// The lateral face of a closed cylinder runs along its seam twice, so one loop holds two co-edges
// on the same edge. A copy that cloned the edge once per co-edge would leave no such pair, and the
// flag would stay false.
TEST(CopyBrepData, SeamCoEdgesOfTheCylinderShareOneEdgeCopy) {
  QmCstPtr<QmBrepData> source(CreateSampleCylinder());
  QmCstPtr<QmBrepData> copy;
  ASSERT_EQ(CopyBrepData(*source, copy), 0u);
  QmCountedPtrArray<QmFace> faces;
  copy->GetTopoContext()->CollectFaces(faces, copy.Get(), true);
  bool seen = false;
  for (uint32_t f = 0; f < faces.GetCount(); ++f) {
    QmLoop* loop = faces.GetAt(f)->GetLoop(0);
    // The inner index starts at i + 1, so a co-edge is not compared with itself, which would match
    // trivially.
    for (uint32_t i = 0; i < loop->GetCoEdgeCount(); ++i)
      for (uint32_t j = i + 1; j < loop->GetCoEdgeCount(); ++j)
        if (loop->GetCoEdge(i)->GetEdge() == loop->GetCoEdge(j)->GetEdge()) seen = true;
  }
  EXPECT_TRUE(seen);
}

TEST(CopyBrepData, BoxGraphicsAndOuterLoopsAreCarriedOver) {
  QmCstPtr<QmBrepData> source(CreateSampleFaceWithHole());
  const double box[6] = {0, 0, 0, 4, 4, 0.5};
  ASSERT_EQ(source->SetBoundingBox(kQmBodyBoxApproximate, box), 0u);
  QmFace* face = source->GetFace(0, nullptr, nullptr);
  ASSERT_NE(face, nullptr);
  face->GetOrCreateGraphics()->m_usLayer = 7;
  // Added last, so it is found below at the highest loop index. Its type differs from that of a
  // plain loop, which shows whether the body copy preserves the loop's class.
  QmCstPtr<QmLoop> outer(new QmOuterLoop(1));
  face->AddLoop(outer);

  QmCstPtr<QmBrepData> copy;
  ASSERT_EQ(CopyBrepData(*source, copy), 0u);
  EXPECT_EQ(copy->GetBoundingBoxLevel(), kQmBodyBoxApproximate);
  // Exact comparison is right here, because the six box values are carried over and not computed
  // again from the geometry.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(copy->m_afBox[i], source->m_afBox[i]);
  QmFace* copied = copy->GetFace(0, nullptr, nullptr);
  ASSERT_NE(copied->GetGraphics(), nullptr);
  EXPECT_EQ(copied->GetGraphics()->m_usLayer, 7);
  ASSERT_EQ(copied->GetNumberOfLoops(), face->GetNumberOfLoops());
  QmLoop* last = copied->GetLoop(copied->GetNumberOfLoops() - 1);
  EXPECT_EQ(last->GetType(), QmOuterLoop().GetType());
  EXPECT_EQ(last->GetOrientation(), 1);
  EXPECT_EQ(copied->GetLoop(0)->GetType(), face->GetLoop(0)->GetType());

  // The face copy makes plain loops.
  QmFace* faceCopy = nullptr;
  // Same source face, other result: the loop that kept its outer loop type in the body copy comes
  // out of CopyFace with the type of QmLoop. Code that relies on the loop type has to know which
  // of the two copies it was given.
  ASSERT_EQ(face->CopyFace(faceCopy), 0u);
  QmCstPtr<QmFace> heldFace(faceCopy);
  EXPECT_EQ(faceCopy->GetLoop(faceCopy->GetNumberOfLoops() - 1)->GetType(), QmLoop().GetType());
}

TEST(CopyFace, ClonesTheSurfaceWithSenseOneAndKeepsTheBoundary) {
  QmCstPtr<QmBrepData> source(CreateSampleCylinder());
  QmFace* face = source->GetFace(0, nullptr, nullptr);
  ASSERT_NE(face, nullptr);
  // Set to 0 on purpose. The copy is expected to report 1, so a sense merely taken over from the
  // source would be noticed.
  face->SetSurfaceSense(0);
  QmFace* raw = nullptr;
  ASSERT_EQ(face->CopyFace(raw), 0u);
  EXPECT_EQ(raw->GetReferenceCount(), 0u);
  QmCstPtr<QmFace> copy(raw);
  // Unlike the body copy, a face copy owns a surface of its own. Only the type is compared after
  // that, together with the UV domain below.
  EXPECT_NE(copy->GetSurface(), face->GetSurface());
  EXPECT_EQ(copy->GetSurface()->GetType(), face->GetSurface()->GetType());
  EXPECT_EQ(copy->GetSurfaceSense(), 1);
  QmgDomain a, b;
  face->GetUVDomain(a);
  copy->GetUVDomain(b);
  EXPECT_TRUE(a == b);
  ASSERT_EQ(copy->GetNumberOfLoops(), face->GetNumberOfLoops());
  QmLoop* loop = copy->GetLoop(0);
  QmLoop* sourceLoop = face->GetLoop(0);
  ASSERT_EQ(loop->GetCoEdgeCount(), sourceLoop->GetCoEdgeCount());
  for (uint32_t i = 0; i < loop->GetCoEdgeCount(); ++i) {
    QmCoEdge* c = loop->GetCoEdge(i);
    QmCoEdge* s = sourceLoop->GetCoEdge(i);
    EXPECT_EQ(c->GetOrientation(), s->GetOrientation());
    EXPECT_EQ(c->GetUVOrientation(), s->GetUVOrientation());
    // Presence is settled first, so that the pairwise comparison below works on matching edges. If
    // i and j share an edge in the source they must share one in the copy, and if they do not, the
    // copy must keep them apart.
    ASSERT_EQ(c->GetEdge() != nullptr, s->GetEdge() != nullptr);
    // Co-edges that share an edge in the source share its copy.
    for (uint32_t j = 0; j < loop->GetCoEdgeCount(); ++j)
      EXPECT_EQ(c->GetEdge() == loop->GetCoEdge(j)->GetEdge(), s->GetEdge() == sourceLoop->GetCoEdge(j)->GetEdge());
  }
}

// The UV curves of the co-edges of a body and of its copy, co-edge by
// co-edge (null for both when the co-edge counts differ).
using UVCurvePair = std::pair<const QmgCurve*, const QmgCurve*>;
// Returns raw pointers, valid only while both bodies live and keep their UV curves. On differing
// co-edge counts the failure is recorded and an empty list comes back. ADD_FAILURE is used since
// the fatal ASSERT macros need a function returning void.
std::vector<UVCurvePair> UVCurvePairs(const QmBrepData& source, const QmBrepData& copy) {
  QmCountedPtrArray<QmCoEdge> a, b;
  source.GetTopoContext()->CollectCoEdges(a, &source, nullptr);
  copy.GetTopoContext()->CollectCoEdges(b, &copy, nullptr);
  std::vector<UVCurvePair> pairs;
  if (a.GetCount() != b.GetCount()) {
    ADD_FAILURE() << "co-edge counts differ";
    return pairs;
  }
  for (uint32_t i = 0; i < a.GetCount(); ++i) pairs.emplace_back(a.GetAt(i)->GetUVCurve(), b.GetAt(i)->GetUVCurve());
  return pairs;
}

TEST(CopyBrepData, UVCurvesAreCopiedAsBSplineCurves) {
  QmCstPtr<QmBrepData> source(CreateSampleUnitCube());
  // Planting a line on the first co-edge guarantees at least one pair with a curve, so the loop
  // below cannot pass by skipping everything.
  QmCoEdge* coEdge = source->GetFace(0, nullptr, nullptr)->GetLoop(0)->GetCoEdge(0);
  QmgCountedPtr<QmgCurve> line;
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 2, &line), 0u);
  coEdge->SetUVCurve(line.Get());
  QmCstPtr<QmBrepData> copy;
  ASSERT_EQ(CopyBrepData(*source, copy), 0u);
  const std::vector<UVCurvePair> pairs = UVCurvePairs(*source, *copy);
  ASSERT_FALSE(pairs.empty());
  for (const auto& [s, c] : pairs) {
    ASSERT_EQ(s != nullptr, c != nullptr);
    // A co-edge without UV curve in both bodies is fine; the assertion above has already ruled out
    // a curve on one side only.
    if (s == nullptr) continue;
    EXPECT_EQ(c->GetType(), kQmgTypeBSplineCurve);
    EXPECT_NE(c, s);
    // The same points at the same parameters.
    const QmgInterval interval = s->GetInterval();
    // Both ends and the middle are sampled: an interval from 2 to 4 would give t = 2, 3 and 4.
    // Using the same t on both curves also catches a conversion that keeps the shape but changes
    // the parametrization.
    for (double f : {0.0, 0.5, 1.0}) {
      QmgVector3d p, q;
      const double t = interval.m_dMin + f * (interval.m_dMax - interval.m_dMin);
      ASSERT_EQ(s->EvaluatePoint(t, &p), 0u);
      ASSERT_EQ(c->EvaluatePoint(t, &q), 0u);
      EXPECT_LE(topotest::Distance(p, q), 1e-12);
    }
  }
}

// The duplicate keeps each UV curve's kind (a clone, shared where the
// source shares it), the topology counts and the faces' additional data.
TEST(DuplicateBrepData, KeepsUVCurvesOfTheirKindAndAdditionalData) {
  for (const SampleCase& fixture : topotest::AllSamples()) {
    SCOPED_TRACE(fixture.name);
    QmCstPtr<QmBrepData> source(fixture.make());
    ASSERT_TRUE(source);
    QmTArray<QmFace*> faces;
    ASSERT_EQ(source->GetFaces(faces, nullptr), 0u);
    // Fixtures without faces have nothing to carry the tag and are left out.
    if (faces.GetCount() == 0) continue;
    // The 106 given here is the number used for the lookup in the copy. Later the tag serves only
    // as an address, to show that the copy holds a different object with the same content.
    auto* tag = new QmgAdditionalDataBaseTypes(106);
    tag->m_aiIntegers.Append(7);
    ASSERT_EQ(faces[0]->AddAdditionalData(tag), 0u);
    // A face may have no loop, and the loop no first co-edge. The line is then not planted and the
    // fixture is still compared.
    if (QmCoEdge* first = faces[0]->GetLoop(0) != nullptr ? faces[0]->GetLoop(0)->GetCoEdge(0) : nullptr) {
      QmgCountedPtr<QmgCurve> line;
      ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 2, &line), 0u);
      first->SetUVCurve(line.Get());
    }
    QmCstPtr<QmBrepData> copy;
    ASSERT_EQ(DuplicateBrepData(*source, copy), 0u);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.Get(), source.Get());
    EXPECT_TRUE(CountItems(*copy) == CountItems(*source));
    const std::vector<UVCurvePair> pairs = UVCurvePairs(*source, *copy);
    for (size_t i = 0; i < pairs.size(); ++i) {
      const auto& [s, c] = pairs[i];
      ASSERT_EQ(s != nullptr, c != nullptr) << i;
      if (s == nullptr) continue;
      EXPECT_NE(c, s);
      EXPECT_EQ(c->GetType(), s->GetType()) << i;
      // Compares the sharing pattern with all earlier pairs. If the source curves are A, B, A, the
      // copy must read X, Y, X; a copy X, Y, Z fails at i = 2, j = 0.
      for (size_t j = 0; j < i; ++j)
        EXPECT_EQ(pairs[j].first == s, pairs[j].second == c) << i << " " << j;
    }
    QmTArray<QmFace*> copied;
    ASSERT_EQ(copy->GetFaces(copied, nullptr), 0u);
    ASSERT_EQ(copied.GetCount(), faces.GetCount());
    const QmgCountedPtr<QmgAdditionalData> found = copied[0]->FindAdditionalData(106);
    ASSERT_TRUE(found);
    EXPECT_NE(found.Get(), tag);
    EXPECT_EQ(static_cast<const QmgAdditionalDataBaseTypes&>(*found).m_aiIntegers[0], 7);
    for (uint32_t f = 0; f < faces.GetCount(); ++f) EXPECT_EQ(copied[f]->GetSurface(), faces[f]->GetSurface());
  }
}

TEST(CopyBrepData, FatherGraphicsCascadeIntoFacesWithGraphics) {
  QmCstPtr<QmBrepData> source(CreateSampleUnitCube());
  // Only face 2 receives graphics, which makes face 0 the counterexample: the father's graphics
  // must not create any where the source face had none.
  source->GetFace(2, nullptr, nullptr)->GetOrCreateGraphics()->m_usLayer = 4;
  // The torus serves only as a carrier of graphics. Its shape must not reach the copy, which is
  // why the counts are compared with the cube's.
  QmCstPtr<QmBrepData> father(CreateSampleTorus());
  father->GetOrCreateGraphics()->m_usLayer = 9;
  QmCstPtr<QmBrepData> copy;
  ASSERT_EQ(CopyBrepData(*source, copy, father.Get()), 0u);
  EXPECT_TRUE(CountItems(*copy) == CountItems(*source));
  // The face with graphics gets the cascaded state; faces without keep
  // none (the body holds no linked-item references).
  ASSERT_NE(copy->GetFace(2, nullptr, nullptr)->GetGraphics(), nullptr);
  EXPECT_EQ(copy->GetFace(0, nullptr, nullptr)->GetGraphics(), nullptr);
}

TEST(CopyBrepData, ServiceFormAndCountedForm) {
  QmCstPtr<QmBrepData> source(CreateSampleTorus());
  // This form returns the body itself instead of a status, so a failure can show only as null.
  QmCstPtr<QmBrepData> copy(CopyBrepDataOrNull(*source));
  ASSERT_TRUE(copy);
  EXPECT_TRUE(CountItems(*copy) == CountItems(*source));
}

TEST(CopyBrepData, BodyWithoutContextIsAStrongAssertion) {
  // A body constructed directly has no context. Copying it counts as a broken precondition and
  // throws, where other failures would be seen in the return code.
  QmCstPtr<QmBrepData> body(new QmBrepData());
  QmBrepData* out = nullptr;
  EXPECT_THROW(CopyBrepData(*body, out), QmStrongAssertFailed);
}

TEST(CopyWireBody, WireEdgesOnOneCurveShareOneCurveCopy) {
  QmWireBody* raw = nullptr;
  ASSERT_EQ(QmWireBody::Create(nullptr, 3, raw), 0u);
  QmCstPtr<QmWireBody> body(raw);
  // Read back below as granularity, tolerance, smallest face thickness and scale, in that order.
  // Four different values make a swapped pair visible.
  const double values[4] = {0.01, 0.02, 0.5, 1000.0};
  body->GetTopoContext()->SetTolerances(values);
  QmgCountedPtr<QmgCurve> line;
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(3, 0, 0), 3, &line), 0u);
  // Three wire edges use one line over the intervals 0 to 1, 1 to 2 and 2 to 3.
  for (int i = 0; i < 3; ++i)
    body->AddWireEdge(QmCstPtr<QmWireEdge>(new QmWireEdge(line.Get(), QmgInterval(i, i + 1.0))));

  QmWireBody* copyRaw = nullptr;
  ASSERT_EQ(CopyWireBody(*body, copyRaw), 0u);
  EXPECT_EQ(copyRaw->GetReferenceCount(), 0u);
  QmCstPtr<QmWireBody> copy(copyRaw);
  ASSERT_EQ(copy->m_aWires.m_uiCount, 3u);
  // The curve of the first wire edge becomes the reference for all three. A copy that cloned the
  // line once per wire edge would fail from the second on.
  QmgCurve* shared = copy->m_aWires.m_pData[0]->GetCurve();
  EXPECT_NE(shared, line.Get());
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(copy->m_aWires.m_pData[i]->GetCurve(), shared);
    // The interval belongs to the wire edge and not to the curve, so sharing the curve copy must
    // leave the three intervals distinct.
    EXPECT_TRUE(copy->m_aWires.m_pData[i]->GetStoredInterval() == body->m_aWires.m_pData[i]->GetStoredInterval());
  }
  QmTopoContext* context = copy->GetTopoContext();
  EXPECT_NE(context, body->GetTopoContext());
  EXPECT_EQ(context->GetBehaviour(), 3);
  EXPECT_EQ(context->GetGranularity(), 0.01);
  EXPECT_EQ(context->GetTolerance(), 0.02);
  EXPECT_EQ(context->GetSmallestFaceThickness(), 0.5);
  EXPECT_EQ(context->GetScale(), 1000.0);
  // The flag is carried along with the values; equal numbers alone would not prove that.
  EXPECT_TRUE(context->AreTolerancesSet());
}

TEST(CopySingleWireBody, CopiesTheWireEdgeWithACurveClone) {
  QmSingleWireBody* raw = nullptr;
  ASSERT_EQ(QmSingleWireBody::Create(nullptr, 0, raw), 0u);
  QmCstPtr<QmSingleWireBody> body(raw);
  QmgCountedPtr<QmgCurve> line;
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 1, 0), 3, &line), 0u);
  // The interval and the graphics sit on the wire edge, next to the curve, so the copy has to
  // bring over all three.
  QmCstPtr<QmWireEdge> wire(new QmWireEdge(line.Get(), QmgInterval(0.25, 0.75)));
  wire->GetOrCreateGraphics()->m_usLayer = 3;
  body->SetWireEdge(wire);
  QmSingleWireBody* copyRaw = nullptr;
  ASSERT_EQ(CopySingleWireBody(*body, copyRaw), 0u);
  QmCstPtr<QmSingleWireBody> copy(copyRaw);
  ASSERT_NE(copy->GetWireEdge(), nullptr);
  EXPECT_NE(copy->GetWireEdge(), wire.Get());
  EXPECT_NE(copy->GetWireEdge()->GetCurve(), line.Get());
  EXPECT_TRUE(copy->GetWireEdge()->GetStoredInterval() == QmgInterval(0.25, 0.75));
  ASSERT_NE(copy->GetWireEdge()->GetGraphics(), nullptr);
  EXPECT_EQ(copy->GetWireEdge()->GetGraphics()->m_usLayer, 3);
}

TEST(QmGeometryCopyMap, RecordsCurvesAndSurfaces) {
  QmGeometryCopyMap map;
  QmgCountedPtr<QmgCurve> a, b;
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 3, &a), 0u);
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(2, 0, 0), 3, &b), 0u);
  EXPECT_EQ(map.GetCurveCopy(a.Get()), nullptr);
  // The map only records the association. Here b is a longer line than a and still accepted as its
  // copy.
  EXPECT_EQ(map.SetCurveCopy(a.Get(), b.Get()), 0u);
  EXPECT_EQ(map.GetCurveCopy(a.Get()), b.Get());
  QmgSurface* found = nullptr;
  EXPECT_FALSE(map.LookupSurfaceCopy(nullptr, found));
  // Made-up addresses are enough, because they are only stored and compared as keys. They must not
  // be dereferenced.
  map.m_surfaceMap.SetAt(reinterpret_cast<void*>(0x10), reinterpret_cast<void*>(0x20));
  EXPECT_TRUE(map.LookupSurfaceCopy(reinterpret_cast<QmgSurface*>(0x10), found));
  EXPECT_EQ(found, reinterpret_cast<QmgSurface*>(0x20));
  // After clearing, a key that was known a moment ago answers null again, just like one never
  // recorded.
  map.Clear();
  EXPECT_EQ(map.GetCurveCopy(a.Get()), nullptr);
}

}  // namespace
