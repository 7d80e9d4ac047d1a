// The approximation of any curve by a cubic B-spline: Hermite segments
// between sampled points and tangents, each split in two until three test
// points follow the curve within the tolerance, joined end to end as
// Bezier spans. A stack of pending ends replaces recursion; a span shorter
// than a thousandth of the natural interval is taken untested, so the
// splitting always ends.
#include <cmath>
#include <initializer_list>

#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxHermiteCurve.h"

namespace {

// The derivative is per unit of the curve's own parameter, so whoever builds a cubic over a span
// must scale it by the span's length.
struct Sample {
  double t;
  GxVector3d p;
  GxVector3d d;
};

// Compared with squared lengths, so a derivative shorter than about 3e-10 counts as vanishing.
constexpr double kStill = 1e-19;

// The point and derivative at t; a vanishing derivative is replaced by the
// first usable one nudged into the span (toward the other end).
GxStatus Start(const GxCurve& curve, double t, double other, bool side, Sample* sample) {
  // Only the derivative is ever borrowed from inside the span; t and the point stay those of the
  // end itself, so neighbouring segments still meet. The nudge doubles from 0.0001 of the span up
  // to 0.4096, and if all 13 tries vanish the last derivative is kept.
  GxVector3d e[2];
  GxStatus status = curve.Evaluate(t, 1, side, e);
  if (status != kGxSuccess) return status;
  sample->t = t;
  sample->p = e[0];
  sample->d = e[1];
  for (double f = 1e-4; sample->d.SquaredLength() < kStill && f <= 0.5; f *= 2.0) {
    if ((status = curve.Evaluate(t + (other - t) * f, 1, true, e)) != kGxSuccess) return status;
    sample->d = e[1];
  }
  return kGxSuccess;
}

double Cosine(const GxVector3d& a, const GxVector3d& b) {
  double angle = 0.0;
  // A chord or tangent without a usable angle counts as aligned.
  if (a.AngleBetween(b, &angle) != kGxSuccess) return 1.0;
  return std::cos(angle);
}

// End speeds too different to trust become the chord's speed along each
// tangent (kept as they are where a tangent is square to the chord).
void RepairTangents(const Sample& a, const Sample& b, double speed, GxVector3d* d0, GxVector3d* d1) {
  // This is a ratio of squares, so the limits mean speeds more than ten times apart. Two zero
  // tangents give NaN, which fails both comparisons and leaves them unchanged.
  const double r = a.d.SquaredLength() / b.d.SquaredLength();
  if (!(r < 0.01 || r > 100.0)) return;
  const GxVector3d chord = b.p - a.p;
  for (int k = 0; k < 2; ++k) {
    GxVector3d& d = k == 0 ? *d0 : *d1;
    const double c = Cosine(chord, d);
    GxVector3d unit = d;
    if (std::fabs(c) < 1e-12 || unit.Normalize() != kGxSuccess) continue;
    // Dividing by the cosine makes the tangent's projection on the chord equal to speed: with
    // speed 2 and a tangent at 60 degrees, the length becomes 4 and its share along the chord 2.
    d = (speed / c) * unit;
  }
}

// A result of kGxSuccess with accept false asks the caller to split. d2 receives the largest
// squared gap measured so far and stays 0 for a span accepted untested.
GxStatus TestSegment(const GxCurve& curve, const Sample& a, const Sample& b, double tol2, const GxExtent1d& natural,
                     bool* accept, double* d2) {
  *accept = false;
  *d2 = 0.0;
  const double h = b.t - a.t;
  if (h < (std::fabs(b.t) + 1.0) * 1e-12) {
    *accept = true;
    return kGxSuccess;
  }
  // On a natural interval from 0 to 1, ten halvings give 1/1024, which is below 0.001 and is taken
  // here.
  if (h < (natural.m_dMax - natural.m_dMin) / 1000.0 && natural.m_dMin != -12345.0 && natural.m_dMax != 12345.0) {
    *accept = true;
    return kGxSuccess;
  }
  GxVector3d t0 = a.d, t1 = b.d;
  RepairTangents(a, b, (b.p - a.p).Length() / h, &t0, &t1);
  // The cubic runs over 0 to 1 while the curve runs over h, so the end derivatives are multiplied
  // by h.
  const GxHermiteCurve hermite(a.p, h * t0, b.p, h * t1, 3);
  for (int k = 0; k < 3; ++k) {
    GxStatus status = kGxSuccess;
    GxVector3d q, c;
    double s = 0.0;
    // The test points are at 0.25, 0.5 and 0.75 of the span. Where the curve can't be evaluated, a
    // point slightly before and then slightly after is tried, such as 0.225 and 0.275 for the
    // first.
    for (double shift : {1.0, 0.9, 1.1}) {
      s = (k + shift) * 0.25;
      status = curve.EvaluatePoint(a.t + s * h, &c);
      if (status == kGxSuccess) break;
    }
    if (status != kGxSuccess) return status;
    hermite.EvaluatePoint(s, &q);
    const double e2 = (q - c).SquaredLength();
    if (e2 > tol2) return kGxSuccess;
    if (e2 > *d2) *d2 = e2;
  }
  *accept = true;
  return kGxSuccess;
}

// Segments must arrive from left to right. The first stores its start as well; each later one
// shares the stored end and adds three control points and one break, so n segments give 3n + 1
// points and n + 1 breaks.
GxStatus AppendSegment(const Sample& a, const Sample& b, GxTA<GxVector3d>& points, GxTA<double>& breaks) {
  const double h = b.t - a.t;
  GxVector3d d0 = h * a.d, d1 = h * b.d;
  // The derivatives are already scaled by h here, so the matching speed is the full chord length,
  // giving the same cubic that TestSegment measured.
  RepairTangents(a, b, (b.p - a.p).Length(), &d0, &d1);
  if (breaks.GetCount() == 0) {
    breaks.Add(a.t);
    points.Add(a.p);
  } else {
    const GxVector3d& last = points[points.GetCount() - 1];
    const double scale = std::fmax(std::fabs(a.p.x), std::fmax(std::fabs(a.p.y), std::fabs(a.p.z))) + 1.0;
    if (std::fabs(breaks[breaks.GetCount() - 1] - a.t) > (std::fabs(a.t) + 1.0) * 1e-10 ||
        (last - a.p).Length() > scale * 1e-10) {
      return kGxBadArgument;
    }
  }
  breaks.Add(b.t);
  points.Add(a.p + (1.0 / 3.0) * d0);
  points.Add(b.p - (1.0 / 3.0) * d1);
  points.Add(b.p);
  return kGxSuccess;
}

}  // namespace

GxStatus GxCurve::ApproximateByBSpline(GxContext* context, const void*, const GxTA<double>& breaks, double tolerance,
                                       double* deviation, GxBSplineCurve** curve) const {
  *curve = nullptr;
  if (breaks.GetCount() < 2 || !(tolerance > 0.0) || !std::isfinite(tolerance)) return kGxBadArgument;
  for (uint32_t i = 1; i < breaks.GetCount(); ++i) {
    // The negated comparison also turns away NaN, besides equal or falling breaks.
    if (!(breaks[i] > breaks[i - 1])) return kGxBadArgument;
  }
  const double first = breaks[0], last = breaks[breaks.GetCount() - 1];
  if (IsDegenerate()) {
    GxVector3d point;
    GxStatus status = EvaluatePoint(first, &point);
    if (status != kGxSuccess) return status;
    GxBSplineCurve* made = nullptr;
    if ((status = GxBSplineCurve::CreatePointCurve(context, GetDimension(), point, made)) != kGxSuccess) return status;
    *curve = made;
    return made->Reparametrize({first, last});
  }
  const double tol2 = tolerance * tolerance;
  double largest = 0.0;
  GxExtent1d natural;
  GetNaturalInterval(&natural);
  GxTA<Sample> stack;
  GxTA<GxVector3d> points;
  GxTA<double> knots;
  stack.SetCapacity(2048 / 7);
  points.SetCapacity(256);
  knots.SetCapacity(256);
  GxStatus status;
  for (uint32_t i = 1; i < breaks.GetCount(); ++i) {
    const double a = breaks[i - 1], b = breaks[i];
    Sample e0, e1;
    if ((status = Start(*this, a, b, true, &e0)) != kGxSuccess) return status;
    // The end is evaluated from the other side than the start, so a kink at a break gives each
    // span its own tangent.
    if ((status = Start(*this, b, a, false, &e1)) != kGxSuccess) return status;
    e0.t = a;
    e1.t = b;
    stack.Add(e1);
    // Each split halves a span; spans below a thousandth of the natural
    // interval are accepted, which bounds the pushes.
    while (stack.GetCount() > 0) {
      // The segment under test always runs from e0 to the top of the stack. For a span from 0 to
      // 1, a split puts 0.5 above 1; once 0 to 0.5 is accepted, 0.5 becomes e0 and 1 is the next
      // end. This keeps the output in order along the curve.
      const Sample top = stack[stack.GetCount() - 1];
      bool accept = false;
      double d2 = 0.0;
      if ((status = TestSegment(*this, e0, top, tol2, natural, &accept, &d2)) != kGxSuccess) return status;
      if (std::fabs(e0.t - top.t) < 1e-12 || accept) {
        if (d2 > largest) largest = d2;
        if ((status = AppendSegment(e0, top, points, knots)) != kGxSuccess) return status;
        e0 = top;
        stack.SetSize(stack.GetCount() - 1);
        continue;
      }
      // Limits the pending ends even where the thousandth rule doesn't apply.
      if (stack.GetCount() >= 64) return kGxBadArgument;
      Sample middle;
      const double m = 0.5 * (e0.t + top.t);
      GxVector3d e[2];
      if ((status = Evaluate(m, 1, true, e)) != kGxSuccess) return status;
      // Both halves use this one sample, so they share the point and derivative at the split.
      middle = {m, e[0], e[1]};
      stack.Add(middle);
    }
  }
  GxTA<unsigned long> multiplicities;
  for (uint32_t i = 0; i < knots.GetCount(); ++i) {
    // A cubic needs as many knots as points plus four. Two segments have 7 points and
    // multiplicities 4, 3, 4, which add up to 11; the inner 3 keeps each segment a separate Bezier
    // span.
    multiplicities.Add(i == 0 || i + 1 == knots.GetCount() ? 4 : 3);
  }
  GxBSplineCurve* made = nullptr;
  status = GxBSplineCurve::CreateWithMultiplicities(context, 3, 3, points, kGxCurveFormGeneral, multiplicities, knots,
                                                    1, nullptr, nullptr, made);
  if (status != kGxSuccess) return status;
  *curve = made;
  // The gaps were gathered as squares, and only at the test points of accepted segments.
  if (deviation != nullptr) *deviation = std::sqrt(std::fmax(largest, 0.0));
  return kGxSuccess;
}

// A non-rational B-spline is copied exactly and ignores the tolerance. A rational one is fitted
// knot span by knot span, so no cubic crosses a knot; other curves start as one span over their
// natural interval.
GxStatus GxCurve::CreateNonRationalBSpline(GxContext* context, double tolerance, GxBSplineCurve** curve) const {
  *curve = nullptr;
  GxTA<double> breaks;
  if (IsKindOf(kGxClassBSplineCurve)) {
    if (!IsRational()) {
      *curve = new (context) GxBSplineCurve(static_cast<const GxBSplineCurve&>(*this));
      return *curve != nullptr ? kGxSuccess : kGxOutOfMemory;
    }
    const GxStatus status = GetKnots(breaks, nullptr);
    if (status != kGxSuccess) return status;
  } else {
    GxExtent1d natural;
    GetNaturalInterval(&natural);
    breaks.Add(natural.m_dMin);
    breaks.Add(natural.m_dMax);
  }
  double deviation = 0.0;
  const GxStatus status = ApproximateByBSpline(context, nullptr, breaks, tolerance, &deviation, curve);
  if (status != kGxSuccess) return status;
  return *curve != nullptr ? kGxSuccess : kGxOutOfMemory;
}
