#pragma once
// Turns the boundary points of one co-edge (after seam insertion) into
// stripes: a full stripe with one entry per point, and a compact stripe
// without consecutive points that coincide in 3D.
#include <cstdint>

#include "base/QmKernelExport.h"

#include "tessellation/tessgaps/QmSeamCrossing.h"

class QmArrayOfStripes;

// Every point gets a pool index; the first point takes the previous
// co-edge's last index. The full stripe goes to firstStripes; the second
// array receives the full stripe when no point merged (kind 1 when own,
// else 2), otherwise the compact one (outMerged 1). With last, the closing
// chord back to the loop's first point is tested against the seams and
// the seam points found there are appended to this co-edge. 0.
QM_KERNEL_API int32_t BuildCoEdgeStripes(QmLoopSeamContext& context, bool last, uint32_t faceIndex, bool own, bool noSplit,
                           QmArrayOfStripes& firstStripes, QmArrayOfStripes& secondStripes, uint8_t& outMerged,
                           uint8_t& outCrossing, QmUVArray* uvArray);
