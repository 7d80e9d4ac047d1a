#pragma once
// Merging the co-edges of one loop that run along the same geometry on two
// different edges (the two sides of a seam built separately): the later
// co-edge takes the earlier one's edge and joins its neighbour ring.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmLoop;

namespace QmBrepDataTools {

// For each co-edge ci after the first, the first earlier co-edge cj on
// another edge whose geometry matches ci's within the tolerance: ci takes
// cj's edge (its orientation inverted when the vertices pair up start-end),
// the co-edges before and after ci in the loop take the new edge's
// vertices at their common ends, and ci joins cj's ring. 0; 200 for a null
// loop or a merged co-edge without loop neighbours (traced; merges done
// before stay).
QM_KERNEL_API uint32_t MergeLoopSeamCoEdges(QmLoop* loop, double tolerance);

}  // namespace QmBrepDataTools
