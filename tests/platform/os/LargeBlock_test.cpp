#include "qmos/LargeBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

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

TEST(LargeBlockTest, ASizeNoAddressSpaceHoldsIsRefused) {
  EXPECT_EQ(qmos::AllocateLargeBlock(SIZE_MAX - 100), nullptr);
  EXPECT_EQ(qmos::AllocateLargeBlock(std::size_t{1} << 62), nullptr);
}

}  // namespace
