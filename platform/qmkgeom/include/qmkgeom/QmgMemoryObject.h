#pragma once
// Root of every object of the library's pool. The operators never throw:
// they give null when no memory can be had, so a new-expression yields null
// and the constructor does not run; callers test the result.
//
// The array forms rely on the platform ABI: for element types with a
// non-trivial destructor (every class derived from QmgCountedObject), the
// compiler keeps the element count in an 8-byte word in front of the first
// element, and delete[] destroys the elements one by one from it.
#include <cstddef>

#include "qmkgeom/QmKGeomExport.h"

class QMKGEOM_API QmgMemoryObject {
 public:
  static void* operator new(std::size_t bytes) noexcept;
  static void operator delete(void* memory) noexcept;
  static void* operator new[](std::size_t bytes) noexcept;
  static void operator delete[](void* memory) noexcept;
  // Placement form: building an object in storage the caller owns.
  static void* operator new(std::size_t, void* where) noexcept { return where; }
  static void operator delete(void*, void*) noexcept {}
};
