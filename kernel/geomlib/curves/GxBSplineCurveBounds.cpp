// Bounding volumes of a B-spline curve from the control points of the
// spans it covers (their convex hull holds the curve where every weight is
// positive; a single Bezier piece of degree 2 or 3 from its halved
// polygon), in slabs along its chord, and the point projection that also
// looks along the tangent extensions beyond the ends.
#include <cmath>
#include <initializer_list>

#include "geomlib/base/GxPlaneGeometry.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/nurbs/GwCurveRecord.h"
#include "geomlib/nurbs/GwPoints.h"

namespace {

// The middle of two homogeneous points; the marks of a planar or a
// non-rational point stay.
GwPoint stMiddle(const GwPoint& a, const GwPoint& b) {
  GwPoint m{0.5 * (a.x + b.x), 0.5 * (a.y + b.y), 0.5 * (a.z + b.z), 0.5 * (a.w + b.w)};
  if (a.z == kGwPlanarZ) m.z = kGwPlanarZ;
  if (a.w == kGwNonRationalW) m.w = kGwNonRationalW;
  return m;
}

GxVector3d stCartesian(const GwPoint& point) {
  const GwPoint c = GwToCartesian(point);
  return {c.x, c.y, c.z};
}

// A single Bezier piece of degree 2 or 3 is bounded by its control polygon
// halved at the middle by de Casteljau on the homogeneous points, without
// the curve's middle point (it lies between its neighbours): four or six
// points. Any other curve keeps its points.
GxStatus stHalveBezier(const GwCurve* data, GxTA<GxVector3d>& points, bool* halved) {
  const GwPoint* P = data->points->points;
  const uint32_t count = data->points->n + 1;
  *halved = (data->p == 2 && count == 3) || (data->p == 3 && count == 4);
  // The points are written in place: the array keeps the storage it has.
  if (data->p == 2 && count == 3) {
    points.SetSize(4);
    if (points.GetCount() != 4) return kGxOutOfMemory;
    uint32_t i = 0;
    for (const GwPoint& q : {P[0], stMiddle(P[0], P[1]), stMiddle(P[1], P[2]), P[2]}) points[i++] = stCartesian(q);
    return kGxSuccess;
  }
  if (data->p == 3 && count == 4) {
    const GwPoint a = stMiddle(P[0], P[1]), b = stMiddle(P[1], P[2]), c = stMiddle(P[2], P[3]);
    points.SetSize(6);
    if (points.GetCount() != 6) return kGxOutOfMemory;
    uint32_t i = 0;
    for (const GwPoint& q : {P[0], a, stMiddle(a, b), stMiddle(b, c), c, P[3]}) points[i++] = stCartesian(q);
    return kGxSuccess;
  }
  return kGxSuccess;
}

}  // namespace

GxStatus GxBSplineCurve::ComputeBoundingVolume(const GxExtent1d& interval, GxExtent3d* box,
                                               GxParallelepiped* volume) const {
  const GwCurve* data = GetCurveData();
  if (data == nullptr || GwIsCurveEmpty(data)) return kGxBadArgument;
  for (uint32_t i = 0; i <= data->points->n; ++i) {
    const double w = data->points->points[i].w;
    if (w != kGwNonRationalW && !(w > 0.0)) return GxCurve::ComputeBoundingVolume(interval, box, volume);
  }
  // The control points of the spans the interval covers (kGxDegenerate
  // for an interval beyond the curve's).
  GxExtent1d natural;
  GetNaturalInterval(&natural);
  const GxExtent1d range = interval.IsEmpty() ? natural : interval;
  // A short polygon (a cache's pieces ask for theirs) stays on the stack.
  constexpr uint32_t kHeld = 16;
  GxVector3d held[kHeld];
  GxTA<GxVector3d> points(held, kHeld);
  GxStatus status = GetControlPointsOverInterval(range, points);
  if (status != kGxSuccess) return status;
  const uint32_t chosen = points.GetCount();
  if (chosen == 0) return kGxBadArgument;
  if (volume != nullptr) {
    // Slabs across the chord from the first to the last point, turned
    // towards the middle one.
    *volume = GxParallelepiped();
    const GxVector3d d1 = points[chosen - 1] - points[0];
    const GxVector3d d2 = points[chosen - 1] - points[chosen / 2];
    GxVector3d x, y, z;
    if (d1.SquaredLength() >= 1e-12 && GxCompleteOrthonormalFrame(d1, &d2, &x, &y, &z) == kGxSuccess) {
      const GxStatus directions = volume->SetDirections(x, y, z);
      if (directions != kGxSuccess) return directions;
    }
  }
  bool halved = false;
  if (chosen == data->points->n + 1 && (status = stHalveBezier(data, points, &halved)) != kGxSuccess) return status;
  GxExtent3d result;
  for (uint32_t i = 0; i < points.GetCount(); ++i) result.Add(points[i]);
  if (volume != nullptr) {
    for (uint32_t i = 0; i < points.GetCount(); ++i) volume->AddPoint(points[i]);
  }
  if (halved) {
    // The halved polygon touches the curve where the curve turns most (an
    // evaluation there may round beyond it): widened by that round-off.
    const double size = std::fmax(std::fmax(std::fabs(result.m_oMin.x), std::fabs(result.m_oMax.x)),
                                  std::fmax(std::fmax(std::fabs(result.m_oMin.y), std::fabs(result.m_oMax.y)),
                                            std::fmax(std::fabs(result.m_oMin.z), std::fabs(result.m_oMax.z))));
    const double slack = (size + 1.0) * 1e-15;
    result.Enlarge(slack);
    if (volume != nullptr) {
      GxExtent1d e[3];
      volume->GetIntervals(&e[0], &e[1], &e[2]);
      for (GxExtent1d& x : e) {
        x.m_dMin -= slack;
        x.m_dMax += slack;
      }
      volume->SetIntervals(e[0], e[1], e[2]);
    }
  }
  if (box != nullptr) *box = result;
  return kGxSuccess;
}

GxStatus GxBSplineCurve::SolvePointDistanceExtended(const GxExtent1d& interval, uint32_t type,
                                                    const GxVector3d& point, double tolerance, const double* value,
                                                    const void* vectorData, uint32_t maxSolutions,
                                                    GxSolutionArray& solutions, bool extend) const {
  GxStatus status = SolvePointDistance(interval, type, point, tolerance, value, vectorData, maxSolutions, solutions);
  if (status != kGxSuccess || !extend || (type != kGxProblemNearest && type != kGxProblemNearest0)) return status;
  // The feet of the point on the tangent lines beyond either end.
  const GxExtent1d range = ResolveInterval(interval);
  for (int end = 0; end < 2; ++end) {
    const double e = end == 0 ? range.m_dMin : range.m_dMax;
    GxVector3d d[2];
    if ((status = Evaluate(e, 1, end == 0, d)) != kGxSuccess) return status;
    const double speed2 = d[1].SquaredLength();
    if (speed2 < 1e-24) continue;
    const double h = Dot(point - d[0], d[1]) / speed2;
    if ((end == 0 && h >= 0.0) || (end == 1 && h <= 0.0)) continue;
    const double distance = (d[0] + h * d[1] - point).Length();
    if (value != nullptr && distance > *value) continue;
    GxSolution s{};
    s.kind = kGxSolutionPoint;
    s.a.value = distance;
    s.a.t1 = e + h;
    s.curveCount = 1;
    s.curve1 = this;
    if (maxSolutions == 0 && solutions.GetCount() > 0) {
      if (distance < solutions[0].a.value) solutions[0] = s;
    } else {
      solutions.Add(s);
    }
  }
  return kGxSuccess;
}

GxStatus GxBSplineCurve::GetPieceBounds(const GxExtent1d& range, GxTA<double>& breaks, GxTA<GxExtent3d>& boxes) const {
  breaks.SetSize(0);
  boxes.SetSize(0);
  const GwCurve* data = GetCurveData();
  if (data == nullptr || GwIsCurveEmpty(data) || range.IsEmpty()) return kGxNotAvailable;
  const GwPoint* points = data->points->points;
  for (uint32_t i = 0; i <= data->points->n; ++i) {
    if (points[i].w != kGwNonRationalW && !(points[i].w > 0.0)) return kGxNotAvailable;
  }
  const double* u = data->knots->knots;
  const uint32_t p = data->p, m = data->knots->m;
  for (uint32_t s = p; s + p < m; ++s) {
    if (!(u[s] < u[s + 1]) || u[s + 1] <= range.m_dMin || u[s] >= range.m_dMax) continue;
    if (breaks.GetCount() == 0) breaks.Add(std::fmax(u[s], range.m_dMin));
    breaks.Add(std::fmin(u[s + 1], range.m_dMax));
    GxExtent3d box;
    for (uint32_t i = s - p; i <= s; ++i) {
      const GwPoint c = GwToCartesian(points[i]);
      box.Add({c.x, c.y, c.z});
    }
    boxes.Add(box);
  }
  return boxes.GetCount() > 0 && breaks.GetCount() == boxes.GetCount() + 1 ? kGxSuccess : kGxNotAvailable;
}
