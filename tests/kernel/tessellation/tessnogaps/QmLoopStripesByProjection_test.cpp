// Loop stripes from the co-edges' projections onto the face: joints closed
// within five times the granularity are snapped, wider ones bridged; a
// co-edge whose points cannot be projected fails the path.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "QmSampleBodies.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessellationi/QmEdgeTessellationMap.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "tessellation/tessnogaps/QmLoopStripeAssembly.h"
#include "tessellation/tessnogaps/QmLoopStripeContext.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

namespace {

// Joints up to 5e-4 are thus snapped: a gap of 4.9 granularities is 4.9e-4, one of 6 is 6e-4 and
// gets a bridge.
constexpr double kGranularity = 1e-4;

// Runs the projection path repeatedly over one loop of a cube. The edge map outlives each Build,
// so a test can alter a stored edge point and see the next Build project the altered point.
class QmLoopStripesByProjection : public ::testing::Test {
 protected:
  void SetUp() override {
    // The granularity is global to the process, so the old value is read before it is replaced and
    // put back in TearDown for the tests that follow.
    m_granularity = *GetTessGranularityRef();
    SetTessGranularity(kGranularity);
    m_map->Init();
    m_request.m_dChordHeight = 0.01;
    m_request.m_uiFlags |= 0x8;
    m_request.m_pEdgeMap = m_map;
    m_face = m_body->GetFace(0, nullptr, nullptr);
    m_loop = m_face->GetLoop(0);
  }
  void TearDown() override { SetTessGranularity(m_granularity); }

  // A fresh context over the face's first loop, as the loop entry makes it.
  int Build(QmArrayOfStripes& stripes) {
    // Only the context starts anew; the request, its edge map and the point pool carry over from
    // one Build to the next.
    m_context = LoopStripeContext();
    m_context.m_pSurface = m_face->GetSurface();
    m_face->GetUVDomain(m_context.m_domain);
    m_context.m_pLoop = m_loop;
    m_context.m_pRequest = &m_request;
    m_context.m_pPool = m_pool.Get();
    m_context.m_dContextTolerance = 0.001;
    return BuildLoopStripesByProjection(m_context, stripes);
  }

  double m_granularity = 0.0;
  QmCstPtr<QmBrepData> m_body{CreateSampleUnitCube()};
  QmCstPtr<QmEdgeTessellationMap> m_map{new QmEdgeTessellationMap};
  QmCstPtr<QmPoolOfPoints> m_pool{new QmPoolOfPoints};
  QmGraphicParameters m_request;
  LoopStripeContext m_context;
  QmFace* m_face = nullptr;
  QmLoop* m_loop = nullptr;
};

// Parameters lie flat as u, v pairs, so the stripe must hold at least one point.
QmgVector2d FirstUV(const QmStripe& s) { return QmgVector2d(s.m_aParameters[0], s.m_aParameters[1]); }
QmgVector2d LastUV(const QmStripe& s) {
  const uint32_t n = s.m_aParameters.GetCount();
  return QmgVector2d(s.m_aParameters[n - 2], s.m_aParameters[n - 1]);
}

TEST_F(QmLoopStripesByProjection, JointsAreSnappedWithinFiveGranularitiesAndBridgedBeyond) {
  const struct {
    double gap;  // in granularities
    bool snapped;
  } cases[] = {{4.0, true}, {4.9, true}, {6.0, false}, {50.0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gap);
    // The point moved below stays in its map, so each case needs a new one, or the first pass
    // would find stored edges and not report kind 1. The request must be pointed at it too, as
    // Build hands over the request.
    m_map = new QmEdgeTessellationMap;
    m_map->Init();
    m_request.m_pEdgeMap = m_map;
    // The first pass computes and stores every edge of the loop.
    QmCstPtr<QmArrayOfStripes> first(new QmArrayOfStripes);
    ASSERT_EQ(Build(*first), 0);
    ASSERT_EQ(first->GetCount(), 4u);
    for (uint32_t s = 0; s < 4; ++s) EXPECT_EQ(first->GetStripe(s).GetKind(), 1) << s;
    // The stored start of the second co-edge is moved back along the first
    // co-edge's edge: the second pass projects it there.
    const QmCoEdge& previous = *m_loop->GetCoEdge(0);
    const QmCoEdge& next = *m_loop->GetCoEdge(1);
    QmEdgeTessellation* record = m_map->Find(next.GetEdge());
    QmEdgeTessellation* before = m_map->Find(previous.GetEdge());
    ASSERT_NE(record, nullptr);
    ASSERT_NE(before, nullptr);
    ASSERT_EQ(record->m_aPoints.m_uiCount, 2u);
    // An edge's points are stored in the edge's own direction, so a co-edge running against it
    // starts at the last of the two, index 1. This is a reference: writing to it changes the
    // record in the map.
    QmEdgeTessPoint& start = record->m_aPoints[next.GetOrientation() == 1 ? 0 : 1];
    // The end of the previous edge away from the joint, which gives the direction to move in.
    const QmEdgeTessPoint& far = before->m_aPoints[previous.GetOrientation() == 1 ? 0 : before->m_aPoints.m_uiCount - 1];
    QmgVector3d d(far.m_oPoint.m_dX - start.m_oPoint.m_dX, far.m_oPoint.m_dY - start.m_oPoint.m_dY,
                  far.m_oPoint.m_dZ - start.m_oPoint.m_dZ);
    const double length = std::sqrt(d.m_dX * d.m_dX + d.m_dY * d.m_dY + d.m_dZ * d.m_dZ);
    // Guards the division by the length below, and keeps the widest gap, 50 granularities or
    // 0.005, well inside the edge.
    ASSERT_GT(length, 0.5);
    const double gap = c.gap * kGranularity;
    start.m_oPoint = QmgVector3d(start.m_oPoint.m_dX + gap * d.m_dX / length,
                                 start.m_oPoint.m_dY + gap * d.m_dY / length,
                                 start.m_oPoint.m_dZ + gap * d.m_dZ / length);

    QmCstPtr<QmArrayOfStripes> second(new QmArrayOfStripes);
    ASSERT_EQ(Build(*second), 0);
    ASSERT_EQ(second->GetCount(), 4u);
    const QmStripe& a = second->GetStripe(0);
    const QmStripe& b = second->GetStripe(1);
    for (uint32_t s = 0; s < 4; ++s) EXPECT_EQ(second->GetStripe(s).GetKind(), 2) << s;  // reused points
    // The joint shares its pool point either way.
    EXPECT_EQ(a.m_aIndexes[a.m_aIndexes.GetCount() - 1], b.m_aIndexes[0]);
    const QmgVector2d end = LastUV(a), begin = FirstUV(b);
    // The move follows a single cube edge, so the sum of both differences equals the gap itself,
    // 6e-4 for 6 granularities.
    const double du = std::fabs(end.m_dX - begin.m_dX) + std::fabs(end.m_dY - begin.m_dY);
    if (c.snapped) {
      // Exact equality: snapping must make the two ends the same value, not merely close, and
      // leave no bridge behind.
      EXPECT_EQ(du, 0.0);
      EXPECT_EQ(b.m_aBoundaryStart.GetCount(), 0u);
    } else {
      EXPECT_NEAR(du, gap, 1e-9);
      ASSERT_GE(b.m_aBoundaryStart.GetCount(), 4u);  // the bridge's UV points, from the previous end
      EXPECT_NEAR(b.m_aBoundaryStart[0], end.m_dX, 1e-12);
      EXPECT_NEAR(b.m_aBoundaryStart[1], end.m_dY, 1e-12);
    }
  }
}

TEST_F(QmLoopStripesByProjection, AnUnprojectablePointOrAnEmptyLoopFailsThePath) {
  QmCstPtr<QmArrayOfStripes> stripes(new QmArrayOfStripes);
  ASSERT_EQ(Build(*stripes), 0);
  // The first Build has stored this edge, so the next one takes its points from the record, and
  // the NaN reaches the projection.
  QmEdgeTessellation* record = m_map->Find(m_loop->GetCoEdge(2)->GetEdge());
  ASSERT_NE(record, nullptr);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  record->m_aPoints[0].m_oPoint = QmgVector3d(nan, 0.0, nan);
  QmCstPtr<QmArrayOfStripes> again(new QmArrayOfStripes);
  EXPECT_EQ(Build(*again), -1);
  // The failure comes at the third co-edge, so no stripe for it or the fourth may have been added.
  EXPECT_LE(again->GetCount(), 2u);  // the co-edges before it at most

  QmCstPtr<QmLoop> empty(new QmLoop(2));
  // The local pointer keeps the empty loop alive for the Build below; TearDown does not touch
  // m_loop, so it may dangle after the test.
  m_loop = empty.Get();
  QmCstPtr<QmArrayOfStripes> none(new QmArrayOfStripes);
  EXPECT_EQ(Build(*none), -1);
  EXPECT_EQ(none->GetCount(), 0u);
}

}  // namespace
