#pragma once
// The planar section of a triangle tessellation: every triangle the plane
// crosses gives one straight segment, and the segments are chained end to
// end into polylines (a chain of one segment stays a segment curve, longer
// ones become composite curves). Each polyline is a new curve item in a
// topology context of its own. A closed mesh cut through gives one closed
// polyline per section loop.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgVector3d.h"

class Qm3DTessData;
class QmCurve;
class QmRepresentationItem;

namespace QmKernelTools::Section {

// Segment ends closer than this are joined.
inline constexpr double kTessellationChainTolerance = 1e-7;

// The section of the tessellation by the plane through the origin with the
// normal (in the tessellation's coordinates; a zero normal gives no
// segment). out is emptied first. 0; 20 when a triangle names a corner
// past the coordinates, or the status of a failed chaining: out stays
// empty then.
QM_KERNEL_API uint32_t CutTessellation(Qm3DTessData& tessellation, const QmgVector3d& origin,
                                       const QmgVector3d& normal, QmCountedPtrArray<QmCurve>& out);

// The section of the item's triangle tessellation (converted from its
// stored form first when it has none). 200 when it has no triangle
// tessellation.
QM_KERNEL_API uint32_t PlanarCutTessellation(QmRepresentationItem& item, const QmgVector3d& origin,
                                             const QmgVector3d& normal, QmCountedPtrArray<QmCurve>& out);

}  // namespace QmKernelTools::Section
