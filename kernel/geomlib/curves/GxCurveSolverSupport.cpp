/*
 * Supplies the curve solvers with start parameters, acceptance tests, value bounds and one
 * complete curve/curve search. The estimates replace a curve near a parameter by its osculating
 * circle, built from the curvature vector, and turn a point on that circle back into a parameter
 * step along the tangent. They report through found: success with found at 0 means that no
 * estimate exists, which is not an error. The search for type 17 prepares the given solver first,
 * then feeds it candidates from the corners of each curve and from the common tangents.
 */
#include "geomlib/curves/GxCurveSolverSupport.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geomlib/base/GxCircleGeometry.h"
#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/cache/GxCache.h"
#include "geomlib/cache/GxCurveCache.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/solvers/GxGlobalSolver.h"
#include "geomlib/nurbs/GwPoints.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

double stLargestCoordinate(const GxVector3d& p) {
  return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
}

// The two vectors are perpendicular within the angle (degrees); a null one
// is not.
bool stPerpendicularWithin(const GxVector3d& a, const GxVector3d& b, double degrees) {
  // The cosine of the angle between a and b is compared with the sine of the allowance, so 1
  // degree accepts angles from 89 to 91. No unit vectors are needed, since both lengths are
  // multiplied in.
  const double la = a.Length(), lb = b.Length();
  if (!(la > 0.0) || !(lb > 0.0)) return false;
  return std::fabs(Dot(a, b)) <= la * lb * std::sin(degrees * kDegree);
}

// The parameter step along the tangent that moves by g: 0 for a tangent
// shorter than 1e-12.
double stStepAlong(const GxVector3d& g, const GxVector3d& tangent) {
  // A first-order step: g = (3, 4, 0) along a tangent (2, 0, 0) gives 6 / 4 = 1.5, and the part of
  // g across the tangent is lost.
  const double length2 = tangent.SquaredLength();
  return length2 < 1e-24 ? 0.0 : Dot(g, tangent) / length2;
}

// The allowance is absolute near zero and grows with the end's size: 1e-12 at 0, about 1e-9 at
// 1000.
bool stNearEnd(double t, double end) { return std::fabs(t - end) <= (std::fabs(end) + 1.0) * 1e-12; }

// Divides without a test, so callers must rule out a null vector first; they do so by checking the
// curvature or the squared length of the cross product.
GxVector3d stUnit(const GxVector3d& v) {
  const double length = v.Length();
  return (1.0 / length) * v;
}

}  // namespace

// The result points to the centre of the osculating circle and has length 1 / radius, whatever the
// speed of the parameter. For a circle of radius 2 with first derivative (0, 2, 0) and second (-2,
// 0, 0), the double cross product is (-8, 0, 0), and over 2^4 = 16 that is (-0.5, 0, 0). The
// outputs are left untouched unless the call succeeds.
GxStatus GxEvaluateCurvatureVector(const GxCurve& curve, double t, GxVector3d* point, GxVector3d* tangent,
                                   GxVector3d* curvature) {
  GxVector3d d[3];
  const GxStatus status = curve.Evaluate(t, 2, true, d);
  if (status != kGxSuccess) return status;
  const double speed2 = d[1].SquaredLength();
  if (speed2 < 1e-24) return kGxDegenerate;
  *point = d[0];
  *tangent = d[1];
  *curvature = (1.0 / (speed2 * speed2)) * Cross(Cross(d[1], d[2]), d[1]);
  return kGxSuccess;
}

// A chain of tests from cheap to costly, where the first that applies decides. The solution's
// value is taken as the distance between the two curves at t1 and t2. Both parameters must lie
// where the curves can be evaluated.
GxStatus GxIsAcceptableCurveIntersection(const GxCurve& curve1, const GxExtent1d& interval1, const GxCurve& curve2,
                                         const GxExtent1d& interval2, const uint32_t endFlags1[2],
                                         const uint32_t endFlags2[2], uint32_t excludedEnd,
                                         const GxSolution& solution, uint32_t* accepted) {
  *accepted = 1;
  const double d = solution.a.value;
  // Comes before the excluded end, so a solution this exact is accepted even there.
  if (d < 1e-12) return kGxSuccess;
  const double t1 = solution.a.t1, t2 = solution.a.t2;
  // Only ends of the first curve can be excluded: 1 names its start, 2 its end, and other values
  // exclude nothing.
  if ((excludedEnd == 1 && stNearEnd(t1, interval1.m_dMin)) || (excludedEnd == 2 && stNearEnd(t1, interval1.m_dMax))) {
    *accepted = 0;
    return kGxSuccess;
  }
  GxVector3d c1[2], c2[2];
  GxStatus status = curve1.Evaluate(t1, 1, true, c1);
  if (status != kGxSuccess) return status;
  if ((status = curve2.Evaluate(t2, 1, true, c2)) != kGxSuccess) return status;
  // The same limit scaled to the point's size: with a coordinate of 999 a distance below 1e-9
  // still counts as round-off.
  if ((stLargestCoordinate(c1[0]) + 1.0) * 1e-12 > d) return kGxSuccess;
  const GxVector3d gap = c1[0] - c2[0];
  // A gap square to both tangents marks a place where the distance is stationary, so a small
  // parameter shift would not bring the curves closer to first order.
  if (stPerpendicularWithin(gap, c1[1], 1.0) && stPerpendicularWithin(gap, c2[1], 1.0)) return kGxSuccess;
  // At an end the distance may still be falling towards the outside, so the gap need not be square
  // to the tangents. Such a solution passes if the flag of that end is below 3.
  const bool atEnd = (stNearEnd(t1, interval1.m_dMin) && endFlags1[0] < 3) ||
                     (stNearEnd(t1, interval1.m_dMax) && endFlags1[1] < 3) ||
                     (stNearEnd(t2, interval2.m_dMin) && endFlags2[0] < 3) ||
                     (stNearEnd(t2, interval2.m_dMax) && endFlags2[1] < 3);
  if (atEnd) return kGxSuccess;
  // A point inside a piece is computed from data as far out as the piece's
  // ends (a long line evaluated in its middle): it is good only to their
  // round-off, not to that of its own coordinates.
  double largest = 0.0;
  const GxCurve* curves[2] = {&curve1, &curve2};
  const GxExtent1d* intervals[2] = {&interval1, &interval2};
  for (int k = 0; k < 2; ++k) {
    for (const double t : {intervals[k]->m_dMin, intervals[k]->m_dMax}) {
      GxVector3d end;
      if ((status = curves[k]->EvaluatePoint(t, &end)) != kGxSuccess) return status;
      largest = std::max(largest, stLargestCoordinate(end));
    }
  }
  *accepted = (largest + 1.0) * 1e-12 > d ? 1 : 0;
  return kGxSuccess;
}

// Given parameters where two curves run nearly parallel, looks for the other place where they
// meet, by intersecting their osculating circles, or a tangent line with a circle when one curve
// is almost straight.
GxStatus GxEstimateTangentIntersection(const GxCurve& curve1, const GxExtent1d& interval1, const GxCurve& curve2,
                                       const GxExtent1d& interval2, double t1, double t2, uint32_t* found,
                                       double* out1, double* out2) {
  *found = 0;
  GxVector3d c1[2], c2[2];
  GxStatus status = curve1.Evaluate(t1, 1, true, c1);
  if (status != kGxSuccess) return status;
  if ((status = curve2.Evaluate(t2, 1, true, c2)) != kGxSuccess) return status;
  const GxVector3d T1 = c1[1], T2 = c2[1];
  if (!(T1.SquaredLength() > 1e-24 && T2.SquaredLength() > 1e-24)) return kGxSuccess;
  double angle = std::acos(std::clamp(Dot(T1, T2) / (T1.Length() * T2.Length()), -1.0, 1.0));
  // Folds the angle into 0 to 90 degrees, so curves running in opposite directions count as
  // parallel: 170 degrees becomes 10.
  if (angle > 0.5 * std::numbers::pi) angle = std::numbers::pi - angle;
  // The limit is 20 degrees in radians. Steeper crossings give no estimate.
  if (!(angle < 0.3490658503988659)) return kGxSuccess;
  GxVector3d P1, P2, K1, K2, unused;
  if ((status = GxEvaluateCurvatureVector(curve1, t1, &P1, &unused, &K1)) != kGxSuccess) return status;
  if ((status = GxEvaluateCurvatureVector(curve2, t2, &P2, &unused, &K2)) != kGxSuccess) return status;
  const double k1 = K1.Length(), k2 = K2.Length();
  // Straightness is judged against the other curve as well: with curvatures 0.00005 and 1 the
  // limit is about 0.0002, so the first curve counts as a line and the second as a circle. Because
  // the limit is at least 1e-4, a curve that is not straight has a curvature that can be divided
  // by.
  const double straight = (k1 + 1.0 + k2) * 1e-4;
  const bool straight1 = k1 < straight, straight2 = k2 < straight;
  if (straight1 && straight2) return kGxSuccess;
  GxVector3d meeting;
  if (straight1 != straight2) {
    // The straight curve's tangent line with the other's osculating circle.
    const GxVector3d& P = straight1 ? P1 : P2;
    const GxVector3d& T = straight1 ? T1 : T2;
    const GxVector3d& Q = straight1 ? P2 : P1;
    const GxVector3d& QT = straight1 ? T2 : T1;
    const GxVector3d& K = straight1 ? K2 : K1;
    const double k = straight1 ? k2 : k1;
    const GxVector3d normal = Cross(QT, K);
    if (normal.SquaredLength() < 1e-24) return kGxSuccess;
    uint32_t kind = 0;
    double t[2] = {0.0, 0.0};
    status = GxIntersectLineCircle(P, T, Q + (1.0 / k) * stUnit(K), stUnit(normal), 1.0 / k, 1e-12, &kind, t);
    if (status != kGxSuccess) return status;
    if (kind != 1 && kind != 2) return kGxSuccess;
    // The line starts near the place where the curves already meet, so the farther of the two
    // crossings is the other meeting. The values are multiples of T, which is not normalised.
    const double chosen = kind == 2 && std::fabs(t[1]) > std::fabs(t[0]) ? t[1] : t[0];
    meeting = P + chosen * T;
  } else {
    // The plane handed to the circle intersection is that of curve 1, spanned by its tangent and
    // its curvature vector.
    const GxVector3d normal = Cross(T1, K1);
    if (normal.SquaredLength() < 1e-24) return kGxSuccess;
    uint32_t kind = 0;
    GxVector3d points[2];
    status = GxIntersectCircleCircle(stUnit(normal), P1 + (1.0 / k1) * stUnit(K1), 1.0 / k1,
                                     P2 + (1.0 / k2) * stUnit(K2), 1.0 / k2, 1e-12, &kind, points);
    if (status != kGxSuccess) return status;
    if (kind != 1 && kind != 2) return kGxSuccess;
    meeting = kind == 2 && (points[1] - P1).SquaredLength() > (points[0] - P1).SquaredLength() ? points[1]
                                                                                               : points[0];
  }
  const GxVector3d g = meeting - P1;
  const double s1 = t1 + stStepAlong(g, T1), s2 = t2 + stStepAlong(g, T2);
  // One curve may overshoot and is then pulled back to its end: s1 = 1.2 on [0, 1] with s2 inside
  // gives *out1 = 1. Only when both leave their intervals is the estimate dropped.
  const bool outside1 = s1 < interval1.m_dMin || s1 > interval1.m_dMax;
  const bool outside2 = s2 < interval2.m_dMin || s2 > interval2.m_dMax;
  if (outside1 && outside2) return kGxSuccess;
  *found = 1;
  *out1 = std::clamp(s1, interval1.m_dMin, interval1.m_dMax);
  *out2 = std::clamp(s2, interval2.m_dMin, interval2.m_dMax);
  return kGxSuccess;
}

// Gives rough parameters where a curve may cross the plane n.P + d = 0, from its control points
// alone. They are start values, not crossings, and one may appear twice: a control point on the
// plane is reported by both legs that share it, and the first point by the test before the loop as
// well.
GxStatus GxPlaneCrossingsOfControlPolygon(const GwCurve* curve, double d, const GxVector3d& n,
                                          GxTA<double>& parameters) {
  parameters.SetSize(0);
  if (curve == nullptr || curve->points == nullptr || curve->knots == nullptr) return kGxBadArgument;
  const GwPoint* P = curve->points->points;
  const uint32_t last = curve->points->n;
  const double first = curve->knots->knots[0];
  const double range = curve->knots->knots[curve->knots->m] - first;
  const auto side = [&](uint32_t i) {
    // The plane distance needs the Cartesian point, with any weight divided out.
    const GwPoint C = GwToCartesian(P[i]);
    return n.x * C.x + n.y * C.y + n.z * C.z + d;
  };
  double previous = side(0);
  if (std::fabs(previous) < 1e-12) parameters.Add(first);
  for (uint32_t i = 1; i <= last; ++i) {
    const double f = side(i);
    if (f * previous <= 0.0) {
      // Where the leg crosses, by the ratio of the two distances; a leg that
      // lies in the plane gives its start.
      const double sum = std::fabs(previous) + std::fabs(f);
      // The floor keeps a leg with both ends in the plane from dividing by zero.
      const double r = sum > 1e-12 ? std::fabs(previous) / sum : 0.0;
      // Spreads the legs evenly over the knot range, whatever the knot spacing. With 4 legs on [0,
      // 8], a crossing half way along the third leg gives (2 + 0.5) / 4 * 8 = 5. A curve with a
      // single control point never enters the loop, so last is not 0 here.
      parameters.Add((i - 1 + r) / last * range + first);
    }
    previous = f;
  }
  return kGxSuccess;
}

// From a crossing at t, estimates where the curve comes back through the plane.
GxStatus GxCurvePlaneNextSeed(const GxCurve& curve, const GxExtent1d& interval, double d, const GxVector3d& n,
                              double t, uint32_t* found, double* out) {
  *found = 0;
  GxVector3d P, T, K;
  const GxStatus status = GxEvaluateCurvatureVector(curve, t, &P, &T, &K);
  // A vanishing tangent only means that there is no seed here, so it must not end the caller's
  // search as a failure.
  if (status == kGxDegenerate) return kGxSuccess;
  if (status != kGxSuccess) return status;
  // Only a curve running within 20 degrees of the plane is taken to bend back through it nearby.
  if (!stPerpendicularWithin(T, n, 20.0)) return kGxSuccess;
  const double k = K.Length();
  if (k < 1e-12) return kGxSuccess;
  // The osculating circle runs P + r (N (1 - cos a) + U sin a). With
  // s = tan(a / 2) its plane value is zero where
  //   (2 r n.N + f) s^2 + 2 r n.U s + f = 0,   f = n.P + d,
  // whose root near 0 is the crossing at t; the other is the one sought
  // (a half turn when its s is unbounded).
  const GxVector3d U = stUnit(T), N = (1.0 / k) * K;
  const double r = 1.0 / k, f = Dot(n, P) + d;
  const double A = 2.0 * r * Dot(n, N) + f, B = 2.0 * r * Dot(n, U);
  const double discriminant = B * B - 4.0 * A * f;
  if (!(discriminant >= 0.0)) return kGxSuccess;
  // Giving the root the sign of B adds two numbers of like sign, so nothing cancels. The roots are
  // q / A and f / q, and q / A is the one of larger size, the far crossing.
  const double q = -0.5 * (B + std::copysign(std::sqrt(discriminant), B));
  // With r = 1, f = 0, n.N = 0.96 and n.U = 0.28, A is 1.92, B is 0.56 and q is -0.56, so a is
  // about -0.568. Using atan2 instead of q / A also covers A = 0, which gives a half turn.
  double a = 2.0 * std::atan2(q, A);
  // Doubling can take the angle past a half turn; it is brought back so that the step goes the
  // shorter way round the circle.
  if (a > std::numbers::pi) a -= 2.0 * std::numbers::pi;
  else if (a <= -std::numbers::pi) a += 2.0 * std::numbers::pi;
  // Arc length over speed: r = 2, a = 0.5 and a tangent of length 4 move the parameter by 0.25.
  const double next = t + r * a / T.Length();
  // A step back onto t itself would only find the crossing already known.
  if (!std::isfinite(next) || stNearEnd(next, t)) return kGxSuccess;
  if (next < interval.m_dMin || next > interval.m_dMax) return kGxSuccess;
  *found = 1;
  *out = next;
  return kGxSuccess;
}

// Estimates the parameter near t where the tangent is exactly perpendicular to v, provided it is
// already within 10 degrees of that.
GxStatus GxEstimatePerpendicularTangent(const GxCurve& curve, const GxExtent1d& interval, const GxVector3d& v,
                                        double t, uint32_t* found, double* out) {
  *found = 0;
  GxVector3d c[2];
  GxStatus status = curve.Evaluate(t, 1, true, c);
  if (status != kGxSuccess) return status;
  if (!stPerpendicularWithin(c[1], v, 10.0)) return kGxSuccess;
  GxVector3d P, T, K;
  if ((status = GxEvaluateCurvatureVector(curve, t, &P, &T, &K)) != kGxSuccess) return status;
  const double k = K.Length();
  if (k < 1e-12) return kGxSuccess;
  const GxVector3d binormal = Cross(T, K);
  if (binormal.SquaredLength() < 1e-24) return kGxSuccess;
  const GxVector3d B = stUnit(binormal);
  // The direction in the plane of the osculating circle that is perpendicular to v, hence the
  // tangent sought. It vanishes when v is normal to that plane, where each tangent of the circle
  // would do and none is singled out.
  const GxVector3d across = Cross(v, B);
  if (across.SquaredLength() < 1e-24) return kGxSuccess;
  uint32_t kind = 0;
  double s[2] = {0.0, 0.0};
  status = GxIntersectLineCircle(P, stUnit(across), P + (1.0 / k) * stUnit(K), B, 1.0 / k, 1e-12, &kind, s);
  if (status != kGxSuccess) return status;
  // A single meeting means that the line only touches the circle at P, so there is no chord to
  // halve.
  if (kind != 2) return kGxSuccess;
  // The line along the tangent sought meets the circle at P and at P's
  // mirror image about the point sought: half way along the chord is where
  // the tangent turns perpendicular to v.
  const double chosen = std::fabs(s[1]) > std::fabs(s[0]) ? s[1] : s[0];
  // On a unit circle with unit speed and a tangent 5 degrees off, the chord is 2 sin 5 = 0.174 and
  // half of it, projected on T, is 0.0868, close to the exact 0.0873.
  const double next = t + stStepAlong((0.5 * chosen) * stUnit(across), T);
  if (next < interval.m_dMin || next > interval.m_dMax) return kGxSuccess;
  *found = 1;
  *out = std::min(next, interval.m_dMax);
  return kGxSuccess;
}

// Decides whether a solution at an end of the curve fits the wanted direction, and moves *t
// exactly onto that end if it does. Points away from both ends are accepted with *t unchanged, and
// so is everything when direction is null.
GxStatus GxCheckEndDirection(const GxCurve& curve, const GxExtent1d& interval, const GxVector3d* direction,
                             double* t, double tolerance, uint32_t* accepted) {
  *accepted = 1;
  if (direction == nullptr) return kGxSuccess;
  const double a = interval.m_dMin, b = interval.m_dMax;
  GxVector3d start, at, end;
  GxStatus status = curve.EvaluatePoint(a, &start);
  if (status != kGxSuccess) return status;
  if ((status = curve.EvaluatePoint(*t, &at)) != kGxSuccess) return status;
  const double tolerance2 = tolerance * tolerance;
  // Nearness is measured between points, not parameters, so on a closed curve one *t can be near
  // both ends.
  if ((start - at).SquaredLength() < tolerance2) {
    GxVector3d d[2];
    if ((status = curve.Evaluate(a, 1, true, d)) != kGxSuccess) return status;
    // The tangent at the start points into the curve, at the end out of it. The opposite signs of
    // the two tests therefore ask the same thing: that the curve leaves the end towards the
    // direction's side.
    if (Dot(d[1], *direction) >= 0.0) {
      *accepted = 1;
      *t = a;
    } else {
      *accepted = 0;
    }
  }
  if ((status = curve.EvaluatePoint(b, &end)) != kGxSuccess) return status;
  if ((end - at).SquaredLength() >= tolerance2) return kGxSuccess;
  // On a closed curve the end decides.
  GxVector3d d[2];
  if ((status = curve.Evaluate(b, 1, false, d)) != kGxSuccess) return status;
  if (Dot(d[1], *direction) <= 0.0) {
    *accepted = 1;
    *t = b;
  } else {
    *accepted = 0;
  }
  return kGxSuccess;
}

namespace {

// The continuity code of every distinct knot of the curve: the cache's
// when it holds them for these knots, else the curve's own for a B-spline,
// else the two ends alone count as corners.
GxStatus KnotCodes(GxCurve& curve, const GxCurveCache& cache, const GxTA<double>& knots,
                   GxTA<GxContinuityType>& codes) {
  const uint32_t n = knots.GetCount();
  // The count alone ties the cached codes to these knots, so both must come from the same curve.
  if (cache.GetContinuity().GetCount() == n) {
    codes = cache.GetContinuity();
    return codes.GetCount() == n ? kGxSuccess : kGxOutOfMemory;
  }
  if (curve.IsKindOf(kGxClassBSplineCurve)) {
    uint32_t overall = 0;
    return static_cast<GxBSplineCurve&>(curve).ComputeKnotContinuity(&overall, codes);
  }
  codes.SetSize(n);
  if (codes.GetCount() != n) return kGxOutOfMemory;
  for (uint32_t i = 0; i < n; ++i) codes[i] = i == 0 || i + 1 == n ? kGxContinuityGap : kGxContinuityC2;
  return kGxSuccess;
}

GxSolution LineCandidate(const GxCurve& curve1, const GxCurve& curve2, double angle, double t1, double t2) {
  GxSolution s = GxCurveCurvePoint(&curve1, &curve2, angle, t1, t2, 2);
  s.paramCount = 2;
  return s;
}

// The lines from the corners and ends of one curve touching the other in
// the view along A (the other curve's property 18 about the corner), as
// candidates in the order curve 1, curve 2; the angles of those seen from
// curve 2 are turned by a half turn to run from curve 1 to curve 2.
GxStatus AddCornerLines(GxGlobalSolver& solver, GxCurve& from, const GxCurveCache& cache, const GxExtent1d& range,
                        GxCurve& onto, const GxExtent1d& ontoRange, double tolerance, const GxVector3d& A,
                        const GxVector3d& R0, bool fromSecond) {
  GxTA<double> knots;
  GxStatus status = from.GetKnots(knots, nullptr);
  // Unlike the sampling of parameters, a curve that cannot give its knots ends the search with
  // that status.
  if (status != kGxSuccess) return status;
  GxTA<GxContinuityType> codes;
  if ((status = KnotCodes(from, cache, knots, codes)) != kGxSuccess) return status;
  for (uint32_t i = 0; i < knots.GetCount() && i < codes.GetCount(); ++i) {
    const double k = knots[i];
    // Knots of continuity G1 or better are no corners; lines touching the curve there come from
    // the common tangents.
    if (codes[i] >= kGxContinuityG1 || k < range.m_dMin || k > range.m_dMax) continue;
    GxVector3d P;
    if ((status = from.EvaluatePoint(k, &P)) != kGxSuccess) return status;
    // Point, axis and reference direction, three numbers each, in the order the property solver
    // reads them.
    const double frame[9] = {P.x, P.y, P.z, A.x, A.y, A.z, R0.x, R0.y, R0.z};
    GxSolutionArray found;
    if ((status = onto.SolveCurvePropertyExtrema(ontoRange, 18, nullptr, frame, tolerance, found)) != kGxSuccess)
      return status;
    for (uint32_t j = 0; j < found.GetCount(); ++j) {
      const double v = found[j].a.value, t = found[j].a.t1;
      if (!fromSecond) {
        solver.AddSolution(LineCandidate(from, onto, v, k, t), kGxOrderByValueThenParams);
      } else {
        // Seen from the other curve the line runs backwards. The sign decides the way of turning
        // so that the result stays between -pi and pi: pi/3 becomes -2pi/3, and -pi/4 becomes
        // 3pi/4.
        const double turned = v > 0.0 ? v - std::numbers::pi : v + std::numbers::pi;
        solver.AddSolution(LineCandidate(onto, from, turned, t, k), kGxOrderByValueThenParams);
      }
    }
  }
  return kGxSuccess;
}

}  // namespace

// Collects lines that touch or end on both curves in the view along an axis, each with its angle
// about the axis as value. data must hold six numbers, the axis and then the reference direction.
// The caller's solver decides what is kept in solutions.
GxStatus GxSolveCurveCurveType17(GxGlobalSolver& solver, GxCurve& curve1, const GxExtent1d& interval1,
                                 GxCurve& curve2, const GxExtent1d& interval2, double tolerance, const double* data,
                                 uint32_t maxSolutions, GxSolutionArray& solutions) {
  solutions.Empty();
  const GxExtent1d range1 = curve1.ResolveInterval(interval1), range2 = curve2.ResolveInterval(interval2);
  if (data == nullptr || range1.IsEmpty() || range2.IsEmpty()) return kGxBadArgument;
  GxCurveCacheEntry *entry1 = nullptr, *entry2 = nullptr;
  GxCurveCache *cache1 = nullptr, *cache2 = nullptr;
  GxStatus status = GxCurveCache::GetForCurve(&curve1, &entry1, &cache1);
  if (status != kGxSuccess) return status;
  GxCacheInUseMark mark1(entry1);
  if ((status = GxCurveCache::GetForCurve(&curve2, &entry2, &cache2)) != kGxSuccess) return status;
  GxCacheInUseMark mark2(entry2);
  // Has to come before the first AddSolution, since it hands the solver its result array and
  // limits.
  if ((status = solver.Prepare(10, maxSolutions, tolerance, kGxNoBound, data, &solutions)) != kGxSuccess)
    return status;
  const GxVector3d A{data[0], data[1], data[2]}, R0{data[3], data[4], data[5]};
  if ((status = AddCornerLines(solver, curve1, *cache1, range1, curve2, range2, tolerance, A, R0, false)) !=
      kGxSuccess)
    return status;
  if ((status = AddCornerLines(solver, curve2, *cache2, range2, curve1, range1, tolerance, A, R0, true)) !=
      kGxSuccess)
    return status;

  // The lines touching both curves.
  GxSolutionArray common;
  if ((status = curve1.SolveCurveCurve(range1, curve2, range2, kGxProblemCommonTangent, tolerance, nullptr, data,
                                       maxSolutions, common)) != kGxSuccess)
    return status;
  for (uint32_t i = 0; i < common.GetCount(); ++i) {
    const double s1 = common[i].a.t1, s2 = common[i].a.t2;
    GxVector3d P1, P2;
    if ((status = curve1.EvaluatePoint(s1, &P1)) != kGxSuccess) return status;
    if ((status = curve2.EvaluatePoint(s2, &P2)) != kGxSuccess) return status;
    // The connecting line as seen along A: its component along the axis is removed, because only
    // the direction in the view has an angle.
    GxVector3d w = Cross(A, Cross(P2 - P1, A));
    const double w2 = w.SquaredLength();
    // The two touching points coincide in the view, so the line has no direction and is passed
    // over.
    if (!(w2 > 1e-24)) continue;
    if (std::fabs(w2 - 1.0) > 1e-12 && (status = w.Normalize()) != kGxSuccess) return status;
    double angle = 0.0;
    if ((status = GxAngleAroundAxis(A, R0, w, &angle)) != kGxSuccess) return status;
    if (angle > std::numbers::pi) angle = 2.0 * std::numbers::pi - angle;
    solver.AddSolution(LineCandidate(curve1, curve2, angle, s1, s2), kGxOrderByValueThenParams);
  }
  return kGxSuccess;
}

namespace {

// How a value becomes a bound.
enum class BoundRule : uint8_t {
  kNone,          // no bound
  kSignedSquare,  // v |v|, when a value is given
  kSquare,        // v², when a value is given
  kSquareOrZero,  // v², else 0
};

// The solver's enumerator is the index into rules, so its values must stay 0 and 1 and match this
// order.
struct BoundRow {
  uint32_t type;
  BoundRule rules[2];  // by GxBoundSolver
};

// The rows differ where the solvers compare differently: the curve/curve
// solver keeps the plain square for the nearest types, the point/curve
// solver a signed one, and only the point/curve solver bounds types 8 and
// 9 by a value (the curve/curve solver's type 9 is the apparent meeting).
constexpr BoundRow kBoundRows[] = {
    {3, {BoundRule::kSquare, BoundRule::kSignedSquare}},
    {4, {BoundRule::kSquareOrZero, BoundRule::kSquareOrZero}},
    {8, {BoundRule::kNone, BoundRule::kSignedSquare}},
    {9, {BoundRule::kSignedSquare, BoundRule::kSignedSquare}},
    {10, {BoundRule::kSignedSquare, BoundRule::kSignedSquare}},
    {11, {BoundRule::kSquare, BoundRule::kSignedSquare}},
    {12, {BoundRule::kSquareOrZero, BoundRule::kSquareOrZero}},
    {13, {BoundRule::kSquare, BoundRule::kSignedSquare}},
    {14, {BoundRule::kSquareOrZero, BoundRule::kSquareOrZero}},
};

}  // namespace

// Turns a caller's limit into the squared form the solvers compare with. A value of -3 becomes -9
// under the signed rule, which keeps negative limits below positive ones, and 9 under the plain
// one. Without a value the result is no bound, except under kSquareOrZero, which starts from 0.
// Types without a row are unbounded too.
double GxSolverBoundForType(GxBoundSolver solver, uint32_t type, const double* value) {
  for (const BoundRow& row : kBoundRows) {
    if (row.type != type) continue;
    switch (row.rules[static_cast<uint32_t>(solver)]) {
      case BoundRule::kNone:
        return kGxNoBound;
      case BoundRule::kSignedSquare:
        return value != nullptr ? *value * std::fabs(*value) : kGxNoBound;
      case BoundRule::kSquare:
        return value != nullptr ? *value * *value : kGxNoBound;
      case BoundRule::kSquareOrZero:
        return value != nullptr ? *value * *value : 0.0;
    }
  }
  return kGxNoBound;
}
