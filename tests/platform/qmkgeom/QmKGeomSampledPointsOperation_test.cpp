// The reduction of sampled points to distinct points: the first of points
// within the tolerance is kept, points that are not finite are dropped,
// bad calls are statuses.
#include "qmkgeom/QmKGeomSampledPointsOperation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SampledPointsOperation, KeepsTheFirstOfPointsWithinTheTolerance) {
  const double nan = std::nan("");
  const QmgVector3d samples[] = {{0, 0, 0}, {0.05, 0, 0}, {1, 0, 0}, {nan, 0, 0}, {1, 0.2, 0}, {0, 0, 0}, {-0.0, 0, 0}};
  struct Case {
    double tolerance;
    uint32_t kept;
  } cases[] = {{0.0, 4}, {0.1, 3}, {0.25, 2}, {10.0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tolerance);
    QmgArray<QmgVector3d> points;
    QmgBox box;
    ASSERT_EQ(QmKGeomSampledPointsOperation(samples, 7, c.tolerance, &points, &box), 0u);
    ASSERT_EQ(points.Count(), c.kept);
    EXPECT_EQ(points[0].m_dX, 0.0);
    EXPECT_EQ(box.m_min.m_dX, 0.0);
  }
  QmgArray<QmgVector3d> points;
  EXPECT_EQ(QmKGeomSampledPointsOperation(samples, 0, 0.1, &points, nullptr), 20u);
  EXPECT_EQ(QmKGeomSampledPointsOperation(nullptr, 3, 0.1, &points, nullptr), 200u);
  EXPECT_EQ(QmKGeomSampledPointsOperation(samples, 7, 0.1, nullptr, nullptr), 0u);
}

}  // namespace
