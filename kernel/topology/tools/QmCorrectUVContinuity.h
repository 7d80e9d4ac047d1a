#pragma once
// UV continuity of the loops of a body on periodic surfaces: at every
// junction the next co-edge's UV curve is moved by whole periods so that
// its start is the representative of the same surface point nearest to
// the previous end, then each loop is brought into the base period of the
// surface's domain. Outer loops (computed ones) are left alone.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;

namespace QmBrepDataTools {

// 0 when nothing moved; 7 when UV curves moved; 20 for a null body;
// otherwise the first failure of an evaluation, a box or a translation,
// which ends the walk (earlier moves stay). Callers may go on whatever
// the result.
QM_KERNEL_API uint32_t CorrectUVContinuity(QmBrepData* body);

}  // namespace QmBrepDataTools
