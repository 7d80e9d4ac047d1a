// The grid hash of point pools: points in one cell merge, points on both
// sides of a cell boundary do not, however close; table sizes by count;
// adding and finding points.
#include <gtest/gtest.h>

#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCstPtr.h"
#include "tessellation/QmPoolHasher.h"
#include "tessellation/QmPoolOfPoints.h"

namespace {

template <class T>
std::vector<T> Values(const QmTArray<T>& a) {
  return std::vector<T>(a.GetData(), a.GetData() + a.GetCount());
}

TEST(QmPoolHasher, PointsMergeExactlyWhenTheyShareACell) {
  struct Case {
    const char* name;
    std::vector<float> points;
    float tolerance;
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
    remap.Append(42);
    QmPoolHasher hasher(points, c.tolerance, &remap);
    EXPECT_EQ(Values(remap), c.remap);
    EXPECT_EQ(points.GetCount(), c.points.size());
  }
}

TEST(QmPoolHasher, TableSizeFollowsThePointCount) {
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
  bool added = true;
  const float near[3] = {0.5f, 0.5f, 0.5f};
  EXPECT_EQ(hasher.AddPoint(near, added), 0u);
  EXPECT_FALSE(added);
  EXPECT_EQ(pool->GetCoordinates()->GetCount(), 6u);
  const float fresh[3] = {7.5f, 0.0f, -3.0f};
  EXPECT_EQ(hasher.AddPoint(fresh, added), 6u);
  EXPECT_TRUE(added);
  EXPECT_EQ(pool->GetCoordinates()->GetCount(), 9u);
  EXPECT_EQ(hasher.FindPoint(fresh), 6u);
  EXPECT_EQ(hasher.FindPoint(7.5, 0.0, -3.0), 6u);
  EXPECT_EQ(hasher.FindPoint(2.9, 0.9, 0.9), 3u);
  EXPECT_EQ(hasher.FindPoint(3.0, 0.0, 0.0), QmPoolHasher::kNoIndex);
  // A point that is an element of the growing array itself.
  const float* inside = pool->GetCoordinates()->GetData() + 6;
  EXPECT_EQ(hasher.AddPoint(inside, added), 6u);

  QmCstPtr<QmPoolOfPoints> none;
  EXPECT_THROW(QmPoolHasherPoolofPoint(none, 1.0f, nullptr), QmStrongAssertFailed);
}

}  // namespace
