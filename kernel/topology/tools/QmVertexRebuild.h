#pragma once
// Rebuilding the vertices of a body from the co-edge chains of its shells,
// after a repair moved geometry or re-linked edges: the vertices are taken
// off the edges, built again at every co-edge junction, and the multiple
// vertices that result become unique ones. The attributes of the old
// vertices are carried over.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;
struct QmTopoChangeRecord;

namespace QmBrepDataTools {

// Every edge of a co-edge outside a point loop loses both vertices (the
// edges of point loops keep theirs); the body's father map is emptied.
// 0; 20 for a null body.
QM_KERNEL_API uint32_t RemoveVertices(QmBrepData* body);

// Each multiple vertex used by an edge is replaced everywhere by one new
// unique vertex at its representative point, with the tolerance
// max(its computed tolerance, the tolerances of the edges that end at it),
// its graphics and attributes. With a record: kind 4, the replaced
// vertices under removed items and the new ones under created items, in
// the same order. The body's father map is emptied. 0; 20 for a null
// body.
QM_KERNEL_API uint32_t ReplaceMultipleVertices(QmBrepData* body, QmTopoChangeRecord* record);

// The whole rebuild: RemoveVertices, the vertex pass of the shells (every
// edge end without vertex gets a multiple vertex shared by the co-edge ends
// that meet there), then with makeUnique ReplaceMultipleVertices. Each old
// vertex's attributes go to the new vertex found at the first edge end (in
// edge order) that used it. 0, 20 for a null body, or the traced failure
// of a step.
QM_KERNEL_API uint32_t RecomputeVertices(QmBrepData* body, uint8_t makeUnique);

}  // namespace QmBrepDataTools
