/*
 * Follows the boundary step of the face comparison on a square face with a hole, given once as old
 * and once as new with an offset. Matching gives each boundary sample a state, and these add up to
 * states of edges, loops and faces. Samples inside the other face also leave constraints and
 * foreign edges there. Later tests reduce the foreign edges to distinct ones and build the working
 * tessellation from them, which is the order the steps need. The last test checks by itself how
 * polyline ends are joined in parameter space.
 */
#include "tools/compare/MatchFaceBoundaries.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "CompareTestSupport.h"

#include "QmSampleBodies.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCylinder.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tools/compare/BuildWorkingTessellation.h"
#include "tools/compare/PrepareCompareFace.h"
#include "tools/compare/QmCompareFaceTessellation.h"
#include "tools/compare/QmCompareFaceNode.h"
#include "tools/compare/QmCompareRunState.h"
#include "topology/QmCoEdge.h"
#include "transformation/QmCartesianTransformation3d.h"

using namespace QmKernelTools::Compare;

namespace {

// The square face with a hole, old and new, each in a tree of its own; the
// new one moved by the offset.
class MatchFaceBoundariesTest : public Testing::TwoSidedCompareTest {
 protected:
  void Build(const QmgVector3d& offset) { TwoSidedCompareTest::Build(CreateSampleFaceWithHole, 1.0, offset); }
  // The two passes of the per-face step for the old face.
  void Match(double t) {
    // The two calls swap the trees but keep the old face's box and the same limit t. Both are
    // needed before the two faces can be settled. Tests that do not call this prepare the faces
    // themselves to get loops and edges.
    QmCompareFaceData& f = *faces[0];
    ASSERT_EQ(MatchFaceBoundaries(*f.m_pLeaf, *roots[1], f.m_oBox, t), 0);
    ASSERT_EQ(MatchFaceBoundaries(*roots[1], *f.m_pLeaf, f.m_oBox, t), 0);
  }
  // Counts single samples over all loops and edges: two edges of ten samples each, all in the
  // given state, give 20.
  static int Count(const QmCompareFaceData& face, EMatchingType state) {
    int n = 0;
    for (const QmCompareLoopData& loop : face.m_aLoops)
      for (const QmCompareEdgeData& edge : loop.m_aEdges)
        for (uint32_t k = 0; k < edge.m_aSampleStates.GetCount(); ++k) n += edge.m_aSampleStates[k] == state;
    return n;
  }
};

}  // namespace

TEST_F(MatchFaceBoundariesTest, IdenticalEdgesSettleBothSidesOnTheBoundary) {
  Build(QmgVector3d(0, 0, 0));
  Match(1e-3);
  for (const QmCompareFaceData* f : faces) {
    ASSERT_EQ(f->m_aLoops.size(), 2u);
    // The counter starts at the number of loops, two here, and has to reach 0 before the boundary
    // as a whole is decided.
    EXPECT_EQ(f->m_uiPendingLoops, 0u);
    EXPECT_EQ(f->m_bBoundary, 1);
    // The face stays undecided although its whole boundary matches: two faces can share an outline
    // and still differ in between.
    EXPECT_EQ(f->m_eMatchingType, kMatchingUndecided);
    for (const QmCompareLoopData& loop : f->m_aLoops) {
      EXPECT_EQ(loop.m_eState, kMatchingOnBoundary);
      for (const QmCompareEdgeData& edge : loop.m_aEdges) EXPECT_EQ(edge.m_eState, kMatchingOnBoundary);
    }
    // Foreign edges come from samples inside the other face, and here each sample lies on its
    // boundary.
    EXPECT_EQ(f->m_aForeignEdges.GetCount(), 0u);
  }
}

TEST_F(MatchFaceBoundariesTest, AMovedFaceHasSamplesWithoutCounterpart) {
  // The shift of 0.01 is ten times the limit of 1e-3 passed below, and it leads out of the plane
  // of the face.
  Build(QmgVector3d(0, 0, 0.01));
  Match(1e-3);
  // The old face's own samples lie nowhere on the moved one.
  EXPECT_EQ(faces[0]->m_eMatchingType, kMatchingDifferent);
  EXPECT_EQ(faces[0]->m_bBoundary, 0);
  EXPECT_GT(Count(*faces[0], kMatchingDifferent), 0);
  EXPECT_EQ(Count(*faces[0], kMatchingInside), 0);
}

TEST_F(MatchFaceBoundariesTest, SamplesInsideTheOtherFaceBecomeItsConstraintsAndForeignEdges) {
  // Moved by 0.5 along x in its plane: parts of each boundary run inside
  // the other face.
  Build(QmgVector3d(0.5, 0, 0));
  Match(1e-3);
  // The old square spans 0 to 4 in x and the new one 0.5 to 4.5. The old side at x = 0 thus lies
  // outside the new face, while the side at x = 4 runs through its interior. One face has samples
  // of both kinds, and the different ones decide its state.
  EXPECT_GT(Count(*faces[0], kMatchingInside), 0);
  EXPECT_GT(Count(*faces[0], kMatchingDifferent), 0);
  EXPECT_EQ(faces[0]->m_eMatchingType, kMatchingDifferent);
  // The old face's samples inside the new face are constraints of the new
  // face, and the new face's samples inside the old one of the old face.
  for (const QmCompareFaceData* host : faces) {
    // The two constraint arrays run in parallel: entry i of one is the parameter pair of point i
    // in the other.
    EXPECT_GT(host->m_aConstraintUV.GetCount(), 0u);
    EXPECT_EQ(host->m_aConstraintUV.GetCount(), host->m_aConstraintPoints.GetCount());
    EXPECT_GT(host->m_aForeignEdges.GetCount(), 0u);
    for (uint32_t i = 0; i < host->m_aForeignEdges.GetCount(); ++i)
      EXPECT_NE(host->m_aForeignEdges[i]->m_pFace, host);
  }
  // Foreign edges are listed once each.
  for (const QmCompareFaceData* host : faces)
    for (uint32_t i = 0; i < host->m_aForeignEdges.GetCount(); ++i)
      for (uint32_t j = i + 1; j < host->m_aForeignEdges.GetCount(); ++j)
        EXPECT_NE(host->m_aForeignEdges[i], host->m_aForeignEdges[j]);
}

TEST_F(MatchFaceBoundariesTest, SamplesStartAtTheMiddleOfTheEdge) {
  Build(QmgVector3d(0, 0, 0));
  ASSERT_EQ(PrepareCompareFace(*faces[0]), 0);
  const QmCompareEdgeData& edge = faces[0]->m_aLoops[0].m_aEdges[0];
  // An edge has at least ten samples. When its polyline has fewer points than that, the samples
  // are taken from the curve instead, and the check against the curve below relies on this.
  ASSERT_LT(edge.m_pPolyline->m_aIndexes.GetCount(), 10u);  // a straight side: the curve is sampled
  QmCstPtr<QmgCurve> curve;
  QmgInterval interval;
  edge.m_pCoEdge->Get3DCurveAndInterval(curve, interval);
  // Sample k maps to position k + 5 for k below 5 and to 9 - k from there on: it runs from the
  // middle to the end, then back from the middle to the start.
  const uint32_t positions[10] = {5, 6, 7, 8, 9, 4, 3, 2, 1, 0};
  for (uint32_t k = 0; k < 10; ++k) {
    QmgVector3d p, want;
    // 99 lies outside the valid positions 0 to 9, so an output that was not written shows up as a
    // failure.
    uint32_t j = 99;
    ASSERT_EQ(GetEdgeSamplePoint(*faces[0], edge, k, p, 1e-6, j), 0);
    EXPECT_EQ(j, positions[k]);
    // Ten positions leave nine gaps, hence the division by 9: j = 0 is the start of the interval
    // and j = 9 its end. Sample 0 falls at 5/9.
    ASSERT_EQ(curve->EvaluatePoint(interval.m_dMin + (interval.m_dMax - interval.m_dMin) * j / 9.0, &want), 0u);
    EXPECT_NEAR(p.m_dX, want.m_dX, 1e-9);
    EXPECT_NEAR(p.m_dY, want.m_dY, 1e-9);
  }
  faces[0]->m_eMatchingType = kMatchingNotComparable;
  QmgVector3d p;
  uint32_t j = 0;
  EXPECT_EQ(GetEdgeSamplePoint(*faces[0], edge, 0, p, 1e-6, j), -1);
}

TEST_F(MatchFaceBoundariesTest, ForeignEdgesOfOneExactEdgeAreReducedToTheFirst) {
  Build(QmgVector3d(0, 0, 0));
  ASSERT_EQ(PrepareCompareFace(*faces[0]), 0);
  ASSERT_EQ(PrepareCompareFace(*faces[1]), 0);
  QmCompareFaceData host;
  QmCompareEdgeData* a = &faces[0]->m_aLoops[0].m_aEdges[0];
  QmCompareEdgeData* b = &faces[0]->m_aLoops[0].m_aEdges[1];
  QmCompareEdgeData* same = &faces[1]->m_aLoops[0].m_aEdges[0];
  // `same` is another record, but with an equal curve and no offset it counts as a repeat of a.
  // The second b repeats itself. The first occurrence of each is kept, in list order.
  for (QmCompareEdgeData* e : {a, b, same, b}) host.m_aForeignEdges.Append(e);
  ASSERT_EQ(RemoveDuplicateForeignEdges(host), 0);
  ASSERT_EQ(host.m_aForeignEdges.GetCount(), 2u);
  EXPECT_EQ(host.m_aForeignEdges[0], a);
  EXPECT_EQ(host.m_aForeignEdges[1], b);
}

TEST_F(MatchFaceBoundariesTest, TheWorkingTessellationTakesTheForeignEdgesAsConstraints) {
  Build(QmgVector3d(0.5, 0, 0));
  Match(1e-3);
  QmCompareFaceData& face = *faces[0];
  ASSERT_GT(face.m_aForeignEdges.GetCount(), 0u);
  ASSERT_EQ(RemoveDuplicateForeignEdges(face), 0);
  // Kept as a plain address to show later that the build made a new tessellation and left this one
  // in place.
  const QmArrayOfTessData* prepared = face.m_pTessellation.Get();
  struct Case {
    bool attach, merge;
  } cases[] = {{true, false}, {false, false}, {false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attach ? "attached" : c.merge ? "merged" : "free ends");
    QmCstPtr<QmArrayOfTessData> working;
    QmTArray<QmgVector2d> work;
    // Points either to the caller's work array or to the face's own parameters, so work has to
    // live as long as uvs is used.
    const QmTArray<QmgVector2d>* uvs = nullptr;
    QmTArray<uint64_t> regions;
    ASSERT_EQ(BuildWorkingTessellation(face, working, work, uvs, regions, 1e-3, c.attach, c.merge), 0);
    ASSERT_TRUE(working);
    EXPECT_NE(working.Get(), prepared);
    EXPECT_EQ(uvs, &work);
    const QmCompareFaceTessellation tessellation(working.Get());
    ASSERT_TRUE(tessellation.IsUsable());
    // The pool stores three coordinates per point, and each point needs one parameter pair.
    EXPECT_EQ(work.GetCount(), tessellation.GetPool()->GetCoordinates()->GetCount() / 3);
    // Merging yields no region numbers, so the checks on them do not apply.
    if (c.merge) {
      EXPECT_EQ(regions.GetCount(), 0u);
      continue;
    }
    // The foreign sides of the moved square cut the face: more than one
    // region, every triangle numbered from 1.
    ASSERT_EQ(regions.GetCount(), tessellation.GetTriangleCount());
    uint64_t largest = 0;
    for (uint32_t i = 0; i < regions.GetCount(); ++i) {
      EXPECT_GE(regions[i], 1u);
      largest = std::max<uint64_t>(largest, regions[i]);
    }
    // More than one region is required only when the ends are attached to the boundary. With free
    // ends the test checks the numbering alone.
    if (c.attach) {
      EXPECT_GT(largest, 1u);
    }
  }
  // The prepared tessellation is kept as it was.
  EXPECT_EQ(face.m_pTessellation.Get(), prepared);

  // A face without foreign edges answers its prepared tessellation.
  QmCompareFaceData& other = *faces[1];
  // Matching has filled these lists, so they are emptied to get a face that nothing cuts.
  other.m_aForeignEdges.SetCapacity(0);
  other.m_aConstraintUV.SetCapacity(0);
  QmCstPtr<QmArrayOfTessData> working;
  QmTArray<QmgVector2d> work;
  const QmTArray<QmgVector2d>* uvs = nullptr;
  QmTArray<uint64_t> regions;
  ASSERT_EQ(BuildWorkingTessellation(other, working, work, uvs, regions, 1e-3, true, false), 0);
  EXPECT_EQ(working.Get(), other.m_pTessellation.Get());
  EXPECT_EQ(uvs, &other.m_aUV);
}

TEST(BuildWorkingTessellation, EndsJoinUnlessAPeriodApart) {
  QmgCountedPtr<QmgSurface> cylinder;
  QmgAxis2Placement frame;
  ASSERT_EQ(QmgCylinder::Create(frame, 1.0, &cylinder), 0u);
  const QmgDomain domain = cylinder->GetDomain();
  // The width of the u range, which is one full turn around the cylinder.
  const double du = domain.m_max.m_dX - domain.m_min.m_dX;
  QmCompareFaceData face;
  face.m_bClosedU = 1;
  QmgVector2d a(0.0, 0.5);
  // The ends differ by exactly one period in u, so they are the same place on the seam: u stays at
  // 0, and only v is taken over.
  JoinPolylineEndUV(a, QmgVector2d(du, 0.25), face, *cylinder);
  EXPECT_EQ(a.m_dX, 0.0);  // a period away on the closed direction
  EXPECT_EQ(a.m_dY, 0.25);
  // Half a period apart is a real distance, so u is taken over even though the direction is
  // closed.
  JoinPolylineEndUV(a, QmgVector2d(du / 2, 0.25), face, *cylinder);
  EXPECT_EQ(a.m_dX, du / 2);
  // Without the closed flag there is no seam to respect, and the end takes both values as given.
  face.m_bClosedU = 0;
  JoinPolylineEndUV(a, QmgVector2d(du + 1, 0.25), face, *cylinder);
  EXPECT_EQ(a.m_dX, du + 1);
}
