#include "geomlib/base/GxAlloc.h"

#include <cstdlib>
#include <limits>

void* GxCalloc(std::size_t count, std::size_t size, GxMemPool*) {
  if (size != 0 && count > std::numeric_limits<std::size_t>::max() / size) return nullptr;
  // calloc(0, ...) may answer null; the library asks for at least one byte
  // so that a null block always means failure.
  if (count == 0 || size == 0) return std::calloc(1, 1);
  return std::calloc(count, size);
}

void GxFree(void* block) { std::free(block); }
