#include "tessellation/delaunay2/DelaunayPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <set>
#include <thread>
#include <utility>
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

// The walk over every slot visits Slot(0), Slot(1) ... in turn, dead ones
// too, at every count around the blocks' ends (a walk that stops at a
// block's end or reads past the last slot handed out shows here), and goes
// on over the slots handed out while it runs, into new blocks.
TEST(DelaunayPool, WalkVisitsEverySlotInOrderAcrossBlocks) {
  constexpr uint32_t kBase = 3;
  for (uint32_t count : {0u, 1u, 2u, 3u, 4u, 6u, 7u, 12u, 13u, 24u, 25u, 100u}) {
    SCOPED_TRACE(count);
    qmdelaunay::DelaunayPool<Record> pool(kBase);
    for (uint32_t i = 0; i < count; ++i) pool.Alloc()->a = i;
    if (count > 2) pool.Free(pool.Slot(1));
    std::vector<Record*> walked;
    pool.ForEachSlot([&](Record* r) { walked.push_back(r); });
    ASSERT_EQ(walked.size(), count);
    for (uint32_t i = 0; i < count; ++i) ASSERT_EQ(walked[i], pool.Slot(i)) << i;
  }
  qmdelaunay::DelaunayPool<Record> pool(kBase);
  for (uint32_t i = 0; i < 5; ++i) pool.Alloc()->a = i;
  // Each of the first ten records walked hands out one more: the walk
  // reaches them all, the last in the fourth block.
  uint32_t walked = 0;
  pool.ForEachSlot([&](Record* r) {
    EXPECT_EQ(r, pool.Slot(walked));
    if (walked++ < 10) pool.Alloc()->a = 100 + walked;
  });
  EXPECT_EQ(walked, 15u);
  EXPECT_EQ(pool.SlotCount(), 15u);
  EXPECT_EQ(pool.BlockCount(), 4u);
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

// Pools made one after another on a thread (the first block of the one
// before handed on), two at once, of other base sizes and on a thread that
// ends with a block kept: every pool's records are its own, none shares
// memory with another live pool, and each fresh record starts initialised
// whatever the block held before.
TEST(DelaunayPool, PoolsAfterOthersGetTheirOwnInitialisedRecords) {
  constexpr uint32_t kBase = 16;
  auto fill = [](qmdelaunay::DelaunayPool<Record>& pool, uint32_t count, uint64_t mark, std::set<Record*>& seen) {
    int reused = 0, uninitialised = 0;
    for (uint32_t i = 0; i < count; ++i) {
      Record* r = pool.Alloc();
      uninitialised += r->a != 0 || r->b != 0;
      reused += !seen.insert(r).second;
      r->a = mark;
      r->b = i + 1;
    }
    return std::pair<int, int>{reused, uninitialised};
  };
  struct Step {
    uint32_t base, count;
    bool together;  // a second pool of the same base lives beside it
  };
  const Step kSteps[] = {{kBase, 40, false}, {kBase, 10, false}, {kBase, 40, true}, {7, 30, false},
                         {kBase, 16, true},  {7, 3, false},      {kBase, 100, false}};
  for (uint64_t k = 0; k < std::size(kSteps); ++k) {
    const Step& step = kSteps[k];
    SCOPED_TRACE(k);
    std::set<Record*> seen;
    qmdelaunay::DelaunayPool<Record> pool(step.base);
    const auto [reused, uninitialised] = fill(pool, step.count, 100 + k, seen);
    EXPECT_EQ(reused, 0);
    EXPECT_EQ(uninitialised, 0);
    if (step.together) {
      qmdelaunay::DelaunayPool<Record> beside(step.base);
      const auto [reusedBeside, uninitialisedBeside] = fill(beside, step.count, 200 + k, seen);
      EXPECT_EQ(reusedBeside, 0);
      EXPECT_EQ(uninitialisedBeside, 0);
    }
    for (uint32_t i = 0; i < step.count; ++i) {
      ASSERT_EQ(pool.Slot(i)->a, 100 + k);
      ASSERT_EQ(pool.Slot(i)->b, i + 1);
    }
  }
  // A thread that ends with a first block kept frees it (the sanitizers'
  // leak check sees the rest).
  std::thread other([] {
    qmdelaunay::DelaunayPool<Record> pool(kBase);
    for (int i = 0; i < 20; ++i) pool.Alloc()->a = 1;
  });
  other.join();
}

}  // namespace
