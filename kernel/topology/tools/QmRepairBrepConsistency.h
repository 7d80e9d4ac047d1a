#pragma once
// The repairs that bring a body whose consistency check failed to a state
// the conversions and splits of the geometry library accept: missing
// vertices rebuilt, loops reoriented, unknown face orientations computed
// again, and (when asked) local tolerances brought into range, each repair
// followed by a new check, until a check answers what the one before did.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;

namespace QmKernelTools {

struct ConsistencyRepairSettings {
  // The check after a repair (0x04 lets it repair and marks the context
  // modified).
  uint8_t m_ucCheckFlags = 0x04;
  // The check that reorients loops (faults 2 and 4).
  uint8_t m_ucLoopCheckFlags = 0x04;
  // Fault 6 (tolerances out of range) is repaired rather than accepted.
  bool m_bFixToleranceRange = false;
};

// status: the answer of the first check. 0 when the body ends consistent
// or only out of its tolerance range (when that is accepted); 3 for a
// point co-edge sharing its loop; 8 for a fault the repairs cannot mend,
// for loops that are not stored outer first, and for repairs that keep
// trading one fault for another; otherwise the check status the repairs
// end on, or the failure of a face orientation pass.
QM_KERNEL_API uint32_t RepairBrepConsistency(QmBrepData& body, uint32_t status,
                                             const ConsistencyRepairSettings& settings);

}  // namespace QmKernelTools
