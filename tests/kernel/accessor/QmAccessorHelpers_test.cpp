#include "accessor/QmAccessorHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "base/QmStrongAssertFailed.h"
#include "tessellation/QmPoolOfPoints.h"
#include "transformation/QmMatrix.h"

// The optimiser cannot follow an object's count through its atomic loads:
// it takes a counted release for a delete and warns of the stores to the
// object after it, which is alive.
#pragma GCC diagnostic ignored "-Wstringop-overflow"

namespace {

TEST(QmAccessorHelpers, IndexPairsCompareByFirstThenSecond) {
  struct Record {
    uint32_t first, second;
    double payload;
  };
  const struct {
    Record a, b;
    int expected;
  } cases[] = {
      {{1, 5, 0}, {2, 0, 0}, -1},
      {{2, 0, 0}, {2, 3, 0}, -1},
      {{2, 3, 9}, {2, 3, 1}, 0},
      {{0xFFFFFFFFu, 0, 0}, {1, 0, 0}, 1},  // unsigned, not signed
      {{4, 0xFFFFFFFFu, 0}, {4, 7, 0}, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareIndexPairs(&c.a, &c.b), c.expected);
    EXPECT_EQ(CompareIndexPairs(&c.b, &c.a), -c.expected);
  }
  Record records[] = {{2, 3, 0}, {1, 5, 0}, {2, 0, 0}};
  std::qsort(records, 3, sizeof(Record), &CompareIndexPairs);
  EXPECT_EQ(records[0].first, 1u);
  EXPECT_EQ(records[1].second, 0u);
  EXPECT_EQ(records[2].second, 3u);
}

TEST(QmAccessorHelpers, MatrixScaleIsTheRootMeanSquareOfTheColumnLengths) {
  QmMatrix identity;
  EXPECT_DOUBLE_EQ(ComputeMatrixScale(identity), 1.0);
  QmMatrix scaled;
  scaled.ScaleAxes(1, 2, 3);
  scaled[12] = 100;  // the translation does not count
  EXPECT_DOUBLE_EQ(ComputeMatrixScale(scaled), std::sqrt(14.0 / 3.0));
  EXPECT_DOUBLE_EQ(ComputeScaledTolerance(0.01, scaled), 0.01 * std::sqrt(14.0 / 3.0));
  QmMatrix flat;
  flat.ScaleAxes(0);
  EXPECT_EQ(ComputeScaledTolerance(0.5, flat), 0.0);
}

TEST(QmAccessorHelpers, PointerArraysTakeOnlyNonNullPointers) {
  int a = 1, b = 2;
  QmTArray<int*> source;
  AppendIfNotNull<int>(source, &a);
  AppendIfNotNull<int>(source, nullptr);
  source.Append(nullptr);
  AppendIfNotNull<int>(source, &b);
  ASSERT_EQ(source.GetCount(), 3u);
  QmTArray<int*> target;
  target.Append(&b);
  AppendNonNullFrom(target, source);
  ASSERT_EQ(target.GetCount(), 3u);
  EXPECT_EQ(target[0], &b);
  EXPECT_EQ(target[1], &a);
  EXPECT_EQ(target[2], &b);
}

TEST(QmAccessorHelpers, CountedTableEntriesAndForcedDeletion) {
  QmCountedPtrArray<QmPoolOfPoints> table;
  table.Append(new QmPoolOfPoints);
  QmCstPtr<QmPoolOfPoints> entry;
  EXPECT_EQ(GetCountedTableEntry(table, entry, 0).Get(), table.GetAt(0));
  EXPECT_EQ(entry->GetReferenceCount(), 2u);
  EXPECT_THROW(GetCountedTableEntry(table, entry, 1), QmStrongAssertFailed);
  // An owned object goes whatever its count says (ASan checks the delete).
  QmPoolOfPoints* owned = new QmPoolOfPoints;
  owned->m_uiCount = kQmgExclusiveCount;
  ForceDeleteCountedObject(owned);
  EXPECT_EQ(owned, nullptr);
  ForceDeleteCountedObject(owned);
}

}  // namespace
