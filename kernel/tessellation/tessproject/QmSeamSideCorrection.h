#pragma once
// Moves the UV points of a co-edge that the UV curve put on the wrong side
// of a seam to the side that agrees with their neighbours, the loop's
// direction and the neighbouring co-edges.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgDomain.h"
#include "tessellation/tessellationi/QmOwnedEdgeTessPoints.h"

class QmCoEdge;
class QmgSurface;

// The tolerance of the seam decisions, scaled by the points' UV extent
// relative to the surface's.
QM_KERNEL_API double SeamSideTolerance(const QmgSurface& surface, double tolerance, bool closedU, bool closedV,
                                       const QmEdgeTessPointArray& points);
// Only during gap filling; always 0. coEdge (may be null) gives the next
// co-edge in the loop for a co-edge lying wholly on the seam.
QM_KERNEL_API int32_t CorrectSeamSide(const QmCoEdge* coEdge, bool dirFlag, bool loopOrientIs1, double tolerance,
                                      const QmgSurface& surface, const QmgDomain& domain, bool closedU, bool closedV,
                                      bool gapFilling, const QmgVector2d* previousEndUV, QmEdgeTessPointArray& points);
