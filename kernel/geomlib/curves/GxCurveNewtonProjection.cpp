// The Newton projection of a point onto a curve near a start parameter:
// Newton steps on f(t) = (P - C(t)).C'(t), a first-order step where the
// second-order one would not descend or would jump further than the
// interval is long, bisection of the sign of f when the iterates oscillate
// or crawl towards an end, the ends held (or the period wrapped across a
// smoothly closed curve's seam) unless the curve may be followed beyond
// them. At most 50 evaluations of the iteration; the bisection is bounded
// by the thread's time budget too.
#include <cfloat>
#include <cmath>

#include "geomlib/base/GxTimeBudget.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"

namespace {

constexpr uint32_t kEvaluations = 50;
constexpr double kTiny = 1e-24;
// The relative parameter resolution of a bisection bracket.
constexpr double kResolution = 1e-14;
// The least turn of the unit tangent across such a bracket that is read
// as a corner; a smooth curve turns by its curvature times the chord.
constexpr double kCornerTurn = 1e-6;

bool Finite(const GxVector3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

struct Projection {
  const GxCurve& curve;
  GxVector3d P;
  double tol;
  bool extend;
  double a, b;
  // Across the seam of a smoothly closed curve.
  bool wraps;

  // Into the period [a, b) of a closed curve.
  double IntoPeriod(double t) const {
    if (!wraps || (t >= a && t <= b)) return t;
    return t - std::floor((t - a) / (b - a)) * (b - a);
  }

  // Point and derivatives to the order at t from the right, on the
  // continuation beyond the interval when extending; a kind that has no
  // continued evaluation is evaluated plainly when it need not extend.
  GxStatus Evaluate(double t, uint32_t order, GxVector3d* out) const {
    t = IntoPeriod(t);
    GxStatus status = curve.EvaluateExtended(t, order, true, tol * 0.5, extend, out, false);
    if (status == kGxNotAvailable && !extend) status = curve.Evaluate(t, order, true, out);
    if (status != kGxSuccess) return status;
    for (uint32_t k = 0; k <= order; ++k)
      if (!Finite(out[k])) return kGxBadArgument;
    return kGxSuccess;
  }

  // |d.T| with d = P - C and T the unit tangent (the tangent as it is
  // when it is shorter than 1e-12).
  double Offset(const GxVector3d e[2]) const {
    const GxVector3d d = P - e[0];
    const double l2 = e[1].SquaredLength();
    const double g = Dot(d, e[1]);
    return std::fabs(l2 < kTiny ? g : g / std::sqrt(l2));
  }

  // Whether the unit tangents at the ends of a bracket that has shrunk to
  // the parameter resolution, or to a chord below the tolerance, part:
  // the step changes its sign across a corner of the curve, not across a
  // foot, and no offset test is ever met. *corner is then the nearer end,
  // a local minimum of the distance (to within the chord).
  bool AtCorner(double lo, double hi, double* corner) const {
    GxVector3d l[2], h[2];
    if (Evaluate(lo, 1, l) != kGxSuccess || Evaluate(hi, 1, h) != kGxSuccess) return false;
    const double ll = l[1].Length(), hl = h[1].Length();
    if (!(ll > 0.0) || !(hl > 0.0)) return false;
    const bool resolved = std::fabs(hi - lo) <= (std::fabs(lo) + 1.0) * kResolution;
    if (!resolved && !((h[0] - l[0]).Length() <= tol)) return false;
    if (((1.0 / ll) * l[1] - (1.0 / hl) * h[1]).Length() < kCornerTurn) return false;
    *corner = (P - l[0]).SquaredLength() <= (P - h[0]).SquaredLength() ? lo : hi;
    return true;
  }
};

}  // namespace

GxStatus GxCurve::ProjectPointNewton(const GxCurve& curve, const GxVector3d& point, double t0, double tolerance,
                                     uint32_t* found, double* tOut, bool extend, bool wrap,
                                     const GxExtent1d* interval) {
  if (found == nullptr || tOut == nullptr) return kGxBadArgument;
  *found = 0;
  if (!Finite(point) || !std::isfinite(t0) || !(tolerance > 0.0) || !std::isfinite(tolerance)) return kGxBadArgument;
  GxExtent1d range;
  curve.GetNaturalInterval(&range);
  if (interval != nullptr && interval->m_dMin <= interval->m_dMax) range = *interval;
  const double a = range.m_dMin, b = range.m_dMax;
  if (!std::isfinite(a) || !std::isfinite(b) || !(a <= b)) return kGxBadArgument;
  const double period = b - a;
  const bool wraps = wrap && period > 0.0 && curve.IsSmoothlyClosed(range);
  const bool exactBSpline = extend && curve.GetTypeId() == kGxClassBSplineCurve;
  const Projection run{curve, point, tolerance, extend, a, b, wraps};

  // Into one period of a closed curve, else onto the interval unless the
  // curve may be followed beyond it.
  double t = run.IntoPeriod(t0);
  if (!wraps && !extend) t = t < a ? a : t > b ? b : t;

  double prev = DBL_MAX;
  bool tolerated = false;
  uint32_t n = 0;
  GxStatus status;
  while (n < kEvaluations) {
    ++n;
    GxVector3d e[3];
    if (run.Evaluate(t, 2, e) != kGxSuccess) {
      if ((status = run.Evaluate(t, 1, e)) != kGxSuccess) return status;
      e[2] = GxVector3d{};
    }
    if (run.Offset(e) < tolerance) {
      *tOut = t;
      *found = 1;
      return kGxSuccess;
    }
    const GxVector3d d = point - e[0];
    const double l2 = e[1].SquaredLength();
    if (exactBSpline) {
      // Past an end the continuation is the tangent line: no curvature.
      if (l2 == 0.0) return kGxBadArgument;
      const double target = t + Dot(e[1], d) / l2;
      if (target <= a || target >= b) e[2] = GxVector3d{};
    }
    const double g = Dot(e[1], d);
    const double q = l2 - Dot(e[2], d);
    if (q == 0.0) return kGxBadArgument;
    double D = l2 * q < 0.0 || std::fabs(g / q) > period ? g / l2 : g / q;
    if (!std::isfinite(D) || prev == 0.0) return kGxBadArgument;

    // Crawling towards an end, or jumping to and fro across the root.
    int mode = 0;
    if (prev != DBL_MAX && std::fabs(D / prev) > 0.7 && t != a && t != b) mode = 2;
    if (1.5 * std::fabs(D) > std::fabs(prev) && D * prev < 0.0) mode = 1;
    if (mode == 0) {
      tolerated = false;
    } else if (!tolerated) {
      tolerated = true;
    } else {
      tolerated = false;
      // Bisection of the sign of the first-order step between lo and hi.
      double lo = 0.0, hi = t, sigma = 0.0;
      bool bracketed = true;
      if (mode == 1) {
        lo = t - prev;
        sigma = prev;
      } else {
        const double end = D > 0.0 ? b : a;
        GxVector3d f[2];
        if ((status = run.Evaluate(end, 1, f)) != kGxSuccess) return status;
        const double fl2 = f[1].SquaredLength();
        if (fl2 == 0.0) return kGxBadArgument;
        lo = t;
        sigma = D;
        hi = end;
        // The step keeps its sign up to the end: no foot between, so
        // bisecting would only spend the evaluations. A held iterate goes
        // to the end; one that may pass it steps on.
        if (D * Dot(f[1], point - f[0]) / fl2 > 0.0) {
          bracketed = false;
          if (!extend && !wraps) {
            prev = end - t;
            t = end;
            continue;
          }
        }
      }
      bool bisected = false;
      double m = t, s = D;
      if (bracketed) prev = tolerance * 0.5;
      while (bracketed && n < kEvaluations) {
        ++n;
        if (GxIsTimeLimitExceeded()) return kGxBadArgument;
        m = (lo + hi) * 0.5;
        GxVector3d f[2];
        if ((status = run.Evaluate(m, 1, f)) != kGxSuccess) return status;
        if (run.Offset(f) < tolerance) {
          *tOut = run.IntoPeriod(m);
          *found = 1;
          return kGxSuccess;
        }
        const double fl2 = f[1].SquaredLength();
        if (fl2 == 0.0) return kGxBadArgument;
        s = Dot(f[1], point - f[0]) / fl2;
        if (sigma * s < 0.0) {
          hi = m;
        } else {
          lo = m;
          sigma = s;
        }
        bisected = true;
        const double width = std::fabs(hi - lo);
        if (width <= (std::fabs(m) + 1.0) * kResolution || width * std::sqrt(fl2) <= tolerance) {
          double corner = m;
          if (run.AtCorner(lo, hi, &corner)) {
            *tOut = run.IntoPeriod(corner);
            *found = 1;
            return kGxSuccess;
          }
        }
      }
      // The evaluations are spent: on from the last midpoint.
      if (bisected) {
        t = m;
        D = s;
        if (!std::isfinite(D)) return kGxBadArgument;
      }
    }

    prev = D;
    // Past an end: across the seam, onto the end (the answer once the
    // step leads out of it again), or on along the continuation.
    if (t + D > b || t + D < a) {
      if (wraps) {
        t = run.IntoPeriod(t + D);
        continue;
      }
      if (!extend) {
        const double end = t + D > b ? b : a;
        if (t == end) {
          *tOut = end;
          *found = 1;
          return kGxSuccess;
        }
        prev = end - t;
        t = end;
        continue;
      }
    }
    t += D;
    if (!std::isfinite(t)) return kGxBadArgument;
  }
  *tOut = run.IntoPeriod(t);
  return kGxBadArgument;
}
