#include "tessellation/tessproject/QmRefinementCoEdgePoints.h"

#include <cmath>

#include "tessellation/QmRefinementContext.h"
#include "topology/QmCoEdge.h"
#include "topology/QmLoop.h"

bool IsRefinementBoundaryPublished() { return GetRefinementBoundaryPointMap() != nullptr; }

uint32_t CopyRefinementCoEdgePoints(const QmLoop& loop, uint32_t coEdgeIndex, QmEdgeTessPointArray& out) {
  out.m_uiCount = 0;
  const QmRefinementBoundaryPointMap* map = GetRefinementBoundaryPointMap();
  const QmCoEdge* coEdge = coEdgeIndex < loop.GetCoEdgeCount() ? loop.GetCoEdge(coEdgeIndex) : nullptr;
  if (map == nullptr || coEdge == nullptr || coEdge->GetEdge() == nullptr) return 200;
  const auto found = map->find(coEdge->GetEdge());
  if (found == map->end()) return 200;
  // The array the publisher tied to this co-edge; without such ties, the
  // k-th co-edge of the loop on the edge takes the edge's k-th array. A
  // tie matters where the face holds the edge in two of its loops: counting
  // within one loop would hand the second loop's co-edge the first loop's
  // points (the other side's parameters).
  const std::vector<QmRefinementCoEdgeBoundary>& arrays = found->second;
  const QmRefinementCoEdgeBoundary* chosen = nullptr;
  bool tied = false;
  for (const QmRefinementCoEdgeBoundary& array : arrays) {
    tied = tied || array.m_pCoEdge != nullptr;
    if (array.m_pCoEdge == coEdge) {
      chosen = &array;
      break;
    }
  }
  if (chosen == nullptr && !tied) {
    size_t use = 0;
    for (uint32_t i = 0; i < coEdgeIndex; ++i) {
      const QmCoEdge* before = loop.GetCoEdge(i);
      if (before != nullptr && before->GetEdge() == coEdge->GetEdge()) ++use;
    }
    if (use < arrays.size()) chosen = &arrays[use];
  }
  if (chosen == nullptr) return 200;
  const std::vector<QmRefinementBoundaryPoint>& points = chosen->m_aPoints;
  if (points.size() > 0xFFFFFFFFu) return 200;
  ReserveEdgeTessPoints(out, static_cast<uint32_t>(points.size()));
  for (const QmRefinementBoundaryPoint& p : points) {
    QmEdgeTessPoint point;
    point.m_dParameter = p.m_dT;
    point.m_oPoint = p.m_oPoint;
    point.m_uiPoolIndex = kQmNoPoolIndex;
    point.m_oUV = p.m_oUV;
    AppendEdgeTessPoint(out, point);
  }
  return 0;
}

bool HasPlacedUVs(const QmEdgeTessPointArray& points) {
  for (uint32_t i = 0; i < points.m_uiCount; ++i)
    if (!std::isfinite(points.m_pData[i].m_oUV.m_dX) || !std::isfinite(points.m_pData[i].m_oUV.m_dY)) return false;
  return true;
}
