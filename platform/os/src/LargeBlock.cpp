#include "qmos/LargeBlock.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace qmos {
namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;
constexpr std::size_t kPage = 4096;
constexpr std::align_val_t kHeapAlignment{64};

std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// Mapped blocks freed on this thread, kept for the next requests of the
// same size: a mesh built after another of its size finds its blocks
// mapped and filled already instead of having the system clear fresh
// pages again. The cache holds a few blocks and a bounded number of bytes;
// what does not fit is unmapped at once, and the rest when the thread
// ends.
class FreedBlockCache {
 public:
  FreedBlockCache() = default;
  FreedBlockCache(const FreedBlockCache&) = delete;
  FreedBlockCache& operator=(const FreedBlockCache&) = delete;
  ~FreedBlockCache() {
    for (int i = 0; i < m_count; ++i) ::munmap(m_blocks[i].block, m_blocks[i].size);
    // Blocks freed later in the thread's end (by objects destroyed after
    // this one) are unmapped at once.
    m_count = 0;
    m_bytes = 0;
    m_bClosed = true;
  }

  // A kept block of exactly this (page-rounded) size, or null.
  void* Take(std::size_t size) {
    for (int i = m_count - 1; i >= 0; --i) {
      if (m_blocks[i].size != size) continue;
      void* block = m_blocks[i].block;
      m_bytes -= size;
      m_blocks[i] = m_blocks[--m_count];
      return block;
    }
    return nullptr;
  }

  // Keeps the block when there is room for it.
  bool Keep(void* block, std::size_t size) {
    if (m_bClosed || m_count == kBlocks || size > kBytes - m_bytes) return false;
    m_blocks[m_count++] = {block, size};
    m_bytes += size;
    return true;
  }

 private:
  static constexpr int kBlocks = 16;
  static constexpr std::size_t kBytes = std::size_t{64} << 20;
  struct Entry {
    void* block;
    std::size_t size;
  };
  Entry m_blocks[kBlocks] = {};
  int m_count = 0;
  std::size_t m_bytes = 0;
  bool m_bClosed = false;
};

thread_local FreedBlockCache t_freedBlocks;

}  // namespace

void* AllocateLargeBlock(std::size_t bytes) {
  if (bytes < kLargeBlockFrom) return ::operator new(bytes == 0 ? 1 : bytes, kHeapAlignment, std::nothrow);
  if (bytes > SIZE_MAX - 2 * kLargePage) return nullptr;
  const std::size_t size = RoundUp(bytes, kPage);
  if (void* kept = t_freedBlocks.Take(size)) return kept;
  // Map a large page more than needed, then give back the ends outside
  // the aligned range.
  const std::size_t mapped = size + kLargePage;
  void* raw = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = RoundUp(start, kLargePage);
  if (aligned > start) ::munmap(raw, aligned - start);
  const std::uintptr_t end = start + mapped;
  if (end > aligned + size) ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
  void* block = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
  // Only advice: where large pages are off or short, small pages serve.
  ::madvise(block, size, MADV_HUGEPAGE);
#endif
  return block;
}

void FreeLargeBlock(void* block, std::size_t bytes) {
  if (block == nullptr) return;
  if (bytes < kLargeBlockFrom) {
    ::operator delete(block, kHeapAlignment);
    return;
  }
  const std::size_t size = RoundUp(bytes, kPage);
  if (!t_freedBlocks.Keep(block, size)) ::munmap(block, size);
}

}  // namespace qmos
