// The stored solid tessellations' kinds and their face records by index.
#include <gtest/gtest.h>

#include "base/QmStrongAssertFailed.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace {

TEST(StoredSCalcTessDataFaces, KindsStopAtTheirOwnChain) {
  QmCalcArrayOfSolidFaceTessData calc;
  for (uint32_t id : {1000213u, 1000212u, 1000218u, 1000215u, 1000214u, 1000211u}) EXPECT_TRUE(calc.IsKindOf(id)) << id;
  // The sibling stored forms are not kinds of it.
  for (uint32_t id : {1000216u, 1000217u}) {
    EXPECT_FALSE(calc.IsKindOf(id)) << id;
    EXPECT_EQ(calc.GetKindOfDepth(id), 0xFFFFFFFFu) << id;
  }
  EXPECT_EQ(calc.GetKindOfDepth(1000211), 5u);
  // A base is not a kind of its derived class.
  QmStoredSCalcTessData stored;
  EXPECT_EQ(stored.GetKindOfDepth(1000212), 0xFFFFFFFFu);
  EXPECT_EQ(stored.GetKindOfDepth(1000211), 3u);
}

TEST(StoredSCalcTessDataFaces, FaceIndexesOutsideTheRecordsAreRefused) {
  QmCalcArrayOfSolidFaceTessData calc;
  EXPECT_THROW(calc.GetFace(0), QmStrongAssertFailed);
  calc.SetNumberOfFaces(3);
  EXPECT_EQ(calc.GetNumberOfFaces(), 3u);
  EXPECT_EQ(calc.GetFace(2), &calc.m_aFaces[2]);
  EXPECT_THROW(calc.GetFace(-1), QmStrongAssertFailed);
  EXPECT_THROW(calc.GetFace(3), QmStrongAssertFailed);
}

}  // namespace
