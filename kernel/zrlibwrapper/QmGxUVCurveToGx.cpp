#include "zrlibwrapper/QmGxUVCurveToGx.h"

#include <cmath>
#include <vector>

#include "geomlib/adapters/GxQmgCurveConversion.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "qmkgeom/QmgApproximation.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgTypeIds.h"

namespace {

// The parameter-space tolerance of a uv curve that has to be made a
// B-spline curve.
constexpr double kUVApproximationTolerance = 1e-10;

// The polynomial form of a curve whose exact B-spline form is rational:
// spans of degree 7 that take the curve's point and first three
// derivatives at both ends (Hermite), so that they run at the curve's own
// parameter. The spans are halved until the points between their ends lie
// within the tolerance of the curve at the same parameter.
constexpr uint32_t kHermiteDegree = 7;
constexpr uint32_t kFirstSpans = 4;
constexpr uint32_t kMostSpans = 256;
constexpr int kMeasuresPerSpan = 8;

double stDistance(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }

// The curve's point and derivatives up to the third at t, the derivatives
// scaled to a span of length h.
bool stScaledDerivatives(const QmgCurve& curve, double t, double h, bool fromAbove, QmgVector3d (&d)[4]) {
  if (curve.EvaluateDerivativesAt(t, 3, 0.0, false, d, fromAbove) != 0) return false;
  d[1] = d[1] * h;
  d[2] = d[2] * (h * h);
  d[3] = d[3] * (h * h * h);
  for (const QmgVector3d& v : d)
    if (!std::isfinite(v.m_dX) || !std::isfinite(v.m_dY) || !std::isfinite(v.m_dZ)) return false;
  return true;
}

// The eight Bezier points of the span [a, b] from the ends' derivatives:
// a Bezier curve of degree 7 has B'(0) = 7 (P1 - P0), B''(0) = 42 (P2 -
// 2 P1 + P0), B'''(0) = 210 (P3 - 3 P2 + 3 P1 - P0), and the mirror at 1.
bool stHermiteSpan(const QmgCurve& curve, double a, double b, QmgVector3d (&p)[8]) {
  QmgVector3d s[4], e[4];
  const double h = b - a;
  if (!stScaledDerivatives(curve, a, h, true, s) || !stScaledDerivatives(curve, b, h, false, e)) return false;
  p[0] = s[0];
  p[1] = p[0] + s[1] * (1.0 / 7.0);
  p[2] = s[2] * (1.0 / 42.0) + p[1] * 2.0 - p[0];
  p[3] = s[3] * (1.0 / 210.0) + (p[2] - p[1]) * 3.0 + p[0];
  p[7] = e[0];
  p[6] = p[7] - e[1] * (1.0 / 7.0);
  p[5] = e[2] * (1.0 / 42.0) + p[6] * 2.0 - p[7];
  p[4] = p[7] + (p[5] - p[6]) * 3.0 - e[3] * (1.0 / 210.0);
  return true;
}

QmgVector3d stBezierPoint(const QmgVector3d (&p)[8], double s) {
  QmgVector3d q[8];
  for (int i = 0; i < 8; ++i) q[i] = p[i];
  for (int r = 7; r > 0; --r)
    for (int i = 0; i < r; ++i) q[i] = q[i] * (1.0 - s) + q[i + 1] * s;
  return q[0];
}

// The polynomial form over the curve's interval, or null when the spans
// reach no fit within kMostSpans.
QmgCountedPtr<QmgBSplineCurve> stParameterFollowingForm(const QmgCurve& curve) {
  const QmgInterval iv = curve.GetInterval();
  if (!(iv.m_dMin < iv.m_dMax) || !std::isfinite(iv.m_dMin) || !std::isfinite(iv.m_dMax)) return {};
  for (uint32_t spans = kFirstSpans; spans <= kMostSpans; spans *= 2) {
    std::vector<QmgVector3d> points;
    points.reserve(kHermiteDegree * spans + 1);
    bool within = true;
    for (uint32_t k = 0; k < spans && within; ++k) {
      const double a = iv.m_dMin + (iv.m_dMax - iv.m_dMin) * k / spans;
      const double b = k + 1 == spans ? iv.m_dMax : iv.m_dMin + (iv.m_dMax - iv.m_dMin) * (k + 1) / spans;
      QmgVector3d p[8];
      if (!stHermiteSpan(curve, a, b, p)) return {};
      for (int j = 1; j < kMeasuresPerSpan && within; ++j) {
        const double s = (j - 0.5 * (j % 2)) / kMeasuresPerSpan;
        QmgVector3d exact;
        if (curve.EvaluatePoint(a + (b - a) * s, &exact) != 0) return {};
        within = stDistance(exact, stBezierPoint(p, s)) <= kUVApproximationTolerance;
      }
      for (uint32_t i = k == 0 ? 0 : 1; i < 8; ++i) points.push_back(p[i]);
    }
    if (!within) continue;
    std::vector<double> knots(spans + 1);
    std::vector<uint32_t> multiplicities(spans + 1, kHermiteDegree);
    for (uint32_t k = 0; k <= spans; ++k) knots[k] = iv.m_dMin + (iv.m_dMax - iv.m_dMin) * k / spans;
    knots[spans] = iv.m_dMax;
    multiplicities.front() = multiplicities.back() = kHermiteDegree + 1;
    QmgCountedPtr<QmgBSplineCurve> made;
    if (QmgBSplineCurve::Create(points.data(), static_cast<uint32_t>(points.size()), nullptr, knots.data(),
                                multiplicities.data(), spans + 1, kHermiteDegree, curve.GetDimension(), 0,
                                &made) != 0)
      return {};
    return made;
  }
  return {};
}

}  // namespace

uint32_t ConvertUVCurveToGx(QmgCurve* uvCurve, GxCurve** out) {
  *out = nullptr;
  const QmgCountedPtr<QmgCurve> held(uvCurve);
  if (held->IsKindOf(kQmgTypeBSplineCurve)) return ConvertKernelCurveToGx(held, true, out);
  // An edge-use evaluates its parameter curve and its edge's curve at the
  // same parameter. The exact rational form of an arc runs at another
  // parameter than the arc's angle (they agree only at its knots), so such
  // a curve takes the polynomial form that follows its own parameter.
  QmgCountedPtr<QmgBSplineCurve> exact;
  if (held->HasExactBSplineForm() && held->ConvertToBSpline(nullptr, nullptr, &exact) == 0 && exact &&
      exact->IsRational()) {
    if (const QmgCountedPtr<QmgBSplineCurve> polynomial = stParameterFollowingForm(*held); polynomial) {
      GxBSplineCurve* made = nullptr;
      const uint32_t status = ConvertKernelBSplineCurve(polynomial.Get(), &made);
      *out = made;
      return status;
    }
  }
  QmgApproximation settings;
  settings.m_dTolerance = kUVApproximationTolerance;
  settings.m_bNoRational = 1;
  GxBSplineCurve* made = nullptr;
  const uint32_t status = ConvertKernelCurveToGxBSpline(held, nullptr, settings, nullptr, &made);
  *out = made;
  return status;
}

GxExtent1d GetGxNaturalInterval(const GxCurve& curve) {
  GxExtent1d interval;
  curve.GetNaturalInterval(&interval);
  return interval;
}

GxStatus ReverseGxCurve(GxCurve* curve) {
  GxExtent1d reversed;
  return curve->Reverse(GetGxNaturalInterval(*curve), &reversed);
}
