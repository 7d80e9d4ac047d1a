#pragma once
// Recomputing the orientations of a body after reading or construction:
// the loops of every face, the loops of faces on closed surfaces, the
// shells split into connected shells and then oriented.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepModel;

namespace QmBrepDataTools {

// The loop orientations of each face in order, then those of the faces on
// closed surfaces, then every shell split into its connected parts, then
// the model's shells oriented. 0; 200 without model or B-rep data; else
// the traced status of the first failing step (earlier steps stay).
QM_KERNEL_API uint32_t RecomputeOrientations(QmBrepModel* model);

}  // namespace QmBrepDataTools
