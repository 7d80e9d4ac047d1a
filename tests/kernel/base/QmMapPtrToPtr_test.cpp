#include "base/QmMapPtrToPtr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>

namespace {

void* P(uintptr_t v) { return reinterpret_cast<void*>(v); }

TEST(QmMapPtrToPtrTest, EmptyMapAnswersWithoutATable) {
  QmMapPtrToPtr map;
  void* value = P(1);
  EXPECT_FALSE(map.Lookup(P(0x40), value));
  EXPECT_EQ(value, P(1));
  EXPECT_EQ(map.GetValueAt(P(0x40)), nullptr);
  EXPECT_FALSE(map.RemoveKey(P(0x40)));
  EXPECT_EQ(map.GetStartPosition(), nullptr);
  EXPECT_EQ(map.GetCount(), 0u);
  EXPECT_EQ(map.GetHashTableSize(), 4099u);

  QmMapPtrToPtr::Position pos = nullptr;
  void* key = P(5);
  map.GetNextAssoc(pos, key, value);  // nothing to give: no crash, nulls
  EXPECT_EQ(key, nullptr);
  EXPECT_EQ(pos, nullptr);
}

TEST(QmMapPtrToPtrTest, InsertLookupAndOverwrite) {
  QmMapPtrToPtr map(0);  // block size below 1 means the default
  map.SetAt(P(0x1000), P(0xA));
  map[P(0x2000)] = P(0xB);
  void*& slot = map[P(0x3000)];
  EXPECT_EQ(slot, nullptr);  // a new key starts with a null value
  slot = P(0xC);
  EXPECT_EQ(map.GetCount(), 3u);

  void* value = nullptr;
  EXPECT_TRUE(map.Lookup(P(0x2000), value));
  EXPECT_EQ(value, P(0xB));
  EXPECT_EQ(map.GetValueAt(P(0x3000)), P(0xC));
  map.SetAt(P(0x1000), P(0xD));
  EXPECT_EQ(map.GetCount(), 3u);
  EXPECT_EQ(map.GetValueAt(P(0x1000)), P(0xD));
  // A key that is present with a null value is told apart from a missing one.
  map[P(0)];
  EXPECT_TRUE(map.Lookup(P(0), value));
  EXPECT_EQ(value, nullptr);
}

TEST(QmMapPtrToPtrTest, CollidingKeysShareABucket) {
  QmMapPtrToPtr map;
  const uintptr_t a = 0x10;
  const uintptr_t b = 0x10 + 16 * 4099;
  map.SetAt(P(a), P(1));
  map.SetAt(P(b), P(2));
  EXPECT_EQ(map.GetValueAt(P(a)), P(1));
  EXPECT_EQ(map.GetValueAt(P(b)), P(2));
  // Low bits below the shift do not matter for the bucket, but keys stay
  // distinct.
  map.SetAt(P(a + 1), P(3));
  EXPECT_EQ(map.GetValueAt(P(a)), P(1));
  EXPECT_EQ(map.GetValueAt(P(a + 1)), P(3));
  EXPECT_TRUE(map.RemoveKey(P(b)));
  EXPECT_EQ(map.GetValueAt(P(a)), P(1));
  EXPECT_FALSE(map.RemoveKey(P(b)));
  EXPECT_EQ(map.GetCount(), 2u);
}

TEST(QmMapPtrToPtrTest, RemovingTheLastKeyFreesEverything) {
  QmMapPtrToPtr map;
  map.SetAt(P(0x100), P(1));
  EXPECT_TRUE(map.RemoveKey(P(0x100)));
  EXPECT_EQ(map.GetCount(), 0u);
  void* value = nullptr;
  EXPECT_FALSE(map.Lookup(P(0x100), value));
  // A new insertion gets a new table of the same bucket count.
  map.SetAt(P(0x200), P(2));
  EXPECT_EQ(map.GetHashTableSize(), 4099u);
  EXPECT_EQ(map.GetValueAt(P(0x200)), P(2));
}

TEST(QmMapPtrToPtrTest, IterationVisitsEachAssociationOnce) {
  for (uint32_t buckets : {4099u, 7u, 1u}) {
    QmMapPtrToPtr map(3);  // several blocks
    map.InitHashTable(buckets, false);
    std::set<uintptr_t> keys;
    for (uintptr_t i = 1; i <= 50; ++i) {
      const uintptr_t k = i * 0x30 + (i % 3) * 16 * buckets;
      keys.insert(k);
      map.SetAt(P(k), P(k + 1));
    }
    ASSERT_EQ(map.GetCount(), keys.size());

    std::set<uintptr_t> seen;
    uint32_t lastBucket = 0;
    uint32_t steps = 0;
    QmMapPtrToPtr::Position pos = map.GetStartPosition();
    EXPECT_EQ(pos, QmMapPtrToPtr::kStartPosition);
    while (pos != nullptr) {
      void* key = nullptr;
      void* value = nullptr;
      map.GetNextAssoc(pos, key, value);
      const uintptr_t k = reinterpret_cast<uintptr_t>(key);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(value), k + 1);
      EXPECT_TRUE(seen.insert(k).second) << "visited twice: " << k;
      const uint32_t bucket = static_cast<uint32_t>(k >> 4) % buckets;
      EXPECT_GE(bucket, lastBucket) << "bucket order";
      lastBucket = bucket;
      ASSERT_LE(++steps, keys.size());
    }
    EXPECT_EQ(seen, keys) << buckets;

    QmTArray<void*> keyArray;
    keyArray.Append(P(99));  // emptied first
    QmTArray<void*> valueArray;
    map.GetKeys(keyArray);
    map.GetValues(valueArray);
    ASSERT_EQ(keyArray.GetCount(), keys.size());
    ASSERT_EQ(valueArray.GetCount(), keys.size());
    EXPECT_EQ(keyArray.GetCapacity(), 50u);  // grown by the array rule: 5, 10, ..., 50
    for (uint32_t i = 0; i < keyArray.GetCount(); ++i)
      EXPECT_EQ(reinterpret_cast<uintptr_t>(valueArray[i]), reinterpret_cast<uintptr_t>(keyArray[i]) + 1);
  }
}

TEST(QmMapPtrToPtrTest, RemovedAssociationsAreReused) {
  QmMapPtrToPtr map(4);
  for (uintptr_t i = 1; i <= 4; ++i) map.SetAt(P(i << 4), P(i));
  void*& slot = map[P(0x10)];
  void* const* address = &slot;
  ASSERT_TRUE(map.RemoveKey(P(0x10)));
  // The freed association is the next one handed out: no new block.
  EXPECT_EQ(&map[P(0x500)], address);
  EXPECT_EQ(map.GetCount(), 4u);
  map.RemoveAll();
  EXPECT_EQ(map.GetCount(), 0u);
  EXPECT_EQ(map.GetStartPosition(), nullptr);
  EXPECT_EQ(map.GetValueAt(P(0x20)), nullptr);
}

TEST(QmMapPtrToPtrTest, InitHashTable) {
  QmMapPtrToPtr map;
  map.InitHashTable(0, true);
  EXPECT_EQ(map.GetHashTableSize(), 4099u);
  map.InitHashTable(17, true);
  EXPECT_EQ(map.GetHashTableSize(), 17u);
  for (uintptr_t i = 1; i <= 40; ++i) map.SetAt(P(i << 4), P(i));
  // Resizing a filled map keeps every association.
  map.InitHashTable(5, false);
  EXPECT_EQ(map.GetHashTableSize(), 5u);
  EXPECT_EQ(map.GetCount(), 40u);
  for (uintptr_t i = 1; i <= 40; ++i) EXPECT_EQ(map.GetValueAt(P(i << 4)), P(i));
  uint32_t visited = 0;
  for (QmMapPtrToPtr::Position pos = map.GetStartPosition(); pos != nullptr; ++visited) {
    void* k;
    void* v;
    map.GetNextAssoc(pos, k, v);
  }
  EXPECT_EQ(visited, 40u);
}

// A map sized for its entries holds at least as many buckets (a prime, so
// that keys a stride apart spread over them), never more than the default.
TEST(QmMapPtrToPtrTest, HashSizeForHoldsTheEntriesUpToTheDefault) {
  const struct {
    uint64_t entries;
    uint32_t buckets;
  } cases[] = {{0, 17},     {1, 17},     {17, 17},     {18, 37},          {600, 1031},
               {2053, 2053}, {2054, 4099}, {4099, 4099}, {uint64_t(1) << 40, 4099}};
  for (const auto& c : cases) EXPECT_EQ(QmMapPtrToPtr::HashSizeFor(c.entries), c.buckets) << c.entries;
  for (uint64_t n = 0; n <= 5000; ++n) {
    const uint32_t b = QmMapPtrToPtr::HashSizeFor(n);
    ASSERT_GE(b, std::min<uint64_t>(n, QmMapPtrToPtr::kDefaultHashTableSize)) << n;
    ASSERT_LE(b, QmMapPtrToPtr::kDefaultHashTableSize) << n;
    for (uint32_t d = 2; d * d <= b; ++d) ASSERT_NE(b % d, 0u) << b;
  }
  // A map so sized keeps and finds its entries (keys 16 bytes apart, the
  // hash's step).
  QmMapPtrToPtr map;
  map.InitHashTable(QmMapPtrToPtr::HashSizeFor(40), false);
  for (uintptr_t i = 1; i <= 40; ++i) map.SetAt(P(i * 16), P(i));
  for (uintptr_t i = 1; i <= 40; ++i) EXPECT_EQ(map.GetValueAt(P(i * 16)), P(i));
}

}  // namespace
