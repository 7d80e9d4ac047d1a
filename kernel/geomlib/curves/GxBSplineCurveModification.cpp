// Changes of a B-spline curve's parametrisation: trimming to an interval,
// the knots mapped onto a new interval, and the direction reversed; and of
// its data: end control points, degree and knots.
#include <algorithm>
#include <cmath>

#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/base/GxAlloc.h"
#include "geomlib/nurbs/GwCurveRecord.h"
#include "geomlib/nurbs/GwCurveSegments.h"
#include "geomlib/nurbs/GwDegreeElevation.h"
#include "geomlib/nurbs/GwKnotRemoval.h"
#include "geomlib/nurbs/GwKnots.h"
#include "geomlib/nurbs/GwWorkMemory.h"

GxStatus GxBSplineCurve::Reparametrize(const GxExtent1d& interval) {
  const double a = interval.m_dMin, b = interval.m_dMax;
  if (!(a < b) || !std::isfinite(a) || !std::isfinite(b)) return kGxBadArgument;
  if (EnsureBuilt() != kGxSuccess || m_pCurve == nullptr) return kGxBadArgument;
  double* knots = m_pCurve->knots->knots;
  const uint32_t m = m_pCurve->knots->m;
  const double lo = knots[0], hi = knots[m];
  if (!(hi > lo)) return kGxBadArgument;
  GxExtent1d natural;
  GetNaturalInterval(&natural);
  if (std::fabs(natural.m_dMin - a) < (std::fabs(natural.m_dMin) + 1.0) * 1e-12 &&
      std::fabs(natural.m_dMax - b) < (std::fabs(natural.m_dMax) + 1.0) * 1e-12)
    return kGxSuccess;
  Notify(kGxEventAboutToChange, nullptr, nullptr);
  // An affine map of every knot: the curve keeps its shape and its
  // clamping (or its unclamped ends).
  const double scale = (b - a) / (hi - lo);
  // The knots at either end map onto that end exactly, and rounding must
  // not leave a knot below the one before it or beyond the new end: a
  // clamped end's last knots would otherwise differ by an ulp, out of
  // order, and the curve be refused by every later step.
  for (uint32_t i = 0; i <= m; ++i) {
    const double k = knots[i];
    double mapped = k <= lo ? a : k >= hi ? b : a + (k - lo) * scale;
    mapped = std::clamp(mapped, i > 0 ? knots[i - 1] : a, b);
    knots[i] = mapped;
  }
  m_uiClosureFlags = 0;
  DataChanged();
  Notify(kGxEventChanged, nullptr, nullptr);
  return kGxSuccess;
}

GxStatus GxBSplineCurve::Reverse(const GxExtent1d& interval, GxExtent1d* reversed) {
  if (EnsureBuilt() != kGxSuccess || m_pCurve == nullptr) return kGxBadArgument;
  double* knots = m_pCurve->knots->knots;
  GwPoint* points = m_pCurve->points->points;
  const uint32_t m = m_pCurve->knots->m, n = m_pCurve->points->n;
  const double sum = knots[0] + knots[m];
  Notify(kGxEventAboutToChange, nullptr, nullptr);
  for (uint32_t i = 0, j = m; i < j; ++i, --j) {
    const double k = knots[i];
    knots[i] = sum - knots[j];
    knots[j] = sum - k;
  }
  if (m % 2 == 0) knots[m / 2] = sum - knots[m / 2];
  for (uint32_t i = 0, j = n; i < j; ++i, --j) {
    const GwPoint p = points[i];
    points[i] = points[j];
    points[j] = p;
  }
  m_uiClosureFlags = 0;
  DataChanged();
  Notify(kGxEventChanged, nullptr, nullptr);
  if (reversed != nullptr) *reversed = {sum - interval.m_dMax, sum - interval.m_dMin};
  return kGxSuccess;
}

GxStatus GxBSplineCurve::Trim(const GxExtent1d& interval) {
  if (EnsureBuilt() != kGxSuccess || m_pCurve == nullptr) return kGxBadArgument;
  GxExtent1d natural;
  GetNaturalInterval(&natural);
  const double a = natural.m_dMin, b = natural.m_dMax;
  double t0 = interval.m_dMin, t1 = interval.m_dMax;
  if (!std::isfinite(t0) || !std::isfinite(t1) || !(a < b)) return kGxBadArgument;
  // Ends outside the curve only by rounding are taken to its ends; a closed
  // curve asked for more goes across its seam.
  const double e0 = (std::fabs(t0) + 1.0) * 1e-10, e1 = (std::fabs(t1) + 1.0) * 1e-10;
  if ((t0 < a - e0 || t1 > b + e1) && IsSmoothlyClosed(natural)) return TrimAcrossSeam(t0, t1);

  const double tol = (std::fabs(a) + 1.0 + std::fabs(b)) * 1e-12;
  if (t0 <= a + tol && t1 >= b - tol) return kGxSuccess;
  if (t0 < a - e0 || t0 > b + e0 || t1 < a - e1 || t1 > b + e1) return kGxBadArgument;
  t0 = std::clamp(t0, a, b);
  t1 = std::clamp(t1, a, b);
  // An end within its tolerance of a knot is cut at the knot.
  const double asked0 = t0, asked1 = t1;
  const double* knots = m_pCurve->knots->knots;
  for (uint32_t i = 0; i <= m_pCurve->knots->m; ++i) {
    if (i > 0 && knots[i] == knots[i - 1]) continue;
    if (std::fabs(knots[i] - t0) < e0) t0 = knots[i];
    if (std::fabs(knots[i] - t1) < e1) t1 = knots[i];
  }
  if (std::fabs(t0 - t1) < e0 + e1) {
    t0 = asked0;
    t1 = asked1;
  }
  if (!(t1 - t0 >= 1e-12)) return kGxDegenerate;
  if (std::fabs(t0 - a) < e0 && std::fabs(t1 - b) < e1) return kGxSuccess;
  GwCurve* part = nullptr;
  if (GwExtractCurveSegmentCopy(m_pCurve, t0, t1, &part, GetContext(), nullptr) != 0 || part == nullptr) {
    return kGxBadArgument;
  }
  Notify(kGxEventAboutToChange, nullptr, nullptr);
  if (m_iBorrowed == 0) GxFree(m_pCurve);
  m_pCurve = part;
  m_iBorrowed = 0;
  m_uiClosureFlags = 0;
  DataChanged();
  Notify(kGxEventChanged, nullptr, nullptr);
  return kGxSuccess;
}

GxStatus GxBSplineCurve::TrimAcrossSeam(double t0, double t1) {
  GxExtent1d natural;
  GetNaturalInterval(&natural);
  const double a = natural.m_dMin, b = natural.m_dMax, period = b - a;
  const double e = (period + 1.0) * 1e-12;
  if (!(t1 - t0 <= period + e) || !(t1 > t0)) return kGxBadArgument;
  // A closed form (a line, an ellipse) cannot take the joined B-spline.
  if (IsAnalytic()) return kGxBadArgument;
  const GxExtent1d asked{t0, t1};
  // Both ends brought into [a, a + period); a whole period keeps its ends.
  double w0 = t0 - std::floor((t0 - a) / period) * period;
  double w1 = t1 - std::floor((t1 - a) / period) * period;
  if (std::fabs(w0 - a) < e || std::fabs(w0 - b) < e) w0 = a;
  if (std::fabs(w1 - a) < e || std::fabs(w1 - b) < e) w1 = std::fabs(t1 - t0 - period) < e ? b : a;
  GxStatus status;
  if (w1 > w0) {
    // The part lies on one turn: a plain trim there.
    if ((status = Trim(GxExtent1d{w0, w1})) != kGxSuccess) return status;
    return Reparametrize(asked);
  }
  if (w1 - a <= 1e-12) {
    // Only the tail [w0, b] is asked for.
    if ((status = Trim(GxExtent1d{w0, b})) != kGxSuccess) return status;
    return Reparametrize(asked);
  }
  // The tail [w0, b] goes before the head [a, w1], joined at the old seam;
  // both are cut from copies, so a failure leaves the curve as it was.
  GxCurve* copies[2] = {nullptr, nullptr};
  for (GxCurve*& copied : copies) {
    if ((status = Copy(GetContext(), &copied)) == kGxSuccess &&
        (copied == nullptr || !copied->IsKindOf(kGxClassBSplineCurve)))
      status = kGxOutOfMemory;
    if (status != kGxSuccess) break;
  }
  if (status == kGxSuccess) {
    auto* head = static_cast<GxBSplineCurve*>(copies[0]);
    auto* tail = static_cast<GxBSplineCurve*>(copies[1]);
    status = head->Trim(GxExtent1d{a, w1});
    if (status == kGxSuccess && b - w0 > 1e-12 && (status = tail->Trim(GxExtent1d{w0, b})) == kGxSuccess)
      status = head->JoinWith(0, *tail, 1);
    if (status == kGxSuccess) status = head->Reparametrize(asked);
    if (status == kGxSuccess) status = SetDefinition(GetDimension(), head->GetCurveData());
  }
  delete copies[0];
  delete copies[1];
  return status;
}

GxStatus GxBSplineCurve::SetInterval(const GxExtent1d& interval) {
  GxExtent1d natural;
  GetNaturalInterval(&natural);
  const double a = interval.m_dMin, b = interval.m_dMax;
  const double e = (std::fabs(a) + 1.0 + std::fabs(b)) * 1e-12;
  if (!(a + e >= natural.m_dMin && natural.m_dMax >= b - e)) return kGxBadArgument;
  return Trim(interval);
}

GxStatus GxBSplineCurve::ElevateDegree(uint32_t degree) {
  const GwCurve* data = GetCurveData();
  if (data == nullptr || GwIsCurveEmpty(data)) return kGxBadArgument;
  if (degree < data->p || degree > kGwMaxDegree) return kGxBadArgument;
  if (degree == data->p) return kGxSuccess;
  // A line or an ellipse keeps its closed form: its B-spline data cannot
  // change degree under it.
  if (IsAnalytic()) return kGxBadArgument;
  GwWorkMemory work;
  GwInitWorkMemory(&work);
  GwCurve raised;
  GwInitCurve(&raised);
  // The source is only read: the result goes to its own record.
  GxStatus status = kGxBadArgument;
  if (GwElevateCurveDegree(const_cast<GwCurve*>(data), static_cast<int32_t>(degree - data->p), &raised, &work,
                           &work) == 0 &&
      GwCheckCurve(&raised) == 0) {
    status = SetDefinition(GetDimension(), &raised);
  }
  GwFreeWorkMemory(&work);
  return status;
}

GxStatus GxBSplineCurve::SetEndControlPoint(const GxVector3d& point, bool atStart, const double* weight) {
  if (EnsureBuilt() != kGxSuccess || m_pCurve == nullptr || GwIsCurveEmpty(m_pCurve)) return kGxBadArgument;
  if (IsAnalytic()) return kGxBadArgument;
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return kGxBadArgument;
  if (weight != nullptr && !(std::isfinite(*weight) && *weight != 0.0)) return kGxBadArgument;
  const bool rational = GwIsCurveRational(m_pCurve);
  Notify(kGxEventAboutToChange, nullptr, nullptr);
  if (weight != nullptr && !rational) return kGxBadArgument;
  GwPoint& P = m_pCurve->points->points[atStart ? 0 : m_pCurve->points->n];
  const double w = weight != nullptr ? 1.0 : (rational && P.w != kGwNonRationalW ? P.w : 1.0);
  P.x = point.x * w;
  P.y = point.y * w;
  if (P.z != kGwPlanarZ) P.z = point.z * w;
  if (weight != nullptr) P.w = *weight;
  // The ends may have met or parted: the closure answer is asked again.
  m_uiClosureFlags = 0;
  DataChanged();
  Notify(kGxEventChanged, nullptr, nullptr);
  return kGxSuccess;
}

GxStatus GxBSplineCurve::ExtendToInterval(const GxExtent1d& interval, const uint8_t* periodicity) {
  if (periodicity != nullptr) {
    const GxStatus status = SetPeriodicity(*periodicity);
    if (status != kGxSuccess) return status;
  }
  if (GetPeriodicity() == 0) return kGxBadArgument;
  const double t0 = interval.m_dMin, t1 = interval.m_dMax;
  if (!std::isfinite(t0) || !std::isfinite(t1)) return kGxBadArgument;
  GxExtent1d natural;
  GetNaturalInterval(&natural);
  const double e = (std::fabs(t0) + 1.0 + std::fabs(t1)) * 1e-12;
  if (t0 + e >= natural.m_dMin && t1 - e <= natural.m_dMax) return kGxSuccess;
  // A periodic extension beyond the natural interval is not made here.
  Notify(kGxEventAboutToChange, nullptr, nullptr);
  return kGxBadArgument;
}

GxStatus GxBSplineCurve::RemoveKnots(double tolerance) {
  if (!std::isfinite(tolerance) || tolerance < 0.0) return kGxBadArgument;
  const GwCurve* data = GetCurveData();
  if (data == nullptr || GwIsCurveEmpty(data)) return kGxBadArgument;
  GwWorkMemory work;
  GwInitWorkMemory(&work);
  GwCurve thinned;
  GwInitCurve(&thinned);
  // The removals go to a copy: borrowed data is never changed, and the
  // result is put in place as a compact owned block.
  GxStatus status = kGxBadArgument;
  if (GwRemoveKnotsWithinTolerance(const_cast<GwCurve*>(data), tolerance, &thinned, &work) == 0 &&
      GwCheckCurve(&thinned) == 0) {
    if (thinned.knots->m == data->knots->m) {
      status = kGxSuccess;
    } else if (!IsAnalytic()) {
      // A line or an ellipse keeps its closed form and so its knots.
      status = SetDefinition(GetDimension(), &thinned);
    }
  }
  GwFreeWorkMemory(&work);
  return status;
}
