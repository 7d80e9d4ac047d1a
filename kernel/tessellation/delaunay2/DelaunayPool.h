#pragma once
// DelaunayPool<T>: a block pool of fixed-size mesh records. Records never
// move; freed records go on a stack of dead items and are handed out again
// (last freed, first reused) before fresh slots are touched. Slots are also
// reachable by their position in allocation order, which is how the mesh
// walks all records of a pool and finds a vertex by its number.
//
// The first two blocks hold the given number of records, each later one
// twice as many as the one before, so that a large mesh lives in a few
// large blocks (mapped on large pages, qmos/LargeBlock.h) while a small one
// costs no more than before. Blocks start on a cache-line boundary (a
// 64-byte vertex record then occupies exactly one line) and a slot is
// written only when it is first handed out.
//
// A thread keeps the first block of the last pool of each record type it
// destroys for its next pool of the same block size: a face after face
// then finds its first records' memory at hand instead of asking the heap
// for a few hundred kilobytes (and the pages behind them) every time.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

#include "qmos/LargeBlock.h"
#include "tessellation/delaunay2/QmDelaunayException.h"

namespace qmdelaunay {

template <class T>
class DelaunayPool {
  static_assert(std::is_trivially_destructible_v<T>, "records are released with their blocks");

 public:
  explicit DelaunayPool(uint32_t itemsPerBlock) : m_uiItemsPerBlock(itemsPerBlock) { AddBlock(); }
  ~DelaunayPool() {
    for (uint32_t b = 0; b < m_blocks.size(); ++b)
      if (b != 0 || !KeepFirstBlock(m_blocks[0], BlockBytes(0))) qmos::FreeLargeBlock(m_blocks[b], BlockBytes(b));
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
  T* Slot(uint32_t position) {
    const uint32_t b = static_cast<uint32_t>(std::bit_width(position / m_uiItemsPerBlock));
    return &m_blocks[b][position - BlockStart(b)];
  }
  // Calls f(slot) for every slot handed out, dead or not, in allocation
  // order: Slot(0), Slot(1) and so on, block by block without finding each
  // one's block. Slots handed out while the walk runs are walked too.
  template <class F>
  void ForEachSlot(F&& f) {
    for (uint32_t b = 0, start = 0; start < m_uiSlots; ++b) {
      T* const base = m_blocks[b];
      const size_t items = BlockItems(b);
      for (size_t k = 0; k < items && start + k < m_uiSlots; ++k) f(base + k);
      start += static_cast<uint32_t>(items);
    }
  }
  // The position of a record of this pool in allocation order.
  uint32_t SlotOf(const T* item) const {
    for (uint32_t b = 0; b < m_blocks.size(); ++b) {
      const T* base = m_blocks[b];
      if (item >= base && item < base + BlockItems(b)) return BlockStart(b) + uint32_t(item - base);
    }
    return 0xFFFFFFFFu;
  }
  // Slots handed out so far (live and dead).
  uint32_t SlotCount() const { return m_uiSlots; }
  uint32_t LiveCount() const { return m_uiLive; }
  uint32_t BlockCount() const { return static_cast<uint32_t>(m_blocks.size()); }

 private:
  // Block b's records and the position of its first one: blocks 0 and 1
  // hold the base number, block b > 1 twice block b - 1.
  size_t BlockItems(uint32_t b) const { return size_t{m_uiItemsPerBlock} << (b == 0 ? 0 : b - 1); }
  uint32_t BlockStart(uint32_t b) const {
    return b == 0 ? 0u : static_cast<uint32_t>(uint64_t{m_uiItemsPerBlock} << (b - 1));
  }
  size_t BlockBytes(uint32_t b) const { return sizeof(T) * BlockItems(b); }

  void* FreshSlot() {
    if (m_uiSlots == m_uiBlockEnd) {
      if (m_uiSlots == 0xFFFFFFFFu) ThrowDelaunayAllocationFailure();
      AddBlock();
    }
    T* slot = m_pFresh++;
    ++m_uiSlots;
    return slot;
  }

  void AddBlock() {
    const uint32_t b = static_cast<uint32_t>(m_blocks.size());
    const uint64_t end = uint64_t{BlockStart(b)} + BlockItems(b);
    void* raw = b == 0 ? TakeFirstBlock(BlockBytes(b)) : nullptr;
    if (raw == nullptr) raw = qmos::AllocateLargeBlock(BlockBytes(b));
    if (raw == nullptr) ThrowDelaunayAllocationFailure();
    try {
      m_blocks.push_back(static_cast<T*>(raw));
    } catch (const std::bad_alloc&) {
      qmos::FreeLargeBlock(raw, BlockBytes(b));
      ThrowDelaunayAllocationFailure();
    }
    m_pFresh = static_cast<T*>(raw);
    m_uiBlockEnd = end < 0xFFFFFFFFu ? static_cast<uint32_t>(end) : 0xFFFFFFFFu;
  }

  // The thread's kept first block. The record has no destructor, so that
  // a pool destroyed after the thread's end began still finds it: the
  // guard, made with the first block kept and so destroyed before whatever
  // was made earlier on the thread, frees the block and closes the record,
  // and a block given after that is freed at once.
  struct KeptBlock {
    void* block;
    size_t bytes;
    bool closed;
  };
  static KeptBlock& Kept() {
    static thread_local KeptBlock kept = {};
    return kept;
  }
  struct KeptBlockGuard {
    ~KeptBlockGuard() {
      KeptBlock& kept = Kept();
      qmos::FreeLargeBlock(kept.block, kept.bytes);
      kept = {nullptr, 0, true};
    }
  };
  static void* TakeFirstBlock(size_t bytes) {
    KeptBlock& kept = Kept();
    if (kept.block == nullptr || kept.bytes != bytes) return nullptr;
    void* block = kept.block;
    kept.block = nullptr;
    return block;
  }
  // False (the caller frees it) once the thread's end closed the record.
  static bool KeepFirstBlock(void* block, size_t bytes) {
    KeptBlock& kept = Kept();
    if (kept.closed) return false;
    static thread_local KeptBlockGuard guard;
    static_cast<void>(&guard);
    qmos::FreeLargeBlock(kept.block, kept.bytes);
    kept.block = block;
    kept.bytes = bytes;
    return true;
  }

  uint32_t m_uiItemsPerBlock;
  uint32_t m_uiSlots = 0;
  uint32_t m_uiBlockEnd = 0;  // the position after the newest block's last record
  T* m_pFresh = nullptr;      // the newest block's first slot never handed out
  uint32_t m_uiLive = 0;
  std::vector<T*> m_blocks;  // raw storage; slots below m_uiSlots hold records
  std::vector<T*> m_dead;
};

}  // namespace qmdelaunay
