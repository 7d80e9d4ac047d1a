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
// or whose last stripe has no UV entry, and a vertex loop (every point one
// pool point: it bounds no area, though its UV entries may run along a
// collapsed side of the domain); a negative index ends in
// ThrowStrongAssertFailed.
QM_KERNEL_API bool IsUVPointInsideLoop(const QmSolidFaceTessData& face, int loop, const QmgVector2d& point);

// The one loop the point lies inside, among the loops containment tests
// walk (the closed loops of a record closed along a seam, where the domain
// rectangle can come before the holes, else the loop array); -1 when it
// lies inside none or inside more than one.
QM_KERNEL_API int FindUVPointFaceLoop(const QmSolidFaceTessData& face, const QmgVector2d& point);

// Inside exactly one of those loops (a face without loops contains every
// point). When the face's outer loop is not known yet and the loops walked
// are the face's own, that loop becomes it.
QM_KERNEL_API bool IsUVPointInsideFace(QmSolidFaceTessData& face, const QmgVector2d& point);
