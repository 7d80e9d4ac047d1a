#pragma once
// Making two co-edges that run along the same geometry share one edge, and
// resolving two neighbouring co-edges that end up in one loop: a spike (the
// loop goes out along an edge and straight back) loses both co-edges; a
// bridge that pinches the loop into two rings first moves one ring into a
// new loop of a new face on the same surface. Seams and edges that end at
// a pole stay. Both describe what they did in a QmTopoChangeRecord.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmBrepData;
class QmCoEdge;
struct QmTopoChangeRecord;

namespace QmBrepDataTools {

// The caller's settings of a co-edge merge.
struct CoEdgeMergeSettings {
  double tolerance = 0.0;
  // The two co-edges run in opposite directions along the edge.
  uint8_t reversed = 0;
  // Hand the pair to SplitLoopAtCoEdgePair afterwards.
  uint8_t resolvePairs = 1;
  // Does not change the outcome.
  int32_t checkLevel = 0;
};

// The settings of the pair tool.
struct CoEdgePairSettings {
  double tolerance = 0.0;
  int32_t checkLevel = 0;
};

// b (and the co-edges of its ring) take a's edge and join a's ring. Before
// that a's edge takes b's curve when it has none (a reversed copy when the
// two run in opposite directions) and the merge tolerance, which also
// widens its vertices where they are smaller. With reversed, b's known
// orientation flips. With resolvePairs, the pair goes to
// SplitLoopAtCoEdgePair; its record becomes a child when it changed
// something. Record: kind 1, inputs a then b. 0; 20 when a and b are the
// same co-edge or an argument is null.
QM_KERNEL_API uint32_t MergeCoEdges(const QmCstPtr<QmCoEdge>& a, QmBrepData* bodyA, const QmCstPtr<QmCoEdge>& b,
                                    QmBrepData* bodyB, const CoEdgeMergeSettings& settings,
                                    QmTopoChangeRecord* record);

// When a and b lie in one loop: a spike (nothing between them on one side,
// or the loop not pinched at a's start) loses both co-edges unless exactly
// one end of a lies at a singular point of the surface (or both do and the
// samples of a are not all singular); a bridge on a seam stays, any other
// bridge moves the co-edges after a (up to b) into a new loop of a new face
// of the same shell, then loses a and b. Record: kind 3, inputs a then b,
// removed a then b, created the new face and loop. Co-edges in different
// loops, a bridge without curve or a failed seam test change nothing.
QM_KERNEL_API void SplitLoopAtCoEdgePair(const QmCstPtr<QmCoEdge>& a, QmBrepData* body, const QmCstPtr<QmCoEdge>& b,
                                         QmBrepData* bodyB, const CoEdgePairSettings& settings,
                                         QmTopoChangeRecord* record);

}  // namespace QmBrepDataTools
