/*
 * Checks how arrays of counted pointers grow, shrink and are built by free functions that work on
 * the data pointer, count and capacity of the array. Reference counts are read along the way,
 * because every filled slot holds one reference of its own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/QmCountedPtrLists.h"
#include "core/QmStep.h"

namespace {

// Clearing in the destructor gives back the references of the slots when a test ends.
struct Array : QmArrayBase<QmCstPtr<QmStep>> {
  ~Array() { ClearCountedPtrArray(*this); }
};

}  // namespace

TEST(QmCountedPtrArray, GrowthFollowsTheRule) {
  Array a;
  QmCstPtr<QmStep> step = new QmStep();
  EXPECT_EQ(AddToCountedPtrArray(a, step.Get()), 0u);
  EXPECT_EQ(a.m_uiCapacity, 5u);
  std::vector<uint32_t> seen;
  for (uint32_t i = 1; i < 100; ++i) {
    const uint32_t before = a.m_uiCapacity;
    EXPECT_EQ(AddToCountedPtrArray(a, step.Get()), i);
    if (a.m_uiCapacity != before) seen.push_back(a.m_uiCapacity);
  }
  // The step is a tenth of the capacity, rounded down, but at least 5: 55 grows to 60, 60 to 66
  // and 94 to 103.
  const std::vector<uint32_t> expected = {10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 66, 72, 79, 86, 94, 103};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(step->GetReferenceCount(), 101u);  // the same object twice holds two references
}

TEST(QmCountedPtrArray, GrowthFromASetCapacity) {
  struct Case {
    uint32_t capacity, grown;
  };
  // A capacity below 5 goes to 5 and not up by 5, so 3 becomes 5 while 7 becomes 12.
  const Case cases[] = {{3, 5}, {7, 12}, {45, 50}, {50, 55}, {55, 60}};
  for (const Case& c : cases) {
    Array a;
    SetCountedPtrArrayCapacity(a, c.capacity);
    for (uint32_t i = 0; i < c.capacity; ++i) AddToCountedPtrArray(a, static_cast<QmStep*>(nullptr));
    EXPECT_EQ(a.m_uiCapacity, c.capacity);
    AddToCountedPtrArray(a, static_cast<QmStep*>(nullptr));
    EXPECT_EQ(a.m_uiCapacity, c.grown) << c.capacity;
    EXPECT_EQ(a.m_uiCount, c.capacity + 1);  // null items are counted
  }
}

TEST(QmCountedPtrArray, AppendingAnElementOfTheFullArrayItself) {
  Array a;
  for (int i = 0; i < 5; ++i) AddToCountedPtrArray(a, new QmStep());
  ASSERT_EQ(a.m_uiCount, a.m_uiCapacity);
  QmStep* first = a.m_pData[0].Get();
  // The array is full, so this append has to move the storage while first is held only by a slot
  // of the old block. It must not be released on the way.
  AddToCountedPtrArray(a, first);
  EXPECT_EQ(a.m_pData[5].Get(), first);
  EXPECT_EQ(first->GetReferenceCount(), 2u);
}

TEST(QmCountedPtrArray, SettingTheCapacity) {
  Array a;
  QmCstPtr<QmStep> kept = new QmStep();
  for (int i = 0; i < 3; ++i) AddToCountedPtrArray(a, i == 0 ? kept.Get() : new QmStep());
  SetCountedPtrArrayCapacity(a, 5);  // the current one: nothing changes
  EXPECT_EQ(a.m_uiCapacity, 5u);
  EXPECT_EQ(a.m_uiCount, 3u);
  SetCountedPtrArrayCapacity(a, 1);  // the others lose their only reference (the leak checker watches)
  EXPECT_EQ(a.m_uiCapacity, 1u);
  EXPECT_EQ(a.m_uiCount, 1u);
  EXPECT_EQ(a.m_pData[0].Get(), kept.Get());
  // Capacity 0 drops the last item and the block itself, leaving a null data pointer.
  SetCountedPtrArrayCapacity(a, 0);
  EXPECT_EQ(a.m_pData, nullptr);
  EXPECT_EQ(a.m_uiCount, 0u);
  EXPECT_EQ(kept->GetReferenceCount(), 1u);
}

TEST(QmCountedPtrArray, Construction) {
  Array empty;
  InitCountedPtrArray(empty, 0);
  EXPECT_EQ(empty.m_pData, nullptr);
  Array nulls;
  InitCountedPtrArray(nulls, 4);
  EXPECT_EQ(nulls.m_uiCount, 4u);
  // The capacity is exactly the requested count; the growth step plays no part here.
  EXPECT_EQ(nulls.m_uiCapacity, 4u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(nulls.m_pData[i].Get(), nullptr);
  QmCstPtr<QmStep> source[2] = {new QmStep(), new QmStep()};
  Array copied;
  InitCountedPtrArray(copied, 2, source);
  EXPECT_EQ(copied.m_pData[1].Get(), source[1].Get());
  EXPECT_EQ(source[1]->GetReferenceCount(), 2u);
}
