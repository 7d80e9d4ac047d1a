#pragma once
// DelaunayLargeAllocator<T>: the allocator of the triangulator's long
// work arrays (the sort keys of all vertices and their copies): large
// arrays are mapped on large pages, which saves most of the page faults of
// filling them and of the scattered reads that follow.
#include "qmos/LargeBlockAllocator.h"

namespace qmdelaunay {

template <class T>
using DelaunayLargeAllocator = qmos::LargeBlockAllocator<T, true, false>;

}  // namespace qmdelaunay
