// Evaluation and the read-only queries of a B-spline curve: points and
// derivatives from either side, evaluation beyond the ends, knots, control
// points, and the structural tests other operations build on.
#include <algorithm>
#include <cmath>

#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/nurbs/GwCurveEvaluation.h"
#include "geomlib/nurbs/GwCurveRecord.h"
#include "geomlib/nurbs/GwDistinctKnots.h"
#include "geomlib/nurbs/GwKnots.h"
#include "geomlib/nurbs/GwPoints.h"

namespace {

// Control points are stored with x, y and z multiplied by their weight, so geometric tests and
// results go through this conversion and don't read the raw fields.
GxVector3d Cartesian(const GwPoint& point) {
  const GwPoint c = GwToCartesian(point);
  return {c.x, c.y, c.z};
}

// The range the basis functions cover: [knots[p], knots[m-p]] (the first
// and the last knot of a clamped curve).
void DomainOf(const GwCurve* data, double* lo, double* hi) {
  *lo = data->knots->knots[data->p];
  *hi = data->knots->knots[data->knots->m - data->p];
}

}  // namespace

// On success fills out[0] to out[derivatives], so the caller must supply derivatives + 1 vectors.
// On failure with derivatives asked for, out is left untouched.
GxStatus GxBSplineCurve::Evaluate(double t, uint32_t derivatives, bool side, GxVector3d* out) const {
  // Without derivatives the side is dropped: EvaluatePoint evaluates interior knots from the
  // right.
  if (derivatives == 0) return EvaluatePoint(t, out);
  const GwCurve* data = GetCurveData();
  // The order limit also protects the fixed-size rows array below, which has room for
  // kGwMaxDerivativeOrder + 1 rows.
  if (data == nullptr || GwIsCurveEmpty(data) || derivatives > kGwMaxDerivativeOrder) return kGxBadArgument;
  double lo, hi;
  DomainOf(data, &lo, &hi);
  // A parameter outside the domain is answered with the end's values: on [0, 1], t = 1.5 gives the
  // point and derivatives at 1. Going beyond the ends is left to EvaluateExtended.
  t = std::clamp(t, lo, hi);
  double rows[kGwMaxDerivativeOrder + 1][3];
  if (EvaluateRows(data, t, side ? kGwSideRight : kGwSideLeft, derivatives, rows) != 0) {
    return kGxBadArgument;
  }
  for (uint32_t k = 0; k <= derivatives; ++k) out[k] = {rows[k][0], rows[k][1], rows[k][2]};
  return kGxSuccess;
}

GxStatus GxBSplineCurve::EvaluatePoint(double t, GxVector3d* point) const {
  const GwCurve* data = GetCurveData();
  if (data == nullptr || GwIsCurveEmpty(data)) return kGxBadArgument;
  double lo, hi;
  DomainOf(data, &lo, &hi);
  t = std::clamp(t, lo, hi);
  // The ends of a clamped curve are its end control points; an unclamped
  // end is evaluated like any other parameter.
  const double* knots = data->knots->knots;
  const uint32_t m = data->knots->m;
  // knots[0] == lo means that the first p + 1 knots coincide, which is what makes the curve start
  // at its first control point. The exact comparison with t works because the clamp returns lo
  // itself.
  if (t == lo && knots[0] == lo) {
    *point = Cartesian(data->points->points[0]);
    // Converting a point whose weight is zero can give infinities or NaN, so the result is tested
    // before it is reported as a success.
    return std::isfinite(point->x) && std::isfinite(point->y) && std::isfinite(point->z) ? kGxSuccess : kGxBadArgument;
  }
  if (t == hi && knots[m] == hi) {
    *point = Cartesian(data->points->points[data->points->n]);
    return std::isfinite(point->x) && std::isfinite(point->y) && std::isfinite(point->z) ? kGxSuccess : kGxBadArgument;
  }
  double p[1][3];
  if (EvaluateRows(data, t, kGwSideRight, 0, p) != 0) return kGxBadArgument;
  *point = {p[0][0], p[0][1], p[0][2]};
  return kGxSuccess;
}

GxStatus GxBSplineCurve::EvaluateExtended(double t, uint32_t derivatives, bool side, double, bool allowOutside,
                                          GxVector3d* out, bool polynomialExtension) const {
  GxExtent1d natural;
  GetNaturalInterval(&natural);
  // Both ends of the natural interval count as inside. Without allowOutside, a parameter beyond
  // them is clamped by Evaluate, not refused.
  if (!allowOutside || (t >= natural.m_dMin && t <= natural.m_dMax)) return Evaluate(t, derivatives, side, out);
  return EvaluateBeyondInterval(t, derivatives, side, out, polynomialExtension);
}

GxStatus GxBSplineCurve::EvaluatePointExtended(double t, double tolerance, bool allowOutside, GxVector3d* out,
                                               bool polynomialExtension) const {
  return EvaluateExtended(t, 0, false, tolerance, allowOutside, out, polynomialExtension);
}

int32_t GxBSplineCurve::GetDegree() const {
  const GwCurve* data = GetCurveData();
  return data != nullptr && !GwIsCurveEmpty(data) ? data->p : 0;
}

// n is the index of the last control point, hence the + 1; m plays the same part for the knots.
int32_t GxBSplineCurve::GetControlPointCount() const {
  const GwCurve* data = GetCurveData();
  return data != nullptr && data->points != nullptr ? static_cast<int32_t>(data->points->n + 1) : 0;
}

int32_t GxBSplineCurve::GetKnotCount() const {
  const GwCurve* data = GetCurveData();
  return data != nullptr && data->knots != nullptr ? static_cast<int32_t>(data->knots->m + 1) : 0;
}

// Both arrays are emptied before the data is examined, so a failing call never leaves earlier
// contents behind.
GxStatus GxBSplineCurve::GetKnots(GxTA<double>& knots, GxTA<unsigned long>* multiplicities) const {
  knots.SetSize(0);
  if (multiplicities != nullptr) multiplicities->SetSize(0);
  const GwCurve* data = GetCurveData();
  if (data == nullptr || GwIsCurveEmpty(data)) return kGxBadArgument;
  return GwGetDistinctKnots(data->knots, knots, multiplicities);
}

// Leaves the interval as the caller passed it when there is no usable domain, and returns the same
// pointer either way.
GxExtent1d* GxBSplineCurve::GetNaturalInterval(GxExtent1d* interval) const {
  const GwCurve* data = GetCurveData();
  // Two full end groups of p + 1 knots are needed: a cubic must have m >= 7, that is 8 knots. This
  // also keeps m - p from wrapping below zero in DomainOf.
  if (data == nullptr || GwIsCurveEmpty(data) || data->knots->m < 2u * data->p + 1) return interval;
  double lo, hi;
  DomainOf(data, &lo, &hi);
  if (lo <= hi) {
    interval->m_dMin = lo;
    interval->m_dMax = hi;
  }
  return interval;
}

// Gives the end control points, which lie on the curve only where that end is clamped. Each output
// is optional, and none is written for an empty curve.
void GxBSplineCurve::GetEndPoints(GxVector3d* start, GxVector3d* end, double* startWeight, double* endWeight) const {
  const GwCurve* data = GetCurveData();
  if (data == nullptr || GwIsCurveEmpty(data)) return;
  const GwPoint& first = data->points->points[0];
  const GwPoint& last = data->points->points[data->points->n];
  if (start != nullptr) *start = Cartesian(first);
  if (end != nullptr) *end = Cartesian(last);
  if (startWeight != nullptr) *startWeight = first.w != kGwNonRationalW ? first.w : 1.0;
  if (endWeight != nullptr) *endWeight = last.w != kGwNonRationalW ? last.w : 1.0;
}

bool GxBSplineCurve::IsRational() const {
  const GwCurve* data = GetCurveData();
  if (data == nullptr || GwIsCurveEmpty(data) || data->points->points[0].w == kGwNonRationalW) return false;
  for (uint32_t i = 0; i <= data->points->n; ++i) {
    if (data->points->points[i].w != 1.0) return true;
  }
  return false;
}

GxStatus GxBSplineCurve::FindDegenerateSpans(GxTA<double>& pairs) const {
  pairs.SetSize(0);
  GxTA<double> knots;
  GxStatus status = GetKnots(knots, nullptr);
  if (status != kGxSuccess) return status;
  GxExtent1d natural;
  GetNaturalInterval(&natural);
  for (uint32_t i = 1; i < knots.GetCount(); ++i) {
    // An unclamped curve has knots outside its domain. Evaluate would clamp them and measure an
    // end of the domain in place of this span.
    if (knots[i - 1] < natural.m_dMin || knots[i] > natural.m_dMax) continue;
    GxVector3d d[2];
    // The left knot is evaluated from the right and the right knot from the left, so both
    // derivatives belong to this span even where the derivative jumps at a knot.
    if ((status = Evaluate(knots[i - 1], 1, true, d)) != kGxSuccess) return status;
    // The squared length is compared, so 1e-24 stands for a derivative of length 1e-12.
    if (d[1].SquaredLength() > 1e-24) continue;
    if ((status = Evaluate(knots[i], 1, false, d)) != kGxSuccess) return status;
    if (d[1].SquaredLength() < 1e-24) {
      // Spans are stored as a flat list of start and end: spans [0, 1] and [2, 3] give 0, 1, 2, 3.
      pairs.Add(knots[i - 1]);
      pairs.Add(knots[i]);
    }
  }
  return kGxSuccess;
}

int32_t GxBSplineCurve::HasZeroDerivativeAtKnots() const {
  GxTA<double> knots;
  GxStatus status = GetKnots(knots, nullptr);
  if (status != kGxSuccess) return static_cast<int32_t>(status);
  for (uint32_t i = 0; i < knots.GetCount(); ++i) {
    // The derivative can jump at a knot, so each side is tested by itself, and one vanishing side
    // is enough.
    for (bool side : {true, false}) {
      GxVector3d d[2];
      if ((status = Evaluate(knots[i], 1, side, d)) != kGxSuccess) return static_cast<int32_t>(status);
      if (d[1].SquaredLength() < 1e-24) return 1;
    }
  }
  return 0;
}

GxStatus GxBSplineCurve::GetControlPointsOverInterval(const GxExtent1d& interval, GxTA<GxVector3d>& points) const {
  // An empty array keeps its storage (a caller's buffer, say).
  if (points.GetCount() != 0) points.SetSize(0);
  const GwCurve* data = GetCurveData();
  if (data == nullptr || GwIsCurveEmpty(data)) return kGxBadArgument;
  const uint32_t n = data->points->n;
  const uint32_t p = data->p;
  GxExtent1d natural;
  GetNaturalInterval(&natural);
  const double t0 = interval.m_dMin, t1 = interval.m_dMax;
  uint32_t first = 0, last = n;
  if (n > 0) {
    const double tol = (std::fabs(t0) + 1.0 + std::fabs(t1)) * 1e-12;
    // Written as a negated condition so that a NaN bound is refused too.
    if (!(t0 + tol >= natural.m_dMin && natural.m_dMax >= t1 - tol)) return kGxDegenerate;
    if (!(t0 == natural.m_dMin && t1 == natural.m_dMax)) {
      uint32_t s0 = 0, s1 = 0;
      if (GwFindSpan(data->knots, p, std::max(t0, natural.m_dMin), kGwSideRight, &s0) != 0 ||
          GwFindSpan(data->knots, p, std::min(t1, natural.m_dMax), kGwSideLeft, &s1) != 0) {
        return kGxBadArgument;
      }
      // Span s has control points s - p to s. For a cubic with s0 = 3 and s1 = 4 the result is
      // points 0 to 4.
      first = s0 - p;
      last = std::min(s1, n);
    }
  }
  for (uint32_t i = first; i <= last; ++i) points.Add(Cartesian(data->points->points[i]));
  return kGxSuccess;
}

bool GxBSplineCurve::IsPiecewiseBezier() const {
  GxTA<double> knots;
  GxTA<unsigned long> multiplicities;
  if (GetKnots(knots, &multiplicities) != kGxSuccess) return false;
  const uint32_t count = knots.GetCount();
  if (count <= 1) return true;
  const unsigned long p = static_cast<unsigned long>(GetDegree());
  // Bezier pieces share only their joints, so a cubic of three pieces must have multiplicities 4,
  // 3, 3, 4.
  if (multiplicities[0] != p + 1 || multiplicities[count - 1] != p + 1) return false;
  for (uint32_t i = 1; i + 1 < count; ++i) {
    if (multiplicities[i] != p) return false;
  }
  return true;
}

bool GxBSplineCurve::IsDegenerate() const {
  if (GetTypeId() != kGxClassBSplineCurve) return GxCurve::IsDegenerate();
  // The control polygon stays within the degeneracy tolerance of its
  // first point.
  const GwCurve* data = GetCurveData();
  if (data == nullptr || GwIsCurveEmpty(data)) return false;
  const GxVector3d first = Cartesian(data->points->points[0]);
  // The tolerance grows with the distance from the origin: a first point (1, 2, 3) gives 7e-10.
  const double e = (std::fabs(first.x) + std::fabs(first.y) + std::fabs(first.z) + 1.0) * 1e-10;
  for (uint32_t i = 1; i <= data->points->n; ++i) {
    if ((Cartesian(data->points->points[i]) - first).SquaredLength() > e * e) return false;
  }
  return true;
}

// Remembers the answer for the last interval asked: bit 1 says that an answer is held, bit 2 that
// it was "closed". Code that moves control points or knots must clear the flags, or a stale answer
// is returned.
bool GxBSplineCurve::IsSmoothlyClosed(const GxExtent1d& interval) const {
  if ((m_uiClosureFlags & 1u) != 0 && m_oClosureInterval.m_dMin == interval.m_dMin &&
      m_oClosureInterval.m_dMax == interval.m_dMax) {
    return (m_uiClosureFlags & 2u) != 0;
  }
  m_uiClosureFlags = 0;
  const bool closed = GxCurve::IsSmoothlyClosed(interval);
  // An inverted interval is answered without being remembered.
  if (interval.m_dMin <= interval.m_dMax) {
    m_uiClosureFlags = 1u | (closed ? 2u : 0u);
    m_oClosureInterval = interval;
  }
  return closed;
}

bool GxBSplineCurve::PassesValidityCheck(uint32_t, uint32_t*) const {
  const GwCurve* data = GetCurveData();
  return data != nullptr && GwCheckCurve(data) == 0;
}

GxStatus GxBSplineCurve::ConvertTo2d() {
  if (EnsureBuilt() != kGxSuccess) return kGxBadArgument;
  Notify(kGxEventAboutToChange, nullptr, nullptr);
  for (uint32_t i = 0; i <= m_pCurve->points->n; ++i) m_pCurve->points->points[i].z = kGwPlanarZ;
  SetDimension(2);
  // Dropping z can bring the ends together, as with one turn of a helix, so the remembered closure
  // no longer holds.
  m_uiClosureFlags = 0;
  DataChanged();
  Notify(kGxEventChanged, nullptr, nullptr);
  return kGxSuccess;
}

GxStatus GxBSplineCurve::ConvertTo3d() {
  if (EnsureBuilt() != kGxSuccess) return kGxBadArgument;
  Notify(kGxEventAboutToChange, nullptr, nullptr);
  for (uint32_t i = 0; i <= m_pCurve->points->n; ++i) {
    // Only the planar marker is replaced, so points that already have a real z keep it.
    if (m_pCurve->points->points[i].z == kGwPlanarZ) m_pCurve->points->points[i].z = 0.0;
  }
  SetDimension(3);
  DataChanged();
  Notify(kGxEventChanged, nullptr, nullptr);
  return kGxSuccess;
}

GxStatus GxBSplineCurve::GetAuxiliaryObject(const void*, const void*, const void*, const void*,
                                            void** object) const {
  // The output is cleared even though the call fails, so the caller is not left with an old
  // pointer.
  if (object != nullptr) *object = nullptr;
  return kGxBadArgument;
}
