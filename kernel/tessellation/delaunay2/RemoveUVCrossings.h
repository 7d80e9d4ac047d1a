#pragma once
// Repair of a face boundary that is too coarse for its interior points: a
// loop segment that passes on one side of an interior polyline point in the
// parameter plane and on the other side in 3D is split at its 3D midpoint
// projected on the surface, until no such crossing is left (at most six
// splits per stripe).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class QmgSurface;
class QmSolidFaceTessData;

// 0 when every loop was examined; -1 or the failing status of a surface
// call otherwise (the stripes are then partly split).
QM_KERNEL_API int RemoveUVCrossings(QmSolidFaceTessData& face, const QmgSurface& surface, double scale,
                                    double chordHeight);

// Inserts the pair (two doubles) before the pair at position, or grows the
// array so that the pair lands at position when that lies beyond the end.
QM_KERNEL_API void InsertVector2dAt(QmTArray<double>& pairs, uint32_t position, const double pair[2]);
