/*
 * Strips from a loop the co-edges of closed edges that a co-edge of their own neighbour ring
 * follows directly, reading the whole loop first and changing it only afterwards, so indices and
 * count hold still during the scan.
 */
#include "topology/tools/QmLoopBackCoEdges.h"

#include <vector>

#include "core/QmCountedPtrLists.h"
#include "topology/QmCoEdge.h"
#include "topology/QmLoop.h"
#include "topology/tools/QmToolGuard.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/loopbackcoedges";

bool IsClosedEdge(const QmEdge* edge) { return edge != nullptr && edge->GetStartVertex() == edge->GetEndVertex(); }

}  // namespace

namespace QmKernelTools {

uint32_t RemoveLoopBackCoEdges(QmLoop* loop) {
  if (loop == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
  return QmToolGuarded(kUnit, __LINE__, [&]() -> uint32_t {
    std::vector<QmCstPtr<QmCoEdge>> marked;
    for (uint32_t i = 0; i < loop->GetCoEdgeCount(); ++i) {
      QmCoEdge* coEdge = loop->GetCoEdge(i);
      if (coEdge == nullptr || !IsClosedEdge(coEdge->GetEdge())) continue;
      QmCountedPtrArray<QmCoEdge> neighbours;
      coEdge->GetNeighbours(neighbours);
      // The index wraps, so in a loop of two ring partners each follows the other and both are
      // marked. A lone co-edge is its own successor and stays.
      const QmCoEdge* next = loop->GetCoEdge((i + 1) % loop->GetCoEdgeCount());
      if (next != coEdge && FindCountedPtrInArray(neighbours, next) != kQmIndexNotFound) marked.emplace_back(coEdge);
    }
    for (const QmCstPtr<QmCoEdge>& coEdge : marked) loop->RemoveChild(coEdge.Get());
    return 0;
  });
}

}  // namespace QmKernelTools
