#pragma once
// TreeArrayAllocator<T>: the allocator of the spatial trees' per-element
// arrays (one box and one centre per element). A tree over a large mesh
// fills megabytes of them at once and is usually followed by another of
// the same size (the next item, the next check of the same items): large
// arrays are mapped on large pages and a thread keeps the last ones it
// freed for its next requests of the same size (qmos/LargeBlock.h), so a
// new tree finds its memory mapped already instead of having the system
// clear fresh pages again.
#include <cstddef>
#include <new>
#include <vector>

#include "qmos/LargeBlock.h"

namespace QmKernelTools::SpacePartition {

template <class T>
struct TreeArrayAllocator {
  using value_type = T;
  TreeArrayAllocator() = default;
  template <class U>
  TreeArrayAllocator(const TreeArrayAllocator<U>&) {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    void* p = qmos::AllocateLargeBlock(n * sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) { qmos::FreeLargeBlock(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const TreeArrayAllocator<U>&) const {
    return true;
  }
};

// A per-element array of a tree.
template <class T>
using TreeArray = std::vector<T, TreeArrayAllocator<T>>;

}  // namespace QmKernelTools::SpacePartition
