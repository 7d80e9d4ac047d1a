#pragma once
// The UV polylines of the face comparison on closed surfaces: ends moved by
// a period to lie next to their neighbour, and polylines cut where a
// segment jumps across the seam (more than half a period), the cut piece
// continuing as a new polyline on the other side; and the insertion of a
// point into a polyline's index and UV lists.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector2d.h"

class QmArrayOfStripes;
class QmStripe;

namespace QmKernelTools::Compare {

struct QmCompareFaceData;

// The polylines' UV pairs are their parameter pairs, one per index. The
// periods are the extents of the UV domain of the face's single surface
// (closed directions from the face record; on a parametric surface other
// than a B-spline one, a direction is closed when its parameter map is
// periodic, with the map's period). 0;
// -1 (traced) without a single surface.
QM_KERNEL_API int32_t SplitStripesAtSeams(const QmCompareFaceData& face, QmArrayOfStripes& polylines);

// Inserts the index and the UV pair at position (later entries move up);
// at or past the end the lists grow to position + 1 entries (the skipped
// ones 0). Returns the coordinate index.
QM_KERNEL_API uint32_t InsertPolylinePoint(QmStripe& stripe, uint32_t position, uint32_t coordinateIndex,
                                           const QmgVector2d& uv);

}  // namespace QmKernelTools::Compare
