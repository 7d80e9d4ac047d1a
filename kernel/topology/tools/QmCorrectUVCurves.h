#pragma once
// The coarse closing of UV loops by whole periods, the repair run when the
// UV-curve check fails: each loop of a face on a closed surface is walked
// once from a co-edge that can be trusted, and a co-edge whose start jumps
// by about one period from the previous end, or the second use of a seam
// lying on the same side as the first, is moved by one period.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;

namespace QmBrepDataTools {

// 0 when no UV curve moved; 7 when some moved; the status of the first
// move that failed (curves moved before stay moved); 20 for a null body. Faces without surface or without all
// their UV curves are passed over.
QM_KERNEL_API uint32_t CorrectUVCurves(QmBrepData* body);

}  // namespace QmBrepDataTools
