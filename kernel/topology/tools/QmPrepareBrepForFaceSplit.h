#pragma once
// The preparation of a body before its faces are split: outer loops
// first, UV curves clamped, small edges removed and the consistency
// faults the checks can repair repaired.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "topology/tools/QmSplitFacesOptions.h"

class QmBrepData;

namespace QmKernelTools {

// 0 when the body can be split; 200 without topology context; 17 when the
// UV curves cannot be clamped; 1 when nothing can be collected and the
// vertices cannot be rebuilt; otherwise the status of the repairs
// (QmRepairBrepConsistency.h: 3, 8, or the check status they end on;
// local tolerances out of range are brought into it). A failed small-edge
// removal is no failure ("QMKERNEL_REMOVESMALLEDGES_FAILURE" is recorded).
QM_KERNEL_API uint32_t PrepareBrepForFaceSplit(QmBrepData& body, const SplitFacesOptions& options);

}  // namespace QmKernelTools
