/*
 * Measures points, lines, planes and angles with functions that keep no state between calls.
 * Distances to lines and segments start from GxProjectPointOnLine. Line-to-line work cuts each
 * line with a helper plane through GxIntersectLinePlane, and GxLinePairsAtDistance steps outward
 * from the closest points found that way. The two end-angle functions share one preparation step,
 * so they agree on t and on the special cases.
 */
#include "geomlib/base/GxLineGeometry.h"

#include <cmath>
#include <numbers>

#include "geomlib/base/GxPlaneGeometry.h"

GxStatus GxDistancePointToLine(const GxVector3d& O, const GxVector3d& D, const GxVector3d& P, double* distance) {
  double t = 0.0;
  const GxStatus status = GxProjectPointOnLine(O, D, P, &t);
  if (status != kGxSuccess) return status;
  *distance = (O + t * D - P).Length();
  return kGxSuccess;
}

GxStatus GxClosestPointOnSegment(const GxVector3d& A, const GxVector3d& B, const GxVector3d& P, double* distance,
                                 double* t) {
  double s = 0.0;
  const GxStatus status = GxProjectPointOnLine(A, B - A, P, &s);
  if (status != kGxSuccess) return status;
  // The projection is onto the endless line: with A at 0, B at 10 and P above 13, s is 1.3 and is
  // cut to 1, so the distance runs to B.
  s = std::fmin(1.0, std::fmax(0.0, s));
  *distance = (A + s * (B - A) - P).Length();
  *t = s;
  return kGxSuccess;
}

GxStatus GxProjectPointOnPlane(const GxVector3d& P, const GxVector3d& Q, const GxVector3d& N, GxVector3d* out) {
  const double squared = N.SquaredLength();
  // The negated comparison also turns down a normal holding NaN, which a test for <= 0 would let
  // through.
  if (!(squared > 0.0)) return kGxDegenerate;
  *out = P - ((Dot(N, P) - Dot(N, Q)) / squared) * N;
  return kGxSuccess;
}

// Nothing divides by N's squared length, so N must be unit: v = (0, 0, 1) with N = (0, 0, 2) would
// give (0, 0, -3) instead of zero.
GxStatus GxProjectVectorOnPlane(const GxVector3d& v, const GxVector3d& N, GxVector3d* out) {
  *out = v - Dot(v, N) * N;
  return kGxSuccess;
}

GxStatus GxDistancePointToPlane(const GxVector3d& Q, const GxVector3d& N, const GxVector3d& P, double* distance) {
  if (!N.IsUnit()) return kGxBadArgument;
  *distance = std::fabs(Dot(N, P - Q));
  return kGxSuccess;
}

namespace {

// The end angle up to its arc cosine: either the answer itself (inside the
// segment, degenerate) or the direction from the nearer end to P and the
// segment, whose angle is measured.
struct EndAngleParts {
  bool answered;
  double answer;
  GxVector3d toP;
  GxVector3d chord;
};

EndAngleParts stEndAngleParts(const GxVector3d& A, const GxVector3d& B, const GxVector3d& P, double* t) {
  double s = 0.0;
  const GxStatus status = GxProjectPointOnLine(A, B - A, P, &s);
  // The status number itself becomes the answer, and t stays unwritten on this path.
  if (status != kGxSuccess) return {true, static_cast<double>(status), {}, {}};
  if (s >= 0.0 && s <= 1.0) {
    *t = s;
    return {true, 0.0, {}, {}};
  }
  s = s < 0.0 ? 0.0 : 1.0;
  *t = s;
  const GxVector3d toP = P - (s == 0.0 ? A : B);
  // Within 1e-12 of the end the direction to P is too short to give an angle, so P counts as
  // touching; t already names that end.
  if (toP.SquaredLength() < 1e-24) return {true, 0.0, {}, {}};
  return {false, 0.0, toP, B - A};
}

double stEndAngle(const EndAngleParts& parts) {
  if (parts.answered) return parts.answer;
  double angle = 0.0;
  if (parts.toP.AngleBetween(parts.chord, &angle) != kGxSuccess) return 0.0;
  // P straight past B measures 0 degrees and straight before A 180, both giving 90; a direction at
  // 60 degrees gives 30.
  return std::fabs(angle * 180.0 / std::numbers::pi - 90.0);
}

}  // namespace

double GxPointSegmentEndAngle(const GxVector3d& A, const GxVector3d& B, const GxVector3d& P, double* t) {
  return stEndAngle(stEndAngleParts(A, B, P, t));
}

bool GxPointSegmentEndAngleExceeds(const GxVector3d& A, const GxVector3d& B, const GxVector3d& P, double factor,
                                   double offset, double limit, double* t) {
  const EndAngleParts parts = stEndAngleParts(A, B, P, t);
  const double a2 = parts.toP.SquaredLength(), b2 = parts.chord.SquaredLength();
  // The shortcut divides the inequality by factor, which keeps its sense only for a positive
  // factor; other cases and very short vectors take the full measure at the end.
  if (!parts.answered && factor > 0.0 && a2 >= 1e-20 && b2 >= 1e-20) {
    // With c the cosine of the angle, |90 - angle| is asin(|c|), which lies
    // between |c| and |c| / sqrt(1 - c^2) radians: where that band (widened
    // by far more than the round-off of the measure) lies wholly on one
    // side of the threshold, neither roots nor the arc cosine are needed.
    const double d = Dot(parts.toP, parts.chord);
    const double c2 = d * d / (a2 * b2);
    // Limit 10, offset 5 and factor 1 give 15 degrees, about 0.262 radians, squared 0.0685. A c2
    // of 0.25 (30 degrees off perpendicular) is above it and answers true; a c2 of 0.01 gives
    // 0.0101, below it, and answers false.
    const double threshold = (limit + offset) / factor * std::numbers::pi / 180.0;
    if (c2 < 0.999999 && threshold > 0.0 && threshold < 1.5) {
      const double high = threshold * (1.0 + 1e-9) + 1e-11, low = threshold * (1.0 - 1e-9) - 1e-11;
      if (c2 * (1.0 - 1e-9) > high * high) return true;
      if (low > 0.0 && c2 / (1.0 - c2) * (1.0 + 1e-9) < low * low) return false;
    }
  }
  return stEndAngle(parts) * factor - offset > limit;
}

bool GxIsNotPerpendicular(const GxVector3d& a, double tolerance1, const GxVector3d& b, double tolerance2) {
  double angle = 0.0;
  if (a.AngleBetween(b, &angle) != kGxSuccess) return false;
  return std::fabs(angle - std::numbers::pi / 2) > tolerance1 + tolerance2 + 1e-6;
}

GxStatus GxIntersectLinePlane(const GxVector3d& P, const GxVector3d& D, const GxVector3d& Q, const GxVector3d& N,
                              double* t) {
  if (D.SquaredLength() < 1e-24 || N.SquaredLength() < 1e-24) return kGxDegenerate;
  const double d = Dot(N, D);
  const double largest = std::fmax(std::fabs(D.x), std::fmax(std::fabs(D.y), std::fabs(D.z)));
  // The threshold grows with D, so a long direction does not pass by length alone: D = (1000, 0,
  // 1e-10) with N = (0, 0, 1) gives 1e-10 against 1e-9 and counts as parallel.
  if (std::fabs(d) < largest * 1e-12 + 1e-24) return kGxBadArgument;
  *t = (Dot(N, Q) - Dot(N, P)) / d;
  return kGxSuccess;
}

GxStatus GxClosestPointsLineLine(const GxVector3d& P1, const GxVector3d& D1, const GxVector3d& P2,
                                 const GxVector3d& D2, double* s, double* t) {
  if (D1.SquaredLength() < 1e-24 || D2.SquaredLength() < 1e-24) return kGxBadArgument;
  GxVector3d n = Cross(D1, D2);
  if (n.SquaredLength() < 1e-24) return kGxBadArgument;
  GxStatus status = n.Normalize();
  // The plane through P2 with normal m2 holds the second line and the common perpendicular n, so
  // the first line crosses it at its closest point; m1 does the same for the second line. For the
  // x axis and a line along y through (3, 4, 5), s is 3 and t is -4.
  GxVector3d m1 = Cross(n, D1), m2 = Cross(n, D2);
  if (status == kGxSuccess) status = m1.Normalize();
  if (status == kGxSuccess) status = m2.Normalize();
  if (status != kGxSuccess) return status;
  double sa = 0.0, tb = 0.0;
  if (GxIntersectLinePlane(P1, D1, P2, m2, &sa) != kGxSuccess || GxIntersectLinePlane(P2, D2, P1, m1, &tb) != kGxSuccess)
    return kGxBadArgument;
  *s = sa;
  *t = tb;
  return kGxSuccess;
}

GxStatus GxLinePairsAtDistance(const GxVector3d& P1, const GxVector3d& D1, const GxVector3d& P2,
                               const GxVector3d& D2, double r, uint32_t* count, double s[4], double t[4]) {
  *count = 0;
  double u = 0.0, v = 0.0;
  GxStatus status = GxClosestPointsLineLine(P1, D1, P2, D2, &u, &v);
  if (status != kGxSuccess) return status;
  const double h = (P1 + u * D1 - (P2 + v * D2)).Length();
  // As h is not negative, this also rejects a negative r, and it keeps the root below from a
  // negative argument.
  if (!(h <= r)) return kGxBadArgument;
  double phi = 0.0;
  if ((status = D1.AngleBetween(D2, &phi)) != kGxSuccess) return status;
  // Along the lines' common plane the chord spans a along one line and b
  // along the other: a = b gives |chord|^2 = h^2 + (2 a sin(phi/2))^2,
  // a = -b gives h^2 + (2 a cos(phi/2))^2.
  const double across = std::sqrt(r * r - h * h);
  const double l1 = D1.Length(), l2 = D2.Length();
  const double half[2] = {std::sin(0.5 * phi), std::cos(0.5 * phi)};
  for (int family = 0; family < 2; ++family) {
    if (!(half[family] > 1e-12)) continue;
    // p is a length, turned into parameters by l1 and l2 below. Crossing lines (h = 0) at 60
    // degrees with r = 2 give p = 2 for the first family, an equilateral triangle. When h equals
    // r, p is 0 and the pairs coincide.
    const double p = across / (2.0 * half[family]);
    const double sign = family == 0 ? 1.0 : -1.0;
    s[*count] = u + p / l1, t[*count] = v + sign * p / l2, ++*count;
    s[*count] = u - p / l1, t[*count] = v - sign * p / l2, ++*count;
  }
  return kGxSuccess;
}

// Round-off can push a computed cosine just past 1 or -1, where std::acos would give NaN.
double GxSafeAcos(double x) { return x >= 1.0 ? 0.0 : x <= -1.0 ? std::numbers::pi : std::acos(x); }

GxStatus GxAngleAroundAxis(const GxVector3d& A, const GxVector3d& U, const GxVector3d& V, double* angle) {
  // Each double product is the vector's part perpendicular to A, times |A|^2. A null A therefore
  // gives null parts and leaves with angle 0 before the division by its length.
  GxVector3d p = Cross(Cross(A, U), A), q = Cross(Cross(A, V), A);
  if (p.SquaredLength() < 1e-24 || q.SquaredLength() < 1e-24) {
    *angle = 0.0;
    return kGxSuccess;
  }
  // From the sine and the cosine together: the cosine alone loses half
  // its digits within a few microradians of 0 and pi.
  p = (1.0 / p.Length()) * p;
  q = (1.0 / q.Length()) * q;
  const double c = Dot(p, q), s = Dot(Cross(p, q), (1.0 / A.Length()) * A);
  // The absolute sine keeps atan2 within 0 to pi and the sign is put back after, so exactly
  // opposite parts answer +pi.
  const double a = std::atan2(std::fabs(s), c);
  *angle = s < 0.0 ? -a : a;
  return kGxSuccess;
}

int GxIsAngleBeyond(const GxVector3d& V0, const GxVector3d& U, const GxVector3d& W, const GxVector3d& V3) {
  GxVector3d n = Cross(U, W);
  n.Normalize();
  double a0 = 0.0, a3 = 0.0;
  GxAngleAroundAxis(n, U, V0, &a0);
  GxAngleAroundAxis(n, U, V3, &a3);
  // Wrapping negative angles makes both one forward sweep from U: -90 degrees becomes 270 and so
  // lies beyond 180.
  if (a0 < 0.0) a0 += 2 * std::numbers::pi;
  if (a3 < 0.0) a3 += 2 * std::numbers::pi;
  return a3 > a0 ? 1 : 0;
}

GxVector3d GxUnitVectorSecondDerivative(const GxVector3d& t, const GxVector3d& t1, const GxVector3d& t2) {
  const double length = t.Length();
  if (length == 0.0) return {};
  const double l3 = length * length * length, l5 = l3 * length * length;
  const double tt1 = Dot(t, t1);
  // The product rule applied twice to t times 1/|t|. For t = (1, 0, 0), t' = (0, 1, 0) and t'' = 0
  // only the third term remains, giving (-1, 0, 0).
  return (1.0 / length) * t2 - (2.0 * tt1 / l3) * t1 - ((Dot(t1, t1) + Dot(t, t2)) / l3) * t +
         (3.0 * tt1 * tt1 / l5) * t;
}

GxVector3d GxPointPlusTwoVectors(const GxVector3d& P, double a, const GxVector3d& U, double b, const GxVector3d& V) {
  return P + a * U + b * V;
}
