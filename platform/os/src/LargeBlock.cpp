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

}  // namespace

void* AllocateLargeBlock(std::size_t bytes) {
  if (bytes < kLargeBlockFrom) return ::operator new(bytes == 0 ? 1 : bytes, kHeapAlignment, std::nothrow);
  if (bytes > SIZE_MAX - 2 * kLargePage) return nullptr;
  const std::size_t size = RoundUp(bytes, kPage);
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
  ::munmap(block, RoundUp(bytes, kPage));
}

}  // namespace qmos
