#include "qmos/LargeBlock.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

// Blocks on either side of the mapped size, with and without large
// pages: each is aligned, fully writable, and keeps what was written until
// it is freed.
TEST(LargeBlockTest, BlocksOfEverySizeAreAlignedAndWritable) {
  const std::size_t sizes[] = {1, 64, 4095, qmos::kLargeBlockFrom - 1, qmos::kLargeBlockFrom,
                               qmos::kLargeBlockFrom + 1, 3 * qmos::kLargeBlockFrom + 12345};
  for (const bool largePages : {true, false})
    for (const std::size_t size : sizes) {
      SCOPED_TRACE(testing::Message() << size << (largePages ? " on large pages" : " on small pages"));
      auto* p = static_cast<unsigned char*>(qmos::AllocateLargeBlock(size, largePages));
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

// A block mapped without large pages is kept like the others, and serves
// the next request of its size of either kind with what it holds.
TEST(LargeBlockTest, ABlockOnSmallPagesIsKeptForTheNextRequestOfItsSize) {
  const std::size_t size = 2 * qmos::kLargeBlockFrom + 4096;
  auto* p = static_cast<unsigned char*>(qmos::AllocateLargeBlock(size, false));
  ASSERT_NE(p, nullptr);
  std::memset(p, 0x5A, size);
  qmos::FreeLargeBlock(p, size);
  auto* again = static_cast<unsigned char*>(qmos::AllocateLargeBlock(size));
  EXPECT_EQ(again, p);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again[size / 3], 0x5A);
  qmos::FreeLargeBlock(again, size);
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

// Whether the page at the address is mapped (mincore answers ENOMEM for
// an address no mapping holds).
bool IsMapped(const void* address) {
  unsigned char residency = 0;
  return ::mincore(const_cast<void*>(address), 4096, &residency) == 0;
}

// An object of a thread destroyed after its kept blocks were given back
// (made before the thread's first block was kept): its blocks are still
// sound, and the one it frees goes at once.
struct FreesAtThreadEnd {
  void* block = nullptr;
  std::size_t size = 0;
  bool* written = nullptr;
  void** freed = nullptr;
  ~FreesAtThreadEnd() {
    auto* again = static_cast<unsigned char*>(qmos::AllocateLargeBlock(size));
    if (again != nullptr) {
      std::memset(again, 5, size);
      *written = again[size - 1] == 5;
      qmos::FreeLargeBlock(again, size);
    }
    *freed = again;
    qmos::FreeLargeBlock(block, size);
  }
};

// The blocks a thread keeps are unmapped when it ends; blocks asked for
// and freed by objects its end destroys later are sound and unmapped at
// once, not kept in a cache that is gone.
TEST(LargeBlockTest, AThreadsEndGivesItsKeptBlocksBackAndLaterFreesGoAtOnce) {
  const std::size_t size = 2 * qmos::kLargeBlockFrom;
  void* kept = nullptr;
  void* freedLate = nullptr;
  bool writtenLate = false;
  std::thread worker([&] {
    thread_local FreesAtThreadEnd late;
    late.size = size;
    late.written = &writtenLate;
    late.freed = &freedLate;
    late.block = qmos::AllocateLargeBlock(size);
    kept = qmos::AllocateLargeBlock(size);
    qmos::FreeLargeBlock(kept, size);  // kept by the thread
    EXPECT_TRUE(IsMapped(kept));
  });
  worker.join();
  ASSERT_NE(kept, nullptr);
  EXPECT_FALSE(IsMapped(kept));
  EXPECT_TRUE(writtenLate);
  ASSERT_NE(freedLate, nullptr);
  EXPECT_FALSE(IsMapped(freedLate));
}

// Blocks of many sizes freed one after another: the oldest kept ones make
// room, so the sizes freed last are still found again (once sixteen sizes
// were kept, later ones were once never kept and every later request
// mapped fresh pages).
TEST(LargeBlockTest, TheOldestKeptBlocksMakeRoomForNewOnes) {
  std::thread worker([] {
    std::vector<std::pair<void*, std::size_t>> freed;
    for (int i = 0; i < 40; ++i) {
      const std::size_t size = qmos::kLargeBlockFrom + static_cast<std::size_t>(i) * 4096;
      auto* block = static_cast<unsigned char*>(qmos::AllocateLargeBlock(size));
      ASSERT_NE(block, nullptr);
      block[0] = 0xAB;  // a fresh mapping comes back cleared, a kept block as it was
      qmos::FreeLargeBlock(block, size);
      freed.emplace_back(block, size);
    }
    for (const size_t back : {size_t{1}, size_t{16}}) {
      const auto& [block, size] = freed[freed.size() - back];
      auto* again = static_cast<unsigned char*>(qmos::AllocateLargeBlock(size));
      ASSERT_NE(again, nullptr);
      EXPECT_EQ(again, block) << back;
      EXPECT_EQ(again[0], 0xAB) << back;
      qmos::FreeLargeBlock(again, size);
    }
  });
  worker.join();
}

TEST(LargeBlockTest, ASizeNoAddressSpaceHoldsIsRefused) {
  EXPECT_EQ(qmos::AllocateLargeBlock(SIZE_MAX - 100), nullptr);
  EXPECT_EQ(qmos::AllocateLargeBlock(std::size_t{1} << 62), nullptr);
}

}  // namespace
