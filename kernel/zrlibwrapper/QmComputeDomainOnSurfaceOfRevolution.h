#pragma once
// A tight uv domain for a face on a surface of revolution whose profile
// lies far from the axis (at least 500 times its own size): the angles the
// face covers, found by projecting the corners and the centre of the box
// of its edge curves on the surface's circle through the middle of the
// profile, with the whole range of the profile's parameter.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmFace;
class QmTopoContext;
class QmgDomain;

namespace QmTrimmingTools {

// 7 with out set; 0 without a domain (a profile near its axis, or a face
// covering more than 30 units of the angle's own parameter), out then
// unchanged; 200 (traced) for a face not on a surface of revolution or a
// co-edge with neither an edge curve nor a uv curve; a failing geometry
// step's status (traced). Below one unit of the angle's own parameter
// the range is widened about its middle to one unit.
QM_KERNEL_API uint32_t ComputeDomainOnSurfaceOfRevolution(QmTopoContext& context, const QmFace& face,
                                                         QmgDomain& out);

}  // namespace QmTrimmingTools
