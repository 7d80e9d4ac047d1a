#include "topology/tools/QmCoEdgesAroundVertex.h"

#include <unordered_set>
#include <vector>

#include "topology/QmCoEdge.h"
#include "topology/QmLoop.h"
#include "topology/tools/QmToolStatus.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/brepdatatools";

// The co-edge after (forward) or before the co-edge in its loop, wrapping
// around; a co-edge missing from its own loop gives the first going
// forward and the last going backward. -1 without loop or in an empty loop.
uint32_t stGetNextCoEdgeInLoop(const QmCoEdge& coEdge, bool forward, QmCoEdge*& out) {
  out = nullptr;
  const QmLoop* loop = coEdge.GetLoop();
  if (loop == nullptr || loop->GetCoEdgeCount() == 0) return kQmToolRefused;
  const int64_t count = loop->GetCoEdgeCount();
  uint32_t found = 0;
  const int64_t i = loop->FindCoEdgeIndex(&coEdge, found) ? static_cast<int64_t>(found) : -1;
  int64_t j = forward ? i + 1 : i - 1;
  if (j >= count) j = 0;
  if (j < 0) j = count - 1;
  out = loop->GetCoEdge(static_cast<uint32_t>(j));
  return 0;
}

// One step of the walk: the ring of a co-edge's edge (the ring's other
// members, then the co-edge itself) with the vertex's side in edge terms
// (1: the edge's end vertex), and the next candidate to look at.
struct Frame {
  QmCountedPtrArray<QmCoEdge> candidates;
  uint8_t edgeEnd = 0;
  uint32_t next = 0;
};

void OpenFrame(QmCoEdge& coEdge, uint8_t edgeEnd, Frame& frame) {
  coEdge.GetNeighbours(frame.candidates);
  frame.candidates.Append(&coEdge);
  frame.edgeEnd = edgeEnd;
  frame.next = 0;
}

// The depth-first walk with an explicit stack (its depth is bounded by the
// number of co-edges at the vertex). Appends, never clears.
uint32_t stCollectCoEdgesAroundVertex(QmCoEdge& start, uint8_t edgeEnd, QmCountedPtrArray<QmCoEdge>& coEdges,
                                      QmTArray<uint8_t>& atEnd) {
  std::unordered_set<const QmCoEdge*> seen;
  for (uint32_t i = 0; i < coEdges.m_uiCount; ++i) seen.insert(coEdges.m_pData[i].Get());
  const auto add = [&](QmCoEdge* coEdge, uint8_t flag) {
    seen.insert(coEdge);
    coEdges.Append(coEdge);
    atEnd.Append(flag);
  };

  std::vector<Frame> stack(1);
  OpenFrame(start, edgeEnd, stack.back());
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next >= frame.candidates.GetCount()) {
      stack.pop_back();
      continue;
    }
    QmCoEdge* x = frame.candidates.GetAt(frame.next++);
    const uint8_t d = frame.edgeEnd;
    const uint8_t fx = x->GetOrientation() == 1 ? d : static_cast<uint8_t>(1 - d);
    if (seen.count(x) != 0) continue;
    add(x, fx);
    QmCoEdge* y = nullptr;
    if (const uint32_t r = stGetNextCoEdgeInLoop(*x, fx == 1, y); r != 0) return QmToolTrace(r, kUnit, __LINE__);
    // y meets the vertex at its other end.
    const uint8_t fy = static_cast<uint8_t>(1 - fx);
    const uint8_t dy = y->GetOrientation() == 1 ? fy : fx;
    if (seen.count(y) != 0) continue;
    add(y, fy);
    stack.emplace_back();
    OpenFrame(*y, dy, stack.back());
  }
  return 0;
}

}  // namespace

namespace QmBrepDataTools {

uint32_t GetCoEdgesAroundVertex(const QmCstPtr<QmCoEdge>& coEdge, uint8_t atEdgeEnd,
                                QmCountedPtrArray<QmCoEdge>& coEdges, QmTArray<uint8_t>& atEnd) {
  coEdges.Clear();
  atEnd.m_uiCount = 0;
  if (!coEdge) return QmToolTrace(kQmToolBadArgument, kUnit, __LINE__);
  return stCollectCoEdgesAroundVertex(*coEdge.Get(), atEdgeEnd != 0 ? 1 : 0, coEdges, atEnd);
}

}  // namespace QmBrepDataTools
