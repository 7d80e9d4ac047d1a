#pragma once
// The stripes of one loop from its co-edge polylines: one stripe per
// co-edge, consecutive co-edges sharing the pool index of their common
// vertex; a UV gap at a joint is snapped shut when it is below 1e-6 in both
// directions and bridged with the surface's parameter line otherwise (the
// bridge's UV points go to the stripe's first boundary, or to the last
// stripe's second boundary where the loop closes). Each co-edge computed
// here is stored in the request's edge map in edge order, so that the
// other face of its edge reuses its pool points.
#include "base/QmKernelExport.h"
#include "tessellation/tessnogaps/QmLoopStripeContext.h"

class QmArrayOfStripes;

// 0, or the status of a failed bridge (traced; the stripes made so far
// stay).
QM_KERNEL_API int AssembleLoopStripesFromRecords(LoopStripeContext& context, QmArrayOfStripes& stripes);

// The same from the co-edges' points on the face (the co-edge projection:
// the edge's stored tessellation, the UV curve, or the edge's 3D curve
// projected), each co-edge's projection starting from the previous one's
// end; joints are snapped within five times the granularity (inclusive).
// The context's polylines receive the points. 0; -1 for a loop without
// co-edge or a co-edge whose points cannot be had; the status of a failed
// bridge.
QM_KERNEL_API int BuildLoopStripesByProjection(LoopStripeContext& context, QmArrayOfStripes& stripes);
