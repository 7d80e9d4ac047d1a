#pragma once
// DelaunayPool<T>: a block pool of fixed-size mesh records. Records never
// move; freed records go on a stack of dead items and are handed out again
// (last freed, first reused) before fresh slots are touched. Slots are also
// reachable by their position in allocation order, which is how the mesh
// walks all records of a pool and finds a vertex by its number.
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "tessellation/delaunay2/QmDelaunayException.h"

namespace qmdelaunay {

template <class T>
class DelaunayPool {
 public:
  explicit DelaunayPool(uint32_t itemsPerBlock) : m_uiItemsPerBlock(itemsPerBlock) { AddBlock(); }

  T* Alloc() {
    ++m_uiLive;
    if (!m_dead.empty()) {
      T* item = m_dead.back();
      m_dead.pop_back();
      return item;
    }
    const uint32_t block = m_uiSlots / m_uiItemsPerBlock;
    if (block >= m_blocks.size()) AddBlock();
    T* item = &m_blocks[block][m_uiSlots % m_uiItemsPerBlock];
    ++m_uiSlots;
    *item = T{};
    return item;
  }

  void Free(T* item) {
    try {
      m_dead.push_back(item);
    } catch (const std::bad_alloc&) {
      ThrowDelaunayAllocationFailure();
    }
    --m_uiLive;
  }

  // The slot at the position in allocation order (0-based), dead or not.
  T* Slot(uint32_t position) { return &m_blocks[position / m_uiItemsPerBlock][position % m_uiItemsPerBlock]; }
  // The position of a record of this pool in allocation order.
  uint32_t SlotOf(const T* item) const {
    for (uint32_t b = 0; b < m_blocks.size(); ++b) {
      const T* base = m_blocks[b].get();
      if (item >= base && item < base + m_uiItemsPerBlock) return b * m_uiItemsPerBlock + uint32_t(item - base);
    }
    return 0xFFFFFFFFu;
  }
  // Slots handed out so far (live and dead).
  uint32_t SlotCount() const { return m_uiSlots; }
  uint32_t LiveCount() const { return m_uiLive; }
  uint32_t BlockCount() const { return static_cast<uint32_t>(m_blocks.size()); }

 private:
  void AddBlock() {
    std::unique_ptr<T[]> block(new (std::nothrow) T[m_uiItemsPerBlock]);
    if (!block) ThrowDelaunayAllocationFailure();
    try {
      m_blocks.push_back(std::move(block));
    } catch (const std::bad_alloc&) {
      ThrowDelaunayAllocationFailure();
    }
  }

  uint32_t m_uiItemsPerBlock;
  uint32_t m_uiSlots = 0;
  uint32_t m_uiLive = 0;
  std::vector<std::unique_ptr<T[]>> m_blocks;
  std::vector<T*> m_dead;
};

}  // namespace qmdelaunay
