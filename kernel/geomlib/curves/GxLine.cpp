/*
 * Answers point, distance, length and intersection queries on a straight line from its origin,
 * direction, length and interval, without touching the B-spline data. The methods that change the
 * line drop any built data, because it holds end points computed from the old fields; some rebuild
 * it at once and others leave it dropped. Intersection is handed to the other curve's swapped
 * method, which solves the line-line case.
 */
#include "geomlib/curves/GxLine.h"

#include <algorithm>
#include <cmath>

#include "geomlib/base/GxAxis2Placement.h"
#include "geomlib/base/GxPlaneGeometry.h"
#include "geomlib/nurbs/GwCurveRecord.h"

namespace {

// Accepts a scale only if its three factors agree within a small tolerance, since the single
// length cannot hold a different factor per axis. A null scale means 1, and the negated test also
// refuses NaN.
bool UniformScale(const double* scale, double* s) {
  *s = 1.0;
  if (scale == nullptr) return true;
  const double e = (std::fabs(scale[0]) + 1.0) * 1e-12;
  if (!(std::fabs(scale[0] - scale[1]) < e && std::fabs(scale[0] - scale[2]) < e)) return false;
  *s = scale[0];
  return true;
}

}  // namespace

GxLine::GxLine(const GxVector3d& origin, const GxVector3d& direction, const GxExtent1d& interval, double length,
               uint32_t dimension)
    : GxBSplineCurve(dimension), m_oOrigin(origin), m_oDirection(direction), m_oInterval(interval),
      m_dLength(length) {
  SetCurveForm(kGxCurveFormLine);
}

GxLine::GxLine(const GxVector3d& origin, const GxVector3d& direction, uint32_t dimension, bool build)
    : GxBSplineCurve(dimension), m_oOrigin(origin), m_oDirection(direction) {
  const double s = direction.SquaredLength();
  m_dLength = std::sqrt(std::max(0.0, s));
  // Direction (0, 3, 4) has s = 25, so it is stored as (0, 0.6, 0.8) with length 5, and P(1) is
  // still origin + (0, 3, 4). A direction already unit within rounding is kept as it is, and one
  // shorter than 1e-12 is not divided.
  if (s >= 1e-24 && std::fabs(s - 1.0) >= 1e-12) m_oDirection = (1.0 / m_dLength) * direction;
  if (build) BuildBSplineData();
  SetCurveForm(kGxCurveFormLine);
}

GxLine::~GxLine() = default;

GxStatus GxLine::CreateFromPoints(GxContext* context, uint32_t dimension, const GxVector3d& p0, const GxVector3d& p1,
                                  GxLine*& line) {
  const GxVector3d d = p1 - p0;
  const double s = d.SquaredLength();
  // The negated comparison catches NaN as well as points closer than 1e-12; the second test
  // catches a squared length that overflowed. On failure line is left untouched.
  if (!(s >= 1e-24) || !std::isfinite(s)) return kGxDegenerate;
  const double length = std::sqrt(s);
  const GxVector3d direction = std::fabs(s - 1.0) < 1e-12 ? d : (1.0 / length) * d;
  GxLine* made = new (context) GxLine(p0, direction, GxExtent1d{0.0, 1.0}, length, dimension);
  if (made == nullptr) return kGxOutOfMemory;
  line = made;
  return kGxSuccess;
}

GxStatus GxLine::GetOriginAndDerivative(GxVector3d* origin, GxVector3d* derivative) const {
  *origin = m_oOrigin;
  *derivative = m_dLength * m_oDirection;
  return kGxSuccess;
}

bool GxLine::IsBounded() const {
  // Both ends must equal the markers exactly, so a line cut at one end only counts as bounded.
  return !(m_oInterval.m_dMin == -kGxUnboundedLineEnd && m_oInterval.m_dMax == kGxUnboundedLineEnd);
}

GxStatus GxLine::Transform(const GxAxis2Placement& frame, const double* scale) {
  double s = 1.0;
  if (!UniformScale(scale, &s)) return kGxBadArgument;
  const bool built = HasData();
  if (built) Notify(kGxEventAboutToChange, nullptr, nullptr);
  // The origin is scaled before the frame is applied. The direction takes no scale; the factor
  // goes into the length, so length 5 becomes 10 under a scale of 2.
  m_oOrigin = frame.TransformPoint(s * m_oOrigin);
  m_oDirection = frame.TransformVector(m_oDirection);
  m_dLength *= s;
  GxStatus status = kGxSuccess;
  if (built) {
    // The degree-1 form follows the new fields.
    DropData();
    status = BuildBSplineData();
    Notify(kGxEventChanged, nullptr, nullptr);
  }
  return status;
}

GxStatus GxLine::SetInterval(const GxExtent1d& interval) {
  const double a = interval.m_dMin, b = interval.m_dMax;
  const double t0 = m_oInterval.m_dMin, t1 = m_oInterval.m_dMax;
  const double e = (std::fabs(a) + 1.0 + std::fabs(b)) * 1e-12;
  const double f = (std::fabs(t0) + 1.0 + std::fabs(t1)) * 1e-12;
  // Each interval must contain the other within rounding, which makes them equal; the data then
  // stays and no event is sent.
  if (t0 <= a + e && b - e <= t1 && a <= t0 + f && t1 - f <= b) return kGxSuccess;
  m_oInterval = interval;
  Notify(kGxEventAboutToChange, nullptr, nullptr);
  if (HasData()) {
    DropData();
    const GxStatus status = BuildBSplineData();
    if (status != kGxSuccess) return status;
  }
  Notify(kGxEventChanged, nullptr, nullptr);
  return kGxSuccess;
}

double GxLine::ApproximateLength(const GxExtent1d& interval, uint32_t) const {
  return (At(interval.m_dMax) - At(interval.m_dMin)).Length();
}

GxStatus GxLine::ComputeBoundingVolume(const GxExtent1d& interval, GxExtent3d* box, GxParallelepiped* volume) const {
  const GxExtent1d range = interval.IsEmpty() ? m_oInterval : interval;
  const GxVector3d a = At(range.m_dMin), b = At(range.m_dMax);
  if (volume != nullptr) {
    *volume = GxParallelepiped();
    GxVector3d d0, d1, d2;
    if ((b - a).SquaredLength() >= 1e-12 && GxCompleteOrthonormalFrame(b - a, nullptr, &d0, &d1, &d2) == kGxSuccess) {
      volume->SetDirections(d0, d1, d2);
    }
    volume->AddPoint(a);
    volume->AddPoint(b);
  }
  if (box != nullptr) {
    *box = GxExtent3d();
    box->Add(a);
    box->Add(b);
  }
  return kGxSuccess;
}

GxStatus GxLine::ConvertTo2d() {
  DropData();
  if (GetDimension() != 2) {
    SetDimension(2);
    // Clearing z projects the line onto the xy plane. The length stays, so length x direction is
    // the projected derivative: (0.6, 0, 0.8) with length 5 gives (3, 0, 0).
    m_oOrigin.z = 0.0;
    m_oDirection.z = 0.0;
  }
  return kGxSuccess;
}

GxStatus GxLine::Copy(GxContext* context, GxCurve** copy) const {
  *copy = new (context) GxLine(m_oOrigin, m_oDirection, m_oInterval, m_dLength, GetDimension());
  return *copy != nullptr ? kGxSuccess : kGxOutOfMemory;
}

GxStatus GxLine::SolvePointDistanceSpecialCase(const GxExtent1d& interval, uint32_t type, const GxVector3d& point,
                                               const void*, double tolerance, const double* value, uint32_t,
                                               GxSolutionArray& solutions) const {
  solutions.Empty();
  if (type != kGxProblemNearest0 && type != kGxProblemNearest) return kGxBadArgument;
  const GxExtent1d range = interval.IsEmpty() ? m_oInterval : interval;
  const double a = range.m_dMin, b = range.m_dMax;
  const GxVector3d A = At(a), B = At(b);
  const GxVector3d d = B - A;
  const double d2 = d.SquaredLength();
  double s = d2 >= 1e-24 ? Dot(point - A, d) / d2 : 0.0;
  if (!std::isfinite(s)) return kGxBadArgument;
  s = std::clamp(s, 0.0, 1.0);
  const double distance = (A + s * d - point).Length();
  // A point out of reach is not an error: the call succeeds with no solutions. The first type
  // allows the tolerance, the second the tolerance plus the caller's value when one is given.
  if (type == kGxProblemNearest0 && !(distance <= tolerance)) return kGxSuccess;
  if (type == kGxProblemNearest && value != nullptr && distance > tolerance + *value) return kGxSuccess;
  GxSolution r{};
  r.kind = kGxSolutionPoint;
  r.kind2 = 1;
  r.a.value = distance;
  // Turns the fraction into a line parameter: on [2, 6] s = 0.25 gives 3. Min and max keep the
  // clamp valid for a reversed interval.
  r.a.t1 = std::clamp(a + (b - a) * s, std::min(a, b), std::max(a, b));
  r.curveCount = 1;
  r.curve1 = this;
  solutions.Add(r);
  return kGxSuccess;
}

GxStatus GxLine::Evaluate(double t, uint32_t derivatives, bool, GxVector3d* out) const {
  out[0] = At(t);
  if (derivatives >= 1) out[1] = m_dLength * m_oDirection;
  for (uint32_t k = 2; k <= derivatives; ++k) out[k] = {};
  return kGxSuccess;
}

GxStatus GxLine::EvaluatePoint(double t, GxVector3d* point) const {
  *point = At(t);
  return kGxSuccess;
}

GxStatus GxLine::EvaluateExtended(double t, uint32_t derivatives, bool side, double, bool allowOutside,
                                  GxVector3d* out, bool) const {
  if (!allowOutside) t = std::clamp(t, m_oInterval.m_dMin, m_oInterval.m_dMax);
  return Evaluate(t, derivatives, side, out);
}

GxExtent1d* GxLine::GetNaturalInterval(GxExtent1d* interval) const {
  *interval = m_oInterval;
  return interval;
}

GxStatus GxLine::IntersectCurveSpecialCase(const GxExtent1d& interval, const GxCurve& other,
                                           const GxExtent1d& otherInterval, double tolerance, uint32_t* generalNeeded,
                                           GxSolutionArray& solutions) const {
  solutions.Empty();
  // The virtual call lets the other curve's class choose the method. There the other curve comes
  // first, so the loop below exchanges the sides again; end b matters only for a range.
  const GxStatus status =
      other.IntersectCurveSpecialCaseSwapped(otherInterval, *this, interval, tolerance, generalNeeded, solutions);
  if (status != kGxSuccess) return status;
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
    std::swap(solutions[i].a.t1, solutions[i].a.t2);
    std::swap(solutions[i].curve1, solutions[i].curve2);
    if (solutions[i].kind == kGxSolutionRange) std::swap(solutions[i].b.t1, solutions[i].b.t2);
  }
  return kGxSuccess;
}

GxStatus GxLine::IntersectCurveSpecialCaseSwapped(const GxExtent1d& interval, const GxCurve& other,
                                                  const GxExtent1d& otherInterval, double tolerance,
                                                  uint32_t* generalNeeded, GxSolutionArray& solutions) const {
  solutions.Empty();
  *generalNeeded = 1;
  // Leaving generalNeeded at 1 tells the caller that the empty result is no answer for this kind
  // of curve. Below this line it is 0 and an empty result stands.
  if (!other.IsKindOf(kGxClassLine)) return kGxSuccess;
  *generalNeeded = 0;
  if (&other == this) return kGxSuccess;
  const double a1 = interval.m_dMin, b1 = interval.m_dMax, a2 = otherInterval.m_dMin, b2 = otherInterval.m_dMax;
  GxVector3d A0 = At(a1), A1 = At(b1), B0, B1;
  GxStatus status = other.EvaluatePoint(a2, &B0);
  if (status != kGxSuccess) return status;
  if ((status = other.EvaluatePoint(b2, &B1)) != kGxSuccess) return status;
  const double ac[2][3] = {{A0.x, A0.y, A0.z}, {A1.x, A1.y, A1.z}};
  const double bc[2][3] = {{B0.x, B0.y, B0.z}, {B1.x, B1.y, B1.z}};
  for (int k = 0; k < 3; ++k) {
    if (std::min(ac[0][k], ac[1][k]) - tolerance > std::max(bc[0][k], bc[1][k]) ||
        std::max(ac[0][k], ac[1][k]) + tolerance < std::min(bc[0][k], bc[1][k])) {
      return kGxSuccess;
    }
  }
  const GxVector3d dA = A1 - A0, dB = B1 - B0;
  const double la = dA.SquaredLength(), lb = dB.SquaredLength();
  // Both squared lengths are divisors below.
  if (la <= 1e-24 || lb <= 1e-24) return kGxSuccess;
  // Segment fractions (sA on A, sB on B) of the one or two meeting points.
  double sA[2], sB[2];
  int count = 0;
  const GxVector3d n = Cross(dA, dB);
  const double lineDistance = (B0 - A0 - (Dot(B0 - A0, dA) / la) * dA).Length();
  // Parallel within a sine of 1e-12 and close enough to be one line. Parallel lines further apart
  // go to the other branch, where the distance test drops them.
  if (n.SquaredLength() <= 1e-24 * la * lb && lineDistance <= tolerance) {
    // Collinear: the common part of the two segments along A.
    const double s0 = Dot(B0 - A0, dA) / la, s1 = Dot(B1 - A0, dA) / la;
    const double lo = std::max(0.0, std::min(s0, s1)), hi = std::min(1.0, std::max(s0, s1));
    // The tolerance as a fraction of A: 0.01 on a length of 10 is 0.001. An overlap no longer than
    // this becomes one point. A from 0 to 10 and B from 4 to 14 overlap in 0.4 to 1, a range.
    const double slack = tolerance / std::sqrt(la);
    if (lo > hi + slack) return kGxSuccess;
    sA[0] = std::min(lo, hi);
    sA[1] = hi;
    count = hi - lo > slack ? 2 : 1;
  } else {
    // The closest points of the two lines, clamped to the segments.
    const GxVector3d r = A0 - B0;
    const double b = Dot(dA, dB), c = Dot(dA, r), f = Dot(dB, r);
    const double denominator = la * lb - b * b;
    // Takes the best s on A, then the best t on B for it, then s again, because clamping t may
    // have moved the closest point. For A (0, 0) to (2, 0) and B (1, -1) to (1, 1) both are 0.5,
    // at (1, 0).
    double s = denominator > 0.0 ? std::clamp((b * f - c * lb) / denominator, 0.0, 1.0) : 0.0;
    double t = std::clamp((b * s + f) / lb, 0.0, 1.0);
    s = std::clamp((b * t - c) / la, 0.0, 1.0);
    if ((A0 + s * dA - (B0 + t * dB)).Length() > tolerance) return kGxSuccess;
    sA[0] = s;
    count = 1;
  }
  GxSolution record{};
  for (int i = 0; i < count; ++i) {
    const GxVector3d X = A0 + sA[i] * dA;
    sB[i] = std::clamp(Dot(X - B0, dB) / lb, 0.0, 1.0);
    GxSolutionEnd& end = i == 0 ? record.a : record.b;
    end.value = (X - (B0 + sB[i] * dB)).Length();
    end.t1 = a1 + (b1 - a1) * sA[i];
    end.t2 = a2 + (b2 - a2) * sB[i];
  }
  record.kind = count == 1 ? kGxSolutionPoint : kGxSolutionRange;
  record.kind2 = count == 1 ? 2 : 0;
  solutions.Add(record);
  return kGxSuccess;
}

GxStatus GxLine::BuildBSplineData() {
  DropData();
  GwCurve* data = GwAllocCurve(1, 1, 3, GetContext());
  if (data == nullptr) return kGxOutOfMemory;
  const double t0 = m_oInterval.m_dMin, t1 = m_oInterval.m_dMax;
  double* knots = data->knots->knots;
  // Each end knot appears twice, so the curve starts and ends on its two points and keeps the
  // line's parameter: [2, 5] gives knots 2, 2, 5, 5.
  knots[0] = knots[1] = t0;
  knots[2] = knots[3] = t1;
  const GxVector3d a = At(t0), b = At(t1);
  data->points->points[0] = {a.x, a.y, GetDimension() == 2 ? kGwPlanarZ : a.z, kGwNonRationalW};
  data->points->points[1] = {b.x, b.y, GetDimension() == 2 ? kGwPlanarZ : b.z, kGwNonRationalW};
  AdoptData(data);
  return kGxSuccess;
}

GxStatus GxLine::Reverse(const GxExtent1d& interval, GxExtent1d* reversed) {
  DropData();
  *reversed = interval;
  // The new P(t) is the old P(t0 + t1 - t), so the interval can stay: on [2, 5] the new t = 2 is
  // the old 5. The origin must move while At still uses the old direction.
  m_oOrigin = At(m_oInterval.m_dMin + m_oInterval.m_dMax);
  m_oDirection = -1.0 * m_oDirection;
  return kGxSuccess;
}

GxStatus GxLine::Reparametrize(const GxExtent1d& interval) {
  const double a = interval.m_dMin, b = interval.m_dMax;
  if (!(b - a != 0.0) || !std::isfinite(a) || !std::isfinite(b)) return kGxBadArgument;
  const bool built = HasData();
  if (built) Notify(kGxEventAboutToChange, nullptr, nullptr);
  DropData();
  const double t0 = m_oInterval.m_dMin, t1 = m_oInterval.m_dMax;
  const double r = (t1 - t0) / (b - a);
  // The points stay and the parameter changes: the new P(t) is the old P(t0 + (t - a) r). From [0,
  // 1] to [2, 4] r is 0.5 and the origin moves to the old P(-1), so t = 2 gives the old P(0). At
  // needs the old length, so this comes before m_dLength changes.
  m_oOrigin = At(t0 - a * r);
  m_dLength *= r;
  m_oInterval = interval;
  if (built) Notify(kGxEventChanged, nullptr, nullptr);
  return kGxSuccess;
}

GxStatus GxLine::ComputeParameterOfPoint(const GxVector3d& point, double* t) const {
  // Passes the full derivative, not the stored direction, because callers use the result as the
  // line's own parameter. It is not clamped to the interval here.
  return GxProjectPointOnLine(m_oOrigin, m_dLength * m_oDirection, point, t);
}

GxStatus GxLine::Tessellate(const GxExtent1d& interval, double, double, uint32_t minSegments,
                            GxTA<double>* parameters, GxTA<GxVector3d>& points) const {
  const double a = interval.m_dMin, b = interval.m_dMax;
  const uint32_t n = std::max<uint32_t>(minSegments, 1);
  if (n > kGxMaxCurveSegments) return kGxBadArgument;
  if (parameters != nullptr) parameters->SetSize(0);
  points.SetSize(0);
  for (uint32_t i = 0; i <= n; ++i) {
    // The ends are taken exactly, and the clamp keeps rounding from carrying an inner value past
    // them; [0, 10] with n = 4 gives 0, 2.5, 5, 7.5, 10.
    double t = i == 0 ? a : i == n ? b : a + (b - a) * i / n;
    if (i != 0 && i != n) t = a > t ? a : std::min(b, t);
    if (parameters != nullptr) parameters->Add(t);
    points.Add(At(t));
  }
  return kGxSuccess;
}

// Unlike SetInterval, this does not compare the intervals first and leaves the dropped data
// unbuilt.
GxStatus GxLine::Trim(const GxExtent1d& interval) {
  Notify(kGxEventAboutToChange, nullptr, nullptr);
  DropData();
  m_oInterval = interval;
  Notify(kGxEventChanged, nullptr, nullptr);
  return kGxSuccess;
}

GxStatus GxLine::SolvePointDistanceAnalytic(const GxExtent1d& interval, uint32_t type, const GxVector3d& point,
                                            double tolerance, GxSolutionArray& solutions) {
  // The query changes the line: the interval stays set afterwards, and listeners may be notified.
  GxStatus status = SetInterval(interval);
  if (status != kGxSuccess) return status;
  solutions.Empty();
  const double a = interval.m_dMin, b = interval.m_dMax;
  auto add = [&](double t, double d) {
    GxSolution r{};
    r.kind = kGxSolutionPoint;
    r.kind2 = 1;
    r.a.value = d;
    r.a.t1 = t;
    r.curveCount = 1;
    r.curve1 = this;
    solutions.Add(r);
  };
  if (type == kGxProblemFarthest) {
    const double da = (point - At(a)).Length(), db = (point - At(b)).Length();
    double t = a, d = da;
    // The farthest point of a segment is one of its ends. Ends whose distances differ by less than
    // the tolerance are both reported: 5 and 5.0005 with tolerance 0.001 give two solutions, a
    // first.
    if (db > da - tolerance) {
      if (std::fabs(db - da) < tolerance) add(a, da);
      t = b;
      d = db;
    }
    add(t, d);
    return kGxSuccess;
  }
  double u = 0.0;
  if ((status = ComputeParameterOfPoint(point, &u)) != kGxSuccess) return status;
  if (u < a || u > b) {
    // Type 5 accepts only a foot inside the interval; the other types that get here move to the
    // nearer end.
    if (type == 5) return kGxSuccess;
    u = std::clamp(u, a, b);
  }
  const double d = (point - At(u)).Length();
  if (type == kGxProblemNearest0 && d > tolerance) return kGxSuccess;
  add(u, d);
  return kGxSuccess;
}
