#pragma once
// Memory for large arrays of records that are read in no particular order
// (mesh records reached through pointers): blocks of at least
// kLargeBlockFrom bytes are mapped on their own, aligned to the large-page
// size and backed by large pages where the system grants them on request,
// so that filling them takes a page fault per 2 MB instead of per 4 KB and
// random reads miss the address translation cache less. Smaller blocks
// come from the ordinary heap. The contents of a new block are undefined.
#include <cstddef>

#include "qmos/Export.h"

namespace qmos {

constexpr std::size_t kLargeBlockFrom = std::size_t{2} << 20;

// A block of the given size aligned to 64 bytes at least; null when the
// memory cannot be had. Without largePages a mapped block is not asked to
// be backed by large pages: where the system has to gather free 2 MB
// pages first, a block's first filling then takes several times the small
// pages' faults it saves, which arrays written once and read in order do
// not win back (a kept block serves either kind of request).
QMOS_API void* AllocateLargeBlock(std::size_t bytes, bool largePages = true);
// Releases a block of AllocateLargeBlock; bytes is the size it was asked
// for. Null is ignored. A thread keeps the last few of the mapped blocks
// it frees (up to 16 blocks and 64 MB; older ones are unmapped to make
// room) for its next requests of the same size, which then cost no page
// faults; the kept ones are unmapped when the thread ends, and a block
// freed after that (by an object the thread's end destroys later) at once.
QMOS_API void FreeLargeBlock(void* block, std::size_t bytes);

}  // namespace qmos
