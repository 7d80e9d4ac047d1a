#pragma once
// Cone faces whose surface has its placement at (or within a tolerance of)
// the apex get a replacement cone placed on the axis at the level of the
// face's far end, and their parameters move with it; no point of the model
// moves. Faces sharing one cone share its replacement.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;

namespace QmKernelTools {

// A cone is examined when |radius at its placement| <= tolerance, and
// replaced when the face's far end lies farther than the tolerance from
// the axis. 0, or the status of the last failed copy of a cone (that face
// is left as it was); 200 for a missing body.
QM_KERNEL_API uint32_t RelocateApexConePlacements(QmBrepData* body, double tolerance);

}  // namespace QmKernelTools
