#include "qmkgeom/QmKGeomJoinCurvesOnSurface.h"

#include <cmath>
#include <utility>
#include <vector>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgVector3d.h"

namespace {

constexpr const char16_t* kSource = u"qmkgeom/QmKGeomJoinCurvesOnSurface";
constexpr uint32_t kFirstSegments = 8;
constexpr uint32_t kMostSegments = 1024;

uint32_t Fail(uint32_t status, int line) {
  QmKGeomTraceError(status, kSource, line, 0);
  return status;
}

// The point of the second curve that matches parameter t of the first: a
// start guess by the linear correspondence of both intervals (reversed
// when the senses differ), refined by projecting the first curve's point.
struct Matcher {
  const QmgCurve& first;
  const QmgCurve& second;
  QmgInterval a;
  QmgInterval b;
  bool sameSense;
  double tolerance;

  uint32_t Midpoint(double t, QmgVector3d& mid, QmgVector3d& derivative, double& gap) const {
    QmgVector3d pa[2];
    if (const uint32_t status = first.Evaluate(t, kQmgCurveEvaluationTolerance, 1, pa); status != 0) return status;
    const double f = a.Length() > 0.0 ? (t - a.m_dMin) / a.Length() : 0.0;
    const double guess = sameSense ? b.m_dMin + f * b.Length() : b.m_dMax - f * b.Length();
    bool converged = false;
    double s = guess;
    if (second.ProjectPointLocal(pa[0], guess, &b, &tolerance, &converged, &s) != 0 || !converged) s = guess;
    QmgVector3d pb[2];
    if (const uint32_t status = second.Evaluate(s, kQmgCurveEvaluationTolerance, 1, pb); status != 0) return status;
    mid = (pa[0] + pb[0]) * 0.5;
    // The joined curve takes the first curve's parameter; its tangent is
    // the first curve's (the second is reparameterised onto it).
    derivative = pa[1];
    gap = std::sqrt((pa[0] - pb[0]).SquaredLength());
    return 0;
  }
};

// The C1 cubic through the samples: one Bezier piece per segment from the
// points and derivatives (Hermite form), interior knots of multiplicity 3.
uint32_t BuildHermiteSpline(const std::vector<double>& t, const std::vector<QmgVector3d>& p,
                            const std::vector<QmgVector3d>& d, QmgCountedPtr<QmgBSplineCurve>* out) {
  const size_t n = t.size() - 1;
  std::vector<QmgVector3d> poles;
  poles.reserve(3 * n + 1);
  poles.push_back(p[0]);
  for (size_t i = 0; i < n; ++i) {
    const double h = t[i + 1] - t[i];
    poles.push_back(p[i] + d[i] * (h / 3.0));
    poles.push_back(p[i + 1] - d[i + 1] * (h / 3.0));
    poles.push_back(p[i + 1]);
  }
  std::vector<uint32_t> multiplicities(t.size(), 3);
  multiplicities.front() = multiplicities.back() = 4;
  return QmgBSplineCurve::Create(poles.data(), static_cast<uint32_t>(poles.size()), nullptr, t.data(),
                                 multiplicities.data(), static_cast<uint32_t>(t.size()), 3, 3, 0, out);
}

}  // namespace

uint32_t QmKGeomJoinCurvesOnSurface(const QmgCurve* first, const QmgCurve* second, bool sameSense, double tolerance,
                                    QmgCountedPtr<QmgCurve>* out) {
  if (out != nullptr) *out = QmgCountedPtr<QmgCurve>();
  if (first == nullptr || second == nullptr || out == nullptr || !(tolerance > 0.0)) return Fail(200, __LINE__);
  const Matcher match{*first, *second, first->GetInterval(), second->GetInterval(), sameSense, tolerance};
  if (match.a.IsEmpty() || match.b.IsEmpty() || !std::isfinite(match.a.Length()) ||
      !std::isfinite(match.b.Length()))
    return Fail(200, __LINE__);
  // Both curves must span the same stretch: their ends meet, in the order
  // the senses give.
  QmgVector3d a0, a1, b0, b1;
  if (const uint32_t status = first->GetEndPoints(&a0, &a1); status != 0) return Fail(status, __LINE__);
  if (const uint32_t status = second->GetEndPoints(&b0, &b1); status != 0) return Fail(status, __LINE__);
  if (!sameSense) std::swap(b0, b1);
  const double limit = tolerance * tolerance;
  if ((a0 - b0).SquaredLength() > limit || (a1 - b1).SquaredLength() > limit) return Fail(20, __LINE__);
  for (uint32_t segments = kFirstSegments; segments <= kMostSegments; segments *= 2) {
    std::vector<double> t(segments + 1);
    std::vector<QmgVector3d> p(segments + 1), d(segments + 1);
    for (uint32_t i = 0; i <= segments; ++i) {
      t[i] = i == segments ? match.a.m_dMax : match.a.m_dMin + match.a.Length() * i / segments;
      double gap = 0.0;
      if (const uint32_t status = match.Midpoint(t[i], p[i], d[i], gap); status != 0) return Fail(status, __LINE__);
      if (gap > tolerance) return Fail(20, __LINE__);
    }
    QmgCountedPtr<QmgBSplineCurve> spline;
    if (const uint32_t status = BuildHermiteSpline(t, p, d, &spline); status != 0) return Fail(status, __LINE__);
    // Accept when the spline meets the midpoints between the samples too.
    bool within = true;
    for (uint32_t i = 0; i < segments && within; ++i) {
      const double tm = 0.5 * (t[i] + t[i + 1]);
      QmgVector3d mid, derivative, onSpline;
      double gap = 0.0;
      if (const uint32_t status = match.Midpoint(tm, mid, derivative, gap); status != 0) return Fail(status, __LINE__);
      if (gap > tolerance) return Fail(20, __LINE__);
      if (const uint32_t status = spline->EvaluatePoint(tm, &onSpline); status != 0) return Fail(status, __LINE__);
      within = (onSpline - mid).SquaredLength() <= tolerance * tolerance;
    }
    if (within) {
      *out = QmgCountedPtr<QmgCurve>(spline.Get());
      return 0;
    }
  }
  return Fail(20, __LINE__);
}
