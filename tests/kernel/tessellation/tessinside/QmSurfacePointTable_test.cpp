// The table of evaluated surface points: a point is found only at the very
// parameters it was evaluated at, each pair evaluated once while the table
// has room, every point still right after the table grows, is made room
// for or fills, and a failed evaluation keeps nothing.
#include "tessellation/tessinside/QmSurfacePointTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgVector2d.h"

namespace {

// A bicubic patch over [0, 1]^2 whose points differ at every pair.
QmgCountedPtr<QmgBSplineSurface> CurvedPatch() {
  const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  QmgVector3d net[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) net[i * 4 + j] = QmgVector3d(i, j, 0.3 * i * i - 0.2 * j * i + 0.1 * j * j * j);
  QmgCountedPtr<QmgBSplineSurface> s;
  EXPECT_EQ(QmgBSplineSurface::CreateWithFullKnots(3, 3, 4, 4, knots, knots, net, nullptr, &s), 0u);
  return s;
}

void ExpectSurfacePoint(const QmgSurface& surface, double u, double v, const QmgVector3d& p) {
  QmgVector3d expected;
  ASSERT_EQ(surface.Evaluate(QmgVector2d(u, v), &expected), 0u);
  EXPECT_EQ(p.m_dX, expected.m_dX) << u << ", " << v;
  EXPECT_EQ(p.m_dY, expected.m_dY) << u << ", " << v;
  EXPECT_EQ(p.m_dZ, expected.m_dZ) << u << ", " << v;
}

TEST(QmSurfacePointTable, FindsEachPointAtItsOwnPairOnlyAndEvaluatesItOnce) {
  const auto surface = CurvedPatch();
  ASSERT_TRUE(surface.Get() != nullptr);
  QmSurfacePointTable table;
  // Pairs alike but for one value, or their values exchanged, and
  // parameters one step of a double apart: distinct points.
  const double near = std::nextafter(0.25, 1.0);
  const double pairs[][2] = {{0.25, 0.75}, {0.75, 0.25}, {near, 0.75}, {0.25, std::nextafter(0.75, 0.0)}, {0.0, 0.0},
                             {1.0, 1.0}};
  for (const auto& p : pairs) {
    QmgVector3d x;
    ASSERT_TRUE(table.Evaluate(*surface, p[0], p[1], x));
    ExpectSurfacePoint(*surface, p[0], p[1], x);
  }
  EXPECT_EQ(table.GetCount(), std::size(pairs));
  for (const auto& p : pairs) {
    const QmgVector3d* kept = table.Find(p[0], p[1]);
    ASSERT_NE(kept, nullptr);
    ExpectSurfacePoint(*surface, p[0], p[1], *kept);
    QmgVector3d again;
    ASSERT_TRUE(table.Evaluate(*surface, p[0], p[1], again));
    ExpectSurfacePoint(*surface, p[0], p[1], again);
  }
  EXPECT_EQ(table.GetCount(), std::size(pairs));  // found, not evaluated again
  EXPECT_EQ(table.Find(0.5, 0.5), nullptr);
  // A point kept from elsewhere (a grid's) is the one found, and a second
  // one at the same pair does not replace it.
  table.Keep(0.5, 0.5, QmgVector3d(1, 2, 3));
  table.Keep(0.5, 0.5, QmgVector3d(4, 5, 6));
  ASSERT_NE(table.Find(0.5, 0.5), nullptr);
  EXPECT_EQ(table.Find(0.5, 0.5)->m_dX, 1.0);
}

TEST(QmSurfacePointTable, KeepsEveryPointRightAcrossGrowthAndUpToItsBound) {
  const auto surface = CurvedPatch();
  ASSERT_TRUE(surface.Get() != nullptr);
  struct Case {
    size_t mostKept, pairs;
    size_t reserveAt, more;  // room made for more points after reserveAt of them (none: more 0)
  };
  // Growth from the first table to several times its size; a bound below
  // the pairs asked for; room made before the first point, for all of them
  // or past the bound, and with points kept, which must stay found.
  for (const Case c : {Case{size_t{1} << 16, 3000, 0, 0}, Case{100, 3000, 0, 0}, Case{0, 10, 0, 0},
                       Case{size_t{1} << 16, 3000, 0, 3000}, Case{100, 3000, 0, 3000}, Case{0, 10, 0, 10},
                       Case{size_t{1} << 16, 3000, 700, 1000}, Case{size_t{1} << 16, 3000, 1500, 1}}) {
    SCOPED_TRACE(testing::Message() << c.mostKept << " " << c.reserveAt << " " << c.more);
    QmSurfacePointTable table(c.mostKept);
    const size_t side = 60;
    for (size_t k = 0; k < c.pairs; ++k) {
      if (k == c.reserveAt && c.more != 0) table.Reserve(c.more);
      const double u = double(k % side) / side, v = double(k / side) / side;
      QmgVector3d x;
      ASSERT_TRUE(table.Evaluate(*surface, u, v, x));
      ExpectSurfacePoint(*surface, u, v, x);
    }
    EXPECT_EQ(table.GetCount(), std::min(c.mostKept, c.pairs));
    size_t found = 0;
    for (size_t k = 0; k < c.pairs; ++k) {
      const double u = double(k % side) / side, v = double(k / side) / side;
      if (const QmgVector3d* kept = table.Find(u, v)) {
        ++found;
        ExpectSurfacePoint(*surface, u, v, *kept);
      }
      QmgVector3d x;
      ASSERT_TRUE(table.Evaluate(*surface, u, v, x));
      ExpectSurfacePoint(*surface, u, v, x);
    }
    EXPECT_EQ(found, table.GetCount());
  }
}

TEST(QmSurfacePointTable, AFailedEvaluationKeepsNothing) {
  const auto surface = CurvedPatch();
  ASSERT_TRUE(surface.Get() != nullptr);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  QmgVector3d probe;
  if (surface->Evaluate(QmgVector2d(nan, 0.5), &probe) == 0) GTEST_SKIP() << "the surface answers a NaN parameter";
  QmSurfacePointTable table;
  QmgVector3d x;
  EXPECT_FALSE(table.Evaluate(*surface, nan, 0.5, x));
  EXPECT_EQ(table.GetCount(), 0u);
  EXPECT_EQ(table.Find(nan, 0.5), nullptr);
}

}  // namespace
