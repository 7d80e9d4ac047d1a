#include "tessellation/delaunay2/DelaunayArena.h"

#include <new>

namespace {
// No block of the arena grows beyond this size.
constexpr uint64_t kLargestBlock = uint64_t{1} << 28;
}  // namespace

void* ArenaAllocate(ArenaBlock* first, uint32_t count) {
  if (first == nullptr) return nullptr;
  ArenaBlock* block = first;
  for (;;) {
    if (block->m_pData != nullptr && uint64_t{block->m_uiUsed} + count <= block->m_uiCapacity) {
      void* p = block->m_pData + block->m_uiUsed;
      block->m_pLast = p;
      block->m_uiUsed += count;
      return p;
    }
    if (block->m_pData == nullptr && block == first && block->m_uiCapacity > 0) {
      // The first block's storage comes on first use.
      block->m_pData = new (std::nothrow) uint8_t[block->m_uiCapacity];
      if (block->m_pData == nullptr) return nullptr;
      continue;
    }
    if (block->m_pNext == nullptr) {
      // Twice the last block, or the request when it is larger (so that a
      // large request makes one block, not a chain of ever larger ones).
      uint64_t capacity = block->m_uiCapacity == 0 ? 64 : uint64_t{block->m_uiCapacity} * 2;
      if (capacity < count) capacity = count;
      if (capacity > kLargestBlock) return nullptr;
      ArenaBlock* next = new (std::nothrow) ArenaBlock;
      if (next == nullptr) return nullptr;
      next->m_uiCapacity = static_cast<uint32_t>(capacity);
      next->m_pData = new (std::nothrow) uint8_t[next->m_uiCapacity];
      if (next->m_pData == nullptr) {
        delete next;
        return nullptr;
      }
      block->m_pNext = next;
    }
    block = block->m_pNext;
  }
}

void FreeArena(ArenaBlock* first) {
  if (first == nullptr) return;
  ArenaBlock* block = first->m_pNext;
  while (block != nullptr) {
    ArenaBlock* next = block->m_pNext;
    delete[] block->m_pData;
    delete block;
    block = next;
  }
  delete[] first->m_pData;
  first->m_pData = nullptr;
  first->m_uiUsed = 0;
  first->m_pLast = nullptr;
  first->m_pNext = nullptr;
}
