#pragma once
// DelaunayPool<T>: a block pool of fixed-size mesh records. Records never
// move; freed records go on a stack of dead items and are handed out again
// (last freed, first reused) before fresh slots are touched. Slots are also
// reachable by their position in allocation order, which is how the mesh
// walks all records of a pool and finds a vertex by its number.
//
// Blocks start on a cache-line boundary (a 64-byte vertex record then
// occupies exactly one line) and a slot is written only when it is first
// handed out.
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

#include "tessellation/delaunay2/QmDelaunayException.h"

namespace qmdelaunay {

template <class T>
class DelaunayPool {
  static_assert(std::is_trivially_destructible_v<T>, "records are released with their blocks");

 public:
  explicit DelaunayPool(uint32_t itemsPerBlock) : m_uiItemsPerBlock(itemsPerBlock) { AddBlock(); }
  ~DelaunayPool() {
    for (T* block : m_blocks) ::operator delete(block, kBlockAlignment);
  }
  DelaunayPool(const DelaunayPool&) = delete;
  DelaunayPool& operator=(const DelaunayPool&) = delete;

  T* Alloc() {
    ++m_uiLive;
    if (!m_dead.empty()) {
      T* item = m_dead.back();
      m_dead.pop_back();
      return item;
    }
    return new (FreshSlot()) T{};
  }
  // A record that is a copy of init (a reused one is overwritten too).
  T* Alloc(const T& init) {
    ++m_uiLive;
    if (!m_dead.empty()) {
      T* item = m_dead.back();
      m_dead.pop_back();
      *item = init;
      return item;
    }
    return new (FreshSlot()) T(init);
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
      const T* base = m_blocks[b];
      if (item >= base && item < base + m_uiItemsPerBlock) return b * m_uiItemsPerBlock + uint32_t(item - base);
    }
    return 0xFFFFFFFFu;
  }
  // Slots handed out so far (live and dead).
  uint32_t SlotCount() const { return m_uiSlots; }
  uint32_t LiveCount() const { return m_uiLive; }
  uint32_t BlockCount() const { return static_cast<uint32_t>(m_blocks.size()); }

 private:
  static constexpr std::align_val_t kBlockAlignment{64};

  void* FreshSlot() {
    const uint32_t block = m_uiSlots / m_uiItemsPerBlock;
    if (block >= m_blocks.size()) AddBlock();
    void* slot = m_blocks[block] + m_uiSlots % m_uiItemsPerBlock;
    ++m_uiSlots;
    return slot;
  }

  void AddBlock() {
    void* raw = ::operator new(sizeof(T) * m_uiItemsPerBlock, kBlockAlignment, std::nothrow);
    if (raw == nullptr) ThrowDelaunayAllocationFailure();
    try {
      m_blocks.push_back(static_cast<T*>(raw));
    } catch (const std::bad_alloc&) {
      ::operator delete(raw, kBlockAlignment);
      ThrowDelaunayAllocationFailure();
    }
  }

  uint32_t m_uiItemsPerBlock;
  uint32_t m_uiSlots = 0;
  uint32_t m_uiLive = 0;
  std::vector<T*> m_blocks;  // raw storage; slots below m_uiSlots hold records
  std::vector<T*> m_dead;
};

}  // namespace qmdelaunay
