#pragma once
// The edge tessellation of a face after its outer loop is decided from the
// loop areas: a face of one loop has it first; of several, the loop of the
// largest area (none on a periodic surface). The context's outer-loop-first
// bit is set only for the length of the tessellation, and only when the
// outer loop is the first.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmFace;
class QmTopoContext;

namespace QmKernelTools {

// One loop: the edge tessellation's status. Several: the status of the
// outer-loop search (4 on a surface periodic in u or v, with the index
// -1; -1 when a loop cannot be tessellated). 0 for a face without loops.
QM_KERNEL_API uint32_t ComputeFaceEdgeTessellation(QmFace& face, QmTopoContext& context);

}  // namespace QmKernelTools
