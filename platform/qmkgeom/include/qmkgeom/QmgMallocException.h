#pragma once
// Thrown by the library's checked allocations when the heap has no block to
// give; holds the byte count that was asked for.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"

struct QMKGEOM_API QmgMallocException {
  uint64_t m_uiSize = 0;
};
