#include "tessellation/delaunay2/DelaunayPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Record {
  uint64_t a = 0;
  uint32_t b = 0;
};

// Enough records for blocks of growing size (the first two of the base
// size, then doubling): every record keeps its address and its position,
// and the position finds the record again.
TEST(DelaunayPool, PositionsAndRecordsAgreeAcrossGrowingBlocks) {
  constexpr uint32_t kBase = 5;
  constexpr uint32_t kCount = 1000;
  qmdelaunay::DelaunayPool<Record> pool(kBase);
  std::vector<Record*> made;
  for (uint32_t i = 0; i < kCount; ++i) {
    Record* r = pool.Alloc();
    EXPECT_EQ(r->a, 0u);
    r->a = i;
    made.push_back(r);
  }
  EXPECT_EQ(pool.SlotCount(), kCount);
  EXPECT_EQ(pool.LiveCount(), kCount);
  // Blocks of 5, 5, 10, 20, ... 640 hold 1280 records.
  EXPECT_EQ(pool.BlockCount(), 9u);
  for (uint32_t i = 0; i < kCount; ++i) {
    ASSERT_EQ(pool.Slot(i), made[i]) << i;
    ASSERT_EQ(pool.SlotOf(made[i]), i) << i;
    ASSERT_EQ(made[i]->a, i);
  }
  Record outside;
  EXPECT_EQ(pool.SlotOf(&outside), 0xFFFFFFFFu);
}

TEST(DelaunayPool, FreedRecordsComeBackBeforeFreshSlots) {
  qmdelaunay::DelaunayPool<Record> pool(4);
  std::vector<Record*> made;
  for (int i = 0; i < 9; ++i) made.push_back(pool.Alloc());
  pool.Free(made[2]);
  pool.Free(made[7]);
  EXPECT_EQ(pool.LiveCount(), 7u);
  Record init;
  init.a = 42;
  EXPECT_EQ(pool.Alloc(init), made[7]);  // last freed, first reused
  EXPECT_EQ(made[7]->a, 42u);
  EXPECT_EQ(pool.Alloc(), made[2]);
  EXPECT_EQ(pool.SlotCount(), 9u);
  Record* fresh = pool.Alloc();
  EXPECT_EQ(pool.SlotOf(fresh), 9u);
  EXPECT_EQ(pool.Slot(9), fresh);
}

}  // namespace
