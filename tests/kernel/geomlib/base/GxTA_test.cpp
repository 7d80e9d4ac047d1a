// The growable array's capacity rule, its element limit and its start over
// a caller's buffer; the pointer map's blocks, buckets and iteration.
#include "geomlib/base/GxTA.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "geomlib/base/GxMapPtrToPtr.h"

TEST(GxTA, SizesFollowTheCapacityRuleAndNewElementsAreZero) {
  GxTA<double> a;
  a.SetSize(5);
  EXPECT_EQ(a.GetCount(), 5u);
  EXPECT_EQ(a.GetCapacity(), 16u);
  for (uint32_t i = 0; i < 5; ++i) a[i] = i + 1.0;
  a.SetSize(17);
  EXPECT_EQ(a.GetCapacity(), 32u);
  EXPECT_EQ(a[4], 5.0);
  EXPECT_EQ(a[5], 0.0);
  EXPECT_EQ(a[16], 0.0);
  a.SetSize(2);
  EXPECT_EQ(a.GetCapacity(), 32u);
  // Elements that come back into use are zero again.
  a.SetSize(4);
  EXPECT_EQ(a[3], 0.0);
  a.SetSize(0);
  EXPECT_EQ(a.GetCount(), 0u);
  EXPECT_EQ(a.GetCapacity(), 0u);
  EXPECT_EQ(a.GetData(), nullptr);

  GxTA<int32_t> b;
  for (int i = 0; i < 3; ++i) b.Add(i + 7);
  b.SetAtGrow(20, 99);
  EXPECT_EQ(b.GetCount(), 21u);
  for (uint32_t i = 3; i < 20; ++i) EXPECT_EQ(b[i], 0);
  EXPECT_EQ(b[20], 99);
  EXPECT_EQ(b.Append(b), 21u);
  EXPECT_EQ(b.GetCount(), 42u);
  EXPECT_EQ(b[21], 7);
  b.RemoveAt(0, 3);
  EXPECT_EQ(b.GetCount(), 39u);
  EXPECT_EQ(b[17], 99);
}

TEST(GxTA, RequestsBeyondTheElementLimitChangeNothing) {
  GxTA<char> a;
  a.Add('x');
  a.SetSize(1000000000u);
  EXPECT_EQ(a.GetCount(), 1u);
  a.SetAtGrow(kGxArrayLimit, 'y');
  EXPECT_EQ(a.GetCount(), 1u);
  EXPECT_EQ(a.GetCapacity(), 16u);
  EXPECT_TRUE(a.IsKindOf(kGxClassArray));
  EXPECT_TRUE(a.IsKindOf(kGxClassObject));
  EXPECT_FALSE(a.IsKindOf(kGxClassMapPtrToPtr));
}

TEST(GxTA, AnArrayOverAStackBufferMovesToOwnedStorageWhenItOutgrowsIt) {
  void* buffer[64] = {};
  GxTA<void*> a(buffer, 64);
  for (uint32_t i = 0; i < 64; ++i) a.Add(&buffer[i]);
  EXPECT_FALSE(a.IsStorageOwned());
  EXPECT_EQ(a.GetData(), buffer);
  a.Add(nullptr);
  EXPECT_TRUE(a.IsStorageOwned());
  EXPECT_NE(a.GetData(), buffer);
  EXPECT_EQ(a.GetCapacity(), 128u);
  EXPECT_EQ(a.GetCount(), 65u);
  EXPECT_EQ(a[63], &buffer[63]);
  // The buffer is not freed by the destructor (ASan would tell).
}

TEST(GxMapPtrToPtr, BlocksComeAndGoWithTheEntries) {
  GxMapPtrToPtr map;
  std::vector<double> keys(11);
  for (size_t i = 0; i < keys.size(); ++i) map[&keys[i]] = &keys[(i + 1) % keys.size()];
  EXPECT_EQ(map.GetCount(), 11u);
  EXPECT_EQ(map.GetBlockCount(), 2u);
  void* value = nullptr;
  EXPECT_EQ(map.Lookup(&keys[3], value), 1);
  EXPECT_EQ(value, &keys[4]);
  EXPECT_EQ(map.GetValue(&value), nullptr);
  GxTA<void*> all;
  map.GetKeys(all);
  EXPECT_EQ(all.GetCount(), 11u);
  std::vector<void*> sorted(all.GetData(), all.GetData() + all.GetCount());
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
  EXPECT_EQ(map.RemoveKey(&value), 0);
  for (double& key : keys) EXPECT_EQ(map.RemoveKey(&key), 1);
  EXPECT_EQ(map.GetCount(), 0u);
  EXPECT_EQ(map.GetBlockCount(), 0u);
  EXPECT_FALSE(map.HasTable());
  map.GetValues(all);
  EXPECT_EQ(all.GetCount(), 0u);
  // The next insertion starts again from nothing.
  map[&keys[0]] = nullptr;
  EXPECT_EQ(map.GetBlockCount(), 1u);
}

TEST(GxMapPtrToPtr, KeysInOneBucketAreAllFoundAndIteratedOnce) {
  GxMapPtrToPtr map;
  alignas(64) char block[64];
  // Closer than 16 bytes: the same bucket. 4096 x 16 bytes apart: the same
  // bucket too, through the modulo.
  std::vector<char> far(4096 * 16 + 1);
  void* keys[] = {block, block + 8, block + 15, far.data(), far.data() + 4096 * 16};
  for (int i = 0; i < 5; ++i) map[keys[i]] = keys[(i + 1) % 5];
  for (int i = 0; i < 5; ++i) EXPECT_EQ(map.GetValue(keys[i]), keys[(i + 1) % 5]);
  GxTA<void*> values;
  map.GetValues(values);
  ASSERT_EQ(values.GetCount(), 5u);
  std::vector<void*> seen(values.GetData(), values.GetData() + 5);
  std::sort(seen.begin(), seen.end());
  std::vector<void*> expected(keys, keys + 5);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(seen, expected);
  // Each value leads back to its key, in one bucket as in another.
  for (int i = 0; i < 5; ++i) {
    void* key = nullptr;
    EXPECT_TRUE(map.FindKeyOfValue(keys[(i + 1) % 5], key));
    EXPECT_EQ(key, keys[i]);
  }
  void* key = block;
  EXPECT_FALSE(map.FindKeyOfValue(&key, key));
  EXPECT_EQ(key, nullptr);
  // operator[] of a key present answers its slot.
  map[keys[2]] = nullptr;
  EXPECT_EQ(map.GetValue(keys[2]), nullptr);
  EXPECT_EQ(map.GetCount(), 5u);
}
