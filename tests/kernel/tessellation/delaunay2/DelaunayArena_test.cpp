/*
 * Fills a small first block held on the stack and follows the chain that grows behind it as
 * requests stop fitting, then reads transparencies from a hand-made style record.
 */
#include "tessellation/delaunay2/DelaunayArena.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tessellation/delaunay2/GetStyleIndexTransparency.h"

namespace {

TEST(DelaunayArena, FullBlocksChainToBlocksOfDoubleSize) {
  ArenaBlock first;
  first.m_uiCapacity = 16;
  uint8_t* a = static_cast<uint8_t*>(ArenaAllocate(&first, 10));
  uint8_t* b = static_cast<uint8_t*>(ArenaAllocate(&first, 6));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(b, a + 10);  // no rounding
  EXPECT_EQ(first.m_pLast, b);
  void* c = ArenaAllocate(&first, 20);  // does not fit: second block of 32
  ASSERT_NE(first.m_pNext, nullptr);
  EXPECT_EQ(first.m_pNext->m_uiCapacity, 32u);
  EXPECT_EQ(c, first.m_pNext->m_pData);
  // The second block has 20 of its 32 bytes taken, so 40 more fit neither there nor in the full
  // first block.
  void* d = ArenaAllocate(&first, 40);  // third block of 64
  ASSERT_NE(first.m_pNext->m_pNext, nullptr);
  EXPECT_EQ(first.m_pNext->m_pNext->m_uiCapacity, 64u);
  EXPECT_EQ(d, first.m_pNext->m_pNext->m_pData);
  std::memset(d, 1, 40);
  // A count no block can ever hold gives null instead of looping.
  EXPECT_EQ(ArenaAllocate(&first, 0xFFFFFFFFu), nullptr);
  EXPECT_EQ(ArenaAllocate(nullptr, 4), nullptr);
  // The first block is a local of the test, so freeing must leave it standing and cut only what
  // hangs behind it.
  FreeArena(&first);
  EXPECT_EQ(first.m_pNext, nullptr);
}

TEST(DelaunayArena, StyleTransparencyIsOpaqueBeyondTheLineStyles) {
  uint8_t record[16] = {};
  record[8] = 0xFF;
  record[9] = 0xFF;
  EXPECT_EQ(GetStyleIndexTransparency(record), 255);
  record[8] = 200;
  record[9] = 0;
  EXPECT_EQ(GetStyleIndexTransparency(record), 255);
  EXPECT_EQ(GetStyleIndexTransparency(nullptr), 255);
}

}  // namespace
