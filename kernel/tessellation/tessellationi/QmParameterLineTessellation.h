#pragma once
// Parameter-line tessellation: the image on a surface of a straight segment
// of its parameter plane (domain sides, seams, cut lines, iso segments),
// refined by the chord height and angle of the request with the tests of
// the curve tessellation. The segment runs along u when |dv| <= |du| (else
// along v) and is treated as an iso line: its inner points keep the start's
// other parameter. Bounded like the curve tessellation (fewer than 1000
// intervals before a pass).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgDomain.h"
#include "tessellation/tessellationi/QmEdgeTessPoint.h"

class QmGraphicParameters;
class QmgSurface;

// The polyline from start to end into out (emptied first). 0, the
// evaluation's status for an end that cannot be evaluated, -1 for a
// midpoint that cannot; 200 for a NaN tolerance or a non-finite UV.
QM_KERNEL_API uint32_t TessellateParameterLine(const QmgSurface& surface, const QmgDomain* domain,
                                               const QmgVector2d& start, const QmgVector2d& end,
                                               const QmGraphicParameters& request, QmEdgeTessPointArray& out);

// The surface point at the UV clamped into the domain; with a direction
// (du, dv) also the derivative along it, written back in its place. 0 or
// the evaluation's status (traced).
QM_KERNEL_API uint32_t EvaluateSurfacePoint(const QmgSurface& surface, const QmgDomain& domain, const QmgVector2d& uv,
                                            QmgVector3d& point, QmgVector3d* direction);

// The box grown on every side by half its largest side times the factor.
QM_KERNEL_API void ExpandBoxByLargestSide(QmgBox& out, const QmgBox& in, double factor);
// True when the point lies within the box, bounds included.
QM_KERNEL_API bool IsPointInBox(const QmgBox& box, const QmgVector3d& point);
