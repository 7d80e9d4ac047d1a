#pragma once
// TreeArrayAllocator<T>: the allocator of the spatial trees' per-element
// arrays (boxes and centres). A tree over a large mesh
// fills megabytes of them at once and is usually followed by another of
// the same size (the next item, the next check of the same items): large
// arrays are mapped on their own and a thread keeps the last ones it freed
// for its next requests of the same size (qmos/LargeBlock.h), so a new
// tree finds its memory mapped already instead of having the system clear
// fresh pages again. They are not asked for large pages: a tree's arrays
// are filled once, in order, and gathering large pages would make a first
// tree slower.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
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
    void* p = qmos::AllocateLargeBlock(n * sizeof(T), false);
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) { qmos::FreeLargeBlock(p, n * sizeof(T)); }
  // Elements made without a value are default-initialised: an array of
  // numbers sized ahead of being written all over is not cleared first
  // (types with their own initial values still get them).
  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <class U>
  bool operator==(const TreeArrayAllocator<U>&) const {
    return true;
  }
};

// A per-element array of a tree.
template <class T>
using TreeArray = std::vector<T, TreeArrayAllocator<T>>;

}  // namespace QmKernelTools::SpacePartition
