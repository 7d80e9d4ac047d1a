#pragma once
// The points of every co-edge of a loop, in co-edge order: reused from
// the edge map when a neighbouring face stored the edge, else from the
// edge's 3D curve (their UV values found later by projection) or from the
// co-edge's UV curve.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "tessellation/tessellationi/QmEdgeTessPoint.h"
#include "tessellation/tessnogaps/QmLoopStripeContext.h"

// 0 on success, also when the loop is a vertex loop (stop receives 1, no
// polyline); -1 for a loop without co-edge or a co-edge without any curve;
// the status of a failed curve tessellation.
QM_KERNEL_API int CollectCoEdgePolylines(LoopStripeContext& context, uint8_t* stop);

// Reverses the points at first .. end - 1 (nothing unless first < end <=
// count).
QM_KERNEL_API void ReverseEdgeTessPoints(QmEdgeTessPointArray& points, uint32_t first, uint32_t end);
