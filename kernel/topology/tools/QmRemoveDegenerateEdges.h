#pragma once
// Edge healing: edges no longer than a tolerance that run through a pole
// of a face surface (where it degenerates to a point) become one vertex,
// and gaps between the parameter curves of consecutive co-edges of planar
// faces are closed at their middle.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;

namespace QmKernelTools {

// Each such edge is replaced by one vertex (covering both of its vertices,
// or at the edge's middle with the tolerance when one is missing), given to
// the co-edge fans at its two vertices, and its co-edges leave their loops.
// 0; 200 without a topology context; -1 when the context holds other bodies
// too, a co-edge has no loop or a fan cannot be collected; a failing
// geometry call's status.
QM_KERNEL_API uint32_t RemoveDegenerateEdges(QmBrepData& body, double tolerance);
// uvTolerance 0 or below: a tenth of the context tolerance. In u and in v
// apart, a gap wider than the tolerance is closed by moving both curve ends
// to their middle. 0; -1 when a co-edge of a planar loop has no parameter
// curve; 200 without a topology context; a failing curve call's status.
QM_KERNEL_API uint32_t CloseUVGapsOnPlanarFaces(QmBrepData& body, double uvTolerance);

}  // namespace QmKernelTools
