// The strip across the outline of a face without inner cells: on a
// cylinder's wall cut at its seam (the seam's two sides one line in space)
// it covers the loop once, every triangle counter-clockwise in the
// parameters, whether the two circles are sampled alike or not; a loop
// whose chains turn back along the sweep is left to the ear clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "tessellation/quadtreetessellation/BandStrip.h"
#include "BandCoverage.h"

namespace {

using namespace kernel::tessellation::quadtreetessellation;
using QmKernel::Tessellation::TriangleIndices;

constexpr double kPi = 3.14159265358979323846;

// Points of the cylinder of radius 1 round z, u the angle in degrees (as
// the converted surfaces give it), v the height.
uint32_t Add(PoolOfEvaluatedSurfacePoint& pool, double u, double v) {
  EvaluatedSurfacePoint e;
  e.uv = QmgVector2d(u, v);
  const double a = u * kPi / 180.0;
  e.point = QmgVector3d(std::cos(a), std::sin(a), v);
  e.normal = QmgVector3d(std::cos(a), std::sin(a), 0.0);
  uint32_t index = 0;
  EXPECT_EQ(pool.AddEvaluatedPoint(e, index), 0);
  return index;
}

// The wall from v = 0 to v = height, counter-clockwise: the lower circle
// at the given angles (0 to 360), up the seam at u = 360 through the given
// heights, back along the upper circle, down the seam at u = 0.
std::vector<uint32_t> Wall(PoolOfEvaluatedSurfacePoint& pool, const std::vector<double>& lower,
                           const std::vector<double>& upper, const std::vector<double>& seam, double height) {
  std::vector<uint32_t> loop;
  for (const double u : lower) loop.push_back(Add(pool, u, 0.0));
  for (const double v : seam) loop.push_back(Add(pool, 360.0, v));
  for (auto u = upper.rbegin(); u != upper.rend(); ++u) loop.push_back(Add(pool, *u, height));
  for (auto v = seam.rbegin(); v != seam.rend(); ++v) loop.push_back(Add(pool, 0.0, *v));
  loop.push_back(loop.front());
  return loop;
}

std::vector<double> Steps(int n) {
  std::vector<double> u;
  for (int k = 0; k <= n; ++k) u.push_back(360.0 * k / n);
  return u;
}

TEST(BandStrip, ACylindersWallIsCoveredOnceCounterClockwise) {
  struct Case {
    const char* name;
    std::vector<double> lower, upper, seam;
    double height;
  };
  const Case cases[] = {
      {"circles sampled alike, points along the seam", Steps(24), Steps(24), {0.5, 1.0, 1.5}, 2.0},
      {"circles sampled apart, no point along the seam", Steps(30), Steps(17), {}, 2.0},
      {"a short wall, its upper circle unevenly sampled", Steps(12), {0.0, 10.0, 15.0, 90.0, 200.0, 360.0}, {0.1},
       0.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PoolOfEvaluatedSurfacePoint pool;
    const std::vector<uint32_t> loop = Wall(pool, c.lower, c.upper, c.seam, c.height);
    FaceTriangles strip;
    ASSERT_TRUE(TriangulateLoopAsStrip(loop, pool, strip));
    ASSERT_EQ(strip.size(), loop.size() - 3);
    // Every side of the loop once, the right way round; every other edge
    // twice, once each way.
    EXPECT_NEAR(bandtest::ExpectSidesCoveredOnce(strip, pool, {loop}), 360.0 * c.height, 1e-9);
    // No diagonal across the wall's seam: the strip steps along the
    // circles, not from one end of a circle to the other.
    for (const TriangleIndices& t : strip) {
      const auto& p = t.GetPointIndices();
      for (int k = 0; k < 3; ++k)
        EXPECT_LT(std::fabs(pool[p[k]].uv.m_dX - pool[p[(k + 1) % 3]].uv.m_dX), 180.0);
    }
  }
}

TEST(BandStrip, ALoopWhoseChainsTurnBackIsLeftToTheEars) {
  // A U in the parameters, its opening up: the chains from its leftmost to
  // its rightmost vertex run back along u inside the U.
  PoolOfEvaluatedSurfacePoint pool;
  const double corners[][2] = {{0, 0}, {30, 0}, {30, 2}, {20, 2}, {20, 1}, {10, 1}, {10, 2}, {0, 2}};
  std::vector<uint32_t> loop;
  for (const auto& p : corners) loop.push_back(Add(pool, p[0], p[1]));
  loop.push_back(loop.front());
  FaceTriangles strip = {TriangleIndices(0, TriangleIndices::kNone, 0, 1, 2)};
  EXPECT_FALSE(TriangulateLoopAsStrip(loop, pool, strip));
  EXPECT_EQ(strip.size(), 1u);
}

}  // namespace
