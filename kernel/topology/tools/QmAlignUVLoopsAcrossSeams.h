#pragma once
// Repair of UV loops on closed surfaces that jump across a seam: where a
// co-edge ends near one side of the parameter domain and the next one
// starts near the other, the next UV curve is translated so that its
// start meets the previous end (the measured gap, not a whole period).
// Each loop is tried from co-edge 0 and then, if that fails, with co-edge
// 0 kept in place.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;

namespace QmBrepDataTools {

// 0 when no UV curve moved; 7 when some moved; -1 when a loop could be
// closed by neither try (the walk stops; that loop is unchanged, earlier
// ones stay changed); 20 for a null body; 200 (traced) for a co-edge to
// move without UV curve; the failure of a translation.
QM_KERNEL_API uint32_t AlignUVLoopsAcrossSeams(QmBrepData* body);

}  // namespace QmBrepDataTools
