/*
 * Builds curve and surface records from raw data or from geometric descriptions, and maps existing
 * ones by projection or matrix. The builders check their input, size the record through
 * GwEnsureCurve or GwEnsureSurface, and then fill in points and knots. Points of a rational curve
 * are stored multiplied by their weight, so code that needs real positions goes through
 * GwToCartesian and back through GwMakeWeightedPoint. Arcs share one frame and one angle
 * normalisation, and an elliptic arc is a circular arc whose control points are squeezed
 * afterwards. A failure after the sizing step can leave a partly filled record.
 */
#include "geomlib/nurbs/GwConstruction.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <numbers>

#include "geomlib/nurbs/GwCurveEvaluation.h"
#include "geomlib/nurbs/GwCurveRecord.h"
#include "geomlib/nurbs/GwCurveSegments.h"
#include "geomlib/nurbs/GwErrors.h"
#include "geomlib/nurbs/GwKnots.h"
#include "geomlib/nurbs/GwLines.h"
#include "geomlib/nurbs/GwPoints.h"
#include "geomlib/nurbs/GwSurfaceSegments.h"

namespace {

// Radians in one degree of angle: multiplying by it gives radians, dividing gives degrees. It has
// nothing to do with the polynomial degree p.
constexpr double kDegree = std::numbers::pi / 180.0;

bool stFinite3(const double* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// The stored point of Cartesian data with a weight (the non-rational mark
// for a non-rational curve); a planar z stays the mark.
GwPoint stStore(const double* P, double w, bool rational) {
  // Equal weights cancel in the rational form, so a curve whose weights are all 2 loses nothing
  // when they are dropped here.
  if (!rational) return {P[0], P[1], P[2], kGwNonRationalW};
  // The planar mark must be stored unscaled, or it would no longer compare equal to kGwPlanarZ. A
  // planar point (3, 4) with weight 2 becomes (6, 8, mark, 2).
  return {w * P[0], w * P[1], P[2] == kGwPlanarZ ? kGwPlanarZ : w * P[2], w};
}

int stCheckPointData(const double* P) {
  if (!std::isfinite(P[0]) || !std::isfinite(P[1]) || (P[2] != kGwPlanarZ && !std::isfinite(P[2])))
    return GW_FAIL(kGwErrorBadPoint);
  return 0;
}

// Centre and two unit axes of an arc's plane. The formula in At gives a circle only when X and Y
// are perpendicular; stFrame sets their lengths to 1 and leaves the angle between them to the
// caller.
struct Frame {
  double C[3];
  double X[3];
  double Y[3];
  // The tangent is the derivative by the angle without the factor r, so it keeps a usable
  // direction even when r is 0. At angle 0 the point is C + r X and the tangent is Y.
  void At(double radians, double r, double point[3], double tangent[3]) const {
    const double c = std::cos(radians), s = std::sin(radians);
    for (int e = 0; e < 3; ++e) {
      point[e] = C[e] + r * c * X[e] + r * s * Y[e];
      tangent[e] = -s * X[e] + c * Y[e];
    }
  }
};

int stFrame(const double centre[3], const double xAxis[3], const double yAxis[3], double radius, Frame* frame) {
  if (!stFinite3(centre) || !std::isfinite(radius)) return GW_FAIL(kGwErrorBadParameter);
  double length = 0.0;
  std::memcpy(frame->C, centre, sizeof frame->C);
  if (GwNormalizeCopy(xAxis, frame->X, &length) != 0 || GwNormalizeCopy(yAxis, frame->Y, &length) != 0)
    return GW_FAIL(kGwErrorDegenerate);
  return 0;
}

// The end angle after start: start >= end adds a turn; the sweep is at
// most one turn.
void stNormaliseAngles(double start, double* end, double* sweep) {
  // From 350 to 10 the end becomes 370 and the sweep 20; equal angles give a full turn. A single
  // turn is added, which is enough while start is less than 360 above end.
  if (start >= *end) *end += 360.0;
  *sweep = std::fmin(*end - start, 360.0);
  *end = start + *sweep;
}

}  // namespace

int GwMakeCurveFromData(uint32_t n, uint32_t p, const double* knots, const double* weights,
                        const double (*points)[3], double a, double b, GwCurve* curve, GwWorkMemory* work) {
  if (p < 1 || p > kGwMaxDegree || n < p) return GW_FAIL(kGwErrorBadCurve);
  if (knots == nullptr || weights == nullptr || points == nullptr) return GW_FAIL(kGwErrorBadCurve);
  bool rational = false;
  for (uint32_t i = 0; i <= n; ++i) {
    // The negated form also rejects a NaN weight, since every comparison with NaN is false. The
    // sign is free here, unlike in GwMakeSurfaceFromData, which takes positive weights only.
    if (!(std::fabs(weights[i]) >= 0.001 && std::fabs(weights[i]) <= 1000.0)) return GW_FAIL(kGwErrorBadPoint);
    if (weights[i] != weights[0]) rational = true;
    if (stCheckPointData(points[i]) != 0) return 1;
  }
  const uint32_t m = n + p + 1;
  for (uint32_t i = 0; i <= m; ++i)
    if (!std::isfinite(knots[i])) return GW_FAIL(kGwErrorBadKnots);
  if (GwCheckKnotVector(knots, m, p, a, b) != 0) return GW_FAIL(kGwErrorBadKnots);
  // All input checks come before this call, so rejected data leaves the caller's curve as it was.
  if (GwEnsureCurve(curve, n, static_cast<uint16_t>(p), m, work) != 0) return GW_FAIL(kGwErrorOutOfMemory);
  std::memcpy(curve->knots->knots, knots, (std::size_t{m} + 1) * sizeof(double));
  for (uint32_t i = 0; i <= n; ++i) curve->points->points[i] = stStore(points[i], weights[i], rational);
  // Clamping works on the filled record, so it follows the copies. The merge comes last because it
  // has to clean the knot vector that the clamp leaves.
  if (GwClampCurveToInterval(curve, a, b, work) != 0) return 1;
  return GwMergeExcessKnots(curve, work);
}

int GwMakeSurfaceFromData(uint32_t lastRow, uint32_t lastColumn, uint32_t p, uint32_t q, const double* knotsU,
                          const double* knotsV, const double* const* weights, const double* const* points, double a,
                          double b, double c, double d, GwSurface* surface, GwWorkMemory* work) {
  if (p < 1 || p > kGwMaxDegree || q < 1 || q > kGwMaxDegree || lastRow < p || lastColumn < q)
    return GW_FAIL(kGwErrorBadCurve);
  if (knotsU == nullptr || knotsV == nullptr || weights == nullptr || points == nullptr) return GW_FAIL(kGwErrorBadCurve);
  bool rational = false;
  for (uint32_t i = 0; i <= lastRow; ++i)
    for (uint32_t j = 0; j <= lastColumn; ++j) {
      const double w = weights[i][j];
      if (!(w >= 0.001 && w <= 1000.0)) return GW_FAIL(kGwErrorBadPoint);
      if (w != weights[0][0]) rational = true;
      // Each row is a flat array of doubles, so point j starts at 3 j; the index is widened first
      // so that the product cannot wrap at 32 bits.
      const double* P = points[i] + 3 * std::size_t{j};
      if (!stFinite3(P)) return GW_FAIL(kGwErrorBadPoint);
    }
  // Last knot indices, not counts: lastRow = 3 with p = 3 gives mu = 7, which is 8 knots, hence
  // the inclusive loops and the + 1 in the copies.
  const uint32_t mu = lastRow + p + 1, mv = lastColumn + q + 1;
  for (uint32_t i = 0; i <= mu; ++i)
    if (!std::isfinite(knotsU[i])) return GW_FAIL(kGwErrorBadKnots);
  for (uint32_t i = 0; i <= mv; ++i)
    if (!std::isfinite(knotsV[i])) return GW_FAIL(kGwErrorBadKnots);
  if (GwCheckKnotVector(knotsU, mu, p, a, b) != 0 || GwCheckKnotVector(knotsV, mv, q, c, d) != 0)
    return GW_FAIL(kGwErrorBadKnots);
  if (GwEnsureSurface(surface, lastRow, lastColumn, static_cast<uint16_t>(p), static_cast<uint16_t>(q), mu, mv, work) != 0)
    return GW_FAIL(kGwErrorOutOfMemory);
  std::memcpy(surface->knotsU->knots, knotsU, (std::size_t{mu} + 1) * sizeof(double));
  std::memcpy(surface->knotsV->knots, knotsV, (std::size_t{mv} + 1) * sizeof(double));
  for (uint32_t i = 0; i <= lastRow; ++i)
    for (uint32_t j = 0; j <= lastColumn; ++j) {
      const double* P = points[i] + 3 * std::size_t{j};
      const double w = weights[i][j];
      surface->net->rows[i][j] = rational ? GwPoint{w * P[0], w * P[1], w * P[2], w} : GwPoint{P[0], P[1], P[2], kGwNonRationalW};
    }
  // The interval [a, b] belongs to the U knots and degree p, and [c, d] to the V knots and degree
  // q, as in the knot checks above.
  if (GwClampSurfaceToDomain(surface, a, b, c, d, work) != 0) return 1;
  return GwMergeExcessSurfaceKnots(surface, work);
}

int GwMakeLineSegment(const double start[3], const double vector[3], GwCurve* curve, GwWorkMemory* work) {
  if (!stFinite3(start) || !stFinite3(vector)) return GW_FAIL(kGwErrorBadPoint);
  // Two points of degree 1 need knots 0 to 3. With 0, 0, 1, 1 the parameter t gives start + t *
  // vector; a zero vector is accepted and gives a single point.
  if (GwEnsureCurve(curve, 1, 1, 3, work) != 0) return GW_FAIL(kGwErrorOutOfMemory);
  curve->points->points[0] = {start[0], start[1], start[2], kGwNonRationalW};
  curve->points->points[1] = {start[0] + vector[0], start[1] + vector[1], start[2] + vector[2], kGwNonRationalW};
  const double knots[4] = {0, 0, 1, 1};
  std::memcpy(curve->knots->knots, knots, sizeof knots);
  return 0;
}

int GwMakeArc(const double centre[3], const double xAxis[3], const double yAxis[3], double radius, double startAngle,
              double endAngle, uint16_t kind, GwCurve* curve, GwWorkMemory* work) {
  if (kind == kGwArcQuadratic) return GwMakeArcQuadratic(centre, xAxis, yAxis, radius, startAngle, endAngle, curve, work);
  if (kind == kGwArcQuintic) return GwMakeArcQuintic(centre, xAxis, yAxis, radius, startAngle, endAngle, curve, work);
  return GW_FAIL(kGwErrorBadSide);
}

int GwMakeArcQuadratic(const double centre[3], const double xAxis[3], const double yAxis[3], double radius,
                       double startAngle, double endAngle, GwCurve* curve, GwWorkMemory* work) {
  if (!std::isfinite(startAngle) || !std::isfinite(endAngle)) return GW_FAIL(kGwErrorBadParameter);
  double sweep = 0.0;
  stNormaliseAngles(startAngle, &endAngle, &sweep);
  // The extra degree in each limit keeps a sweep that rounding pushed just over 90 or 180 from
  // costing another segment. No segment turns more than 91 degrees, so its end tangents stay far
  // from opposite directions. A sweep of 120 gives two segments of 60.
  const uint32_t segments = sweep <= 91.0 ? 1 : sweep <= 181.0 ? 2 : sweep <= 271.0 ? 3 : 4;
  const uint32_t n = 2 * segments;
  Frame frame{};
  if (stFrame(centre, xAxis, yAxis, radius, &frame) != 0) return 1;
  if (GwEnsureCurve(curve, n, 2, n + 3, work) != 0) return GW_FAIL(kGwErrorOutOfMemory);
  const double delta = sweep / segments * kDegree;
  // A conic segment is circular when its middle weight is the cosine of half its angle: about
  // 0.7071 for 90 degrees.
  const double middleWeight = std::cos(delta / 2.0);
  double angle = startAngle * kDegree;
  double P0[3], T0[3];
  frame.At(angle, radius, P0, T0);
  GwPoint* points = curve->points->points;
  points[0] = {P0[0], P0[1], P0[2], 1.0};
  for (uint32_t k = 1; k <= segments; ++k) {
    angle += delta;
    double P2[3], T2[3];
    frame.At(angle, radius, P2, T2);
    GwLine a{}, b{};
    GwSetLine(&a, P0, T0, 0);
    GwSetLine(&b, P2, T2, 0);
    double P1[3], s = 0.0, t = 0.0;
    int found = 0;
    // The middle control point is where the tangents at both segment ends meet. Parallel tangents
    // have no such point and fail as degenerate.
    if (GwIntersectLines(&a, &b, P1, &s, &t, &found) != 0 || found == 0) return GW_FAIL(kGwErrorDegenerate);
    points[2 * k - 1] = GwMakeWeightedPoint(P1[0], P1[1], P1[2], middleWeight);
    points[2 * k] = {P2[0], P2[1], P2[2], 1.0};
    // The end of this segment is the start of the next, so neighbours share control point 2 k and
    // its tangent.
    std::memcpy(P0, P2, sizeof P0);
    std::memcpy(T0, T2, sizeof T0);
  }
  // A full turn closes exactly.
  if (sweep > 359.9) points[n] = points[0];
  double* knots = curve->knots->knots;
  for (int i = 0; i < 3; ++i) knots[i] = 0.0, knots[n + i + 1] = 1.0;
  // Inner knots are double so that the curve passes through each shared segment end. Two segments
  // give n = 4 and the knots 0, 0, 0, 0.5, 0.5, 1, 1, 1.
  for (uint32_t k = 1; k < segments; ++k) knots[2 * k + 1] = knots[2 * k + 2] = static_cast<double>(k) / segments;
  return 0;
}

int GwMakeArcQuintic(const double centre[3], const double xAxis[3], const double yAxis[3], double radius,
                     double startAngle, double endAngle, GwCurve* curve, GwWorkMemory* work) {
  if (!std::isfinite(startAngle) || !std::isfinite(endAngle)) return GW_FAIL(kGwErrorBadParameter);
  double sweep = 0.0;
  stNormaliseAngles(startAngle, &endAngle, &sweep);
  // The seam lies opposite the arc's middle.
  const double seam = (startAngle + endAngle) / 2.0 + 180.0;
  Frame frame{};
  if (stFrame(centre, xAxis, yAxis, radius, &frame) != 0) return 1;
  if (GwEnsureCurve(curve, 5, 5, 11, work) != 0) return GW_FAIL(kGwErrorOutOfMemory);
  double Q[3], T[3], N[3];
  frame.At(seam * kDegree, radius, Q, T);
  // N points from the seam to the centre. With radius 0 the difference is already zero, and
  // dividing by 1 avoids 0 / 0.
  for (int e = 0; e < 3; ++e) N[e] = (frame.C[e] - Q[e]) / (radius == 0.0 ? 1.0 : radius);
  const double r = radius;
  double P[6][3];
  for (int e = 0; e < 3; ++e) {
    P[0][e] = Q[e];
    P[1][e] = Q[e] + 4 * r * T[e];
    P[2][e] = frame.C[e] + 3 * r * N[e] + 2 * r * T[e];
    P[3][e] = frame.C[e] + 3 * r * N[e] - 2 * r * T[e];
    P[4][e] = Q[e] - 4 * r * T[e];
    P[5][e] = Q[e];
  }
  // At t = 0.5 the weighted Bernstein terms are 5, 5, 10, 10, 5, 5, a sum of 40. The heights over
  // the centre along N add up to (60 - 20) r = 40 r, so the curve passes C + r N, opposite the
  // seam: the arc's middle is at parameter 0.5.
  const double weights[6] = {5, 1, 1, 1, 1, 5};
  for (int i = 0; i < 6; ++i) curve->points->points[i] = GwMakeWeightedPoint(P[i][0], P[i][1], P[i][2], weights[i]);
  for (int i = 0; i < 6; ++i) curve->knots->knots[i] = 0.0, curve->knots->knots[6 + i] = 1.0;
  // For a full turn the seam works out as startAngle + 360, so the uncut circle already begins and
  // ends at the start angle.
  if (sweep == 360.0) return 0;
  // The arc's ends found on the full circle, then the curve cut to them.
  double ends[2];
  const double angles[2] = {startAngle, endAngle};
  for (int k = 0; k < 2; ++k) {
    double target[3], tangent[3], onCurve[3];
    frame.At(angles[k] * kDegree, radius, target, tangent);
    // The two fmod calls bring the angle from the seam into [0, 360), also for a negative
    // difference. For an arc from 0 to 90 the seam is 225 and the guesses are 135 / 360 = 0.375
    // and 0.625. They are only starting values, as the parameter does not run evenly with the
    // angle.
    const double relative = std::fmod(std::fmod(angles[k] - seam, 360.0) + 360.0, 360.0);
    if (GwProjectPointOnCurve(curve, target, relative / 360.0, 1e-7, 1e-7, &ends[k], onCurve) != 0) return 1;
  }
  return GwExtractCurveSegment(curve, ends[0], ends[1], curve, work, work);
}

int GwMakeEllipticArc(const double centre[3], const double xAxis[3], const double yAxis[3], double majorRadius,
                      double minorRadius, double startAngle, double endAngle, uint16_t kind, GwCurve* curve,
                      GwWorkMemory* work) {
  // The major radius is a divisor below and must not be 0; a minor radius of 0 passes and flattens
  // the arc onto the axis.
  if (!std::isfinite(majorRadius) || !std::isfinite(minorRadius) || majorRadius == 0.0)
    return GW_FAIL(kGwErrorBadParameter);
  if (!std::isfinite(startAngle) || !std::isfinite(endAngle)) return GW_FAIL(kGwErrorBadParameter);
  Frame frame{};
  if (stFrame(centre, xAxis, yAxis, majorRadius, &frame) != 0) return 1;
  // The eccentric angle of the ellipse point at each given angle.
  const auto eccentric = [&](double angle, double* out) {
    const double c = std::cos(angle * kDegree), s = std::sin(angle * kDegree);
    double P[3];
    for (int e = 0; e < 3; ++e) P[e] = frame.C[e] + majorRadius * c * frame.X[e] + minorRadius * s * frame.Y[e];
    GwLine axis{};
    GwSetLine(&axis, frame.C, frame.X, 0);
    double foot[3], t = 0.0;
    int found = 0;
    if (GwProjectPointOnLine(&axis, P, foot, &t, &found) != 0 || found == 0) return GW_FAIL(kGwErrorDegenerate);
    double ratio = t / majorRadius;
    // Ratios within rounding of 1 or -1 are snapped, so that the ends of the major axis come out
    // as 0 or 180 degrees; acos is very sensitive there.
    if (ratio > 0.999999999999) ratio = 1.0;
    if (ratio < -0.999999999999) ratio = -1.0;
    double degrees = std::acos(std::fmax(-1.0, std::fmin(1.0, ratio))) / kDegree;
    // acos answers only 0 to 180, so the lower half is mirrored: 270 gives ratio 0, then 90, then
    // 360 - 90 = 270. This relies on input angles within one turn from 0.
    if (angle > 180.0) degrees = 360.0 - degrees;
    *out = degrees;
    return 0;
  };
  double start = 0.0, end = 0.0;
  if (eccentric(startAngle, &start) != 0 || eccentric(endAngle, &end) != 0) return 1;
  if (GwMakeArc(frame.C, frame.X, frame.Y, majorRadius, start, end, kind, curve, work) != 0) return 1;
  // Squeeze towards the major axis by r / R, keeping the weights.
  const double f = minorRadius / majorRadius;
  for (uint32_t i = 0; i <= curve->points->n; ++i) {
    GwPoint& stored = curve->points->points[i];
    const GwPoint C = GwToCartesian(stored);
    const double P[3] = {C.x, C.y, C.z};
    GwLine axis{};
    GwSetLine(&axis, frame.C, frame.X, 0);
    double foot[3], t = 0.0;
    int found = 0;
    if (GwProjectPointOnLine(&axis, P, foot, &t, &found) != 0 || found == 0) return GW_FAIL(kGwErrorDegenerate);
    double Q[3];
    // An affine map of the control points maps the whole rational curve when the weights stay.
    // With R = 2 and r = 1, f is 0.5, and a point 2 away from the axis moves to 1 away, while
    // points on the axis stay put.
    for (int e = 0; e < 3; ++e) Q[e] = f * P[e] + (1.0 - f) * foot[e];
    stored = GwMakeWeightedPoint(Q[0], Q[1], Q[2], stored.w);
  }
  return 0;
}

int GwProjectCurveOnPlane(GwCurve* curve, const double planePoint[3], const double planeNormal[3],
                          const double directionOrEye[3], uint16_t mode, GwCurve* target, GwWorkMemory* work) {
  if (mode != kGwProjectParallel && mode != kGwProjectCentral) return GW_FAIL(kGwErrorBadSide);
  if (GwCheckCurve(curve) != 0) return 1;
  if (!stFinite3(planePoint) || !stFinite3(planeNormal) || !stFinite3(directionOrEye))
    return GW_FAIL(kGwErrorBadParameter);
  double n[3], length = 0.0;
  // With a unit normal the dot products below are true heights over the plane.
  if (GwNormalizeCopy(planeNormal, n, &length) != 0) return GW_FAIL(kGwErrorDegenerate);
  const auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  double d[3] = {0, 0, 0};
  double delta = 0.0, h0 = 0.0;
  if (mode == kGwProjectParallel) {
    if (GwNormalizeCopy(directionOrEye, d, &length) != 0) return GW_FAIL(kGwErrorDegenerate);
    delta = dot(n, d);
    // A direction that lies in the plane never meets it, and delta is the divisor of every
    // parallel projection.
    if (std::fabs(delta) < 1e-12) return GW_FAIL(kGwErrorDegenerate);
  } else {
    double eo[3];
    for (int e = 0; e < 3; ++e) eo[e] = directionOrEye[e] - planePoint[e];
    h0 = dot(eo, n);
  }
  // The target is sized only after the checks, and not at all when the curve is projected onto
  // itself.
  if (target != curve && GwEnsureCurve(target, curve->points->n, curve->p, curve->knots->m, work) != 0)
    return GW_FAIL(kGwErrorOutOfMemory);
  const bool rational = GwIsCurveRational(curve);
  const bool planar = !GwIsCurve3d(curve);
  // Every point is computed before any is stored, so a failure leaves the
  // target's points as they were.
  const uint32_t count = curve->points->n + 1;
  // The interim points live in private memory that is freed at the end. From here on failures set
  // status instead of returning, so that the release is always reached.
  GwWorkMemory scratch;
  GwInitWorkMemory(&scratch);
  GwPoint* result = GwAllocPoints(count - 1, &scratch);
  int status = result == nullptr ? GW_FAIL(kGwErrorOutOfMemory) : 0;
  for (uint32_t i = 0; status == 0 && i < count; ++i) {
    const GwPoint stored = curve->points->points[i];
    const GwPoint C = GwToCartesian(stored);
    const double P[3] = {C.x, C.y, C.z};
    double X[3];
    double w = rational ? stored.w : kGwNonRationalW;
    if (mode == kGwProjectParallel) {
      double op[3];
      for (int e = 0; e < 3; ++e) op[e] = planePoint[e] - P[e];
      // f is the distance to travel along d. For the plane z = 0, d = (0, 0, -1) and P = (1, 2,
      // 5), the height term is -5 and delta -1, so f = 5 and the result is (1, 2, 0).
      const double f = dot(op, n) / delta;
      for (int e = 0; e < 3; ++e) X[e] = P[e] + f * d[e];
    } else {
      double ep[3];
      for (int e = 0; e < 3; ++e) ep[e] = directionOrEye[e] - P[e];
      const double h = dot(ep, n);
      // A point level with the eye has h = 0 and its image lies at infinity, so the quotient is
      // tested before dividing. An eye 10 above the plane and a point 5 above it give h0 = 10, h =
      // 5 and s = 2.
      if (GwWouldOverflow(h0, h, kGwDivide) != 0) {
        status = GW_FAIL(kGwErrorZeroCurvature);
        break;
      }
      const double s = h0 / h;
      for (int e = 0; e < 3; ++e) X[e] = directionOrEye[e] + s * (P[e] - directionOrEye[e]);
      // The projection of the curve, not only of its points: the weights
      // take the heights.
      w = (rational ? stored.w : 1.0) * h;
    }
    // A planar curve stays planar: its x and y are kept and z takes the mark again.
    if (planar) X[2] = kGwPlanarZ;
    result[i] = GwMakeWeightedPoint(X[0], X[1], X[2], w);
  }
  if (status == 0) {
    std::memcpy(target->points->points, result, std::size_t{count} * sizeof(GwPoint));
    if (target != curve)
      std::memcpy(target->knots->knots, curve->knots->knots, (std::size_t{curve->knots->m} + 1) * sizeof(double));
  }
  GwFreeWorkMemory(&scratch);
  return status;
}

int GwTransformCurve(GwCurve* curve, const double (*matrix)[4]) {
  if (GwCheckCurve(curve) != 0) return 1;
  // The matrix acts on the points in place and the knots are untouched, so the parameter range
  // stays the same.
  for (uint32_t i = 0; i <= curve->points->n; ++i)
    if (GwTransformPoint(curve->points->points[i], matrix, &curve->points->points[i]) != 0)
      return GW_FAIL(kGwErrorZeroCurvature);
  return 0;
}

int GwTransformSurface(GwSurface* surface, const double (*matrix)[4]) {
  if (surface == nullptr || GwIsSurfaceEmpty(surface) || surface->net->rows == nullptr) return GW_FAIL(kGwErrorBadCurve);
  for (uint32_t i = 0; i <= surface->net->lastRow; ++i)
    for (uint32_t j = 0; j <= surface->net->lastColumn; ++j)
      if (GwTransformPoint(surface->net->rows[i][j], matrix, &surface->net->rows[i][j]) != 0)
        return GW_FAIL(kGwErrorZeroCurvature);
  return 0;
}

void GwUnpackFrame(const double frame[9], double origin[3], double first[3], double second[3]) {
  // Nine doubles in a row: entries 0 to 2 are the origin, 3 to 5 the first vector and 6 to 8 the
  // second, copied without normalising.
  for (int e = 0; e < 3; ++e) origin[e] = frame[e], first[e] = frame[3 + e], second[e] = frame[6 + e];
}
