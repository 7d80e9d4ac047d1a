// Co-edge stripe assembly: pool indexes for every boundary point, the full
// and the compact stripe, the shared end point of consecutive co-edges and
// the closing pass of the loop's last co-edge.
#include <gtest/gtest.h>

#include "ClosedSurfaceTestSupport.h"
#include "tessellation/tessgaps/QmCoEdgeStripes.h"

namespace {
using closedtest::EdgePoints;
using closedtest::Indexes;

struct StripeFixture {
  QmgCountedPtr<QmgSurface> surface = closedtest::Cylinder();
  QmCstPtr<QmPoolOfPoints> pool{new QmPoolOfPoints};
  QmCstPtr<QmArrayOfStripes> first{new QmArrayOfStripes};
  QmCstPtr<QmArrayOfStripes> second{new QmArrayOfStripes};
  QmLoopSeamContext context;
  QmgDomain domain{0.0, 0.0, 360.0, 10.0};

  StripeFixture() {
    context.m_pSurface = surface.Get();
    context.m_oDomain = domain;
    context.m_pPool = pool.Get();
    context.m_dSquaredTolerance = 1e-12;
    context.m_oSeams.m_dUMax = 360.0;
    context.m_oSeams.m_dVMax = 10.0;
    context.m_oSeams.m_dUPeriod = 360.0;
    context.m_oSeams.m_dVPeriod = 10.0;
    context.m_oSeams.m_bClosedU = true;
    context.m_oSeams.m_oUSeam = {true, QmgVector2d(360, 0), QmgVector2d(360, 10)};
  }
  // Seam insertion then stripes, as the loop does for one co-edge.
  void CoEdge(QmEdgeTessPointArray& points, bool firstCoEdge, bool last, bool own = true) {
    context.m_pPoints = &points;
    const QmSeamDescription& s = context.m_oSeams;
    InsertSeamCrossings(context, firstCoEdge, false, 0, 360, 0, 10, 360, 10, true, false, s.m_oUSeam, s.m_oVSeam,
                        nullptr, nullptr, nullptr);
    uint8_t merged = 9, crossing = 9;
    ASSERT_EQ(BuildCoEdgeStripes(context, last, 0, own, false, *first, *second, merged, crossing, nullptr), 0);
  }
};

TEST(QmCoEdgeStripes, DistinctPointsGiveOneStripeInBothArraysWithItsKind) {
  for (const bool own : {true, false}) {
    StripeFixture f;
    QmOwnedEdgeTessPoints points = EdgePoints(*f.surface, {{10, 2}, {60, 2}, {120, 2}});
    f.CoEdge(points, true, false, own);
    ASSERT_EQ(f.first->GetCount(), 1u);
    ASSERT_EQ(f.second->GetCount(), 1u);
    EXPECT_EQ(&f.first->GetStripe(0), &f.second->GetStripe(0));
    EXPECT_EQ(f.first->GetStripe(0).GetKind(), own ? 1 : 2);
    EXPECT_EQ(Indexes(f.first->GetStripe(0)), (std::vector<uint32_t>{0, 3, 6}));
    closedtest::ExpectEntriesOnSurface(f.first->GetStripe(0), *f.pool, *f.surface, 1e-5);
  }
}

TEST(QmCoEdgeStripes, ASeamPairIsTwoEqualIndexesInTheFullStripeAndOneInTheCompactOne) {
  StripeFixture f;
  QmOwnedEdgeTessPoints points = EdgePoints(*f.surface, {{300, 2}, {350, 2}, {20, 2}});
  f.CoEdge(points, true, false);
  const QmStripe& full = f.first->GetStripe(0);
  const QmStripe& compact = f.second->GetStripe(0);
  EXPECT_NE(&full, &compact);
  const std::vector<uint32_t> fullIndexes = Indexes(full);
  ASSERT_EQ(fullIndexes.size(), 5u);
  EXPECT_EQ(fullIndexes[2], fullIndexes[3]);
  EXPECT_EQ(closedtest::UVs(full)[2].m_dX, 360.0);
  EXPECT_EQ(closedtest::UVs(full)[3].m_dX, 0.0);
  EXPECT_EQ(Indexes(compact).size(), 4u);
  EXPECT_EQ(full.GetKind(), 3);
  EXPECT_EQ(compact.GetKind(), 1);
  // Exactly four distinct points in the pool: no doubled seam point.
  EXPECT_EQ(f.pool->GetNumberOfPoints(), 4u);
  closedtest::ExpectEntriesOnSurface(full, *f.pool, *f.surface, 1e-5);

  // During refinement coincident points are kept apart.
  StripeFixture g;
  g.context.m_bRefinement = true;
  QmOwnedEdgeTessPoints again = EdgePoints(*g.surface, {{300, 2}, {350, 2}, {20, 2}});
  g.CoEdge(again, true, false);
  EXPECT_EQ(&g.first->GetStripe(0), &g.second->GetStripe(0));
}

TEST(QmCoEdgeStripes, ConsecutiveCoEdgesShareTheirEndAndTheClosingPassAddsTheSeamPair) {
  StripeFixture f;
  QmOwnedEdgeTessPoints a = EdgePoints(*f.surface, {{20, 2}, {120, 2}, {220, 2}});
  f.CoEdge(a, true, false);
  QmOwnedEdgeTessPoints b = EdgePoints(*f.surface, {{220, 2}, {280, 2}, {340, 2}});
  f.CoEdge(b, false, true);
  ASSERT_EQ(f.first->GetCount(), 2u);
  const std::vector<uint32_t> first = Indexes(f.first->GetStripe(0));
  const std::vector<uint32_t> last = Indexes(f.first->GetStripe(1));
  EXPECT_EQ(last.front(), first.back());
  // The closing chord 340 -> 20 crosses the seam: the last stripe ends
  // with the seam pair and the loop's first point.
  ASSERT_EQ(last.size(), 6u);
  EXPECT_EQ(last[3], last[4]);
  EXPECT_EQ(last[5], first.front());
  const std::vector<QmgVector2d> uvs = closedtest::UVs(f.first->GetStripe(1));
  EXPECT_EQ(uvs[3].m_dX, 360.0);
  EXPECT_EQ(uvs[4].m_dX, 0.0);
  EXPECT_EQ(uvs[5].m_dX, 20.0);
  EXPECT_EQ(f.pool->GetNumberOfPoints(), 6u);

  // Without a crossing the closing pass adds nothing: the first point is
  // not repeated.
  StripeFixture g;
  QmOwnedEdgeTessPoints c = EdgePoints(*g.surface, {{20, 2}, {120, 2}, {220, 2}});
  g.CoEdge(c, true, false);
  QmOwnedEdgeTessPoints d = EdgePoints(*g.surface, {{220, 2}, {220, 8}, {120, 8}});
  g.CoEdge(d, false, true);
  EXPECT_EQ(Indexes(g.first->GetStripe(1)).size(), 3u);
}
TEST(QmCoEdgeStripes, AClosedCurveEndsOnTheFirstPoolPointOfItsLoop) {
  // A full circle as the loop's only co-edge: its end at u 360 is its
  // start at u 0; the pool holds the point once.
  StripeFixture f;
  QmOwnedEdgeTessPoints circle = EdgePoints(*f.surface, {{0, 2}, {120, 2}, {240, 2}, {360, 2}});
  f.CoEdge(circle, true, true);
  const std::vector<uint32_t> indexes = Indexes(f.first->GetStripe(0));
  EXPECT_EQ(indexes.front(), indexes.back());
  EXPECT_EQ(f.pool->GetNumberOfPoints(), 3u);
  for (uint32_t k = 0; k < f.second->GetStripe(0).m_aIndexes.GetCount(); ++k)
    EXPECT_LT(StripeIndexAt(f.second->GetStripe(0), k), 9u);
}
}  // namespace
