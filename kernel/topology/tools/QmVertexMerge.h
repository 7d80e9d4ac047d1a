#pragma once
// Merging two vertices into one whose tolerance ball encloses both, and
// joining the shells that the merge connects: the step the sewing closes
// gaps with. Each merge can describe what it did in a QmTopoChangeRecord.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmBrepData;
class QmShell;
class QmVertex;
struct QmTopoChangeRecord;

namespace QmBrepDataTools {

// The caller's settings of a vertex merge.
struct VertexMergeSettings {
  // Remove the co-edges of the edges that the merge collapsed into the
  // merged vertex's ball.
  bool removeCollapsedEdges = false;
  // Handed to the shell merge; does not change the result.
  int32_t checkLevel = 0;
};

// The distinct shells reached from the vertex through its edges, their
// co-edges, loops and faces in the body, in the order found (out is
// emptied first). 0; 20 for a null vertex or body.
QM_KERNEL_API uint32_t GetShellsAroundVertex(const QmCstPtr<QmVertex>& vertex, QmBrepData* body,
                                             std::vector<QmCstPtr<QmShell>>& out);

// Merges vertex b (of bodyB) into vertex a (of bodyA, a unique vertex):
// a takes the smallest ball centred on the line through both points that
// holds both balls (a vertex's radius: the larger of its own tolerance and
// its body's), b's modeller attributes, and b's place at the ends of b's
// edges; b leaves bodyB. With removeCollapsedEdges, an edge that joined a
// and b and now lies inside the new ball (three inner samples) loses its
// co-edges. The shells around a and b become one. With a record: kind 0,
// inputs a then b, removed b then the removed co-edges, one child record
// per shell merge. 0; 20 (nothing changed) when a or b has no edge in its
// body, a is not a unique vertex or an argument is null; -1 when a
// collapsed-edge candidate has no curve; the traced failure of a co-edge
// removal.
QM_KERNEL_API uint32_t MergeVertices(const QmCstPtr<QmVertex>& a, QmBrepData* bodyA, const QmCstPtr<QmVertex>& b,
                                     QmBrepData* bodyB, const VertexMergeSettings* settings,
                                     QmTopoChangeRecord* record);

// Moves the faces of shell b (with their orientation bytes) into shell a
// and removes b from bodyB. With a record: kind 2, inputs a then b,
// removed b. 0 (also for a = b); 20 when a or b is null or has no parent
// in its body (nothing changed).
QM_KERNEL_API uint32_t MergeShells(const QmCstPtr<QmShell>& a, QmBrepData* bodyA, const QmCstPtr<QmShell>& b,
                                   QmBrepData* bodyB, const int32_t* checkLevel, QmTopoChangeRecord* record);

}  // namespace QmBrepDataTools
