#include "qmos/LargeBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

// Blocks on either side of the mapped size: each is aligned, fully
// writable, and keeps what was written until it is freed.
TEST(LargeBlockTest, BlocksOfEverySizeAreAlignedAndWritable) {
  const std::size_t sizes[] = {1, 64, 4095, qmos::kLargeBlockFrom - 1, qmos::kLargeBlockFrom,
                               qmos::kLargeBlockFrom + 1, 3 * qmos::kLargeBlockFrom + 12345};
  for (const std::size_t size : sizes) {
    SCOPED_TRACE(size);
    auto* p = static_cast<unsigned char*>(qmos::AllocateLargeBlock(size));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u);
    if (size >= qmos::kLargeBlockFrom) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % (std::size_t{2} << 20), 0u);
    }
    std::memset(p, 0xA5, size);
    p[size - 1] = 2;
    p[0] = 1;
    EXPECT_EQ(p[0], 1);
    if (size > 1) {
      EXPECT_EQ(p[size - 1], 2);
    }
    if (size > 2) {
      EXPECT_EQ(p[size / 2], 0xA5);
    }
    qmos::FreeLargeBlock(p, size);
  }
  qmos::FreeLargeBlock(nullptr, qmos::kLargeBlockFrom);  // ignored
}

// Freed blocks come back for later requests of their size: however many
// are freed and asked for again, blocks in use at the same time never
// share memory, and each keeps what was written to it.
TEST(LargeBlockTest, BlocksFreedAndAskedForAgainNeverOverlap) {
  const std::size_t sizes[] = {qmos::kLargeBlockFrom, 3 * qmos::kLargeBlockFrom + 12345, 8 * qmos::kLargeBlockFrom};
  for (int round = 0; round < 3; ++round) {
    std::vector<std::pair<unsigned char*, std::size_t>> blocks;
    // More blocks and bytes than a thread keeps after freeing them.
    for (int i = 0; i < 24; ++i) {
      const std::size_t size = sizes[i % 3];
      auto* p = static_cast<unsigned char*>(qmos::AllocateLargeBlock(size));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % (std::size_t{2} << 20), 0u);
      std::memset(p, i + 1, size);
      blocks.emplace_back(p, size);
    }
    std::set<const unsigned char*> starts;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      const auto& [p, size] = blocks[i];
      EXPECT_TRUE(starts.insert(p).second);
      EXPECT_EQ(p[0], static_cast<unsigned char>(i + 1));
      EXPECT_EQ(p[size - 1], static_cast<unsigned char>(i + 1));
      for (std::size_t j = 0; j < i; ++j)
        EXPECT_TRUE(p + size <= blocks[j].first || blocks[j].first + blocks[j].second <= p) << i << " " << j;
    }
    // Freed in an order unlike that of allocation.
    for (std::size_t i = 0; i < blocks.size(); i += 2) qmos::FreeLargeBlock(blocks[i].first, blocks[i].second);
    for (std::size_t i = 1; i < blocks.size(); i += 2) qmos::FreeLargeBlock(blocks[i].first, blocks[i].second);
  }
}

// A thread that ends with freed blocks kept gives them back; blocks freed
// on another thread than the one that made them serve that thread.
TEST(LargeBlockTest, BlocksPassBetweenThreads) {
  const std::size_t size = 2 * qmos::kLargeBlockFrom;
  void* made = nullptr;
  std::thread maker([&] {
    made = qmos::AllocateLargeBlock(size);
    void* kept = qmos::AllocateLargeBlock(size);
    qmos::FreeLargeBlock(kept, size);  // still kept when the thread ends
  });
  maker.join();
  ASSERT_NE(made, nullptr);
  std::memset(made, 7, size);
  qmos::FreeLargeBlock(made, size);
  auto* again = static_cast<unsigned char*>(qmos::AllocateLargeBlock(size));
  ASSERT_NE(again, nullptr);
  std::memset(again, 9, size);
  EXPECT_EQ(again[size - 1], 9);
  qmos::FreeLargeBlock(again, size);
}

TEST(LargeBlockTest, ASizeNoAddressSpaceHoldsIsRefused) {
  EXPECT_EQ(qmos::AllocateLargeBlock(SIZE_MAX - 100), nullptr);
  EXPECT_EQ(qmos::AllocateLargeBlock(std::size_t{1} << 62), nullptr);
}

}  // namespace
