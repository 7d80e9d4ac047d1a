#pragma once
// Edges of a face without a 3D curve get one built from a co-edge's UV
// curve on the face's surface, running the edge's way.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmFace;

namespace QmKernelTools {

// Every co-edge of the face that has a UV curve while its edge has no
// curve gives the edge the curve on the surface (reversed when the
// co-edge runs against its UV curve). 0; 200 without surface; the first
// failure of a build or reversal (traced; edges done before keep their
// curves).
QM_KERNEL_API uint32_t MakeMissingEdgeCurves(QmFace& face);

}  // namespace QmKernelTools
