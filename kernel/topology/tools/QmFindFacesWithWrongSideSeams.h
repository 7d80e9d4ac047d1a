#pragma once
// The faces of a body on closed surfaces in which a co-edge running along
// a seam line of the parameter domain is travelled with the domain's
// centre on its right: it lies on the wrong one of the two seam lines.
// Only reports (moving the UV curve by a period is the remedy of the
// UV-curve check).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class QmBrepData;

namespace QmBrepDataTools {

// Appends the index of the face (its place in the body's face list) once
// per offending co-edge; nothing is cleared. 0 when the walk ran; -1 when
// the topology context does not let faces be split (traced as 200); 20
// for a null body; 200 without topology context.
QM_KERNEL_API uint32_t FindFacesWithWrongSideSeams(QmBrepData* body, QmTArray<uint32_t>& faceIndices);

}  // namespace QmBrepDataTools
