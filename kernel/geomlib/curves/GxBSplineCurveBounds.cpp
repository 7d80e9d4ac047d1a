// Bounding volumes of a B-spline curve from the control points of the
// spans it covers (their convex hull holds the curve where every weight is
// positive), and the point projection that also looks along the tangent
// extensions beyond the ends.
#include <cmath>

#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/nurbs/GwCurveRecord.h"
#include "geomlib/nurbs/GwPoints.h"

GxStatus GxBSplineCurve::ComputeBoundingVolume(const GxExtent1d& interval, GxExtent3d* box,
                                               GxParallelepiped* volume) const {
  const GwCurve* data = GetCurveData();
  if (data == nullptr || GwIsCurveEmpty(data)) return kGxBadArgument;
  for (uint32_t i = 0; i <= data->points->n; ++i) {
    const double w = data->points->points[i].w;
    if (w != kGwNonRationalW && !(w > 0.0)) return GxCurve::ComputeBoundingVolume(interval, box, volume);
  }
  GxExtent1d natural;
  GetNaturalInterval(&natural);
  GxExtent1d range = interval.IsEmpty() ? natural : interval;
  if (range.m_dMin < natural.m_dMin) range.m_dMin = natural.m_dMin;
  if (range.m_dMax > natural.m_dMax) range.m_dMax = natural.m_dMax;
  GxTA<GxVector3d> points;
  const GxStatus status = GetControlPointsOverInterval(range, points);
  if (status != kGxSuccess) return status;
  GxExtent3d result;
  for (uint32_t i = 0; i < points.GetCount(); ++i) result.Add(points[i]);
  if (box != nullptr) *box = result;
  if (volume != nullptr) {
    *volume = GxParallelepiped();
    for (uint32_t i = 0; i < points.GetCount(); ++i) volume->AddPoint(points[i]);
  }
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
