#pragma once
// Whether a UV point lies inside one loop, or inside the face as a whole,
// judged from the UV polylines of a computed face tessellation's loops.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector2d.h"

class QmSolidFaceTessData;

// Crossing parity of a vertical ray through the point against every
// polyline of the loop (each stripe's first boundary, UV entries and
// second boundary): inside when the crossings above or those below are
// odd. A segment whose line passes exactly through the point is ignored.
// false for a loop index at or past the loop count, a loop without stripe
// or whose last stripe has no UV entry; a negative index ends in
// ThrowStrongAssertFailed.
QM_KERNEL_API bool IsUVPointInsideLoop(const QmSolidFaceTessData& face, int loop, const QmgVector2d& point);

// Inside exactly one loop (a face without loops contains every point).
// When the face's outer loop is not known yet, that loop becomes it.
QM_KERNEL_API bool IsUVPointInsideFace(QmSolidFaceTessData& face, const QmgVector2d& point);
