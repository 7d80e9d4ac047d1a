#pragma once
// Point samples of a surface, or of a trimmed face on it, handed to the
// sibling library's sampled-points operation
// (qmkgeom/QmKGeomSampledPointsOperation.h): every point of a fine
// tessellation of a one-face model on the face (on a copy of it) or on
// the surface's natural boundary, then a regular grid over the surface's
// domain (the given one, or the face's parameter range when a face is
// given): 10 x 10 when the tessellation gave fewer than 50 points,
// otherwise 7 x 7, each grid point that evaluates. A model or a
// tessellation that cannot be made leaves the grid alone.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgVector3d.h"

class QmFace;
class QmgDomain;
class QmgSurface;

namespace QmKernelTools {

// The samples of the surface (over domain, the surface's own when null;
// face: a face on the surface, or null), then the sampled-points
// operation with the tolerance, points and box, whose status is returned
// unchanged (points and box may be null). The caller's face and surface
// are left as they are. 305 when memory runs out; 301 for an exception.
QM_KERNEL_API uint32_t SampleSurfacePoints(const QmgSurface& surface, double tolerance, QmgArray<QmgVector3d>* points,
                                           QmgBox* box, const QmgDomain* domain, const QmFace* face);

// The samples themselves, as the operation receives them.
QM_KERNEL_API uint32_t CollectSurfaceSamples(const QmgSurface& surface, const QmgDomain* domain, const QmFace* face,
                                             QmgArray<QmgVector3d>& samples);

}  // namespace QmKernelTools
