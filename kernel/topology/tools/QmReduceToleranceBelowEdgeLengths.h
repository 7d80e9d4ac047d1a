#pragma once
// Keeps the tolerance of a body below half of the distance between the two
// vertices of each of its edges, so that no edge lies inside the body
// tolerance of its own ends.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;

namespace QmBrepDataTools {

// m = the smallest half distance between the two distinct vertices of an
// edge met in a face loop that is not a point loop; when m is below the
// body tolerance the tolerance becomes 0.95 m. 0; 200 for a null body; the
// traced status of setting the tolerance.
QM_KERNEL_API uint32_t ReduceToleranceBelowEdgeLengths(QmBrepData* body);

}  // namespace QmBrepDataTools
