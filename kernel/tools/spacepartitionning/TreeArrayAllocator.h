#pragma once
// TreeArrayAllocator<T>: the allocator of the spatial trees' per-element
// arrays (boxes and centres). A tree over a large mesh fills megabytes of
// them at once and is usually followed by another of the same size (the
// next item, the next check of the same items): large arrays are mapped on
// their own and a thread keeps the last ones it freed for its next
// requests of the same size, so a new tree finds its memory mapped already
// instead of having the system clear fresh pages again. They are not asked
// for large pages (a tree's arrays are filled once, in order, and
// gathering large pages would make a first tree slower), and elements are
// not cleared before they are written.
#include <vector>

#include "qmos/LargeBlockAllocator.h"

namespace QmKernelTools::SpacePartition {

template <class T>
using TreeArrayAllocator = qmos::LargeBlockAllocator<T, false, true>;

// A per-element array of a tree.
template <class T>
using TreeArray = std::vector<T, TreeArrayAllocator<T>>;

}  // namespace QmKernelTools::SpacePartition
