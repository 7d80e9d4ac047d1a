/*
 * Walks the co-edges of a body ring by ring along the neighbour links, works out one interval per
 * ring and sets it on the UV curves found there. AlignUVCurveIntervals checks the body inside the
 * guard and hands it to stAlign, whose map of visited co-edges lasts over the whole walk and lets
 * later members of a finished ring be skipped.
 */
#include "topology/tools/QmAlignUVCurveIntervals.h"

#include <vector>

#include "base/QmMapPtrToPtr.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgCurve.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/tools/QmToolGuard.h"
#include "topology/tools/QmToolStatus.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/brepdatatools";

uint32_t stAlign(QmBrepData& body) {
  QmCountedPtrArray<QmCoEdge> coEdges;
  if (const uint32_t r = body.GetCoEdges(coEdges, nullptr); r != 0) return QmToolTrace(r, kUnit, __LINE__);
  QmMapPtrToPtr visited(10);
  std::vector<QmCoEdge*> ring;
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    QmCoEdge* c = coEdges.GetAt(i);
    void* seen = nullptr;
    if (c == nullptr || visited.Lookup(c, seen)) continue;
    const QmEdge* edge = c->GetEdge();
    if (edge == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
    // A local copy: the edge is only read, so an empty interval stays empty on the edge even when
    // a substitute is found below.
    QmgInterval interval = edge->GetInterval();
    // The ring from c: each member once; a ring that never comes back to c
    // ends at the first member met again, after at most every co-edge.
    ring.clear();
    for (QmCoEdge* m = c; m != nullptr && ring.size() <= coEdges.GetCount(); m = m->GetNextNeighbour()) {
      if (m != c && visited.Lookup(m, seen)) break;
      if (m == c && !ring.empty()) break;
      visited.SetAt(m, m);
      ring.push_back(m);
    }
    if (interval.IsEmpty()) {
      if (edge->GetCurve() != nullptr) {
        interval = edge->GetCurve()->GetInterval();
      } else {
        // Without a 3D curve the first UV curve in ring order, starting with c, sets the interval,
        // so the order of the body's co-edges can decide which one wins.
        for (const QmCoEdge* m : ring)
          if (m->GetUVCurve() != nullptr) {
            interval = m->GetUVCurve()->GetInterval();
            break;
          }
      }
    }
    for (QmCoEdge* m : ring)
      if (QmgCurve* uv = m->GetUVCurve(); uv != nullptr)
        if (const uint32_t r = uv->SetInterval(interval); r != 0) return QmToolTrace(r, kUnit, __LINE__);
  }
  return 0;
}

}  // namespace

namespace QmBrepDataTools {

uint32_t AlignUVCurveIntervals(QmBrepData* body) {
  return QmToolGuarded(kUnit, __LINE__, [&]() -> uint32_t {
    if (body == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
    return stAlign(*body);
  });
}

}  // namespace QmBrepDataTools
