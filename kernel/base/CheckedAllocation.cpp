#include "base/CheckedAllocation.h"

#include <cstdlib>
#include <limits>

#include "base/QmStrongAssertFailed.h"
#include "base/QmuMallocException.h"

void* AllocateZeroed(uint64_t size) {
  // calloc: a large block comes as fresh pages, zero without a pass over them.
  void* block = std::calloc(1, static_cast<std::size_t>(size));
  if (block == nullptr) {
    if (size == 0) return nullptr;  // the C runtime may give null for 0
    throw QmuMallocException{size};
  }
  return block;
}

void SafeFree(void* block) {
  if (block != nullptr) std::free(block);
}

bool WouldMultiplyOverflowUInt32(uint32_t a, uint32_t b) {
  if (b == 0) return false;
  return a > 0xFFFFFFFFu / b;
}

bool WouldAddOverflowUInt32(uint32_t a, uint32_t b) { return a > 0xFFFFFFFFu - b; }

bool WouldAddOverflowInt32(int32_t a, int32_t b) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  if (a < 0) return b < 0 && a < kMin - b;
  return b >= 1 && a > kMax - b;
}

uint32_t CheckedMultiplyUInt32(uint32_t count, uint32_t elementSize) {
  if (WouldMultiplyOverflowUInt32(count, elementSize)) ThrowStrongAssertFailed();
  return count * elementSize;
}
