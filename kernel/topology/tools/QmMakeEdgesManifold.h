#pragma once
// Making a body storable in the compressed encoding, which holds only
// edges used by at most two co-edges and vertices used by one connex:
// co-edges of an over-used edge that lie in different shells get edges of
// their own, those of one shell are paired two by two, by the angular
// order of their faces around the edge, onto edges of their own; and a
// vertex shared by several connexes is duplicated per connex.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;

namespace QmBrepDataTools {

// 0 when the body already passes the manifold test, or after the splits;
// 200 without body or topology context (traced); -1 when the faces of one
// shell around an edge all leave it in one direction (the body is then
// partly processed, and still fails the test); otherwise the traced
// failure of the step that failed. A new edge shares the split edge's
// curve and interval, keeps its tolerance, and has clones of its vertices.
QM_KERNEL_API uint32_t MakeEdgesManifold(QmBrepData* body);

}  // namespace QmBrepDataTools
