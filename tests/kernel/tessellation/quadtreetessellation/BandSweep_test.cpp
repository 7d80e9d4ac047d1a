// The sweep of the band between a planar face's loops and the boundary of
// its inner cells: a disk round a square of cells, a ring without cells
// and a ring round a ring of cells are covered once, every triangle
// counter-clockwise, whichever way round the cells' loops are given; cells
// whose area no choice of their loops' senses gives, and cells reaching
// out of the face, leave the band to the ear clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "BandCoverage.h"
#include "tessellation/quadtreetessellation/BandSweep.h"

namespace {

using namespace kernel::tessellation::quadtreetessellation;
using QmKernel::Tessellation::TriangleIndices;
using Loop = std::vector<uint32_t>;

constexpr double kPi = 3.14159265358979323846;

uint32_t Add(PoolOfEvaluatedSurfacePoint& pool, double x, double y) {
  EvaluatedSurfacePoint e;
  e.uv = QmgVector2d(x, y);
  e.point = QmgVector3d(x, y, 0.0);
  e.normal = QmgVector3d(0.0, 0.0, 1.0);
  uint32_t index = 0;
  EXPECT_EQ(pool.AddEvaluatedPoint(e, index), 0);
  return index;
}

Loop Closed(Loop loop) {
  loop.push_back(loop.front());
  return loop;
}

// A circle of n points, counter-clockwise from the angle `from` (degrees).
Loop Circle(PoolOfEvaluatedSurfacePoint& pool, double radius, int n, double from) {
  Loop loop;
  for (int k = 0; k < n; ++k) {
    const double a = (from + 360.0 * k / n) * kPi / 180.0;
    loop.push_back(Add(pool, radius * std::cos(a), radius * std::sin(a)));
  }
  return Closed(loop);
}

// The square of side 2 half, counter-clockwise, its sides cut into `steps`
// (as the cells' sides along it).
Loop Square(PoolOfEvaluatedSurfacePoint& pool, double half, int steps) {
  const double corners[][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  Loop loop;
  for (int c = 0; c < 4; ++c) {
    const double* p = corners[c];
    const double* q = corners[(c + 1) % 4];
    for (int k = 0; k < steps; ++k) {
      const double t = static_cast<double>(k) / steps;
      loop.push_back(Add(pool, half * (p[0] + t * (q[0] - p[0])), half * (p[1] + t * (q[1] - p[1]))));
    }
  }
  return Closed(loop);
}

Loop Reversed(Loop loop) {
  std::reverse(loop.begin(), loop.end());
  return loop;
}

double TwiceArea(const Loop& loop, const PoolOfEvaluatedSurfacePoint& pool) {
  double twice = 0.0;
  for (size_t k = 0; k + 1 < loop.size(); ++k) {
    const QmgVector2d &p = pool[loop[k]].uv, &q = pool[loop[k + 1]].uv;
    twice += p.m_dX * q.m_dY - q.m_dX * p.m_dY;
  }
  return twice;
}

TEST(BandSweep, ABandIsCoveredOnceCounterClockwise) {
  struct Case {
    const char* name;
    // The face's loops (outer counter-clockwise, holes clockwise) and the
    // cells' loops with the cells on their left.
    std::vector<Loop> loops, cells;
    bool cellsGivenReversed;
  };
  std::vector<Case> cases;
  std::vector<PoolOfEvaluatedSurfacePoint> pools(4);
  {
    PoolOfEvaluatedSurfacePoint& pool = pools[0];
    cases.push_back({"a disk round a square of cells", {Circle(pool, 1.0, 40, 3.0)}, {Square(pool, 0.6, 3)}, false});
  }
  {
    PoolOfEvaluatedSurfacePoint& pool = pools[1];
    cases.push_back({"a disk, its cells' loop given clockwise", {Circle(pool, 1.0, 17, 0.0)},
                     {Square(pool, 0.5, 2)}, true});
  }
  {
    PoolOfEvaluatedSurfacePoint& pool = pools[2];
    cases.push_back({"a ring without cells, its loops sampled apart",
                     {Circle(pool, 2.0, 48, 0.0), Reversed(Circle(pool, 1.0, 13, 7.0))}, {}, false});
  }
  {
    PoolOfEvaluatedSurfacePoint& pool = pools[3];
    cases.push_back({"a ring round a ring of cells, its inner loop given first",
                     {Circle(pool, 3.0, 64, 0.0), Reversed(Circle(pool, 1.0, 20, 0.0))},
                     {Reversed(Square(pool, 1.2, 2)), Square(pool, 2.0, 4)},
                     false});
  }
  for (size_t c = 0; c < cases.size(); ++c) {
    const Case& test = cases[c];
    const PoolOfEvaluatedSurfacePoint& pool = pools[c];
    SCOPED_TRACE(test.name);
    double cellsTwiceArea = 0.0;
    std::vector<Loop> given;
    for (const Loop& loop : test.cells) {
      cellsTwiceArea += TwiceArea(loop, pool);
      given.push_back(test.cellsGivenReversed ? Reversed(loop) : loop);
    }
    FaceTriangles band;
    ASSERT_TRUE(TriangulateBandAsSweep(test.loops, given, cellsTwiceArea, pool, band));
    // The band's sides: the face's loops as they run, the cells' loops
    // against their cells; every other edge twice, once each way.
    std::vector<Loop> sides = test.loops;
    for (const Loop& loop : test.cells) sides.push_back(Reversed(loop));
    size_t points = 0;
    double area = 0.0;
    for (const Loop& loop : sides) points += loop.size() - 1, area += 0.5 * TwiceArea(loop, pool);
    // A ring of V points, triangulated without points inside, has V
    // triangles.
    EXPECT_EQ(band.size(), points);
    EXPECT_NEAR(bandtest::ExpectSidesCoveredOnce(band, pool, sides), area, 1e-9);
  }
}

TEST(BandSweep, ABandItCannotSweepIsLeftToTheEars) {
  struct Case {
    const char* name;
    double cellsHalf;      // the square of cells' half side
    double areaShare;      // the cells' area given, as a share of the square's
  };
  const Case cases[] = {
      {"cells whose area no sense of their loop gives", 0.5, 0.5},
      {"cells reaching out of the face", 1.2, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PoolOfEvaluatedSurfacePoint pool;
    const Loop outline = Circle(pool, 1.0, 24, 0.0), cells = Square(pool, c.cellsHalf, 2);
    FaceTriangles band = {TriangleIndices(0, TriangleIndices::kNone, 0, 1, 2)};
    EXPECT_FALSE(TriangulateBandAsSweep({outline}, {cells}, c.areaShare * TwiceArea(cells, pool), pool, band));
    EXPECT_EQ(band.size(), 1u);
  }
}

}  // namespace
