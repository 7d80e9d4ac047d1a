// The parameter-space image of a line or a circle on a surface of
// revolution, in closed form: a point of the surface has its analytic
// parameters from its meridian's angle and its foot on the profile, and the
// B-spline form's parameters from those through the polar tables, so the
// image is known point by point and, through the form's partials, with its
// derivative. Cubic Hermite spans follow it at the curve's own parameter,
// broken where the curve's or the form's knots put a corner in its speed.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxEllipse.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/surfaces/GxSurfOfRevolution.h"

namespace {

constexpr uint32_t kFirstSpans = 16;
constexpr uint32_t kMostSpans = 1024;
constexpr uint32_t kMostRounds = 24;
constexpr uint32_t kKnotSteps = 60;
constexpr uint32_t kNewtonSteps = 3;
constexpr double kTestFractions[3] = {0.25, 0.5, 0.75};
constexpr uint32_t kChordTests = 16;
constexpr double kTurn = 360.0;
// The most the angle may turn between neighbouring points of the image: a
// curve through the axis jumps by half a turn there.
constexpr double kLargestTurn = 45.0;

// A point of the image: the curve's parameter, the form's parameters (z
// unused) and the meridian's angle.
struct Sample {
  double t = 0.0;
  GxVector3d uv;
  double angle = 0.0;
};

// A span of the image: its end samples and the image's derivatives along
// the curve at both, each taken from inside the span.
struct Span {
  Sample a, b;
  GxVector3d da, db;
};

bool stIsLineOrCircle(const GxCurve& curve) {
  if (curve.IsKindOf(kGxClassLine)) return true;
  if (!curve.IsKindOf(kGxClassEllipse)) return false;
  const auto& ellipse = static_cast<const GxEllipse&>(curve);
  return ellipse.GetXRadius() == ellipse.GetYRadius();
}

// The cubic Hermite point of the span at the fraction f.
GxVector3d stHermite(const Span& span, double f) {
  const double h = span.b.t - span.a.t, f2 = f * f, f3 = f2 * f;
  return (2 * f3 - 3 * f2 + 1) * span.a.uv + ((f3 - 2 * f2 + f) * h) * span.da + (-2 * f3 + 3 * f2) * span.b.uv +
         ((f3 - f2) * h) * span.db;
}

}  // namespace

GxStatus GxSurfOfRevolution::CreateUVCurveOfLineOrCircle(GxContext* context, const GxCurve& curve,
                                                         const GxExtent1d& interval, double tolerance,
                                                         double* deviation, GxBSplineCurve** image) const {
  if (deviation == nullptr || image == nullptr) return kGxBadArgument;
  *image = nullptr;
  *deviation = 0.0;
  const double t0 = interval.m_dMin, t1 = interval.m_dMax;
  if (!stIsLineOrCircle(curve) || m_pProfile == nullptr || m_uiProfileInAxisPlane == 0 ||
      !m_oPolarConversion.IsValid() || !(tolerance > 0.0) || !std::isfinite(tolerance) || !std::isfinite(t0) ||
      !std::isfinite(t1) || !(t0 < t1))
    return kGxBadArgument;
  const double a0 = m_oDomain.UMin(), a1 = m_oDomain.UMax();
  const bool fullTurn = a1 - a0 >= kTurn - 1e-9;
  const double slack = (std::fabs(a0) + std::fabs(a1) + 1.0) * 1e-12;
  const GxExtent2d natural = GetNaturalUVDomain();

  // The image's point at t, its angle the copy nearest the neighbour's
  // (when there is one) over a full turn.
  const auto locate = [&](double t, const Sample* neighbour, Sample& sample) {
    GxVector3d c;
    if (curve.EvaluatePoint(t, &c) != kGxSuccess) return false;
    double angle = 0.0, profile = 0.0;
    uint32_t where = kGxLocationUnique;
    if (LocatePointParameter(natural, c, 1e-3 * tolerance, &angle, &profile, &where) != kGxSuccess ||
        where == kGxLocationOnAxis)
      return false;
    if (neighbour != nullptr && fullTurn) {
      double best = angle;
      for (const double shift : {-kTurn, kTurn})
        if (std::fabs(angle + shift - neighbour->angle) < std::fabs(best - neighbour->angle)) best = angle + shift;
      angle = best;
    }
    if (neighbour != nullptr && !(std::fabs(angle - neighbour->angle) <= kLargestTurn)) return false;
    if (!(angle >= a0 - slack && angle <= a1 + slack)) return false;
    angle = std::fmin(std::fmax(angle, a0), a1);
    double s = 0.0, r = 0.0;
    if (MapParametersFromAnalytic(angle, profile, &s, &r) != kGxSuccess) return false;
    // The polar tables answer to a few hundred-thousandths of a degree
    // next to an arc's ends: Newton steps on the form finish the point.
    GxVector3d p, su, sv;
    for (uint32_t step = 0;; ++step) {
      if (EvaluatePointAndTangents(s, r, 1, 1, &p, &su, &sv) != kGxSuccess) return false;
      const GxVector3d off = c - p;
      if (step == kNewtonSteps || off.Length() <= 1e-6 * tolerance) break;
      const double ds = Dot(su, off), dr = Dot(sv, off);
      const double e = Dot(su, su), f = Dot(su, sv), g = Dot(sv, sv), det = e * g - f * f;
      if (!(det > 1e-24 * e * g)) return false;
      s = std::clamp(s + (g * ds - f * dr) / det, natural.UMin(), natural.UMax());
      r = std::clamp(r + (e * dr - f * ds) / det, natural.VMin(), natural.VMax());
    }
    if (!((p - c).Length() <= tolerance)) return false;
    sample.t = t;
    sample.uv = GxVector3d{s, r, 0.0};
    sample.angle = angle;
    return true;
  };
  // The derivative of the image at the sample, the curve and the form
  // taken on the side of the span's inside (toward the other sample): the
  // tangent's components on the partials (normal equations of the 2 x 2
  // system).
  const auto derivative = [&](const Sample& at, const Sample& toward, GxVector3d* duv) {
    GxVector3d c[2], p, su, sv;
    if (curve.Evaluate(at.t, 1, toward.t > at.t, c) != kGxSuccess ||
        EvaluatePointAndTangents(at.uv.x, at.uv.y, toward.uv.x > at.uv.x ? 1 : 0, toward.uv.y > at.uv.y ? 1 : 0, &p,
                                 &su, &sv) != kGxSuccess)
      return false;
    const double a = Dot(su, su), b = Dot(su, sv), d = Dot(sv, sv), det = a * d - b * b;
    if (!(det > 1e-24 * a * d)) return false;
    const double du = Dot(su, c[1]), dv = Dot(sv, c[1]);
    *duv = GxVector3d{(d * du - b * dv) / det, (a * dv - b * du) / det, 0.0};
    return std::isfinite(duv->x) && std::isfinite(duv->y);
  };
  const auto offAt = [&](const GxVector3d& uv, double t, double* off) {
    GxVector3d p, c;
    if (EvaluatePoint(uv.x, uv.y, &p) != kGxSuccess || curve.EvaluatePoint(t, &c) != kGxSuccess) return false;
    *off = (p - c).Length();
    return std::isfinite(*off);
  };

  // Even breaks and the curve's knots, their angles run on from the middle
  // both ways.
  std::vector<double> breaks;
  for (uint32_t k = 0; k <= kFirstSpans; ++k) breaks.push_back(k == kFirstSpans ? t1 : t0 + (t1 - t0) * k / kFirstSpans);
  GxTA<double> curveKnots;
  if (curve.GetKnots(curveKnots, nullptr) == kGxSuccess)
    for (uint32_t k = 0; k < curveKnots.GetCount(); ++k)
      if (curveKnots[k] > t0 && curveKnots[k] < t1) breaks.push_back(curveKnots[k]);
  std::sort(breaks.begin(), breaks.end());
  const double gap = (t1 - t0) * 1e-9;
  std::vector<double> distinct;
  for (const double t : breaks)
    if (distinct.empty() || t > distinct.back() + gap) distinct.push_back(t);
  distinct.back() = t1;
  std::vector<Sample> samples(distinct.size());
  const size_t middle = distinct.size() / 2;
  if (!locate(distinct[middle], nullptr, samples[middle])) return kGxBadArgument;
  for (size_t k = middle + 1; k < distinct.size(); ++k)
    if (!locate(distinct[k], &samples[k - 1], samples[k])) return kGxBadArgument;
  for (size_t k = middle; k-- > 0;)
    if (!locate(distinct[k], &samples[k + 1], samples[k])) return kGxBadArgument;

  GxTA<GxVector3d> points;
  GxTA<unsigned long> multiplicities;
  GxTA<double> knots;
  // The evenly run chord (a generator's image, a circle's whose angle runs
  // as evenly as the form's).
  bool straight = true;
  double worst = 0.0;
  for (uint32_t k = 1; k < kChordTests && straight; ++k) {
    const double f = static_cast<double>(k) / kChordTests;
    double off = 0.0;
    if (!offAt((1.0 - f) * samples.front().uv + f * samples.back().uv, t0 + f * (t1 - t0), &off))
      return kGxBadArgument;
    straight = off <= tolerance;
    worst = std::fmax(worst, off);
  }
  if (straight) {
    points.Add(samples.front().uv);
    points.Add(samples.back().uv);
    multiplicities.Add(2);
    multiplicities.Add(2);
    knots.Add(t0);
    knots.Add(t1);
    *deviation = worst;
    return GxBSplineCurve::CreateWithMultiplicities(context, 2, 1, points, 0, multiplicities, knots, 0, nullptr,
                                                    nullptr, *image);
  }

  // Breaks where the image crosses a knot of the form (its speed has a
  // corner there), found by halving the curve's parameter: each knot within
  // a pair of samples searched between the two, the crossings of both
  // directions then taken in the curve's order.
  GxTA<double> formKnots[2];
  for (uint32_t direction = 0; direction < 2; ++direction)
    if (GetKnots(direction, formKnots[direction], nullptr) != kGxSuccess) return kGxBadArgument;
  std::vector<Sample> broken, crossings;
  broken.push_back(samples.front());
  for (size_t k = 0; k + 1 < samples.size(); ++k) {
    const Sample& a = samples[k];
    const Sample& b = samples[k + 1];
    crossings.clear();
    for (uint32_t direction = 0; direction < 2; ++direction) {
      const double ca = direction == 0 ? a.uv.x : a.uv.y, cb = direction == 0 ? b.uv.x : b.uv.y;
      const double lo = std::fmin(ca, cb), hi = std::fmax(ca, cb), margin = (hi - lo) * 1e-9;
      for (uint32_t j = 0; j < formKnots[direction].GetCount(); ++j) {
        const double knot = formKnots[direction][j];
        if (!(knot > lo + margin && knot < hi - margin)) continue;
        Sample below = a, above = b, at;
        for (uint32_t step = 0; step < kKnotSteps && above.t - below.t > gap; ++step) {
          if (!locate(0.5 * (below.t + above.t), &below, at)) return kGxBadArgument;
          const double c = direction == 0 ? at.uv.x : at.uv.y;
          ((c - knot) * (cb - ca) < 0.0 ? below : above) = at;
        }
        crossings.push_back(above);
      }
    }
    std::sort(crossings.begin(), crossings.end(), [](const Sample& l, const Sample& r) { return l.t < r.t; });
    for (const Sample& crossing : crossings)
      if (crossing.t > broken.back().t + gap && crossing.t < b.t - gap) broken.push_back(crossing);
    broken.push_back(b);
  }
  std::vector<Span> spans;
  for (size_t k = 0; k + 1 < broken.size(); ++k) {
    Span span{broken[k], broken[k + 1], {}, {}};
    if (!derivative(span.a, span.b, &span.da) || !derivative(span.b, span.a, &span.db)) return kGxBadArgument;
    spans.push_back(span);
  }

  // Spans halved until their test points come within the tolerance.
  for (uint32_t round = 0;; ++round) {
    if (round == kMostRounds || spans.size() > kMostSpans) return kGxBadArgument;
    std::vector<Span> next;
    next.reserve(2 * spans.size());
    bool split = false;
    worst = 0.0;
    for (const Span& span : spans) {
      double spanWorst = 0.0;
      for (const double f : kTestFractions) {
        double off = 0.0;
        if (!offAt(stHermite(span, f), span.a.t + f * (span.b.t - span.a.t), &off)) return kGxBadArgument;
        spanWorst = std::fmax(spanWorst, off);
      }
      worst = std::fmax(worst, spanWorst);
      if (spanWorst <= tolerance) {
        next.push_back(span);
        continue;
      }
      Sample half;
      if (!locate(0.5 * (span.a.t + span.b.t), &span.a, half) || !(span.a.t < half.t && half.t < span.b.t))
        return kGxBadArgument;
      Span first{span.a, half, span.da, {}}, second{half, span.b, {}, span.db};
      if (!derivative(half, span.a, &first.db) || !derivative(half, span.b, &second.da)) return kGxBadArgument;
      next.push_back(first);
      next.push_back(second);
      split = true;
    }
    spans.swap(next);
    if (!split) break;
  }

  // The spans as a cubic B-spline, its inner knots triple (the Bezier
  // points of each span; the spans meet with one tangent all the same).
  points.Add(spans.front().a.uv);
  knots.Add(spans.front().a.t);
  multiplicities.Add(4);
  for (size_t k = 0; k < spans.size(); ++k) {
    const Span& span = spans[k];
    const double third = (span.b.t - span.a.t) / 3.0;
    points.Add(span.a.uv + third * span.da);
    points.Add(span.b.uv - third * span.db);
    points.Add(span.b.uv);
    knots.Add(span.b.t);
    multiplicities.Add(k + 1 == spans.size() ? 4 : 3);
  }
  *deviation = worst;
  return GxBSplineCurve::CreateWithMultiplicities(context, 2, 3, points, 0, multiplicities, knots, 0, nullptr, nullptr,
                                                  *image);
}
