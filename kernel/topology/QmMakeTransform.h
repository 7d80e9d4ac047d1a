#pragma once
// Transformation of topology in place: a placement (origin and axes) with
// a scale factor applied to the surfaces, edge curves and vertices of every
// body of a context, or of one body (which first gets a context of its own
// when it shares one). Stored bounding boxes are dropped; orientations,
// UV curves and stored UV domains do not change. Geometry that something
// else also holds is cloned before it is changed.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"

class QmBrepData;
class QmEdge;
class QmFace;
class QmGeometryCopyMap;
class QmSingleWireBody;
class QmTopoContext;
class QmWireEdge;
class QmgAxis2Placement;
class QmgSurface;

// unit: the placement's origin is in model units; it is divided by the
// context's scale first.
QM_KERNEL_API uint32_t TransformBrepData(QmBrepData& body, const QmgAxis2Placement& placement, double factor,
                                         bool unit);
QM_KERNEL_API uint32_t TransformTopoContext(QmTopoContext& context, const QmgAxis2Placement& placement,
                                            double factor, bool unit);
QM_KERNEL_API uint32_t TransformSingleWireBody(QmSingleWireBody& body, const QmgAxis2Placement& placement,
                                               double factor);

// Steps of the transformation (see QmMakeScale.h for processed and
// surfaceSlots).
QM_KERNEL_API uint32_t TransformFace(QmFace& face, const QmgAxis2Placement& placement, double factor,
                                     QmGeometryCopyMap& processed, QmTArray<QmCstPtr<QmgSurface>*>* surfaceSlots);
QM_KERNEL_API uint32_t TransformEdge(QmEdge& edge, const QmgAxis2Placement& placement, double factor,
                                     QmGeometryCopyMap& processed);
// The wire edge's curve (cloned first when something else holds it).
QM_KERNEL_API uint32_t TransformEdgeCurve(QmWireEdge& wireEdge, const QmgAxis2Placement& placement, double factor);
