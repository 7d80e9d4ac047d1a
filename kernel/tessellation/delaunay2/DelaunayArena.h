#pragma once
// A chained memory arena: byte ranges are handed out from a block until it
// is full, then from the next block of the chain, created on demand with
// twice the capacity of the block before it (or the size of a larger
// request; no block beyond 256 MB). Nothing is freed one by one;
// FreeArena releases the whole chain.
#include <cstdint>

#include "base/QmKernelExport.h"

struct ArenaBlock {
  uint8_t* m_pData = nullptr;
  uint32_t m_uiCapacity = 0;
  uint32_t m_uiUsed = 0;
  void* m_pLast = nullptr;  // the address handed out last
  ArenaBlock* m_pNext = nullptr;
};

// count bytes from the chain starting at first (no rounding), or null when
// memory runs out or the first block is missing.
QM_KERNEL_API void* ArenaAllocate(ArenaBlock* first, uint32_t count);
// Frees the data of every block and the blocks the arena created (first
// itself belongs to the caller and is reset to empty).
QM_KERNEL_API void FreeArena(ArenaBlock* first);
