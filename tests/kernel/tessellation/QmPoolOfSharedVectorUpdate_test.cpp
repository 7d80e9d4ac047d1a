// Point pools with pending points: pending points answer under the float
// indices they keep after the commit, searches and boxes cover both parts,
// and the shared array changes only at the commit.
#include "tessellation/QmPoolOfSharedVectorUpdate.h"

#include <gtest/gtest.h>

#include <cstring>

#include "transformation/QmMatrix.h"

namespace {

QmTArray<float> Floats(std::initializer_list<float> values) {
  QmTArray<float> out;
  for (float v : values) out.Append(v);
  return out;
}

TEST(QmPoolOfSharedVectorUpdate, PendingPointsKeepTheirIndicesThroughTheCommit) {
  QmTArray<float> shared = Floats({0, 0, 1, 0, 2, 0});  // three 2D points
  QmPoolOfSharedVector2dUpdate pool(&shared);
  EXPECT_EQ(pool.GetNumberOfPoints(), 3u);
  EXPECT_EQ(pool.AddPoint(QmgVector2d(5, 6)), 6u);
  EXPECT_EQ(pool.GetNumberOfPoints(), 4u);
  EXPECT_EQ(shared.GetCount(), 6u);  // untouched until the commit
  EXPECT_EQ(GetPoolPoint2d(pool, 6).m_dX, 5.0);
  EXPECT_EQ(GetPoolPoint2d(pool, 6).m_dY, 6.0);
  EXPECT_EQ(GetPoolPoint2d(pool, 2).m_dX, 1.0);
  uint32_t found = 0;
  ASSERT_TRUE(pool.FindPoint(QmgVector3d(5, 6.01, 0), 0.1, found));
  EXPECT_EQ(found, 6u);  // among the pending points, raised by the shared count
  QmgBox box;
  EXPECT_EQ(pool.ComputeBoundingBox(box, nullptr), 0u);
  EXPECT_EQ(box.m_max.m_dX, 5.0);
  EXPECT_EQ(box.m_max.m_dY, 6.0);
  EXPECT_EQ(box.m_min.m_dX, 0.0);
  pool.Commit();
  ASSERT_EQ(shared.GetCount(), 8u);
  EXPECT_EQ(shared[6], 5.0f);
  EXPECT_EQ(shared[7], 6.0f);
  EXPECT_EQ(pool.m_oPending.GetNumberOfPoints(), 0u);
  EXPECT_EQ(pool.GetNumberOfPoints(), 4u);
  // A pool dropped without commit leaves the array as it was.
  QmTArray<float> normalArray = Floats({0, 0, 1});
  {
    QmPoolOfSharedVector3dUpdate normals(&normalArray);
    EXPECT_EQ(normals.AddPoint(QmgVector3d(1, 0, 0)), 3u);
  }
  EXPECT_EQ(normalArray.GetCount(), 3u);
}

TEST(QmPoolOfSharedVectorUpdate, SearchesAndBoxes) {
  // Points 0 and 2 both within the tolerance: the last wins.
  QmTArray<float> shared = Floats({0, 0, 5, 5, 0.05f, 0});
  QmPoolOfSharedVector2dUpdate pool(&shared);
  uint32_t found = 0;
  ASSERT_TRUE(pool.FindPoint(QmgVector3d(0, 0, 0), 0.1, found));
  EXPECT_EQ(found, 4u);
  // Exactly at the tolerance is not found.
  EXPECT_FALSE(pool.FindPoint(QmgVector3d(5, 5.5, 0), 0.5, found));
  EXPECT_EQ(found, 0xFFFFFFFFu);
  // A shared hit wins over a pending one.
  pool.AddPoint(QmgVector2d(0, 0));
  ASSERT_TRUE(pool.FindPoint(QmgVector3d(0, 0, 0), 0.1, found));
  EXPECT_EQ(found, 4u);
  // An empty pool leaves the empty box.
  QmPoolOfSharedVector2dUpdate empty;
  QmgBox box;
  EXPECT_EQ(empty.ComputeBoundingBox(box, nullptr), 0u);
  EXPECT_EQ(box.m_min.m_dX, 1.0);
  EXPECT_EQ(box.m_max.m_dX, -1.0);
  // Scaling and the identity transform reach both parts.
  pool.Scale(2.0);
  EXPECT_EQ(shared[2], 10.0f);
  EXPECT_EQ(*pool.GetPointData(6), 0.0f);
  pool.AddPoint(QmgVector2d(0.1, 0.3));
  QmTArray<float> before = shared;
  const float pendingBefore = *pool.GetPointData(9);
  QmMatrix identity;
  pool.Transform(&identity);
  EXPECT_EQ(std::memcmp(shared.GetData(), before.GetData(), sizeof(float) * before.GetCount()), 0);
  EXPECT_EQ(*pool.GetPointData(9), pendingBefore);
}

}  // namespace
