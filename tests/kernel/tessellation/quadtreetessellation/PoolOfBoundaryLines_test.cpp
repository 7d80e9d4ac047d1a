// A boundary line holds its points once each in line order, whatever order
// they come in: a point between its ends takes the marks of the segment it
// splits, one beyond either end none, and a point already there (or at the
// place of one) changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tessellation/quadtreetessellation/PoolOfBoundaryLines.h"
#include "tessellation/quadtreetessellation/PoolOfEvaluatedSurfacePoint.h"

namespace {

using kernel::tessellation::quadtreetessellation::BoundaryLine;
using kernel::tessellation::quadtreetessellation::EvaluatedSurfacePoint;
using kernel::tessellation::quadtreetessellation::PoolOfEvaluatedSurfacePoint;

struct Seen {
  uint32_t point;
  int right, left;
  bool operator==(const Seen& o) const { return point == o.point && right == o.right && left == o.left; }
};

std::vector<Seen> Entries(const BoundaryLine& line) {
  std::vector<Seen> out;
  for (const auto& [key, entry] : line.Entries()) out.push_back({entry.point, entry.right, entry.left});
  return out;
}

TEST(PoolOfBoundaryLines, PointsInAnyOrderMakeOneLine) {
  // Points 0 to 9 along v = 0.25 at u = 0.1 i; the line runs from point 2
  // to point 7, live on its right only.
  PoolOfEvaluatedSurfacePoint pool;
  for (uint32_t i = 0; i < 10; ++i) {
    EvaluatedSurfacePoint p;
    p.uv = QmgVector2d(0.1 * i, 0.25);
    uint32_t index = 0;
    ASSERT_EQ(pool.AddEvaluatedPoint(p, index), 0);
    ASSERT_EQ(index, i);
  }
  const std::vector<Seen> expected = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0},
                                      {5, 1, 0}, {6, 1, 0}, {7, 0, 0}, {8, 0, 0}, {9, 0, 0}};
  const struct {
    const char* name;
    std::vector<uint32_t> points;
  } orders[] = {
      {"in line order", {3, 4, 5, 6, 0, 1, 8, 9}},
      {"against it", {6, 5, 4, 3, 9, 8, 1, 0}},
      {"each before the far end, then past it", {3, 4, 5, 6, 8, 9, 1, 0}},
      {"mixed, with repeats and the ends again", {5, 2, 3, 6, 7, 3, 4, 9, 0, 8, 5, 1, 9}},
  };
  for (const auto& order : orders) {
    BoundaryLine line(&pool, 2, 7, true, false);
    for (const uint32_t p : order.points) ASSERT_EQ(line.AddPoint(p), 0) << order.name;
    EXPECT_EQ(Entries(line), expected) << order.name;
    EXPECT_EQ(line.FirstPoint(), 0u) << order.name;
  }
  // A point the pool does not hold is refused, the line as it was.
  BoundaryLine line(&pool, 2, 7, true, false);
  EXPECT_EQ(line.AddPoint(10), 20);
  EXPECT_EQ(line.Size(), 2u);
}

}  // namespace
