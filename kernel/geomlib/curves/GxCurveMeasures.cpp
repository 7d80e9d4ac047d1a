// Measures of any curve through its evaluation: radius estimates and the
// one-sided maximum deviation of another curve from it.
#include <algorithm>
#include <cmath>

#include "geomlib/curves/GxBSplineCurve.h"

GxStatus GxCurve::EstimateRadiusOfCurvature(const double* t, const double* tolerance, bool allowOutside,
                                            double* value) const {
  GxVector3d d[3];
  const GxStatus status = EvaluateExtended(*t, 2, false, tolerance != nullptr ? *tolerance : 1e-8, allowOutside, d,
                                           false);
  if (status != kGxSuccess) return status;
  const double s = d[1].SquaredLength();
  const double k = d[2].Length();
  // A point that stands still (both derivatives zero) counts as straight.
  *value = s / 10000.0 > k || k == 0.0 ? 10000.0 : s / k;
  return kGxSuccess;
}

GxStatus GxCurve::EstimateRadiusOfCurvatureAt(double t, bool allowOutside, double* value) const {
  const double tolerance = 1e-8;
  return EstimateRadiusOfCurvature(&t, &tolerance, allowOutside, value);
}

GxStatus GxCurve::ComputeMaximumDeviation(const GxExtent1d& interval, const GxCurve& other, double c, double d,
                                          uint32_t samples, const double* tolerance, double* deviation) const {
  const GxExtent1d range = ResolveInterval(interval);
  if (range.IsEmpty() || !std::isfinite(c) || !std::isfinite(d)) return kGxBadArgument;
  uint32_t n = samples;
  if (n == 0) {
    n = 22;
    GxTA<double> knots;
    if (IsKindOf(kGxClassBSplineCurve) && GetKnots(knots, nullptr) == kGxSuccess) n += knots.GetCount();
    if (other.IsKindOf(kGxClassBSplineCurve) && other.GetKnots(knots, nullptr) == kGxSuccess) n += knots.GetCount();
    if (GetDegree() == 1 && GetKnotCount() == 4 && other.GetDegree() == 1 && other.GetKnotCount() == 4) n = 2;
  }
  n = std::clamp<uint32_t>(n, 2, 100000);
  const uint32_t passes = samples == 0 || (tolerance != nullptr && *tolerance > 0.0) ? 2 : 1;
  // The distance of the other curve's point at s to this curve.
  auto distanceAt = [&](double s, double* distance) {
    GxVector3d q;
    GxStatus status = other.EvaluatePoint(c + (d - c) * s, &q);
    if (status != kGxSuccess) return status;
    // The global nearest point: a local solve from the proportional
    // parameter could stop on a farther branch.
    GxSolutionArray nearest;
    status = SolvePointDistance(range, kGxProblemNearest, q, 1e-10, nullptr, nullptr, 0, nearest);
    if (status != kGxSuccess) return status;
    *distance = nearest.GetCount() > 0 ? nearest[0].a.value : 0.0;
    return kGxSuccess;
  };
  double worst = 0.0;
  double worstAt = 0.0;
  for (uint32_t k = 0; k < n; ++k) {
    for (uint32_t pass = 0; pass < passes; ++pass) {
      double s = static_cast<double>(k) / (n - 1);
      if (pass == 1) s += 1.0 / (50.0 * (n - 1));
      if (s > 1.0) continue;
      double distance = 0.0;
      const GxStatus status = distanceAt(s, &distance);
      if (status != kGxSuccess) return status;
      if (distance > worst) {
        worst = distance;
        worstAt = s;
      }
    }
    if (tolerance != nullptr && worst > *tolerance) {
      *deviation = worst;
      return kGxSuccess;
    }
  }
  if (samples == 0) {
    // The peak between the samples around the worst one, by golden
    // section (a bounded number of steps).
    double lo = std::max(0.0, worstAt - 1.0 / (n - 1)), hi = std::min(1.0, worstAt + 1.0 / (n - 1));
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo), f1 = 0.0, f2 = 0.0;
    GxStatus status;
    if ((status = distanceAt(x1, &f1)) != kGxSuccess) return status;
    if ((status = distanceAt(x2, &f2)) != kGxSuccess) return status;
    for (int step = 0; step < 40 && hi - lo > 1e-12; ++step) {
      if (f1 > f2) {
        hi = x2, x2 = x1, f2 = f1, x1 = hi - g * (hi - lo);
        if ((status = distanceAt(x1, &f1)) != kGxSuccess) return status;
      } else {
        lo = x1, x1 = x2, f1 = f2, x2 = lo + g * (hi - lo);
        if ((status = distanceAt(x2, &f2)) != kGxSuccess) return status;
      }
    }
    worst = std::max({worst, f1, f2});
  }
  *deviation = worst;
  return kGxSuccess;
}
