#pragma once
// Scaling and transforming the geometry of a curve item's wire body. A
// body whose topology context other bodies use is first given a context
// of its own (a copy whose content replaces the body's), so that the other
// bodies keep their geometry.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgAxis2Placement.h"

class QmBody;
class QmSingleWireBody;
class QmTransformation3d;

// 200 for a null body; otherwise the scaling's status.
QM_KERNEL_API uint32_t ScaleBody(QmCstPtr<QmSingleWireBody>& body, double factor);
// The placement (with its scale) applied to the body's geometry, the real
// value passed on to the edges. The transformation's status.
QM_KERNEL_API uint32_t TransformBody(QmSingleWireBody& body, const QmgAxis2Placement& placement, double value);
// The same for a Cartesian transformation; 0xFFFFFFFF for another body
// kind or a general matrix (no placement form).
QM_KERNEL_API uint32_t TransformBody(QmBody& body, const QmTransformation3d& transformation, double value);
