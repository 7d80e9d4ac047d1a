// Segment points into stripes: pool points shared through the caller's
// list, repeated points (a pole) on one index, the last index carried from
// piece to piece, and the sanity box that stops runaway points.
#include <gtest/gtest.h>

#include "ClosedSurfaceTestSupport.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "tessellation/tessgaps/QmUVSegmentStripe.h"

namespace {
using closedtest::EdgePoints;
using closedtest::Indexes;

struct FaceBoxGuard {
  FaceBoxGuard() { ResetTessFaceBox(); }
  ~FaceBoxGuard() { ResetTessFaceBox(); }
};

TEST(QmUVSegmentStripe, PolePointsShareOneIndexAndPiecesJoinAtOnePoolPoint) {
  FaceBoxGuard guard;
  QmgCountedPtr<QmgSurface> sphere = closedtest::Sphere();
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  QmCstPtr<QmStripe> stripe(new QmStripe);
  QmTArray<uint32_t> listed;
  uint32_t last = kNoLastIndex;
  // Along the north pole: three UVs, one 3D point.
  QmOwnedEdgeTessPoints pole = EdgePoints(*sphere, {{0, 90}, {180, 90}, {360, 90}});
  ASSERT_EQ(AppendTessPointsToStripe(pole, *stripe, *pool, listed, last, nullptr), 0);
  EXPECT_EQ(Indexes(*stripe), (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_EQ(last, 0u);
  // The next piece starts at the last index; a later point equal to a
  // listed one shares it.
  QmOwnedEdgeTessPoints down = EdgePoints(*sphere, {{360, 90}, {360, 0}, {0, 90}});
  ASSERT_EQ(AppendTessPointsToStripe(down, *stripe, *pool, listed, last, nullptr), 0);
  EXPECT_EQ(Indexes(*stripe), (std::vector<uint32_t>{0, 0, 0, 0, 3, 0}));
  EXPECT_EQ(pool->GetNumberOfPoints(), 2u);
  EXPECT_EQ(down[2].m_uiPoolIndex, 0u);
}

TEST(QmUVSegmentStripe, APointOutsideTheSanityBoxStopsTheStripe) {
  FaceBoxGuard guard;
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  QmCstPtr<QmStripe> stripe(new QmStripe);
  QmTArray<uint32_t> listed;
  uint32_t last = kNoLastIndex;
  QmgBox box;
  EXPECT_FALSE(GetSegmentSanityBox(box));  // no face box yet: no check
  ExtendTessFaceBox(QmgVector3d(0, 0, 0));
  ExtendTessFaceBox(QmgVector3d(1, 1, 1));
  ASSERT_TRUE(GetSegmentSanityBox(box));
  EXPECT_DOUBLE_EQ(box.m_max.m_dX, 1.0 + 5000.0);
  QmOwnedEdgeTessPoints points;
  for (const double x : {0.5, 4000.0, 1e9, 2.0}) {
    QmEdgeTessPoint p;
    p.m_oPoint = QmgVector3d(x, 0, 0);
    p.m_oUV = QmgVector2d(x, 0);
    AppendEdgeTessPoint(points, p);
  }
  EXPECT_EQ(AppendTessPointsToStripe(points, *stripe, *pool, listed, last, &box), -1);
  EXPECT_EQ(StripeEntryCount(*stripe), 2u);
  EXPECT_EQ(last, 3u);
}
}  // namespace
