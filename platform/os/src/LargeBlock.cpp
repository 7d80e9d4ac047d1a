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
// a block that does not fit pushes out the oldest kept ones (one bigger
// than the whole cache is unmapped at once), and the rest are unmapped
// when the thread ends.
//
// The kept blocks live in a record without a destructor, so that objects
// destroyed after the thread's end began still find it: the guard's
// destructor unmaps them and closes the record, and a block freed after
// that is unmapped at once. (State set in an object's own destructor
// would be gone for them, and the compiler may drop such stores.)
constexpr int kKeptBlocks = 16;
constexpr std::size_t kKeptBytes = std::size_t{64} << 20;

struct KeptBlock {
  void* block;
  std::size_t size;
  std::uint64_t stamp;  // the order blocks were kept in
};

struct KeptBlocks {
  KeptBlock blocks[kKeptBlocks];
  int count;
  std::size_t bytes;
  std::uint64_t clock;
  bool closed;
};

thread_local KeptBlocks t_kept = {};

void UnmapKept(int i) {
  ::munmap(t_kept.blocks[i].block, t_kept.blocks[i].size);
  t_kept.bytes -= t_kept.blocks[i].size;
  t_kept.blocks[i] = t_kept.blocks[--t_kept.count];
}

struct KeptBlocksGuard {
  ~KeptBlocksGuard() {
    while (t_kept.count > 0) UnmapKept(t_kept.count - 1);
    t_kept.closed = true;
  }
};

thread_local KeptBlocksGuard t_keptGuard;

// A kept block of exactly this (page-rounded) size, or null.
void* TakeKept(std::size_t size) {
  for (int i = t_kept.count - 1; i >= 0; --i) {
    if (t_kept.blocks[i].size != size) continue;
    void* block = t_kept.blocks[i].block;
    t_kept.bytes -= size;
    t_kept.blocks[i] = t_kept.blocks[--t_kept.count];
    return block;
  }
  return nullptr;
}

// Keeps the block, pushing out the oldest kept ones to make room; false
// (the caller unmaps it) once the thread's end closed the record, or for a
// block bigger than the whole cache.
bool Keep(void* block, std::size_t size) {
  if (t_kept.closed || size > kKeptBytes) return false;
  // The guard is made with the first block kept, so that it is destroyed
  // before anything made earlier on the thread that may still free blocks.
  static_cast<void>(&t_keptGuard);
  while (t_kept.count == kKeptBlocks || size > kKeptBytes - t_kept.bytes) {
    int oldest = 0;
    for (int i = 1; i < t_kept.count; ++i)
      if (t_kept.blocks[i].stamp < t_kept.blocks[oldest].stamp) oldest = i;
    UnmapKept(oldest);
  }
  t_kept.blocks[t_kept.count++] = {block, size, t_kept.clock++};
  t_kept.bytes += size;
  return true;
}

}  // namespace

void* AllocateLargeBlock(std::size_t bytes, bool largePages) {
  if (bytes < kLargeBlockFrom) return ::operator new(bytes == 0 ? 1 : bytes, kHeapAlignment, std::nothrow);
  if (bytes > SIZE_MAX - 2 * kLargePage) return nullptr;
  const std::size_t size = RoundUp(bytes, kPage);
  if (void* kept = TakeKept(size)) return kept;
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
  if (largePages) ::madvise(block, size, MADV_HUGEPAGE);
#else
  static_cast<void>(largePages);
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
  if (!Keep(block, size)) ::munmap(block, size);
}

}  // namespace qmos
