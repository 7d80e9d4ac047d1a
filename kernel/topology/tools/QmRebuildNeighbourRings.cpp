/*
 * Links the co-edges sharing an edge into one ring in a single pass over the body, using a map
 * from each edge to the first co-edge met on it.
 */
#include "topology/tools/QmRebuildNeighbourRings.h"

#include "base/QmMapPtrToPtr.h"
#include "core/QmCountedPtrLists.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/tools/QmToolGuard.h"
#include "topology/tools/QmToolStatus.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/brepdatatools";

uint32_t stRebuild(QmBrepData& body) {
  QmCountedPtrArray<QmCoEdge> coEdges;
  if (const uint32_t r = body.GetCoEdges(coEdges, nullptr); r != 0) return QmToolTrace(r, kUnit, __LINE__);
  QmMapPtrToPtr firstOnEdge(10);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    QmCoEdge* c = coEdges.GetAt(i);
    if (c == nullptr || c->GetEdge() == nullptr) continue;
    void* first = nullptr;
    // The map entry is not replaced, so for co-edges a, b, c on one edge both b and c are joined
    // to a.
    if (firstOnEdge.Lookup(c->GetEdge(), first))
      static_cast<QmCoEdge*>(first)->SetNeighbour(c);
    else
      firstOnEdge.SetAt(c->GetEdge(), c);
  }
  return 0;
}

}  // namespace

namespace QmBrepDataTools {

uint32_t RebuildNeighbourRings(QmBrepData* body) {
  return QmToolGuarded(kUnit, __LINE__, [&]() -> uint32_t {
    if (body == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
    return stRebuild(*body);
  });
}

}  // namespace QmBrepDataTools
