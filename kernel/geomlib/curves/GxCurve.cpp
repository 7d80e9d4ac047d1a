/*
 * Supplies the default behaviour of a curve: the generic algorithms are built on virtual
 * evaluation, and most other operations answer that they are unsupported or not available.
 * Measuring and testing methods first settle a working range, either the natural interval or the
 * caller's interval passed through ResolveInterval, and then sample points or derivatives over it.
 * Results build on each other: the bounding volume takes its tolerance from the polyline length,
 * self-intersection asks the closure test which solutions to drop, and evaluation beyond the ends
 * wraps only when the curve is smoothly closed. No method here changes the curve, so the order of
 * calls does not matter.
 */
#include "geomlib/curves/GxCurve.h"

#include <algorithm>
#include <cmath>

#include "geomlib/base/GxPlaneGeometry.h"
#include "geomlib/nurbs/GwRecords.h"

namespace {

// Compared with squared lengths: a derivative shorter than 1e-12 counts as having no direction.
constexpr double kNullSquared = 1e-24;

}  // namespace

GxCurve::~GxCurve() = default;

void GxCurve::Notify(uint32_t event, void* argument1, void* argument2) {
  GxGeometry::Notify(event, argument1, argument2);
}

GxExtent1d GxCurve::ResolveInterval(const GxExtent1d& interval) const {
  GxExtent1d natural;
  GetNaturalInterval(&natural);
  // An empty interval means the whole natural one. Any other interval comes back exactly as given,
  // so its bounds reach the evaluations unchanged.
  if (interval.IsEmpty()) return natural;
  return interval;
}

GxStatus GxCurve::SetInterval(const GxExtent1d&) { return GxUnsupportedOperation(); }

double GxCurve::ApproximateLength(const GxExtent1d& interval, uint32_t chords) const {
  const GxExtent1d range = ResolveInterval(interval);
  const double a = range.m_dMin, b = range.m_dMax;
  GxVector3d previous{};
  (void)EvaluatePoint(a, &previous);
  // Zero chords measure nothing and must leave before the loop, whose parameter step divides by
  // the chord count.
  if (chords == 0) return 0.0;
  double length = 0.0;
  for (uint32_t i = 1; i <= chords; ++i) {
    // The last parameter is b itself rather than the interpolated value, so rounding cannot stop
    // the polyline short of the end.
    double t = i == chords ? b : a + (b - a) * i / chords;
    t = a > t ? a : std::fmin(b, t);
    // A point that cannot be evaluated counts as the origin.
    GxVector3d point{};
    (void)EvaluatePoint(t, &point);
    length += (point - previous).Length();
    previous = point;
  }
  return length;
}

GxStatus GxCurve::ComputeBoundingVolume(const GxExtent1d& interval, GxExtent3d* box, GxParallelepiped* volume) const {
  // A tessellation within a hundredth of the length, padded by four times
  // that.
  const GxExtent1d range = ResolveInterval(interval);
  // Five chords are enough because the length only sets the scale. A length of 10 gives a chord
  // tolerance of 0.1 and a padding of 0.4 on each side.
  const double length = ApproximateLength(range, 5);
  GxVector3d buffer[32];
  GxTA<GxVector3d> points(buffer, 32);
  const GxStatus status = Tessellate(range, length / 100.0, 20.0, 1, nullptr, points);
  // Both outputs are still untouched here, so a failed tessellation leaves the caller's box and
  // volume as they were.
  if (status != kGxSuccess) return status;
  const uint32_t n = points.GetCount();
  if (n == 0) return kGxBadArgument;
  const double g = length / 100.0 * 4.0;
  if (volume != nullptr) {
    *volume = GxParallelepiped();
    const GxVector3d d = points[n - 1] - points[0];
    // The vector from the middle point to the last one tells the frame which way the curve bends
    // away from its chord.
    const GxVector3d e = points[n - 1] - points[n / 2];
    GxVector3d d0, d1, d2;
    // A chord shorter than 1e-6, as on a closed curve, gives no usable direction. The volume then
    // keeps the directions it was constructed with.
    if (d.SquaredLength() >= 1e-12 && GxCompleteOrthonormalFrame(d, &e, &d0, &d1, &d2) == kGxSuccess) {
      (void)volume->SetDirections(d0, d1, d2);
    }
    for (uint32_t i = 0; i < n; ++i) volume->AddPoint(points[i]);
    GxExtent1d ranges[3];
    volume->GetIntervals(&ranges[0], &ranges[1], &ranges[2]);
    // The slabs fit the sampled points only. Widening both sides by the padding makes room for the
    // curve's bulge between samples.
    for (GxExtent1d& r : ranges) r = {r.m_dMin - g, r.m_dMax + g};
    volume->SetIntervals(ranges[0], ranges[1], ranges[2]);
  }
  if (box != nullptr) {
    *box = GxExtent3d();
    for (uint32_t i = 0; i < n; ++i) box->Add(points[i]);
    box->Enlarge(g);
  }
  return kGxSuccess;
}

GxStatus GxCurve::FindParameterAtDistance(const GxExtent1d& interval, double start, uint32_t direction,
                                          double distance, double tolerance, uint32_t* leftInterval,
                                          double* t) const {
  *leftInterval = 0;
  *t = start;
  // Besides being the trivial answer, this keeps zero out of the division by distance in the
  // convergence test below.
  if (std::fabs(distance) < 1e-12) return kGxSuccess;
  const GxExtent1d range = ResolveInterval(interval);
  // Any direction other than 1 walks down. The distance itself is expected to be positive, since
  // it is compared with a length.
  const double sign = direction == 1 ? 1.0 : -1.0;
  GxVector3d e0[2];
  GxStatus status = Evaluate(start, 1, true, e0);
  if (status != kGxSuccess) return status;
  double speed = e0[1].Length();
  if (speed == 0.0) return kGxBadArgument;
  // The first guess treats the curve as a straight line run at its starting speed: from 2 at speed
  // 4, a distance of 1 upwards gives 2 + 1/4 = 2.25.
  double u = start + sign * distance / speed;
  uint32_t leaves = 0;
  for (uint32_t iteration = 1; iteration <= 30; ++iteration) {
    if (!std::isfinite(u)) return kGxBadArgument;
    if (u < range.m_dMin || u > range.m_dMax) {
      // The first three exits are pulled back to the nearer bound and the search goes on. The
      // fourth gives up and reports the outside parameter in t.
      if (++leaves > 3) {
        *leftInterval = 1;
        *t = u;
        return kGxBadArgument;
      }
      u = std::fmin(std::fmax(u, range.m_dMin), range.m_dMax);
    }
    GxVector3d e[2];
    if ((status = Evaluate(u, 1, true, e)) != kGxSuccess) return status;
    const double d = (e[0] - e0[0]).Length();
    // The tolerance is relative: for a distance of 10 and a tolerance of 0.01, straight distances
    // between 9.9 and 10.1 are accepted.
    if (std::fabs(d / distance - 1.0) < tolerance) {
      *t = u;
      return kGxSuccess;
    }
    speed = e[1].Length();
    if (speed == 0.0) return kGxBadArgument;
    // The remaining distance is turned into a parameter step with the speed at the current point.
    // An overshoot makes distance - d negative and steps back.
    u += sign * (distance - d) / speed;
  }
  *t = u;
  // The steps are spent. The last iterate stays in t, but leftInterval is 0, which tells this case
  // from leaving the interval.
  return kGxBadArgument;
}

GxStatus GxCurve::MapParameter(double t, double* out) const {
  *out = t;
  // The default mapping is the identity, matched by UnmapParameter and by the scale 1 and offset 0
  // of GetScaleAndOffset. A kind that changes one has to keep the others consistent.
  return kGxSuccess;
}

GxStatus GxCurve::UnmapParameter(double t, double* out) const {
  *out = t;
  return kGxSuccess;
}

GxStatus GxCurve::ConvertTo2d() { return GxUnsupportedOperation(); }

GxStatus GxCurve::ConvertTo3d() { return GxUnsupportedOperation(); }

GxStatus GxCurve::Copy(GxContext*, GxCurve** copy) const {
  if (copy != nullptr) *copy = nullptr;
  return GxUnsupportedOperation();
}

GxStatus GxCurve::CreateAnalyticCurve(GxContext*, const GxExtent1d&, uint32_t, GxCurve** curve) const {
  *curve = nullptr;
  // Having no analytic form is no failure, so a caller must test the pointer as well as the
  // status.
  return kGxSuccess;
}

GxStatus GxCurve::IsPointOnCurve(const GxExtent1d& interval, const GxVector3d& point, double tolerance,
                                 const double* start, uint32_t* found, double* t, double* distance) const {
  // Without a direction, the test at the interval's ends for pointing into the curve does not
  // apply.
  return IsPointOnCurveInDirection(interval, point, nullptr, tolerance, start, found, t, distance);
}

GxStatus GxCurve::SolvePointDistanceSpecialCase(const GxExtent1d&, uint32_t, const GxVector3d&, const void*, double,
                                                const double*, uint32_t, GxSolutionArray&) const {
  return GxUnsupportedOperation();
}

GxStatus GxCurve::Evaluate(double, uint32_t, bool, GxVector3d*) const { return GxUnsupportedOperation(); }

GxStatus GxCurve::EvaluatePoint(double, GxVector3d*) const { return GxUnsupportedOperation(); }

GxStatus GxCurve::EvaluateExact(double t, uint32_t derivatives, bool side, GxVector3d* out) const {
  // The call is virtual, so a kind that overrides only Evaluate gets its own evaluation here too.
  return Evaluate(t, derivatives, side, out);
}

GxStatus GxCurve::GetKnots(GxTA<double>&, GxTA<unsigned long>*) const { return GxUnsupportedOperation(); }

GxExtent1d* GxCurve::GetNaturalInterval(GxExtent1d* interval) const {
  // The placeholder range has no extent. A kind that keeps it would have each sampling method here
  // look at the single parameter 0 when given no other interval.
  interval->m_dMin = 0.0;
  interval->m_dMax = 0.0;
  return interval;
}

GxStatus GxCurve::SelfIntersect(const GxExtent1d& interval, double tolerance, GxSolutionArray& solutions) const {
  const GxStatus status = IntersectCurve(interval, *this, interval, tolerance, solutions);
  if (status != kGxSuccess || solutions.GetCount() == 0) return status;
  // On a closed curve the start meets the end without crossing anything:
  // that pair is no crossing.
  const GxExtent1d range = ResolveInterval(interval);
  if (!IsClosed(range, tolerance)) return status;
  // The allowance grows with the span and with the size of the parameters: on [0, 1] it is 1e-9 +
  // 2e-12, about 1.002e-9.
  const double e = (range.m_dMax - range.m_dMin) * 1e-9 +
                   (std::fabs(range.m_dMin) + std::fabs(range.m_dMax) + 1.0) * 1e-12;
  const auto atEnd = [&](double t, double end) { return std::fabs(t - end) <= e; };
  // Running from the last solution to the first keeps the indices still to be visited valid when
  // RemoveAt closes a gap.
  for (uint32_t i = solutions.GetCount(); i-- > 0;) {
    const GxSolution& s = solutions[i];
    if (s.kind != kGxSolutionPoint) continue;
    // Either order of the pair is the seam. On [0, 1] the pair (0, 1) is dropped, while (0, 0.5)
    // stays, being a real crossing through the start point.
    if ((atEnd(s.a.t1, range.m_dMin) && atEnd(s.a.t2, range.m_dMax)) ||
        (atEnd(s.a.t1, range.m_dMax) && atEnd(s.a.t2, range.m_dMin)))
      solutions.RemoveAt(i);
  }
  return status;
}

GxStatus GxCurve::SolvePointDistanceAlternate(const GxExtent1d& interval, uint32_t type, const GxVector3d& point,
                                              double tolerance, const double* value, const void* vectorData,
                                              uint32_t maxSolutions, GxSolutionArray& solutions) const {
  return SolvePointDistance(interval, type, point, tolerance, value, vectorData, maxSolutions, solutions);
}

GxStatus GxCurve::FindDegenerateSpans(GxTA<double>& pairs) const {
  pairs.SetSize(0);
  return kGxSuccess;
}

GxStatus GxCurve::IntersectCurveSpecialCase(const GxExtent1d&, const GxCurve&, const GxExtent1d&, double,
                                            uint32_t* generalNeeded, GxSolutionArray& solutions) const {
  // Clearing first ensures that the general method, requested by the flag, does not add to
  // solutions left from an earlier call.
  solutions.Empty();
  *generalNeeded = 1;
  return kGxSuccess;
}

GxStatus GxCurve::IntersectCurveSpecialCaseSwapped(const GxExtent1d& interval, const GxCurve& other,
                                                   const GxExtent1d& otherInterval, double tolerance,
                                                   uint32_t* generalNeeded, GxSolutionArray& solutions) const {
  // The qualified name bypasses virtual dispatch, so an override of IntersectCurveSpecialCase is
  // not entered from here. The arguments keep their order, and the result is again a request for
  // the general method.
  return GxCurve::IntersectCurveSpecialCase(interval, other, otherInterval, tolerance, generalNeeded, solutions);
}

bool GxCurve::IsClosed(const GxExtent1d& interval, double tolerance) const {
  const GxExtent1d range = ResolveInterval(interval);
  GxVector3d start, end;
  // An end that cannot be evaluated makes the curve count as open, so the caller sees no error.
  if (EvaluatePoint(range.m_dMin, &start) != kGxSuccess || EvaluatePoint(range.m_dMax, &end) != kGxSuccess) {
    return false;
  }
  return (end - start).SquaredLength() <= tolerance * tolerance;
}

int32_t GxCurve::IsStraight(uint32_t samples, double tolerance, GxVector3d* start, GxVector3d* chord) const {
  GxExtent1d range;
  GetNaturalInterval(&range);
  GxVector3d d[2];
  GxStatus status = Evaluate(range.m_dMin, 1, true, d);
  if (status != kGxSuccess) return static_cast<int32_t>(status);
  // Without a start tangent there is no line to measure against.
  if (d[1].Length() < 1e-12) return 0;
  GxVector3d u = d[1];
  (void)u.Normalize();
  // With n samples on the range the step is 1/(n - 1) of it: 5 samples on [0, 8] test 2, 4, 6 and
  // 8. Fewer than 2 samples skip the test and also the division by zero.
  for (uint32_t i = 1; samples >= 2 && i < samples; ++i) {
    const double t = i + 1 == samples
                         ? range.m_dMax
                         : std::fmin(std::fmax(range.m_dMin + (range.m_dMax - range.m_dMin) * i / (samples - 1),
                                               range.m_dMin),
                                     range.m_dMax);
    GxVector3d q;
    if ((status = EvaluatePoint(t, &q)) != kGxSuccess) return static_cast<int32_t>(status);
    const GxVector3d r = q - d[0];
    // Removing the part of r along u leaves its offset from the line: for u = (1, 0, 0) and r =
    // (3, 4, 0) that is (0, 4, 0), a distance of 4. Only this offset counts, so a curve running
    // back along its line still passes.
    if ((r - Dot(r, u) * u).Length() > tolerance) return 0;
  }
  GxVector3d end;
  if ((status = EvaluatePoint(range.m_dMax, &end)) != kGxSuccess) return static_cast<int32_t>(status);
  if (start != nullptr) *start = d[0];
  if (chord != nullptr) *chord = end - d[0];
  return 1;
}

bool GxCurve::IsDegenerate() const {
  constexpr uint32_t kSamples = 16;
  GxExtent1d range;
  GetNaturalInterval(&range);
  GxVector3d first;
  if (EvaluatePoint(range.m_dMin, &first) != kGxSuccess) return false;
  // The tolerance follows the size of the coordinates, because rounding does: 1e-10 at the origin,
  // about 1e-7 at (1000, 0, 0).
  const double tolerance = (std::fabs(first.x) + std::fabs(first.y) + std::fabs(first.z) + 1.0) * 1e-10;
  for (uint32_t i = 1; i <= kSamples; ++i) {
    GxVector3d point;
    if (EvaluatePoint(range.m_dMin + (range.m_dMax - range.m_dMin) * i / kSamples, &point) != kGxSuccess) return false;
    if ((point - first).SquaredLength() > tolerance * tolerance) return false;
  }
  return true;
}

bool GxCurve::IsSmoothlyClosed(const GxExtent1d& interval) const {
  const GxExtent1d range = ResolveInterval(interval);
  GxVector3d start[2], end[2];
  // The sides differ on purpose: the start takes the piece that begins there and the end the piece
  // that ends there, so both tangents belong to the interval.
  if (Evaluate(range.m_dMin, 1, true, start) != kGxSuccess || Evaluate(range.m_dMax, 1, false, end) != kGxSuccess) {
    return false;
  }
  const double scale = std::fabs(start[0].x) + std::fabs(start[0].y) + std::fabs(start[0].z) + 1.0;
  if ((end[0] - start[0]).Length() > scale * 1e-10) return false;
  if (start[1].SquaredLength() < kNullSquared || end[1].SquaredLength() < kNullSquared) return false;
  // Dividing by the lengths leaves only the direction, so different speeds at the seam are
  // allowed. The limit admits about 1.4e-5 radians, and opposite tangents give -1 and fail.
  const double cosine = Dot(start[1], end[1]) / (start[1].Length() * end[1].Length());
  return cosine > 1.0 - 1e-10;
}

GxStatus GxCurve::BuildBSplineData() { return GxUnsupportedOperation(); }

GxStatus GxCurve::Reverse(const GxExtent1d&, GxExtent1d*) { return GxUnsupportedOperation(); }

GxStatus GxCurve::Reparametrize(const GxExtent1d&) { return GxUnsupportedOperation(); }

GxStatus GxCurve::ComputeParameterOfPoint(const GxVector3d&, double*) const { return GxUnsupportedOperation(); }

GxStatus GxCurve::Trim(const GxExtent1d&) { return GxUnsupportedOperation(); }

GxStatus GxCurve::EvaluateBeyondInterval(double t, uint32_t derivatives, bool side, GxVector3d* out,
                                         bool polynomialExtension) const {
  GxExtent1d natural;
  GetNaturalInterval(&natural);
  const double a = natural.m_dMin, b = natural.m_dMax;
  if (!std::isfinite(t)) return kGxBadArgument;
  if (IsSmoothlyClosed(natural)) {
    const double period = b - a;
    if (!(period > 0.0)) return kGxBadArgument;
    // The floor brings parameters from either side into one period: on [0, 4], 9 becomes 9 - 2 * 4
    // = 1 and -1 becomes -1 + 4 = 3. The clamp below catches rounding past an end.
    t = a + (t - a) - std::floor((t - a) / period) * period;
    return Evaluate(std::clamp(t, a, b), derivatives, side, out);
  }
  // Anything not above b is continued from a, and h is then the signed step away from that end.
  const double e = t > b ? b : a;
  const double h = t - e;
  if (derivatives > kGwMaxDerivativeOrder) return kGxBadArgument;
  if (!polynomialExtension) {
    GxVector3d end[2];
    const GxStatus status = Evaluate(e, 1, side, end);
    if (status != kGxSuccess) return status;
    // A straight line has no derivatives above the first, so those the caller asked for are
    // returned as zero.
    for (uint32_t k = 0; k <= derivatives; ++k) out[k] = {};
    out[0] = end[0] + h * end[1];
    if (derivatives >= 1) out[1] = end[1];
    return kGxSuccess;
  }
  // The end span's polynomial continued: its Taylor series at the end.
  const int32_t p = GetDegree();
  // The degree is also the highest derivative requested below, so it must fit the fixed array d.
  if (p < 0 || static_cast<uint32_t>(p) > kGwMaxDerivativeOrder) return kGxBadArgument;
  GxVector3d d[kGwMaxDerivativeOrder + 1];
  // The side is chosen from the end in use, not from the caller's argument: the series must come
  // from the piece inside the curve.
  const GxStatus status = Evaluate(e, static_cast<uint32_t>(p), t > b ? false : true, d);
  if (status != kGxSuccess) return status;
  for (uint32_t k = 0; k <= derivatives; ++k) {
    GxVector3d sum{};
    double factor = 1.0;
    // The factor runs through h^m / m!. For degree 2, the point is d[0] + h d[1] + h²/2 d[2] and
    // the first derivative is d[1] + h d[2]. Orders above the degree skip this loop and stay zero.
    for (int32_t j = static_cast<int32_t>(k); j <= p; ++j) {
      sum += factor * d[j];
      factor *= h / (j - static_cast<int32_t>(k) + 1);
    }
    out[k] = sum;
  }
  return kGxSuccess;
}

GxStatus GxCurve::EvaluateExtended(double, uint32_t, bool, double, bool, GxVector3d*, bool) const {
  return kGxNotAvailable;
}

GxStatus GxCurve::EvaluatePointExtended(double, double, bool, GxVector3d*, bool) const { return kGxNotAvailable; }

GxStatus GxCurve::SolvePointDistanceExtended(const GxExtent1d&, uint32_t, const GxVector3d&, double, const double*,
                                             const void*, uint32_t, GxSolutionArray&, bool) const {
  return kGxNotAvailable;
}

// Nothing is written, so a caller has to initialise its outputs before the call.
void GxCurve::GetEndPoints(GxVector3d*, GxVector3d*, double*, double*) const {}

GxStatus GxCurve::GetAuxiliaryObject(const void*, const void*, const void*, const void*, void** object) const {
  if (object != nullptr) *object = nullptr;
  return kGxSuccess;
}

GxStatus GxCurve::IsPointOutsideDomain(const GxVector3d&, uint32_t* outside) const {
  *outside = 0;
  return kGxSuccess;
}

GxStatus GxCurve::GetScaleAndOffset(double, double* scale, double* offset) const {
  if (scale != nullptr) *scale = 1.0;
  if (offset != nullptr) *offset = 0.0;
  return kGxSuccess;
}

GxStatus GxCurve::ProjectOntoPlane(GxContext*, uint32_t, const GxVector3d&, const GxVector3d&, const GxVector3d&,
                                   GxCurve** curve) const {
  *curve = nullptr;
  // The output is cleared although the call fails. Unlike in Copy, the pointer must not be null.
  return GxUnsupportedOperation();
}

GxStatus GxCurve::CreateTransformedCopy(GxContext*, const GxAxis2Placement&, GxCurve** curve) const {
  *curve = nullptr;
  return GxUnsupportedOperation();
}

GxStatus GxCurve::CreateSubCurve(GxContext*, const GxExtent1d*, uint32_t, GxCurve** curve) const {
  *curve = nullptr;
  return GxUnsupportedOperation();
}

// Neither array is touched, so on this status their contents are whatever the caller had in them.
GxStatus GxCurve::GetPieceBounds(const GxExtent1d&, GxTA<double>&, GxTA<GxExtent3d>&) const { return kGxNotAvailable; }
