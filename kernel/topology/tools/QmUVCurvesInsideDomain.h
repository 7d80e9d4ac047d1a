#pragma once
// Whether the UV curves of a face stay inside its surface's domain.
#include "base/QmKernelExport.h"

class QmFace;
class QmgDomain;

namespace QmKernelTools {

// The union of the boxes of the UV curves of every co-edge of every loop
// (each over its own interval) lies inside the surface's domain in u and
// in v, each bound within (|start| + |end| + 1) x 1e-12 of that domain's
// interval. False without surface, without any UV curve, or when a box
// cannot be computed.
QM_KERNEL_API bool AreUVCurvesInsideDomain(const QmFace& face);

// The union of the boxes of the face's UV curves (each over its own
// interval; co-edges without UV curve add nothing), empty when there is
// none. False when a curve's box cannot be computed.
QM_KERNEL_API bool ComputeUVCurvesBox(const QmFace& face, QmgDomain& box);

}  // namespace QmKernelTools
