#include "base/ByteScrambler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/MessageCatalogue.h"

namespace {

TEST(ByteScramblerTest, SmallKeyByHand) {
  const uint8_t key[4] = {2, 0, 3, 1};
  const std::vector<uint8_t> forward = BuildScrambleTable(key, 4);
  const std::vector<uint8_t> inverse = BuildDescrambleTable(key, 4);
  ASSERT_EQ(forward.size(), 16u);
  ASSERT_EQ(inverse.size(), 16u);
  for (uint32_t i = 0; i < 4; ++i)
    for (uint32_t j = 0; j < 4; ++j) {
      EXPECT_EQ(forward[i * 4 + j], key[(i + j) % 4]);
      EXPECT_EQ(inverse[key[(i + j) % 4] * 4 + i], j);
    }
  // c[0] = p[0]; c[k] = K[(p[k] + c[k-1]) mod n].
  uint8_t block[4] = {1, 2, 3, 0};
  ASSERT_TRUE(ScrambleBlock(block, 4, forward, 4));
  EXPECT_EQ(std::vector<uint8_t>(block, block + 4), (std::vector<uint8_t>{1, 1, 2, 3}));
  ASSERT_TRUE(DescrambleBlock(block, 4, inverse, 4));
  EXPECT_EQ(std::vector<uint8_t>(block, block + 4), (std::vector<uint8_t>{1, 2, 3, 0}));
}

TEST(ByteScramblerTest, MessageKeyRoundTrip) {
  uint8_t key[kMessageKeySize];
  BuildMessageFileKey(key);
  std::vector<uint8_t> sorted(key, key + kMessageKeySize);
  std::sort(sorted.begin(), sorted.end());
  for (uint32_t i = 0; i < kMessageKeySize; ++i) ASSERT_EQ(sorted[i], i) << "not a permutation";
  uint8_t again[kMessageKeySize];
  BuildMessageFileKey(again);
  EXPECT_TRUE(std::equal(key, key + kMessageKeySize, again));

  const std::vector<uint8_t> forward = BuildScrambleTable(key, kMessageKeySize);
  const std::vector<uint8_t> inverse = BuildDescrambleTable(key, kMessageKeySize);
  std::vector<uint8_t> data(1000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 37 + i / 7);
  std::vector<uint8_t> coded = data;
  ASSERT_TRUE(ScrambleBlock(coded.data(), coded.size(), forward, kMessageKeySize));
  EXPECT_EQ(coded[0], data[0]);
  EXPECT_NE(coded, data);
  ASSERT_TRUE(DescrambleBlock(coded.data(), coded.size(), inverse, kMessageKeySize));
  EXPECT_EQ(coded, data);

  // Empty and one-byte blocks are left as they are.
  uint8_t one = 200;
  EXPECT_TRUE(ScrambleBlock(&one, 1, forward, kMessageKeySize));
  EXPECT_EQ(one, 200);
  EXPECT_TRUE(DescrambleBlock(nullptr, 0, inverse, kMessageKeySize));
}

TEST(ByteScramblerTest, BadKeysAndBlocksAreRefused) {
  uint8_t key[kMessageKeySize];
  BuildMessageFileKey(key);
  EXPECT_TRUE(BuildScrambleTable(key, 0).empty());
  EXPECT_TRUE(BuildScrambleTable(key, 257).empty());
  EXPECT_TRUE(BuildDescrambleTable(nullptr, 4).empty());

  const uint8_t small[3] = {1, 2, 0};
  const std::vector<uint8_t> forward = BuildScrambleTable(small, 3);
  const std::vector<uint8_t> inverse = BuildDescrambleTable(small, 3);
  uint8_t block[3] = {0, 5, 1};  // 5 cannot be coded with a key of 3 values
  EXPECT_FALSE(ScrambleBlock(block, 3, forward, 3));
  EXPECT_FALSE(DescrambleBlock(block, 3, inverse, 3));
  EXPECT_EQ(block[1], 5);
  // A table of the wrong size is refused.
  uint8_t fine[2] = {0, 1};
  EXPECT_FALSE(ScrambleBlock(fine, 2, forward, 4));
  EXPECT_FALSE(DescrambleBlock(nullptr, 2, inverse, 3));

  // A key with a value outside its range builds without writing past the table.
  const uint8_t broken[3] = {0, 9, 1};
  EXPECT_EQ(BuildDescrambleTable(broken, 3).size(), 9u);
}

}  // namespace
