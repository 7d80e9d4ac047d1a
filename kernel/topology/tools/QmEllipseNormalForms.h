#pragma once
// Normal forms of the ellipses (and circles) of a body, without moving any
// point of the model: edge curves with a parameter map other than the
// identity become plain curves over the equivalent angles, and ellipses
// are turned a quarter so that their first radius is the larger one.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgCountedPtr.h"

class QmBrepData;
class QmgCurve;

namespace QmKernelTools {

// Every edge curve of the ellipse family (ellipses and circles) whose
// parameter map has a scale other than 1 or an offset other than 0 is
// replaced by a circle or an ellipse in the same (or, for a negative
// scale, the mirrored) frame, running over the angles the edge covered;
// the edge's interval becomes those angles. 200 (traced) without topology
// context, 0xFFFFFFFF when the context holds more than one body; else 0 or
// the status of the last failed curve (that edge is left as it was).
QM_KERNEL_API uint32_t RemoveEllipseParameterMaps(QmBrepData* body);
// Edge curves of the ellipse family whose first radius is not larger than
// the second (circles included), and the single defining ellipse of
// surfaces of revolution and extrusion whose second radius is larger, are
// replaced by the curve turned a quarter about its normal with the radii
// exchanged, tracing the same points at the same parameters. Statuses as
// above (failures of the surfaces are not reported).
QM_KERNEL_API uint32_t SetMajorAxisFirst(QmBrepData* body);
// The ellipse-family curve turned a quarter with its radii exchanged; out
// is set only on success (0).
QM_KERNEL_API uint32_t SwapEllipseAxes(const QmgCurve& curve, QmgCountedPtr<QmgCurve>& out);

}  // namespace QmKernelTools
