#include "qmkgeom/QmKGeomMemory.h"

#include <cstdlib>

// The library's pool is the C heap. A request for zero bytes still gives a
// distinct block so that callers can tell success from failure by null.
void* QmKGeomAllocate(std::size_t bytes) {
  return std::malloc(bytes == 0 ? 1 : bytes);
}

void QmKGeomFree(void* block) {
  std::free(block);
}
