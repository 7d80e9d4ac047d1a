#include "base/QmTArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/QmStrongAssertFailed.h"

namespace {

TEST(QmTArrayTest, AppendGrowsByTheKernelRule) {
  QmTArray<int32_t> a;
  EXPECT_EQ(a.GetCapacity(), 0u);
  EXPECT_EQ(a.GetData(), nullptr);
  std::vector<uint32_t> capacities;
  for (int32_t i = 0; i < 104; ++i) {
    EXPECT_EQ(a.Append(i * 3), static_cast<uint32_t>(i));
    if (capacities.empty() || capacities.back() != a.GetCapacity()) capacities.push_back(a.GetCapacity());
    if (i == 55) {
      EXPECT_EQ(a.GetCount(), 56u);
      EXPECT_EQ(a.GetCapacity(), 60u);
    }
  }
  const std::vector<uint32_t> expected = {5,  10, 15, 20, 25, 30, 35, 40, 45,
                                          50, 55, 60, 66, 72, 79, 86, 94, 103, 113};
  EXPECT_EQ(capacities, expected);
  for (uint32_t i = 0; i < a.GetCount(); ++i) ASSERT_EQ(a[i], static_cast<int32_t>(i * 3));
  // Slots beyond the count are zero.
  for (uint32_t i = a.GetCount(); i < a.GetCapacity(); ++i) EXPECT_EQ(a.GetData()[i], 0);
}

TEST(QmTArrayTest, GrowthSequence) {
  struct Case {
    uint32_t count, next;
  } cases[] = {{0, 5}, {4, 5}, {5, 10}, {49, 54}, {50, 55}, {55, 60}, {60, 66}, {66, 72}, {72, 79}};
  for (const Case& c : cases) EXPECT_EQ(QmArrayGrowth(c.count), c.next) << c.count;
  EXPECT_THROW(QmArrayGrowth(0xFFFFFFF0u), QmStrongAssertFailed);
}

TEST(QmTArrayTest, AppendOfOwnElementWhileGrowing) {
  QmTArray<double> a;
  for (int i = 0; i < 5; ++i) a.Append(1.5 + i);
  a.Append(a[0]);  // the block moves during this call
  EXPECT_EQ(a.GetCount(), 6u);
  EXPECT_DOUBLE_EQ(a[5], 1.5);
}

TEST(QmTArrayTest, IndexBeyondCountFails) {
  QmTArray<int16_t> a;
  EXPECT_THROW(a[0], QmStrongAssertFailed);
  a.Append(4);
  EXPECT_EQ(a[0], 4);
  EXPECT_THROW(a[1], QmStrongAssertFailed);  // inside the capacity, beyond the count
  const QmTArray<int16_t>& c = a;
  EXPECT_THROW(c[1], QmStrongAssertFailed);
}

TEST(QmTArrayTest, SetCapacity) {
  QmTArray<uint32_t> a;
  for (uint32_t i = 0; i < 12; ++i) a.Append(i);
  ASSERT_EQ(a.GetCapacity(), 15u);
  const uint32_t* block = a.GetData();
  a.SetCapacity(15);  // same capacity: nothing happens
  EXPECT_EQ(a.GetData(), block);

  a.SetCapacity(40);
  EXPECT_EQ(a.GetCapacity(), 40u);
  EXPECT_EQ(a.GetCount(), 12u);
  EXPECT_EQ(a[11], 11u);

  a.SetCapacity(7);  // below the count: the count is cut
  EXPECT_EQ(a.GetCapacity(), 7u);
  EXPECT_EQ(a.GetCount(), 7u);
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(a[i], i);

  a.SetCapacity(0);
  EXPECT_EQ(a.GetCapacity(), 0u);
  EXPECT_EQ(a.GetCount(), 0u);
  EXPECT_EQ(a.GetData(), nullptr);

  // A capacity whose byte size does not fit in 32 bits leaves the array
  // unchanged.
  a.Append(9);
  EXPECT_THROW(a.SetCapacity(0x40000001u), QmStrongAssertFailed);
  EXPECT_EQ(a.GetCount(), 1u);
  EXPECT_EQ(a.GetCapacity(), 5u);
  EXPECT_EQ(a[0], 9u);
}

TEST(QmTArrayTest, SetSizeOfBytes) {
  QmTArray<uint8_t> bytes;
  bytes.SetSize(6);  // beyond the capacity: exactly n, zeroed
  EXPECT_EQ(bytes.GetCount(), 6u);
  EXPECT_EQ(bytes.GetCapacity(), 6u);
  for (uint32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(bytes[i], 0);
    bytes[i] = static_cast<uint8_t>(0xA0 + i);
  }
  bytes.SetSize(2);  // within the capacity: only the count changes
  EXPECT_EQ(bytes.GetCapacity(), 6u);
  EXPECT_EQ(bytes.GetCount(), 2u);
  bytes.SetSize(5);  // the bytes beyond the old count kept what they held
  EXPECT_EQ(bytes[4], 0xA4);
  bytes.SetSize(9);
  EXPECT_EQ(bytes.GetCapacity(), 9u);
  EXPECT_EQ(bytes[1], 0xA1);
  EXPECT_EQ(bytes[4], 0xA4);  // the old count (5) was carried over
  EXPECT_EQ(bytes[5], 0);
  EXPECT_EQ(bytes[8], 0);
}

TEST(QmTArrayTest, CopyAndAssignment) {
  QmTArray<int32_t> a;
  for (int32_t i = 0; i < 7; ++i) a.Append(i + 100);

  QmTArray<int32_t> copy(a);
  EXPECT_EQ(copy.GetCount(), 7u);
  EXPECT_EQ(copy.GetCapacity(), 10u);
  EXPECT_NE(copy.GetData(), a.GetData());
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(copy[i], a[i]);

  QmTArray<int32_t> empty;
  QmTArray<int32_t> emptyCopy(empty);
  EXPECT_EQ(emptyCopy.GetData(), nullptr);

  // Smaller own capacity: a block of exactly the source count.
  QmTArray<int32_t> small;
  small.Append(1);
  small = a;
  EXPECT_EQ(small.GetCapacity(), 7u);
  EXPECT_EQ(small.GetCount(), 7u);
  EXPECT_EQ(small[6], 106);

  // Enough capacity: the block is kept.
  QmTArray<int32_t> big;
  big.SetCapacity(30);
  const int32_t* block = big.GetData();
  big = a;
  EXPECT_EQ(big.GetData(), block);
  EXPECT_EQ(big.GetCapacity(), 30u);
  EXPECT_EQ(big.GetCount(), 7u);

  // Self-assignment changes nothing.
  const int32_t* own = a.GetData();
  QmTArray<int32_t>& self = a;
  a = self;
  EXPECT_EQ(a.GetData(), own);
  EXPECT_EQ(a.GetCount(), 7u);

  // A source without a block leaves null data and capacity 0.
  big = empty;
  EXPECT_EQ(big.GetData(), nullptr);
  EXPECT_EQ(big.GetCapacity(), 0u);
  EXPECT_EQ(big.GetCount(), 0u);
}

TEST(QmTArrayTest, PointersAndDestruction) {
  int x = 0, y = 0;
  auto* a = new QmTArray<void*>();
  a->Append(&x);
  a->Append(&y);
  EXPECT_EQ((*a)[1], &y);
  delete a;  // frees the block (checked by the leak detector)
}

}  // namespace
