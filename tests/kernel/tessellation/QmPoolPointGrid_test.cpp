// The hashed point grid answers every point search as the pool's scan does
// (strict tolerance, single-precision measure, last match in array order),
// whatever the tolerance, while measuring only a few points per query.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "base/QmTArray.h"
#include "tessellation/QmPoolOfSharedVector3d.h"
#include "tessellation/QmPoolPointGrid.h"

namespace {

void Append(QmTArray<float>& coordinates, double x, double y, double z) {
  coordinates.Append(static_cast<float>(x));
  coordinates.Append(static_cast<float>(y));
  coordinates.Append(static_cast<float>(z));
}

// Both answers of one query: the scan's and the grid's.
void ExpectSameAnswer(QmTArray<float>& coordinates, QmPoolPointGrid& grid, const QmgVector3d& query,
                      double tolerance, const char* name) {
  QmPoolOfSharedVector3d pool(&coordinates);
  uint32_t scanned = 0, gridded = 0;
  const bool byScan = pool.FindPoint(query, tolerance, scanned);
  const bool byGrid = grid.FindPoint(query, tolerance, gridded);
  EXPECT_EQ(byGrid, byScan) << name;
  EXPECT_EQ(gridded, scanned) << name;
}

TEST(QmPoolPointGrid, AnswersAsThePoolScanWhateverTheToleranceAndThePoints) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  QmTArray<float> coordinates;
  Append(coordinates, 0, 0, 0);
  Append(coordinates, 1e-3, 0, 0);
  Append(coordinates, 2e-3, 0, 0);
  Append(coordinates, 0, 0, 0);  // a repeat: the later copy answers
  Append(coordinates, 5e-25, 0, 0);  // apart by less than the float squares can tell
  Append(coordinates, kNaN, 0, 0);
  Append(coordinates, kInf, 0, 0);
  Append(coordinates, -7.5, 3.25, 1e30);
  Append(coordinates, 1e38, -1e38, 0);
  coordinates.Append(4.0f);  // a trailing partial point is no point
  struct Case {
    const char* name;
    QmgVector3d query;
    double tolerance;
  };
  const Case cases[] = {
      {"the last of equal points", {0, 0, 0}, 1e-4},
      {"strict: a point at the tolerance is out", {1e-3, 0, 0}, 1e-3},
      {"between two points", {1.5e-3, 0, 0}, 6e-4},
      {"reach over several cells", {1e-3, 0, 0}, 5e-3},
      {"a finer search after a coarse one", {2e-3, 0, 0}, 1e-6},
      {"a tolerance whose square underflows", {0, 0, 0}, 1e-200},
      {"a tiny tolerance and float squares that underflow", {0, 0, 0}, 1e-30},
      {"a null tolerance", {0, 0, 0}, 0.0},
      {"a negative tolerance measures as its size", {1e-3, 0, 0}, -1e-4},
      {"a tolerance that is not a number", {0, 0, 0}, kNaN},
      {"an infinite tolerance", {3, 3, 3}, kInf},
      {"a huge finite tolerance", {3, 3, 3}, 1e200},
      {"a far coordinate", {-7.5, 3.25, 1e30}, 1e24},
      {"a query beyond the float range", {1e300, 0, 0}, 1.0},
      {"a query that is not a number", {kNaN, 0, 0}, 1.0},
      {"near the float range", {1e38, -1e38, 0}, 1e33},
      {"nothing near", {100, 100, 100}, 1.0},
  };
  QmPoolPointGrid grid(&coordinates);
  for (const Case& c : cases) ExpectSameAnswer(coordinates, grid, c.query, c.tolerance, c.name);
  // The same queries in the other order (other cell sides first).
  QmPoolPointGrid reversed(&coordinates);
  for (auto c = std::rbegin(cases); c != std::rend(cases); ++c)
    ExpectSameAnswer(coordinates, reversed, c->query, c->tolerance, c->name);
}

TEST(QmPoolPointGrid, FollowsTheArrayAsItGrowsAndShrinks) {
  QmTArray<float> coordinates;
  QmPoolPointGrid grid(&coordinates);
  uint32_t at = 0;
  EXPECT_FALSE(grid.FindPoint({0, 0, 0}, 1.0, at));
  EXPECT_EQ(at, 0xFFFFFFFFu);
  Append(coordinates, 1, 1, 1);
  ExpectSameAnswer(coordinates, grid, {1, 1, 1}, 0.1, "a point appended after a search");
  Append(coordinates, 1.05, 1, 1);
  ExpectSameAnswer(coordinates, grid, {1.02, 1, 1}, 0.1, "the later point of two");
  coordinates.SetCapacity(0);
  Append(coordinates, 9, 9, 9);
  ExpectSameAnswer(coordinates, grid, {1, 1, 1}, 0.1, "an array emptied and refilled");
  ExpectSameAnswer(coordinates, grid, {9, 9, 9}, 0.1, "the new point");
  // Points moved in place are seen after Reset.
  coordinates[0] = 2.0f;
  grid.Reset();
  ExpectSameAnswer(coordinates, grid, {2, 9, 9}, 0.1, "a moved point after Reset");
}

// Random clouds, merged as the builders merge: each point found or
// appended. Every answer is the scan's, and the work stays a few points a
// query (a scan measures the whole pool each time).
TEST(QmPoolPointGrid, MergesLargeCloudsLikeTheScanMeasuringAFewPointsAQuery) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-1.0, 1.0), jitter(-2e-3, 2e-3);
  const double tolerance = 1e-3;
  QmTArray<float> byScan, byGrid;
  QmPoolOfSharedVector3d pool(&byScan);
  QmPoolPointGrid grid(&byGrid);
  std::vector<QmgVector3d> queries;
  for (int i = 0; i < 3000; ++i) {
    const QmgVector3d p(coordinate(random), coordinate(random), coordinate(random));
    queries.push_back(p);
    // Copies near the point, some within the tolerance, some just beyond.
    for (int k = 0; k < 3; ++k)
      queries.emplace_back(p.m_dX + jitter(random), p.m_dY + jitter(random), p.m_dZ + jitter(random));
  }
  for (const QmgVector3d& q : queries) {
    uint32_t a = 0, b = 0;
    const bool foundByScan = pool.FindPoint(q, tolerance, a);
    const bool foundByGrid = grid.FindPoint(q, tolerance, b);
    ASSERT_EQ(foundByGrid, foundByScan);
    ASSERT_EQ(b, a);
    if (!foundByScan) {
      Append(byScan, q.m_dX, q.m_dY, q.m_dZ);
      Append(byGrid, q.m_dX, q.m_dY, q.m_dZ);
    }
  }
  EXPECT_GT(byGrid.GetCount() / 3, 3000u);
  EXPECT_LT(grid.GetMeasuredPoints(), 8 * queries.size());
}

// The first match in array order, as a forward scan finds it, when several
// points share a cell or neighbouring cells and points keep being appended.
TEST(QmPoolPointGrid, FindsTheFirstMatchInArrayOrder) {
  QmTArray<float> coordinates;
  QmPoolPointGrid grid(&coordinates);
  const auto firstByScan = [&](const QmgVector3d& q, double tolerance) {
    const float query[3] = {static_cast<float>(q.m_dX), static_cast<float>(q.m_dY), static_cast<float>(q.m_dZ)};
    for (uint32_t i = 0; i + 3 <= coordinates.GetCount(); i += 3) {
      const float dx = coordinates[i] - query[0], dy = coordinates[i + 1] - query[1], dz = coordinates[i + 2] - query[2];
      if (tolerance * tolerance > double(dx * dx) + double(dy * dy) + double(dz * dz)) return i;
    }
    return 0xFFFFFFFFu;
  };
  std::mt19937 random(11);
  std::uniform_real_distribution<double> near(-3e-3, 3e-3);
  const double tolerance = 1e-3;
  for (int round = 0; round < 400; ++round) {
    // Points crowd about a few centres, many to a cell.
    const double centre = 0.01 * (round % 4);
    Append(coordinates, centre + near(random), near(random), near(random));
    const QmgVector3d q(centre + near(random), near(random), near(random));
    uint32_t found = 0;
    const bool any = grid.FindFirstPoint(q, tolerance, found);
    const uint32_t expected = firstByScan(q, tolerance);
    ASSERT_EQ(any, expected != 0xFFFFFFFFu) << round;
    ASSERT_EQ(found, expected) << round;
  }
}

// The points near a query: every point within the reach on all three axes
// is collected, once, as the array grows and the reach changes, and a
// query collects a few cells' points rather than the cloud.
TEST(QmPoolPointGrid, CollectsEveryPointWithinTheReachOnce) {
  QmTArray<float> coordinates;
  QmPoolPointGrid grid(&coordinates);
  std::mt19937 random(5);
  std::uniform_real_distribution<double> spread(-0.05, 0.05), near(-3e-3, 3e-3);
  std::vector<uint32_t> out;
  size_t collected = 0, queries = 0;
  for (int round = 0; round < 600; ++round) {
    Append(coordinates, spread(random), spread(random), spread(random));
    if (round % 3 == 0) {
      // A point close to an earlier one, so that some reaches hold several.
      const uint32_t earlier = 3 * static_cast<uint32_t>(random() % (coordinates.GetCount() / 3));
      Append(coordinates, coordinates[earlier] + near(random), coordinates[earlier + 1] + near(random),
             coordinates[earlier + 2] + near(random));
    }
    // Reaches that keep the grid's side, and one that makes it again.
    const double reach = round < 300 ? (round % 2 == 0 ? 2e-3 : 1.5e-3) : 5e-3;
    const uint32_t at = 3 * static_cast<uint32_t>(random() % (coordinates.GetCount() / 3));
    const float query[3] = {static_cast<float>(coordinates[at] + near(random)),
                            static_cast<float>(coordinates[at + 1] + near(random)),
                            static_cast<float>(coordinates[at + 2] + near(random))};
    out.clear();
    ASSERT_TRUE(grid.CollectNear(query, reach, out));
    std::vector<uint32_t> sorted = out;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) << round;
    for (uint32_t i = 0; i + 3 <= coordinates.GetCount(); i += 3) {
      bool within = true;
      for (int a = 0; a < 3; ++a) within = within && std::fabs(double{coordinates[i + a]} - query[a]) <= reach;
      if (within) {
        ASSERT_TRUE(std::binary_search(sorted.begin(), sorted.end(), i)) << round << " " << i;
      }
    }
    collected += out.size();
    ++queries;
  }
  const float origin[3] = {0, 0, 0};
  EXPECT_FALSE(grid.CollectNear(origin, 0.0, out));
  // About 900 points in a cube of side 0.1: cells of a few reaches hold a
  // handful of them, not the cloud.
  EXPECT_LT(collected, 20 * queries);
}

// Points on and about the planes through the origin, where the cells'
// bounds and middles lie: a query there, of either sign of zero, collects
// every point within its reach, from one cell side or several.
TEST(QmPoolPointGrid, CollectsPointsAboutTheCoordinatePlanes) {
  constexpr double kReach = 1e-3;
  const double offsets[] = {0.0, -0.0, kReach, -kReach, 2 * kReach, -2 * kReach, 3.999 * kReach, -4 * kReach};
  QmTArray<float> coordinates;
  for (const double x : offsets)
    for (const double y : offsets) Append(coordinates, x, y, 0.5 * x);
  struct Query {
    const char* what;
    float at[3];
    double reach;
  };
  const Query queries[] = {
      {"at the origin", {0.0f, 0.0f, 0.0f}, kReach},
      {"at the negative zero", {-0.0f, -0.0f, -0.0f}, kReach},
      {"at a cell's bound", {float(2 * kReach), float(-2 * kReach), 0.0f}, kReach},
      {"a reach off the origin", {float(kReach), 0.0f, float(-kReach)}, kReach},
      {"reaching a few cells", {0.0f, float(kReach), 0.0f}, 3 * kReach},
  };
  for (const Query& q : queries) {
    QmPoolPointGrid grid(&coordinates);
    std::vector<uint32_t> out;
    ASSERT_TRUE(grid.CollectNear(q.at, q.reach, out)) << q.what;
    std::sort(out.begin(), out.end());
    for (uint32_t i = 0; i + 3 <= coordinates.GetCount(); i += 3) {
      bool within = true;
      for (int a = 0; a < 3; ++a) within = within && std::fabs(double{coordinates[i + a]} - q.at[a]) <= q.reach;
      if (within) {
        EXPECT_TRUE(std::binary_search(out.begin(), out.end(), i)) << q.what << " " << i;
      }
    }
    // The search about the same place answers as the pool's scan.
    ExpectSameAnswer(coordinates, grid, QmgVector3d(q.at[0], q.at[1], q.at[2]), q.reach, q.what);
  }
}
}  // namespace
