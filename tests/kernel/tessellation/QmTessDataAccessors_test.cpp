// The small accessors of the computed and stored tessellations: points of
// the point pool, counts of a body tessellation, style and loop indexes of
// a face tessellation, the face record of a raw stored tessellation.
#include <gtest/gtest.h>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCstPtr.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmSolidFaceTessDataLClosed.h"
#include "tessellation/QmTessData.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace {

TEST(QmTessDataAccessors, PointsComeFromThePool) {
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  // Seven floats make two whole points and one value left over, so the count is 7 / 3 = 2 and
  // index 2 is refused although its x is stored.
  for (float f : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f}) pool->GetOwnCoordinates().Append(f);  // a partial point
  QmCstPtr<QmTessData> data(new QmTessData);
  data->SetPoolOfPoints(pool.Get());
  EXPECT_EQ(data->GetNumberOfPoints(), 2u);
  // The pointer leads into the pool's own storage, so no copy is made.
  EXPECT_EQ(data->GetPoints(), &pool->GetOwnCoordinates()[0]);
  struct Case {
    uint32_t index;
    bool found;
    float x, y, z;
  };
  // The last index guards the range check against wrapping: 0xFFFFFFFF + 1 is 0 in 32 bits and
  // would pass a test written as index + 1 <= count.
  const Case cases[] = {{0, true, 1, 2, 3}, {1, true, 4, 5, 6}, {2, false, -9, -9, -9}, {0xFFFFFFFFu, false, -9, -9, -9}};
  for (const Case& c : cases) {
    // No stored coordinate is -9, so a refused call is seen to leave its outputs untouched.
    float x = -9, y = -9, z = -9;
    EXPECT_EQ(data->GetPoint(c.index, x, y, z), c.found) << c.index;
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(z, c.z);
  }
  // Without a pool every accessor is refused.
  QmCstPtr<QmTessData> bare(new QmTessData);
  float x = 0, y = 0, z = 0;
  // A missing pool raises an assertion, whereas a bad index above is only answered with false.
  EXPECT_THROW(bare->GetNumberOfPoints(), QmStrongAssertFailed);
  EXPECT_THROW(bare->GetPoint(0, x, y, z), QmStrongAssertFailed);
  EXPECT_THROW(bare->GetPoints(), QmStrongAssertFailed);
  // An empty pool has no first point.
  QmCstPtr<QmPoolOfPoints> empty(new QmPoolOfPoints);
  bare->SetPoolOfPoints(empty.Get());
  EXPECT_EQ(bare->GetPoints(), nullptr);
  EXPECT_EQ(bare->GetNumberOfPoints(), 0u);
}

TEST(QmTessDataAccessors, BodyTessellationCounts) {
  QmCstPtr<Qm3DTessData> data(new Qm3DTessData);
  EXPECT_EQ(data->GetNumberOfNormalCoordinates(), 0u);
  EXPECT_EQ(data->GetNumberOfTextureCoordinates(), 0u);
  EXPECT_EQ(data->GetNumberOfFaces(), 0u);
  // The counts are of single coordinates, not of vectors: six appended floats read back as 6, not
  // 2.
  for (int i = 0; i < 6; ++i) data->GetNormalsForWrite().Append(0.0f);
  for (int i = 0; i < 4; ++i) data->GetTextureCoordinatesForWrite().Append(0.0f);
  // Setting the number is enough for both face counters to read 3; no face is added first.
  data->SetNumberOfFaces(3);
  EXPECT_EQ(data->GetNumberOfNormalCoordinates(), 6u);
  EXPECT_EQ(data->GetNumberOfTextureCoordinates(), 4u);
  EXPECT_EQ(data->GetNumberOfFaces(), 3u);
  EXPECT_EQ(data->GetNumberOfFaceTessData(), 3u);
  data->Clear();
  EXPECT_EQ(data->GetNumberOfNormalCoordinates(), 0u);
  EXPECT_EQ(data->GetNumberOfTextureCoordinates(), 0u);
  EXPECT_EQ(data->GetNumberOfFaces(), 0u);
}

TEST(QmTessDataAccessors, FaceStyleAndLoopIndexes) {
  QmTArray<uint16_t> styles;
  // The 99 is there to be removed: a face without a style must empty the caller's list, not just
  // append nothing.
  styles.Append(99);
  QmCstPtr<QmSolidFaceTessData> unstyled(new QmSolidFaceTessData);
  EXPECT_EQ(unstyled->GetStyleIndexes(styles), 0u);
  EXPECT_EQ(styles.GetCount(), 0u);
  // Of the 7 and 8 given here, only the 7 is reported as a style index.
  QmCstPtr<QmSolidFaceTessData> styled(new QmSolidFaceTessData(nullptr, 1, 7, 8));
  EXPECT_EQ(styled->GetStyleIndexes(styles), 0u);
  ASSERT_EQ(styles.GetCount(), 1u);
  EXPECT_EQ(styles[0], 7u);

  QmCstPtr<QmSolidFaceTessDataLClosed> closed(new QmSolidFaceTessDataLClosed);
  closed->m_usStyle = 4;  // its own list answers, not the face's style
  closed->m_aStyleIndexes.Append(2);
  closed->m_aStyleIndexes.Append(5);
  // Asking through the base type proves that the call reaches the derived class's answer. The list
  // still holds the 7 from before, so a count of 2 also shows it was cleared.
  const QmSolidFaceTessData& asFace = *closed;
  EXPECT_EQ(asFace.GetStyleIndexes(styles), 0u);
  ASSERT_EQ(styles.GetCount(), 2u);
  EXPECT_EQ(styles[0], 2u);
  EXPECT_EQ(styles[1], 5u);

  styled->m_aLoopIndexes.Append(0);
  styled->m_aLoopIndexes.Append(3);
  EXPECT_EQ(styled->GetLoopIndex(1), 3);
  // Two entries were appended, so 2 is the first index out of range.
  EXPECT_THROW(styled->GetLoopIndex(2), QmStrongAssertFailed);
  EXPECT_THROW(styled->GetLoopIndex(0xFFFFFFFFu), QmStrongAssertFailed);
}

TEST(QmTessDataAccessors, ARawStoredTessellationHasOneFaceRecord) {
  QmCstPtr<QmStoredSRawTessData> raw(new QmStoredSRawTessData);
  QmStoredFaceTessData* face = raw->GetFace(0);
  // The record is a member of the raw tessellation, so the pointer is valid only as long as that
  // object lives.
  EXPECT_EQ(face, &raw->m_oFace);
  for (uint32_t index : {1u, 17u, 0xFFFFFFFFu}) EXPECT_EQ(raw->GetFace(index), face);
}

}  // namespace
