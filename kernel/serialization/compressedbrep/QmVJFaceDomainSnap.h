#pragma once
// The parameter box of a B-spline face moved onto the surface's knots
// where the iso curves there are the same within the tolerance, so that
// the surface cut to the box keeps whole knot spans.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmgBSplineSurface;
class QmgDomain;

// For each side of *domain (u min, u max, v min, v max): the nearer knot of
// the span holding it (the later one on a tie) replaces it when the iso
// curves at the two values lie within T / 2 of each other at six points
// across the box, and the box keeps a width above 1e-12; a side that does
// not match moves outward to the next knot only when strict is false. A
// direction of degree 1 is left as it is. 0 on success, 200 for a null or
// empty domain, else the status of a failed evaluation or definition.
QM_KERNEL_API uint32_t SnapVJFaceDomainToKnots(const QmgBSplineSurface& surface, bool strict, QmgDomain* domain);
