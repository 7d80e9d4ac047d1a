#pragma once
// DelaunayLargeAllocator<T>: the allocator of the triangulator's long
// work arrays (the sort keys of all vertices and their copies): large
// arrays are mapped on large pages (qmos/LargeBlock.h), which saves most of
// the page faults of filling them and of the scattered reads that follow.
#include <cstddef>
#include <new>

#include "qmos/LargeBlock.h"

namespace qmdelaunay {

template <class T>
struct DelaunayLargeAllocator {
  using value_type = T;
  DelaunayLargeAllocator() = default;
  template <class U>
  DelaunayLargeAllocator(const DelaunayLargeAllocator<U>&) {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    void* p = qmos::AllocateLargeBlock(n * sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) { qmos::FreeLargeBlock(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const DelaunayLargeAllocator<U>&) const {
    return true;
  }
};

}  // namespace qmdelaunay
