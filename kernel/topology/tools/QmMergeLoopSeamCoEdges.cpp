/*
 * Finds pairs of co-edges in one loop that lie on different edges but share their geometry, and
 * moves the later one onto the earlier one's edge. The guarded entry hands the loop to a pairwise
 * scan, which passes each match to the merge step. That step changes edge, orientation, adjoining
 * vertices and neighbour ring in this order, because the vertices are chosen through the new
 * orientation.
 */
#include "topology/tools/QmMergeLoopSeamCoEdges.h"

#include "core/QmCstPtr.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmLoop.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmToolGuard.h"
#include "topology/tools/QmToolStatus.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/brepdatatools";

// The vertex of the co-edge's edge where the co-edge starts (end false) or
// ends (end true) in its loop.
void stSetLoopVertex(QmCoEdge& c, bool end, QmVertex* vertex) {
  // A co-edge of orientation 1 ends in the loop at its edge's end vertex; with orientation 0 it
  // ends at the edge's start vertex.
  if (end == (c.GetOrientation() == 1))
    c.SetEdgeEndVertex(vertex);
  else
    c.SetEdgeStartVertex(vertex);
}

uint32_t stMerge(QmCoEdge& ci, QmCoEdge& cj, uint8_t relation) {
  // The counted pointer holds the edge while the co-edge is being rewired.
  QmCstPtr<QmEdge> edge(cj.GetEdge());
  ci.SetEdge(nullptr);
  // The edge reaches ci itself; members of ci's old ring keep their own.
  (void)ci.SetEdge(edge.Get());
  if (relation == 0) ci.SetOrientation(static_cast<uint8_t>(ci.GetOrientation() == 1 ? 0 : 1));
  QmCoEdge* previous = ci.GetPreviousInLoop();
  QmCoEdge* next = ci.GetNextInLoop();
  if (previous == nullptr || next == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
  // Read after the possible flip above: with orientation 0 the loop enters this edge at its end
  // vertex and leaves at its start vertex.
  QmVertex* loopStart = ci.GetOrientation() == 1 ? edge->GetStartVertex() : edge->GetEndVertex();
  QmVertex* loopEnd = ci.GetOrientation() == 1 ? edge->GetEndVertex() : edge->GetStartVertex();
  stSetLoopVertex(*previous, true, loopStart);
  stSetLoopVertex(*next, false, loopEnd);
  ci.SetNeighbour(&cj);
  return 0;
}

uint32_t stMergeLoop(QmLoop& loop, double tolerance) {
  const uint32_t n = loop.GetCoEdges().GetCount();
  for (uint32_t i = 1; i < n; ++i) {
    QmCoEdge* ci = loop.GetCoEdge(i);
    if (ci == nullptr) continue;
    for (uint32_t j = 0; j < i; ++j) {
      QmCoEdge* cj = loop.GetCoEdge(j);
      // Co-edges already on one edge need no merge, which covers finished seams and pairs merged
      // earlier in this scan.
      if (cj == nullptr || cj->GetEdge() == ci->GetEdge()) continue;
      uint8_t relation = 2;
      if (!QmCoEdge::IsSameGeometry(*ci, *cj, tolerance, relation)) continue;
      if (const uint32_t r = stMerge(*ci, *cj, relation); r != 0) return r;
      // The first match wins, as the co-edge can take only one edge.
      break;
    }
  }
  return 0;
}

}  // namespace

namespace QmBrepDataTools {

uint32_t MergeLoopSeamCoEdges(QmLoop* loop, double tolerance) {
  return QmToolGuarded(kUnit, __LINE__, [&]() -> uint32_t {
    if (loop == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
    return stMergeLoop(*loop, tolerance);
  });
}

}  // namespace QmBrepDataTools
