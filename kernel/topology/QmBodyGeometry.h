#pragma once
// Scaling and transforming the geometry of a curve item's wire body, in the
// forms the curve items call. A body whose topology context other bodies
// use gets a context of its own first (ScaleSingleWireBody and
// TransformSingleWireBody see to it), so that the other bodies keep their
// geometry.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmBody;
class QmSingleWireBody;
class QmTransformation3d;

// 200 for a null body; otherwise the scaling's status.
QM_KERNEL_API uint32_t ScaleBody(QmCstPtr<QmSingleWireBody>& body, double factor);
// A Cartesian transformation's placement (with its scale) applied to the
// body's geometry, the real value passed on to the edges; 0xFFFFFFFF for
// another body kind or a general matrix (no placement form).
QM_KERNEL_API uint32_t TransformBody(QmBody& body, const QmTransformation3d& transformation, double value);
