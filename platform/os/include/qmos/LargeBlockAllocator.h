#pragma once
// LargeBlockAllocator<T, LargePages, LeaveUninitialised>: a standard
// allocator over large blocks (qmos/LargeBlock.h) for long work arrays:
// arrays of 2 MB and more are mapped on their own, advised for large pages
// when asked, and a thread keeps the last ones it freed for its next
// requests of their size. With LeaveUninitialised, elements made without a
// value are default-initialised: an array of numbers sized ahead of being
// written all over is not cleared first (types with their own initial
// values still get them).
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

#include "qmos/LargeBlock.h"

namespace qmos {

template <class T, bool LargePages = true, bool LeaveUninitialised = false>
struct LargeBlockAllocator {
  using value_type = T;
  template <class U>
  struct rebind {
    using other = LargeBlockAllocator<U, LargePages, LeaveUninitialised>;
  };
  LargeBlockAllocator() = default;
  template <class U>
  LargeBlockAllocator(const LargeBlockAllocator<U, LargePages, LeaveUninitialised>&) {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    void* p = AllocateLargeBlock(n * sizeof(T), LargePages);
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) { FreeLargeBlock(p, n * sizeof(T)); }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    if constexpr (LeaveUninitialised && sizeof...(Args) == 0)
      ::new (static_cast<void*>(p)) U;
    else
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <class U>
  bool operator==(const LargeBlockAllocator<U, LargePages, LeaveUninitialised>&) const {
    return true;
  }
};

}  // namespace qmos
