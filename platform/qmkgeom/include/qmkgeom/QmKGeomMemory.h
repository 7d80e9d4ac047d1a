#pragma once
// Raw memory of the geometry library's pool.
#include <cstddef>

#include "qmkgeom/QmKGeomExport.h"

// A block of the given size, or null when none can be had.
QMKGEOM_API void* QmKGeomAllocate(std::size_t bytes);
// Frees a block of QmKGeomAllocate; null is allowed.
QMKGEOM_API void QmKGeomFree(void* block);
