#pragma once
// The check of the vertices where boundary loops meet: around a vertex that
// four or more one-sided boundary edges share, the face's inside and outside
// must alternate from one boundary edge to the next. Where they do not (two
// loops that touch with contradicting senses, or a loop crossing another at
// a vertex), the mesh's crossed-constraint flag is set, so that the exterior
// removal does not trust the loops' senses.
#include "base/QmKernelExport.h"

namespace qmdelaunay {

class DelaunayMesh;

// Nothing is done when the flag is already set.
QM_KERNEL_API void CheckLoopJunctions(DelaunayMesh& mesh);

}  // namespace qmdelaunay
