// The grid hash of point pools: points in one cell merge, points on both
// sides of a cell boundary do not, however close; table sizes by count;
// adding and finding points.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCstPtr.h"
#include "tessellation/QmPoolHasher.h"
#include "tessellation/QmPoolOfPoints.h"

namespace {

// Copies the array into a vector so that gtest can compare whole contents and print both sides
// when they differ.
template <class T>
std::vector<T> Values(const QmTArray<T>& a) {
  return std::vector<T>(a.GetData(), a.GetData() + a.GetCount());
}

TEST(QmPoolHasher, PointsMergeExactlyWhenTheyShareACell) {
  struct Case {
    const char* name;
    std::vector<float> points;
    float tolerance;
    // One entry per point: the float offset, not the point number, of the first point in its cell.
    // In the negative case -0.1 and -0.9 share the cell below zero and give 0, while 0.1 is the
    // third point, in the cell above, and gives 6. A hash that truncated towards zero would
    // wrongly merge all three.
    std::vector<uint32_t> remap;
  };
  const std::vector<Case> cases = {
      {"same cell", {0.1f, 0, 0, 0.9f, 0, 0}, 1.0f, {0, 0}},
      {"across a boundary, 0.2 apart", {0.9f, 0, 0, 1.1f, 0, 0}, 1.0f, {0, 3}},
      {"across a boundary, very close", {0.9999f, 0, 0, 1.0001f, 0, 0}, 1.0f, {0, 3}},
      {"negative side", {-0.1f, 0, 0, -0.9f, 0, 0, 0.1f, 0, 0}, 1.0f, {0, 0, 6}},
      {"minus zero and zero", {-0.0f, 5, 5, 0.0f, 5, 5}, 1.0f, {0, 3}},
      {"first of each cell represents it", {5, 5, 5, 0, 0, 0, 5.5f, 5.5f, 5.5f, 0.2f, 0, 0}, 1.0f, {0, 3, 0, 3}},
      {"fine tolerance", {1.0002f, 1.0f, 1.0f, 1.0004f, 1.0f, 1.0f, 1.0015f, 1.0f, 1.0f}, 0.001f, {0, 0, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmTArray<float> points;
    for (float v : c.points) points.Append(v);
    QmTArray<unsigned int> remap;
    // A leftover entry the constructor has to discard: the expected lists hold no 42.
    remap.Append(42);
    QmPoolHasher hasher(points, c.tolerance, &remap);
    EXPECT_EQ(Values(remap), c.remap);
    // Merging shows in the remap alone; duplicate points stay in the array.
    EXPECT_EQ(points.GetCount(), c.points.size());
  }
}

TEST(QmPoolHasher, TableSizeFollowsThePointCount) {
  // The counts sit on both sides of each step: 5002 points still fit the table of 5003, but 5003
  // points already need 17003, so the table stays larger than the point count.
  for (auto [points, size] : {std::pair{0u, 5003u}, {5002u, 5003u}, {5003u, 17003u}, {17002u, 17003u}, {17003u, 53003u}}) {
    SCOPED_TRACE(points);
    QmTArray<float> a;
    for (uint32_t i = 0; i < 3 * points; ++i) a.Append(static_cast<float>(i));
    QmTArray<unsigned int> remap;
    remap.Append(1);
    QmPoolHasher hasher(a, 0.5f, &remap);
    EXPECT_EQ(hasher.GetTableSize(), size);
    EXPECT_EQ(remap.GetCount(), points);
  }
}

TEST(QmPoolHasher, AddingAndFindingPoints) {
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  pool->AddPoint(0.0f, 0.0f, 0.0f);
  pool->AddPoint(2.0f, 0.0f, 0.0f);
  QmPoolHasherPoolofPoint hasher(pool, 1.0f, nullptr);
  EXPECT_EQ(hasher.GetPoolOfPoints().Get(), pool.Get());
  // Starts as true so that the false expected below must have been written by AddPoint.
  bool added = true;
  const float near[3] = {0.5f, 0.5f, 0.5f};
  // All three coordinates fall in the origin's cell, so the point already there answers with
  // offset 0 and the pool keeps its 6 floats.
  EXPECT_EQ(hasher.AddPoint(near, added), 0u);
  EXPECT_FALSE(added);
  EXPECT_EQ(pool->GetCoordinates()->GetCount(), 6u);
  const float fresh[3] = {7.5f, 0.0f, -3.0f};
  EXPECT_EQ(hasher.AddPoint(fresh, added), 6u);
  EXPECT_TRUE(added);
  EXPECT_EQ(pool->GetCoordinates()->GetCount(), 9u);
  EXPECT_EQ(hasher.FindPoint(fresh), 6u);
  EXPECT_EQ(hasher.FindPoint(7.5, 0.0, -3.0), 6u);
  // Sharing the cell decides, not distance: this query is about 1.56 from (2, 0, 0), more than the
  // tolerance, yet finds it. The next one is exactly 1 away but in the neighbouring cell, and
  // finds nothing.
  EXPECT_EQ(hasher.FindPoint(2.9, 0.9, 0.9), 3u);
  EXPECT_EQ(hasher.FindPoint(3.0, 0.0, 0.0), QmPoolHasher::kNoIndex);
  // A point that is an element of the growing array itself.
  const float* inside = pool->GetCoordinates()->GetData() + 6;
  EXPECT_EQ(hasher.AddPoint(inside, added), 6u);

  QmCstPtr<QmPoolOfPoints> none;
  EXPECT_THROW(QmPoolHasherPoolofPoint(none, 1.0f, nullptr), QmStrongAssertFailed);
}

// Without a usable tolerance (zero, below zero, not finite, or so small
// that its inverse overflows) there is no grid: only equal points merge,
// never two points any distance apart.
TEST(QmPoolHasher, AToleranceWithoutAGridMergesEqualPointsOnly) {
  struct Case {
    const char* name;
    float tolerance;
  };
  const Case cases[] = {
      {"zero", 0.0f},
      {"minus zero", -0.0f},
      {"negative", -1.0f},
      {"not a number", std::numeric_limits<float>::quiet_NaN()},
      {"infinite", std::numeric_limits<float>::infinity()},
      {"inverse overflows", std::numeric_limits<float>::denorm_min()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmTArray<float> points;
    for (float v : {1.0f, 2.0f, 3.0f, 40.0f, 50.0f, 60.0f, 1.0f, 2.0f, 3.0f, -0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -0.0f,
                    1.0f, 2.0f, 3.0000002f})
      points.Append(v);
    QmTArray<unsigned int> remap;
    QmPoolHasher hasher(points, c.tolerance, &remap);
    // The points at floats 9 and 12 differ only in the signs of their zeros and merge here, unlike
    // in the grid case above. The last point's z is one float step above 3, so it stays apart at
    // 15.
    EXPECT_EQ(Values(remap), (std::vector<uint32_t>{0, 3, 0, 9, 9, 15}));
    bool added = false;
    const float fresh[3] = {7.0f, 8.0f, 9.0f};
    EXPECT_EQ(hasher.AddPoint(fresh, added), 18u);
    EXPECT_TRUE(added);
    const float again[3] = {40.0f, 50.0f, 60.0f};
    EXPECT_EQ(hasher.AddPoint(again, added), 3u);
    EXPECT_FALSE(added);
    // 18 floats plus the one fresh point: the hasher appends to the caller's own array, and the
    // repeated point adds nothing.
    EXPECT_EQ(points.GetCount(), 21u);
    EXPECT_EQ(hasher.FindPoint(1.0, 2.0, 3.0), 0u);
    EXPECT_EQ(hasher.FindPoint(7.0, 8.0, 9.0), 18u);
    EXPECT_EQ(hasher.FindPoint(1.0, 2.0, 4.0), QmPoolHasher::kNoIndex);
  }
}

}  // namespace
