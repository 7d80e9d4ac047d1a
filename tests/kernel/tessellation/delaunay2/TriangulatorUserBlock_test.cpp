// The callers' 16-byte block: zero on a fresh thread, the same block on
// every call of one thread, another block on another thread.
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include "tessellation/delaunay2/TriangulatorUserBlock.h"

TEST(TriangulatorUserBlock, EachThreadHasItsOwnZeroedBlock) {
  unsigned char* mine = static_cast<unsigned char*>(GetTriangulatorUserBlock());
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(GetTriangulatorUserBlock(), mine);
  unsigned char saved[16];
  std::memcpy(saved, mine, 16);
  std::memset(mine, 0xA5, 16);
  const unsigned char zero[16] = {};
  void* theirs = nullptr;
  bool zeroed = false;
  std::thread other([&] {
    theirs = GetTriangulatorUserBlock();
    zeroed = theirs != nullptr && std::memcmp(theirs, zero, 16) == 0;
  });
  other.join();
  EXPECT_TRUE(zeroed);
  EXPECT_NE(theirs, static_cast<void*>(mine));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(mine[i], 0xA5) << i;
  std::memcpy(mine, saved, 16);
}
