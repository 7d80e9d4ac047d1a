#pragma once
// The UV curves of the images known in closed form: a straight run between
// two points of the parameter plane and an arc of an ellipse of it, each
// over the edge's interval so that it runs with the edge's own parameter.
// The primitive builders place their images with them, the planar and
// analytic images (QmPlanarUVCurves.h, QmAnalyticUVCurves.h) too.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgVector2d.h"

namespace QmKernelTools {

// The straight run from `from` at the interval's start to `to` at its end.
// 0, or the curve's status (200 without a curve); out null on failure.
QM_KERNEL_API uint32_t CreateUVSegment(const QmgVector2d& from, const QmgVector2d& to, const QmgInterval& interval,
                                       QmgCountedPtr<QmgCurve>& out);

// The arc of the ellipse of the radii along the frame's x and y axes (z
// unused), from the x axis counterclockwise through `turn` radians over
// the interval. 0, or the curve's status (200 without a curve); out null
// on failure.
QM_KERNEL_API uint32_t CreateUVEllipse(const QmgAxis2Placement& frame, double xRadius, double yRadius, double turn,
                                       const QmgInterval& interval, QmgCountedPtr<QmgCurve>& out);

}  // namespace QmKernelTools
