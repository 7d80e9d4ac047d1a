// The end points of a face side's segments: the nearest end through the
// grid has the value of the scan along x, the scan's stop at the first end
// closer than the closeness included.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "tools/hlr/HLREndPoints.h"

namespace {

using QmKernelTools::HLR::HLREndPoints;
using End = HLREndPoints::End;

End At(float x, float y, float z, uint32_t k = 0) { return End{x, y, z, 3 * k, k}; }

// Past the first searches of a set (which are scanned), so that the grid
// answers those that follow.
void PastTheFirstSearches(const HLREndPoints& points) {
  const float far[3] = {1e3f, 1e3f, 0.0f};
  for (int k = 0; k < 64; ++k) points.Nearest(far);
}

// Ends on curves (a circle and a line of equal x, as projected outlines
// are), with repeated points and points a closeness apart, and queries at
// every end, beside it, inside the curves and far away.
TEST(HLREndPoints, TheGridFindsTheScansValue) {
  for (const uint64_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    std::mt19937_64 g(seed);
    std::uniform_real_distribution<double> u(0, 1);
    const double scale = seed == 4 ? 1000.0 : 1.0;  // large coordinates, same spacing
    std::vector<End> ends;
    for (uint32_t k = 0; k < 600; ++k) {
      float x, y;
      if (k % 3 == 0) {
        const double a = 6.283185307179586 * u(g);
        x = static_cast<float>(scale + std::cos(a)), y = static_cast<float>(std::sin(a));
      } else if (k % 3 == 1) {
        x = static_cast<float>(scale + 0.25), y = static_cast<float>(2 * u(g) - 1);
      } else {
        x = static_cast<float>(scale + 2 * u(g) - 1), y = static_cast<float>(0.5 * u(g));
      }
      const float z = static_cast<float>(u(g) - 0.5);
      ends.push_back(At(x, y, z, k));
      if (k % 17 == 0) ends.push_back(At(x, y, z, k));  // the same point again
      if (k % 19 == 0) ends.push_back(At(x + 3e-6f * static_cast<float>(scale), y - 4e-6f, z, k));
    }
    const HLREndPoints points(ends);
    std::vector<std::vector<float>> queries;
    for (const End& e : ends) {
      const float x = static_cast<float>(e.x);
      queries.push_back({x, e.y, e.z});
      queries.push_back({x + 2e-6f, e.y, e.z + 1e-6f});
      queries.push_back({x, e.y + static_cast<float>(0.05 * u(g)), e.z});
    }
    for (int k = 0; k < 300; ++k)
      queries.push_back({static_cast<float>(scale + 6 * u(g) - 3), static_cast<float>(6 * u(g) - 3),
                         static_cast<float>(u(g) - 0.5)});
    size_t close = 0;
    for (const std::vector<float>& q : queries) {
      const double scan = points.ScanNearest(q.data()), grid = points.Nearest(q.data());
      ASSERT_EQ(grid, scan) << q[0] << " " << q[1] << " " << q[2];
      close += scan < HLREndPoints::kClose;
    }
    EXPECT_GT(close, ends.size());  // the stop at a close end was asked for
  }
}

TEST(HLREndPoints, TheValueIsThatOfTheFirstCloseEndTheScanMeets) {
  // Ends close to the point on both sides of its x, the first met on each
  // side not the nearest: the scan goes towards larger x first, then
  // towards smaller x. More ends make the grid answer.
  std::vector<End> ends = {At(0.0f, 8e-6f, 0.0f, 0), At(-1e-7f, 0.0f, 0.0f, 1), At(5e-8f, 0.0f, 0.0f, 2),
                           At(9e-7f, 2e-6f, 0.0f, 3)};
  for (uint32_t k = 4; k < 100; ++k) ends.push_back(At(static_cast<float>(k), 1.0f, 0.0f, k));
  const HLREndPoints points(ends);
  PastTheFirstSearches(points);
  auto d = [&](const float* p, int k) { return HLREndPoints::SquaredDistanceTo(p, ends[static_cast<size_t>(k)]); };
  // At the point's x and after it: the end at its x, though the next is
  // nearer.
  const float p[3] = {0.0f, 0.0f, 0.0f};
  ASSERT_LT(d(p, 0), HLREndPoints::kClose);
  ASSERT_LT(d(p, 2), d(p, 0));
  EXPECT_EQ(points.ScanNearest(p), d(p, 0));
  EXPECT_EQ(points.Nearest(p), d(p, 0));
  // None after it: the last one before, though an earlier one is nearer.
  const float q[3] = {1e-6f, -3e-6f, 0.0f};
  ASSERT_LT(d(q, 3), HLREndPoints::kClose);
  ASSERT_LT(d(q, 2), d(q, 3));
  ASSERT_GE(d(q, 0), HLREndPoints::kClose);
  EXPECT_EQ(points.ScanNearest(q), d(q, 3));
  EXPECT_EQ(points.Nearest(q), d(q, 3));
}

TEST(HLREndPoints, EndsThatAreNoNumbersAndNoEndsAtAll) {
  std::vector<End> ends;
  for (uint32_t k = 0; k < 100; ++k) ends.push_back(At(static_cast<float>(k % 10), static_cast<float>(k / 10), 0.0f, k));
  ends.push_back(At(NAN, 0.0f, 0.0f, 100));
  const HLREndPoints points(ends);
  PastTheFirstSearches(points);
  for (const float x : {0.5f, 3.0f, -20.0f}) {
    const float p[3] = {x, 4.25f, 1.0f};
    EXPECT_EQ(points.Nearest(p), points.ScanNearest(p)) << x;
  }
  const float nan[3] = {NAN, 0.0f, 0.0f};
  EXPECT_EQ(points.Nearest(nan), points.ScanNearest(nan));
  const HLREndPoints none({});
  const float p[3] = {1.0f, 2.0f, 3.0f};
  EXPECT_EQ(none.Nearest(p), HUGE_VAL);
  EXPECT_EQ(none.Nearest(nan), HUGE_VAL);
}

}  // namespace
