#pragma once
// Clamping of the co-edges' B-spline UV curves on the domain of the face
// surface, in the directions in which the surface is not closed: a control
// point outside the domain is brought onto its border when that moves its
// surface point by less than the edge tolerance, when the overshoot is
// huge (more than 1234.5 in parameter), or when the border side collapses
// to a point.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;

namespace QmBrepDataTools {

// useSurfaceKindRules: planes are never clamped, cylinders never in v,
// periodic parameter maps count as closed, and a surface of revolution
// whose profile touches the axis is not clamped across it. Always 0 (a
// null body too); a UV curve that is not a B-spline ends the clamping
// there (recorded as a debug event). Faces without surface are passed
// over.
QM_KERNEL_API uint32_t ClampUVCurvesOnSurfaceDomain(QmBrepData* body, bool useSurfaceKindRules);

}  // namespace QmBrepDataTools
