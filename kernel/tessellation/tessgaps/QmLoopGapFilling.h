#pragma once
// The boundary stripes of one loop of a face whose surface is closed in U
// or V: per co-edge its boundary points on the face, the seam points where
// the boundary crosses a seam, and the stripes; the points of an edge are
// shared with the other face of the edge through the request's edge map.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgDomain.h"

class QmArrayOfStripes;
class QmGraphicParameters;
class QmLoop;
class QmPoolOfPoints;
class QmTopoContext;
class QmgSurface;

// 0, -1 on failure (stripes already built stay in the arrays), or the
// result of the stripes without gaps when the surface is closed in
// neither direction. outCrossing is 1 when a chord was tested against a
// seam; outOrientation is 2 unless the path without gaps reports one.
QM_KERNEL_API int32_t FillLoopTessellationGaps(QmLoop& loop, QmTopoContext& context, const QmgSurface& surface,
                                               uint32_t faceIndex, const QmgDomain& domain, QmPoolOfPoints& pool,
                                               QmGraphicParameters& request, QmArrayOfStripes& firstStripes,
                                               QmArrayOfStripes& secondStripes, uint8_t& outCrossing,
                                               uint8_t& outOrientation);
