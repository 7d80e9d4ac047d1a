#pragma once
// Giving every body of a model its own curves and surfaces: a curve or
// surface used by the topology of two different topology contexts is
// copied for the second one, so that editing one body never changes
// another. Wire bodies never receive copies; their curves only claim
// ownership for the B-rep bodies met later.
#include "base/QmKernelExport.h"

class QmBody;
class QmMapPtrToPtr;
class QmRepresentationItem;

// Calls callback (map, body) for each topology body that the item carries:
// a geometric set through its element lists, a curve item its wire body, a
// B-rep model its B-rep data, the legacy solid, surface and pure B-rep
// models their bodies. Nothing for null or other items.
QM_KERNEL_API void ForEachItemBody(QmRepresentationItem* item, QmMapPtrToPtr& map,
                                   void (*callback)(QmMapPtrToPtr& map, QmBody& body));
// The callback of QmModelFile::UnshareBodyGeometry: the geometry of the
// body's faces, edges and co-edges claimed by another topology context is
// replaced by a clone.
QM_KERNEL_API void UnshareGeometryOfBody(QmMapPtrToPtr& map, QmBody& body);
// True when the geometry is recorded with another owner; otherwise it is
// recorded with this owner (when absent) and the answer is false.
QM_KERNEL_API bool RecordGeometryOwner(QmMapPtrToPtr& map, const void* geometry, const void* owner);
