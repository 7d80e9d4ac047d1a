#pragma once
// The construction geometry of CSG primitives (registered as the operands'
// parameter extraction) and the axis of a legacy CSG solid.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmCurve;
class QmRepresentationItem;

// The axis of a legacy pure CSG solid whose root is a cylinder (hollow or
// not), a cone or a torus: a new line item (count 0, the caller's) from the
// primitive's position along its axis over [0, 10], sharing the solid's
// coordinate system pointer. 0; -1 for another item or root (axis
// untouched).
QM_KERNEL_API int32_t ExtractOldCsgSolidAxis(const QmRepresentationItem* item, QmCurve*& axis);
