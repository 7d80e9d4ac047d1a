#include "tessellation/tessproject/QmFoldCrossingPoints.h"

#include <cmath>
#include <new>
#include <utility>
#include <vector>

#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"

namespace {
// A fold this close to a neighbour (as a fraction of the step) runs
// through it: a point there would make a sliver.
constexpr double kEndFraction = 1e-3;
}  // namespace

bool MayFoldAcrossLines(const QmgSurface& surface, bool closedU, bool closedV) {
  return surface.GetType() == kQmgTypeBSplineSurface && !closedU && !closedV;
}

uint32_t InsertFoldCrossings(const QmgSurface& surface, const QmSurfaceFoldFinder::LineAt& uvAt, double shortestStep,
                             QmEdgeTessPointArray& points) {
  if (points.m_uiCount < 2) return 0;
  QmEdgeTessPointArray merged;
  try {
    const QmSurfaceFoldFinder finder(surface);
    // (position of the point after, the point), in line order.
    std::vector<std::pair<uint32_t, QmEdgeTessPoint>> crossings;
    QmgVector3d previous;
    bool havePrevious = finder.CrossAt(points[0].m_oUV, previous);
    for (uint32_t i = 1; i < points.m_uiCount; ++i) {
      QmgVector3d cross;
      const bool have = finder.CrossAt(points[i].m_oUV, cross);
      if (have && havePrevious && QmSurfaceFoldFinder::Disagree(previous, cross) &&
          !((points[i].m_oPoint - points[i - 1].m_oPoint).SquaredLength() < shortestStep * shortestStep)) {
        const double s0 = points[i - 1].m_dParameter, s1 = points[i].m_dParameter;
        QmgVector2d uv;
        double s = 0.0;
        QmEdgeTessPoint p;
        if (s1 != s0 && finder.FoldOnLine(uvAt, s0, s1, uv, &s) && std::fabs(s - s0) > kEndFraction * std::fabs(s1 - s0) &&
            std::fabs(s1 - s) > kEndFraction * std::fabs(s1 - s0) && surface.Evaluate(uv, &p.m_oPoint) == 0 &&
            std::isfinite(p.m_oPoint.SquaredLength())) {
          p.m_dParameter = s;
          p.m_oUV = uv;
          crossings.emplace_back(i, p);
        }
      }
      previous = cross;
      havePrevious = have;
    }
    if (crossings.empty()) return 0;
    ReserveEdgeTessPoints(merged, points.m_uiCount + static_cast<uint32_t>(crossings.size()));
    size_t next = 0;
    for (uint32_t i = 0; i < points.m_uiCount; ++i) {
      for (; next < crossings.size() && crossings[next].first == i; ++next) AppendEdgeTessPoint(merged, crossings[next].second);
      AppendEdgeTessPoint(merged, points[i]);
    }
    std::swap(merged, points);
    FreeEdgeTessPoints(merged);
    return static_cast<uint32_t>(crossings.size());
  } catch (const std::bad_alloc&) {
    FreeEdgeTessPoints(merged);
    return 0;
  }
}
