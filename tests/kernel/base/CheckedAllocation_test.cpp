#include "base/CheckedAllocation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "base/QmStrongAssertFailed.h"
#include "base/QmuMallocException.h"

// Several tests of this program ask for blocks no heap can give and expect
// the null or the exception the C library's allocator gives; under the
// address sanitizer the allocator must then return null too, not end the
// process. (ASAN_OPTIONS can still override it.)
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "allocator_may_return_null=1";
}

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(CheckedAllocationTest, UnsignedMultiply) {
  EXPECT_THROW(CheckedMultiplyUInt32(0x10000u, 0x10000u), QmStrongAssertFailed);
  EXPECT_EQ(CheckedMultiplyUInt32(0xFFFFFFFFu, 1u), 0xFFFFFFFFu);
  EXPECT_EQ(CheckedMultiplyUInt32(0xFFFFFFFFu, 0u), 0u);
  EXPECT_EQ(CheckedMultiplyUInt32(0u, 0xFFFFFFFFu), 0u);
  EXPECT_EQ(CheckedMultiplyUInt32(0xFFFFu, 0x10001u), 0xFFFFFFFFu);  // exactly the limit
  EXPECT_FALSE(WouldMultiplyOverflowUInt32(0x7FFFFFFFu, 2u));
  EXPECT_TRUE(WouldMultiplyOverflowUInt32(0x80000000u, 2u));
}

TEST(CheckedAllocationTest, Additions) {
  struct Case {
    int32_t a, b;
    bool overflows;
  } cases[] = {
      {kMax, 1, true},       {kMin, -1, true},      {-1, kMin + 1, false}, {kMax, 0, false},
      {kMin, 0, false},      {0, kMin, false},      {-1, kMin, true},      {1, kMax, true},
      {kMax - 5, 5, false},  {kMin + 5, -5, false}, {kMin + 5, -6, true},  {-5, kMax, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WouldAddOverflowInt32(c.a, c.b), c.overflows) << c.a << " + " << c.b;

  EXPECT_TRUE(WouldAddOverflowUInt32(0xFFFFFFFFu, 1u));
  EXPECT_FALSE(WouldAddOverflowUInt32(0xFFFFFFFEu, 1u));
  EXPECT_FALSE(WouldAddOverflowUInt32(0u, 0xFFFFFFFFu));
}

TEST(CheckedAllocationTest, ZeroedBlocksAndFailure) {
  auto* p = static_cast<unsigned char*>(AllocateZeroed(4096));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 4096; ++i) ASSERT_EQ(p[i], 0) << i;
  SafeFree(p);
  SafeFree(nullptr);

  // A request no heap can satisfy reports the size that was asked for.
  const uint64_t huge = uint64_t{1} << 62;
  try {
    AllocateZeroed(huge);
    FAIL() << "no exception";
  } catch (const QmuMallocException& e) {
    EXPECT_EQ(e.m_uiSize, huge);
  }
}

}  // namespace
