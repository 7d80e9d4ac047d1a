#include "QmgCurveFit.h"

#include <algorithm>
#include <cmath>

#include "QmgBSplineFit.h"
#include "qmkgeom/QmgBSplineBasis.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgCurve.h"

#define QMG_SOURCE_NAME "QmgCurveFit"
#include "QmgCurveUtil.h"

namespace {

using qmg_curve::Distance;

// Samples of each span in the least-squares system, and measuring points
// per span (between them, so the measure is not taken where the fit was
// pulled).
constexpr uint32_t kSamplesPerSpan = 8;
constexpr uint32_t kMeasuresPerSpan = 24;

uint32_t PointAt(const QmgCurve& curve, double t, QmgVector3d* p) {
  return curve.EvaluateDerivativesAt(t, 0, 0.0, false, p);
}

// The point of the B-spline of the degree on the knots and controls (three
// doubles each) at t, in the knot span [knots[i], knots[i + 1]] that holds
// it.
QmgVector3d SplinePointInSpan(uint32_t p, const double* knots, const double* controls, uint32_t i, double t) {
  double basis[kQmgBSplineMaxDegree + 1], left[kQmgBSplineMaxDegree + 1], right[kQmgBSplineMaxDegree + 1];
  basis[0] = 1.0;
  for (uint32_t j = 1; j <= p; ++j) {
    left[j] = t - knots[i + 1 - j];
    right[j] = knots[i + j] - t;
    double saved = 0.0;
    for (uint32_t r = 0; r < j; ++r) {
      const double temp = basis[r] / (right[r + 1] + left[j - r]);
      basis[r] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    basis[j] = saved;
  }
  double x = 0.0, y = 0.0, z = 0.0;
  const double* c = controls + 3 * (i - p);
  for (uint32_t r = 0; r <= p; ++r, c += 3) {
    x += basis[r] * c[0];
    y += basis[r] * c[1];
    z += basis[r] * c[2];
  }
  return QmgVector3d(x, y, z);
}

// The pieces a span missing the tolerance by its measured error is cut
// into: the error of a fit of degree p falls as the span's length to the
// power p + 1, so the pieces that bring it within the tolerance at once
// (at least two, at most a bound that keeps one round's growth modest).
uint8_t PiecesFor(double error, double tolerance, uint32_t p) {
  constexpr double kMostPieces = 8.0;
  const double pieces = std::ceil(std::pow(error / tolerance, 1.0 / (p + 1)));
  if (!(pieces > 2.0)) return 2;
  return static_cast<uint8_t>(std::min(pieces, kMostPieces));
}

}  // namespace

// The starting breaks: the curve's own breaks inside the interval (with
// the tangent turning by at most a quarter of a turn per span), the ends,
// and the corners where the first derivative jumps.
uint32_t QmgCurveFit::StartingBreaks(const QmgCurve& curve, const QmgInterval& iv, QmgArray<double>* breaks,
                        QmgArray<uint8_t>* corner) {
  breaks->m_uiCount = 0;
  corner->m_uiCount = 0;
  QmgArray<double> own;
  if (curve.GetBreakParameters(0.5, &own) != 0) own.m_uiCount = 0;
  const double a = iv.m_dMin, b = iv.m_dMax;
  const double gap = (b - a) * 1e-9;
  breaks->Append(a);
  for (uint32_t i = 0; i < own.Count(); ++i) {
    const double t = own[i];
    if (!(t > (*breaks)[breaks->Count() - 1] + gap) || !(t < b - gap)) continue;
    if (breaks->Count() >= QmgBSplineFit::kMaxSpans) break;
    breaks->Append(t);
  }
  breaks->Append(b);
  if (!corner->SetSize(breaks->Count())) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  for (uint32_t i = 1; i + 1 < breaks->Count(); ++i) {
    QmgVector3d below[2], above[2];
    if (curve.EvaluateDerivativesAt((*breaks)[i], 1, 0.0, false, below, false) != 0 ||
        curve.EvaluateDerivativesAt((*breaks)[i], 1, 0.0, false, above, true) != 0)
      continue;
    const double size = std::max(Distance(below[1], QmgVector3d()), Distance(above[1], QmgVector3d()));
    if (Distance(below[1], above[1]) > 1e-9 * std::max(size, 1e-300)) (*corner)[i] = 1;
  }
  return 0;
}

uint32_t QmgCurveFit::Fit(const QmgCurve& curve, const QmgInterval& iv, uint32_t degree, double tolerance,
                          QmgCountedPtr<QmgBSplineCurve>* out, double* error) {
  if (out == nullptr) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  *out = QmgCountedPtr<QmgBSplineCurve>();
  if (degree == 0 || degree > kQmgBSplineMaxDegree || !(tolerance > 0.0) || !std::isfinite(tolerance) ||
      !std::isfinite(iv.m_dMin) || !std::isfinite(iv.m_dMax) || !(iv.m_dMin < iv.m_dMax))
    return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  QmgArray<double> breaks, knots, params, values, controls, spanErrors;
  QmgArray<uint8_t> corner, marked;
  uint32_t status = StartingBreaks(curve, iv, &breaks, &corner);
  if (status != 0) return status;
  const uint32_t p = degree;
  // The source's points, span by span: its samples and then its measuring
  // points. A span left whole by a round keeps its parameters and so its
  // points: later rounds evaluate the source only on the spans they cut.
  const uint32_t perSpan = std::max(kSamplesPerSpan, p + 2);
  const uint32_t stride = perSpan + kMeasuresPerSpan + 1;
  QmgArray<QmgVector3d> cached, nextCached;
  QmgArray<uint8_t> known, nextKnown;
  QmgVector3d last;
  if (const uint32_t s = PointAt(curve, breaks[breaks.Count() - 1], &last); s != 0 || !qmg_curve::IsFinite(last))
    return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  if (!cached.SetSize((breaks.Count() - 1) * stride) || !known.SetSize(breaks.Count() - 1))
    return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  for (uint32_t s = 0; s + 1 < breaks.Count(); ++s) known[s] = 0;
  for (uint32_t round = 0; round < QmgBSplineFit::kMaxRounds; ++round) {
    // The samples and their least-squares fit.
    if (!QmgBSplineFit::ClampedKnots(breaks, &corner, p, &knots) ||
        !QmgBSplineFit::SpanSamples(breaks, perSpan, &params) || !values.SetSize(params.Count() * 3))
      return QMG_CURVE_FAIL(kQmgCurveBadArgument);
    const uint32_t spans = breaks.Count() - 1;
    // The source on the spans not yet known.
    for (uint32_t s = 0; s < spans; ++s) {
      if (known[s] != 0) continue;
      const double a = breaks[s], b = breaks[s + 1];
      QmgVector3d* block = cached.Data() + s * stride;
      for (uint32_t k = 0; k < perSpan; ++k)
        if (PointAt(curve, params[s * perSpan + k], block + k) != 0 || !qmg_curve::IsFinite(block[k]))
          return QMG_CURVE_FAIL(kQmgCurveBadArgument);
      for (uint32_t k = 0; k <= kMeasuresPerSpan; ++k) {
        const double t = a + (b - a) * (k + 0.5 * (k < kMeasuresPerSpan ? 1.0 : 0.0)) / kMeasuresPerSpan;
        if (PointAt(curve, t, block + perSpan + k) != 0) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
      }
      known[s] = 1;
    }
    QmgBox extent;
    for (uint32_t i = 0; i < params.Count(); ++i) {
      const QmgVector3d& q = i + 1 < params.Count() ? cached[(i / perSpan) * stride + i % perSpan] : last;
      values[3 * i] = q.m_dX;
      values[3 * i + 1] = q.m_dY;
      values[3 * i + 2] = q.m_dZ;
      extent.Extend(q);
    }
    if (round == 0 && QmgBSplineFit::IsPoint(extent)) return QMG_CURVE_FAIL(kQmgCurveBadArgument);  // the curve is a point
    if (!QmgBSplineFit::FitWithFixedEnds(p, knots, params, values.Data(), 3, &controls))
      return QMG_CURVE_FAIL(kQmgCurveNoSolution);
    const uint32_t n = knots.Count() - p - 1;
    QmgArray<QmgVector3d> points;
    if (!points.SetSize(n)) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
    for (uint32_t i = 0; i < n; ++i) points[i] = QmgVector3d(controls[3 * i], controls[3 * i + 1], controls[3 * i + 2]);

    // The measure, span by span: the distance to the source's point of
    // the same parameter. The source's nearest point to the fit's point is
    // never farther, so this bounds how far the fit strays from the
    // source. The fit is evaluated in the knot span the breaks' span
    // stands for (the last knot of its first break).
    if (!marked.SetSize(spans) || !spanErrors.SetSize(spans)) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
    double worst = 0.0;
    bool missed = false;
    uint32_t span = p;
    for (uint32_t s = 0; s < spans; ++s) {
      const double a = breaks[s], b = breaks[s + 1];
      while (span + 1 < n && !(knots[span + 1] > a)) ++span;
      double spanWorst = 0.0;
      for (uint32_t k = 0; k <= kMeasuresPerSpan; ++k) {
        const double t = a + (b - a) * (k + 0.5 * (k < kMeasuresPerSpan ? 1.0 : 0.0)) / kMeasuresPerSpan;
        const QmgVector3d& source = cached[s * stride + perSpan + k];
        const QmgVector3d fitted = SplinePointInSpan(p, knots.Data(), controls.Data(), span, t);
        const double d = Distance(source, fitted);
        if (!std::isfinite(d)) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
        spanWorst = std::max(spanWorst, d);
      }
      spanErrors[s] = spanWorst;
      marked[s] = spanWorst > tolerance ? PiecesFor(spanWorst, tolerance, p) : 0;
      missed = missed || marked[s] != 0;
      worst = std::max(worst, spanWorst);
    }
    // Spans cut into unequal numbers of pieces leave steps in the span
    // length, and the fit misses by most at a step: a run of spans near
    // the tolerance beside a split span would shed one span a round. The
    // spans of such a run beyond four fifths of the tolerance are halved
    // with it.
    for (int pass = 0; pass < 2 && missed; ++pass)
      for (uint32_t k = 0; k < spans; ++k) {
        const uint32_t s = pass == 0 ? k : spans - 1 - k;
        const uint32_t beside = pass == 0 ? s - 1 : s + 1;
        if (marked[s] == 0 && beside < spans && marked[beside] != 0 && spanErrors[s] > 0.8 * tolerance) marked[s] = 2;
      }
    if (!missed) {
      QmgCountedPtr<QmgBSplineCurve> fit;
      status = QmgBSplineCurve::CreateWithFullKnots(points.Data(), n, nullptr, knots.Data(), knots.Count(), p,
                                                    curve.GetDimension(), &fit);
      if (status != 0 || !fit) return QMG_CURVE_FAIL(kQmgCurveNoSolution);
      *out = fit;
      if (error != nullptr) *error = worst;
      return 0;
    }
    QmgArray<double> next;
    if (!QmgBSplineFit::SplitSpans(breaks, marked, &next, &corner)) {
      // Past the largest count of spans with the estimated pieces: halving
      // may still fit.
      for (uint32_t s = 0; s < spans; ++s) marked[s] = marked[s] != 0 ? 1 : 0;
      if (!QmgBSplineFit::SplitSpans(breaks, marked, &next, &corner)) return QMG_CURVE_FAIL(kQmgCurveNoSolution);
    }
    // The points of the spans kept whole move to their new places.
    if (!nextCached.SetSize((next.Count() - 1) * stride) || !nextKnown.SetSize(next.Count() - 1))
      return QMG_CURVE_FAIL(kQmgCurveBadArgument);
    for (uint32_t s = 0, to = 0; s < spans; ++s) {
      const uint32_t pieces = marked[s] == 0 ? 1 : std::max<uint32_t>(2, marked[s]);
      for (uint32_t k = 0; k < pieces; ++k) nextKnown[to + k] = 0;
      if (pieces == 1) {
        std::copy(cached.Data() + s * stride, cached.Data() + (s + 1) * stride, nextCached.Data() + to * stride);
        nextKnown[to] = 1;
      }
      to += pieces;
    }
    std::swap(cached, nextCached);
    std::swap(known, nextKnown);
    breaks = next;
  }
  return QMG_CURVE_FAIL(kQmgCurveNoSolution);
}
