#pragma once
// A one-face B-rep body on a plane as a shell-based surface model, the
// face named "Face[0]:Plane". Sizes both below kQmgUnboundedParameter give
// a rectangle centred on the placement's origin, bounded by four named
// straight edges; otherwise the plane is unbounded (no loop, its own
// domain).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgAxis2Placement.h"

class QmBrepModel;

// uvCurves: the co-edges of a bounded plane also get their uv curves, in
// closed form. out is emptied first and set on success; a failure gives
// the status of the failing step, traced.
QM_KERNEL_API uint32_t CreatePlaneBody(const QmgAxis2Placement& placement, double sizeU, double sizeV,
                                       QmCstPtr<QmBrepModel>& out, bool uvCurves = false);
