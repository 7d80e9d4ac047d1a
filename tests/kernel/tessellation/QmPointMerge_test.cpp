// Merging coincident points and normals of the vertex pools through the
// point hash: cells, bucket counts, remaps and the pools handed out.
#include <gtest/gtest.h>

#include <vector>

#include "core/QmCstPtr.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmPointHash.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmPoolOfPointsFastFind.h"

namespace {

template <class T>
std::vector<T> Values(const QmTArray<T>& a) {
  return std::vector<T>(a.GetData(), a.GetData() + a.GetCount());
}

QmTArray<float> Floats(const std::vector<float>& v) {
  QmTArray<float> a;
  for (float f : v) a.Append(f);
  return a;
}

TEST(QmPointMerge, PointsMergeByCell) {
  struct Case {
    const char* name;
    std::vector<float> points;
    float tolerance;
    // 1 when no two points merged, so that the remap is the identity, and 0 when at least one pair
    // did.
    uint32_t status;
    // One entry per point: the number of the point that stands for it, counted in points and not
    // compacted. With points 0 and 1 merged, point 2 still maps to 2.
    std::vector<uint32_t> remap;
  };
  // The expected values follow from rounding each coordinate over the tolerance to the nearest
  // whole number. At 0.1, 0.04 gives 0 and 0.06 gives 1, so these two stay apart although only
  // 0.02 lies between them, while 0.01 and 0.04 both give 0. 3e38 over 1e-6 is 3e44, beyond the
  // range of a float and of 64-bit integers.
  const Case cases[] = {
      {"neighbouring cells stay apart", {0.04f, 0, 0, 0.06f, 0, 0}, 0.1f, 1, {0, 1}},
      {"one cell merges", {0.01f, 0, 0, 0.04f, 0, 0}, 0.1f, 0, {0, 0}},
      {"the lowest number represents its cell", {5, 5, 5, 1, 1, 1, 5, 5, 5.01f, 1, 1, 1}, 0.1f, 0, {0, 1, 0, 1}},
      {"negative coordinates", {-3, -2, -1, -3.01f, -2, -1, 3, 2, 1}, 0.1f, 0, {0, 0, 2}},
      {"a tolerance of 0 merges nothing", {1, 1, 1, 1, 1, 1}, 0.0f, 1, {0, 1}},
      {"a negative tolerance merges nothing", {1, 1, 1, 1, 1, 1}, -1.0f, 1, {0, 1}},
      {"huge coordinates do not overflow the cells", {3e38f, 0, 0, -3e38f, 0, 0, 3e38f, 0, 0}, 1e-6f, 0, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmTArray<uint32_t> remap;
    EXPECT_EQ(MergeCoincidentTriples(Floats(c.points), c.tolerance, remap), c.status);
    EXPECT_EQ(Values(remap), c.remap);
  }
  // The bucket count is strictly greater than the number asked for: 5003 itself moves on to the
  // next step, 17003.
  EXPECT_EQ(PointHashBucketCount(5002), 5003u);
  EXPECT_EQ(PointHashBucketCount(5003), 17003u);
  EXPECT_EQ(PointHashBucketCount(17003), 53003u);
}

TEST(QmPointMerge, PoolsHandOutThemselvesOrAMergedPool) {
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  // AddPoint returns the offset of the point's first float, three per point, and does not look for
  // an equal point.
  EXPECT_EQ(pool->AddPoint(0, 0, 0), 0u);
  EXPECT_EQ(pool->AddPoint(1, 0, 0), 3u);
  EXPECT_EQ(pool->AddPoint(0.001f, 0, 0), 6u);  // found by nobody: appended again
  EXPECT_EQ(pool->AddPoint(2, 0, 0), 9u);
  QmTArray<uint32_t> remap;
  QmCstPtr<QmPoolOfPoints> out;
  ASSERT_EQ(pool->MergeCoincident(0.01f, remap, out), 0u);
  ASSERT_TRUE(out);
  EXPECT_NE(out.Get(), pool.Get());
  // The remap has one entry per old point and holds float offsets into the new pool: the point at
  // offset 9 moves to 6 because the third point fell onto the first.
  EXPECT_EQ(Values(remap), (std::vector<uint32_t>{0, 3, 0, 6}));
  EXPECT_EQ(Values(out->m_oOwnCoordinates), (std::vector<float>{0, 0, 0, 1, 0, 0, 2, 0, 0}));
  EXPECT_EQ(out->m_oOwnCoordinates.GetCapacity(), 9u);
  EXPECT_EQ(pool->GetNumberOfPoints(), 4u);  // the source keeps its points

  // Without duplicates the pool itself, one more reference, identity remap.
  QmCstPtr<QmPoolOfPoints> same;
  // Status 0 here also covers the case without duplicates, unlike MergeCoincidentTriples, which
  // answers 1 for it.
  ASSERT_EQ(out->MergeCoincident(0.01f, remap, same), 0u);
  EXPECT_EQ(same.Get(), out.Get());
  EXPECT_EQ(out->GetReferenceCount(), 2u);
  EXPECT_EQ(Values(remap), (std::vector<uint32_t>{0, 3, 6}));

  // The normalised pool merges its normals with their own tolerance.
  QmCstPtr<QmNormalizedPoolOfPoints> normalized(new QmNormalizedPoolOfPoints);
  normalized->AddPoint(0, 0, 0);
  normalized->AddPoint(1, 1, 1);
  // Three normals, of which the first two differ by 0.05 in y. That is five steps at 0.01 and
  // keeps them apart, but rounds to 0 at 0.5 and merges them.
  for (float f : {0.f, 0.f, 1.f, 0.f, 0.05f, 1.f, 1.f, 0.f, 0.f}) normalized->m_oNormalizedCoordinates.Append(f);
  QmTArray<uint32_t> pointRemap, normalRemap;
  QmCstPtr<QmNormalizedPoolOfPoints> merged;
  ASSERT_EQ(normalized->MergeCoincident(0.01f, 0.01f, pointRemap, normalRemap, merged), 0u);
  EXPECT_EQ(merged.Get(), normalized.Get());
  EXPECT_EQ(Values(normalRemap), (std::vector<uint32_t>{0, 3, 6}));
  ASSERT_EQ(normalized->MergeCoincident(0.01f, 0.5f, pointRemap, normalRemap, merged), 0u);
  // Merged normals alone are enough for a new pool; the point remap stays the identity.
  EXPECT_NE(merged.Get(), normalized.Get());
  EXPECT_EQ(Values(pointRemap), (std::vector<uint32_t>{0, 3}));
  EXPECT_EQ(Values(normalRemap), (std::vector<uint32_t>{0, 0, 3}));
  EXPECT_EQ(merged->m_oNormalizedCoordinates.GetCount(), 6u);
  EXPECT_EQ(merged->GetNumberOfPoints(), 2u);
}

TEST(QmPointMerge, CoordinateArraysAreMergedInPlace) {
  // A reference length of 0.5 makes a tolerance of 1 become 0.05.
  QmTArray<float> xyz = Floats({0, 0, 0, 0.02f, 0, 0, 0.2f, 0, 0});
  QmTArray<uint32_t> remap;
  // 0.02 over 0.05 is 0.4 and falls to the origin's cell, while 0.2 is four steps away. The array
  // is shortened in place, and the remap holds float offsets into the shortened array.
  ASSERT_EQ(MergeCoincidentCoordinates(1.0f, xyz, remap, 0.5), 0u);
  EXPECT_EQ(Values(xyz), (std::vector<float>{0, 0, 0, 0.2f, 0, 0}));
  EXPECT_EQ(Values(remap), (std::vector<uint32_t>{0, 0, 3}));
  // Nothing to merge: the same values come back.
  ASSERT_EQ(MergeCoincidentCoordinates(0.01f, xyz, remap, 0.0), 0u);
  EXPECT_EQ(Values(xyz), (std::vector<float>{0, 0, 0, 0.2f, 0, 0}));
  EXPECT_EQ(Values(remap), (std::vector<uint32_t>{0, 3}));
}

}  // namespace

namespace {

TEST(QmPointMerge, LinearSearchReportsTheLastMatchAndTheOrderedSearchTheNearest) {
  const float points[][3] = {{0.0f, 0, 0}, {5, 5, 5}, {0.05f, 0, 0}, {0.02f, 0, 0}, {-3, 1, 2}};
  QmCstPtr<QmPoolOfPoints> linear(new QmPoolOfPoints);
  QmCstPtr<QmPoolOfPointsFastFind> fast(new QmPoolOfPointsFastFind);
  for (const auto& p : points) {
    linear->AddPoint(p[0], p[1], p[2]);
    fast->AddPoint(p[0], p[1], p[2]);
  }
  EXPECT_EQ(fast->GetIndexedCount(), 5u);
  struct Case {
    QmgVector3d query;
    double tolerance;
    bool found;
    uint32_t linearIndex, fastIndex;
  };
  const Case cases[] = {
      {QmgVector3d(0.03, 0, 0), 0.1, true, 9, 9},      // 0.02 is nearest and also the last within reach
      {QmgVector3d(0.005, 0, 0), 0.1, true, 9, 0},     // linear: last match; ordered: nearest
      {QmgVector3d(0.05, 0, 0), 0.1, true, 9, 6},      // exact hit
      {QmgVector3d(-3, 1, 2.001), 0.01, true, 12, 12},
      {QmgVector3d(2, 2, 2), 0.1, false, 0xFFFFFFFFu, 0xFFFFFFFFu},
      {QmgVector3d(100, 0, 0), 0.1, false, 0xFFFFFFFFu, 0xFFFFFFFFu},  // past every index
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query.m_dX);
    // 7 is the offset of no point, so a search that left the output untouched would show.
    uint32_t at = 7;
    EXPECT_EQ(linear->FindPoint(c.query, c.tolerance, at), c.found);
    EXPECT_EQ(at, c.linearIndex);
    at = 7;
    EXPECT_EQ(fast->FindPoint(c.query, c.tolerance, at), c.found);
    EXPECT_EQ(at, c.fastIndex);
  }
  // Scaling the points rebuilds the indexes.
  fast->Scale(2.0);
  uint32_t at = 0;
  // The second point moved from 5 to 10 in each coordinate and keeps its offset 3.
  EXPECT_TRUE(fast->FindPoint(QmgVector3d(10, 10, 10), 0.01, at));
  EXPECT_EQ(at, 3u);
  QmCstPtr<QmPoolOfPointsFastFind> empty(new QmPoolOfPointsFastFind);
  EXPECT_FALSE(empty->FindPoint(QmgVector3d(0, 0, 0), 1.0, at));
}

}  // namespace
