#pragma once
// Closure and degeneracy analysis of a surface over its domain, for the
// meshing of faces in their parameter plane: which end sides of the domain
// collapse to a point, which side of a nearly pinched patch is much shorter
// than its opposite, and whether the diagonal of a pinched domain is
// shorter than the tolerance.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmgSurface;

// 0, or the status of the surface query that failed (traced).
// minSideDegenerate and maxSideDegenerate are cleared first; the other
// outputs keep the caller's values unless set. minSideIsV / maxSideIsV:
// the collapsing side is v = vmin / v = vmax (else u = umin / u = umax).
// The four nearly-degenerate outputs are computed only when all four are
// given and no side collapses: a side is flagged when its opposite is more
// than 10 times longer (lengths measured through the side's midpoint when
// the straight corner distance is that short). smallDiagonal (optional)
// says a collapsing minimum side whose corners (umin, vmin) and
// (umax, vmax) are closer than the tolerance.
QM_KERNEL_API uint32_t AnalyseSurfaceClosure(const QmgSurface& surface, double tolerance, uint8_t& minSideDegenerate,
                                             uint8_t& maxSideDegenerate, uint8_t& minSideIsV, uint8_t& maxSideIsV,
                                             uint8_t* nearlyDegenerateUSide = nullptr,
                                             uint8_t* nearlyDegenerateVSide = nullptr,
                                             uint8_t* nearlyDegenerateUSideAtMax = nullptr,
                                             uint8_t* nearlyDegenerateVSideAtMax = nullptr,
                                             uint8_t* smallDiagonal = nullptr);
