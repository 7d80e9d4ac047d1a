#pragma once
// Rebuilding the neighbour rings of a body: the co-edges that use one edge
// are linked into one ring.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;

namespace QmBrepDataTools {

// The body's co-edges in order: each later co-edge of an edge joins the
// ring of the first co-edge met on it (co-edges without edge are left
// alone; rings already right stay as they are). 0; 200 for a null body;
// the traced failure of collecting the co-edges.
QM_KERNEL_API uint32_t RebuildNeighbourRings(QmBrepData* body);

}  // namespace QmBrepDataTools
