#pragma once
// Scaling of topology in place: every length multiplied by a factor (the
// context's tolerances, the faces' and edges' tolerances, the surfaces,
// the edge curves and the vertices). Each piece of geometry or topology is
// processed once even when several faces, edges or bodies share it. A body
// whose context holds other bodies first gets a copy of its own, so the
// other bodies stay unchanged; geometry that something else also holds is
// cloned before it is changed.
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
class QmgSurface;

QM_KERNEL_API uint32_t ScaleBrepData(QmBrepData& body, double factor);
QM_KERNEL_API uint32_t ScaleTopoContext(QmTopoContext& context, double factor);
QM_KERNEL_API uint32_t ScaleSingleWireBody(QmSingleWireBody& body, double factor);

// Steps of the scaling. processed: the items and geometry done in this
// call. surfaceSlots: gathers the face's surface slot for a later pass over
// the distinct surfaces; null scales the surface here.
QM_KERNEL_API uint32_t ScaleFace(QmFace& face, double factor, QmGeometryCopyMap& processed,
                                 QmTArray<QmCstPtr<QmgSurface>*>* surfaceSlots);
QM_KERNEL_API uint32_t ScaleEdge(QmEdge& edge, double factor, QmGeometryCopyMap& processed);
QM_KERNEL_API uint32_t ScaleEdgeCurve(QmWireEdge& wireEdge, double factor, QmGeometryCopyMap& processed);
