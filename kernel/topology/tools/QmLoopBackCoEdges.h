#pragma once
// Removal of the back-and-forth runs of a loop along a closed edge.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmLoop;

namespace QmKernelTools {

// Removes from the loop every co-edge of a closed edge (start vertex = end
// vertex) that its own ring partner follows directly in the loop, so that a
// loop running along a closed edge and straight back loses both runs. The
// removed co-edges leave the loop (their references released, their loop
// pointers cleared); their rings stay. 0 (200 for a null loop).
QM_KERNEL_API uint32_t RemoveLoopBackCoEdges(QmLoop* loop);

}  // namespace QmKernelTools
