#include "tessellation/tessproject/QmFoldCrossingPoints.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"

namespace {
// A fold this close to a neighbour (as a fraction of the step) runs
// through it: a point there would make a sliver.
constexpr double kEndFraction = 1e-3;
// The fold at uv crosses a line of direction d by more than the grazing
// angle: the fold is where (Su x Sv) . n changes sign (n the normal on one
// side), so its direction is across that function's gradient, taken by
// differences within the domain (a millionth of it).
bool CrossesLine(const QmSurfaceFoldFinder& finder, const QmgDomain& domain, const QmgVector3d& n,
                 const QmgVector2d& uv, const QmgVector2d& d) {
  const double size[2] = {domain.m_max.m_dX - domain.m_min.m_dX, domain.m_max.m_dY - domain.m_min.m_dY};
  if (!(size[0] > 0.0) || !(size[1] > 0.0)) return true;
  double gradient[2];
  for (int k = 0; k < 2; ++k) {
    const double h = 1e-6 * size[k];
    const double at = k == 0 ? uv.m_dX : uv.m_dY, lo = k == 0 ? domain.m_min.m_dX : domain.m_min.m_dY,
                 hi = k == 0 ? domain.m_max.m_dX : domain.m_max.m_dY;
    const double a = std::max(lo, at - h), b = std::min(hi, at + h);
    QmgVector3d ca, cb;
    if (!(b > a) || !finder.CrossAt(k == 0 ? QmgVector2d(a, uv.m_dY) : QmgVector2d(uv.m_dX, a), ca) ||
        !finder.CrossAt(k == 0 ? QmgVector2d(b, uv.m_dY) : QmgVector2d(uv.m_dX, b), cb))
      return true;
    // In the plane scaled to the domain's sides.
    gradient[k] = (cb.Dot(n) - ca.Dot(n)) / (b - a) * size[k];
  }
  const double line[2] = {d.m_dX / size[0], d.m_dY / size[1]};
  const double g = std::hypot(gradient[0], gradient[1]), l = std::hypot(line[0], line[1]);
  if (!(g > 0.0) || !(l > 0.0)) return true;
  // The fold runs across the gradient: its sine with the line is the
  // gradient's cosine with it.
  return std::fabs(gradient[0] * line[0] + gradient[1] * line[1]) > kQmFoldGrazingSine * g * l;
}
}  // namespace

bool MayFoldAcrossLines(const QmgSurface& surface, bool closedU, bool closedV) {
  return surface.GetType() == kQmgTypeBSplineSurface && !closedU && !closedV;
}

uint32_t InsertFoldCrossings(const QmgSurface& surface, const QmSurfaceFoldFinder::LineAt& uvAt,
                             QmEdgeTessPointArray& points, double dipHeight) {
  if (points.m_uiCount < 2) return 0;
  QmEdgeTessPointArray merged;
  try {
    const QmSurfaceFoldFinder finder(surface);
    // (position of the point after, the point), in line order.
    std::vector<std::pair<uint32_t, QmEdgeTessPoint>> crossings;
    // The positions of the points after the segments whose ends face
    // apart, a crossing found on them or not.
    std::vector<uint32_t> apart;
    QmgVector3d previous;
    bool havePrevious = finder.CrossAt(points[0].m_oUV, previous);
    for (uint32_t i = 1; i < points.m_uiCount; ++i) {
      QmgVector3d cross;
      const bool have = finder.CrossAt(points[i].m_oUV, cross);
      if (!have || !havePrevious) apart.push_back(i);
      if (have && havePrevious && QmSurfaceFoldFinder::Disagree(previous, cross)) {
        apart.push_back(i);
        const double s0 = points[i - 1].m_dParameter, s1 = points[i].m_dParameter;
        QmgVector2d uv;
        double s = 0.0;
        QmEdgeTessPoint p;
        if (s1 != s0 && finder.FoldOnLine(uvAt, s0, s1, uv, &s) && std::fabs(s - s0) > kEndFraction * std::fabs(s1 - s0) &&
            std::fabs(s1 - s) > kEndFraction * std::fabs(s1 - s0) &&
            CrossesLine(finder, surface.GetDomain(), previous, uv,
                        QmgVector2d(points[i].m_oUV.m_dX - points[i - 1].m_oUV.m_dX, points[i].m_oUV.m_dY - points[i - 1].m_oUV.m_dY)) &&
            surface.Evaluate(uv, &p.m_oPoint) == 0 && std::isfinite(p.m_oPoint.SquaredLength())) {
          p.m_dParameter = s;
          p.m_oUV = uv;
          crossings.emplace_back(i, p);
        }
      }
      previous = cross;
      havePrevious = have;
    }
    if (crossings.empty()) return 0;
    // The dips: the points between two crossings one after the other, with
    // no other segment facing apart between, lie beyond the fold; where
    // they, both crossings and the points either side stay within a box
    // whose diagonal is the dip height, the line only grazes the fold by a
    // hair, and the dip goes whole (its crossings and its points).
    // A closed line (its ends at one place) keeps a point between them:
    // without one it would have no length.
    std::vector<bool> dropped(points.m_uiCount, false), crossingDropped(crossings.size(), false);
    const bool closed = points[0].m_oPoint == points[points.m_uiCount - 1].m_oPoint;
    uint32_t left = points.m_uiCount;
    for (size_t k = 0; dipHeight > 0.0 && k + 1 < crossings.size(); ++k) {
      const uint32_t first = crossings[k].first, last = crossings[k + 1].first;
      const auto next = std::upper_bound(apart.begin(), apart.end(), first);
      if (next == apart.end() || *next != last) continue;
      if (closed && left - (last - first) < 3) continue;
      QmgVector3d lo = points[first - 1].m_oPoint, hi = lo;
      auto extend = [&](const QmgVector3d& p) {
        lo = QmgVector3d(std::min(lo.m_dX, p.m_dX), std::min(lo.m_dY, p.m_dY), std::min(lo.m_dZ, p.m_dZ));
        hi = QmgVector3d(std::max(hi.m_dX, p.m_dX), std::max(hi.m_dY, p.m_dY), std::max(hi.m_dZ, p.m_dZ));
      };
      for (uint32_t i = first; i <= last; ++i) extend(points[i].m_oPoint);
      extend(crossings[k].second.m_oPoint);
      extend(crossings[k + 1].second.m_oPoint);
      if (!((hi - lo).SquaredLength() <= dipHeight * dipHeight)) continue;
      crossingDropped[k] = crossingDropped[k + 1] = true;
      for (uint32_t i = first; i < last; ++i) dropped[i] = true;
      left -= last - first;
      ++k;
    }
    const auto droppedCount = static_cast<uint32_t>(std::count(crossingDropped.begin(), crossingDropped.end(), true));
    ReserveEdgeTessPoints(merged, points.m_uiCount + static_cast<uint32_t>(crossings.size()));
    size_t next = 0;
    for (uint32_t i = 0; i < points.m_uiCount; ++i) {
      for (; next < crossings.size() && crossings[next].first == i; ++next)
        if (!crossingDropped[next]) AppendEdgeTessPoint(merged, crossings[next].second);
      if (!dropped[i]) AppendEdgeTessPoint(merged, points[i]);
    }
    std::swap(merged, points);
    FreeEdgeTessPoints(merged);
    return static_cast<uint32_t>(crossings.size()) - droppedCount;
  } catch (const std::bad_alloc&) {
    FreeEdgeTessPoints(merged);
    return 0;
  }
}
