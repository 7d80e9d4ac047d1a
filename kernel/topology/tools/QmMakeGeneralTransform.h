#pragma once
// General transformation of a B-rep body in place: a per-axis scaling
// (three independent factors) followed by a placement whose axes need not
// be orthonormal, so that non-uniform scales and shears are both
// expressible. Every surface, edge curve and vertex of the body is
// transformed exactly once; when the map reverses orientation the faces'
// orientations in their shells flip, so the body stays consistently
// oriented. UV curves and face domains do not change: the surfaces keep
// their parametrization.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;
class QmgAxis2Placement;
class QmgVector3d;

namespace QmKernelTools {

// A point (x, y, z) becomes O + fx x X + fy y Y + fz z Z, with the factors
// (fx, fy, fz) and the placement's origin O and axes X, Y, Z (each axis
// times the placement's scale of that axis). 0; 20 when the body's context
// refuses the general transformation (behaviour bit 8), or for a factor or
// placement that is zero, not finite or flattens space; -1 when the body's
// context does not hold this body alone (nothing is changed in these
// cases); otherwise the first failing geometry status (what was
// transformed before stays transformed).
QM_KERNEL_API uint32_t MakeGeneralTransform(QmBrepData& body, const QmgAxis2Placement& placement,
                                            const QmgVector3d& factors);
// The scaling about the origin alone (identity placement).
QM_KERNEL_API uint32_t MakeGeneralTransform(QmBrepData& body, const QmgVector3d& factors);
// The mirror image through the plane z = 0: factors (1, 1, -1).
QM_KERNEL_API uint32_t MakeFlipZ(QmBrepData& body);

}  // namespace QmKernelTools
