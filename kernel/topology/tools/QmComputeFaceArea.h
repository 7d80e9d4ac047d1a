#pragma once
// The area of one face, measured on the tessellation of a body that holds
// it alone.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmFace;
class QmTopoContext;

namespace QmKernelTools {

// The face in a new body on the context (or a context of its own), its
// tessellation at the accuracy 0.99 measured; *area is written on
// success (0, or kQmTessRequestUnmet for a mesh coarser than asked). 200 for a missing face or area; the body creation's, the
// model's or the measure's status otherwise.
QM_KERNEL_API uint32_t ComputeFaceArea(QmFace* face, QmTopoContext* context, double* area);

}  // namespace QmKernelTools
