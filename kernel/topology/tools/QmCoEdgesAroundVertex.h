#pragma once
// The co-edges that meet at one vertex (the fan around it). The topology
// keeps no list of them, so the walk goes from a start co-edge through the
// rings of the edges (the co-edges sharing an edge) and the loop steps (the
// co-edge that follows or precedes in a loop) until the fan is closed or
// ends at free edges on both sides.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"

class QmCoEdge;

namespace QmBrepDataTools {

// The fan at the vertex of the co-edge's edge chosen by atEdgeEnd (1 the
// edge's end vertex, 0 its start vertex). Both arrays are emptied first;
// then every co-edge reached (each once, in depth-first walk order) goes to
// coEdges and, at the same index, to atEnd 1 when the vertex is that
// co-edge's end in loop order, 0 when it is its start. Orientation 2 counts
// as reversed. 0; 20 for a null co-edge (arrays left empty); -1 when a
// co-edge reached has no loop or is in an empty loop (the arrays hold what
// was found before). A vertex that two fans share without a common edge is
// only found in the start co-edge's fan.
QM_KERNEL_API uint32_t GetCoEdgesAroundVertex(const QmCstPtr<QmCoEdge>& coEdge, uint8_t atEdgeEnd,
                                              QmCountedPtrArray<QmCoEdge>& coEdges, QmTArray<uint8_t>& atEnd);

}  // namespace QmBrepDataTools
