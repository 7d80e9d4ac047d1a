#pragma once
// The NURBS library's allocation pair. Every block of the library comes
// zeroed from GxCalloc and goes back through GxFree; the pool hint names
// the memory pool of the object the block is made for (it may be null and
// does not change where the block comes from).
#include <cstddef>

#include "geomlib/base/GxExport.h"

class GxMemPool;

// A zeroed block of count x size bytes, or null when the allocator fails
// or the product does not fit in a size.
QM_GEOMLIB_API void* GxCalloc(std::size_t count, std::size_t size, GxMemPool* poolHint);
// Returns a block of GxCalloc; null is accepted.
QM_GEOMLIB_API void GxFree(void* block);
