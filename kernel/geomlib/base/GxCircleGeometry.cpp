/*
 * Solves small circle and line problems in closed form: circumcentre, intersections, silhouette
 * points and points at given distances. The intersections first project their input onto the plane
 * of the first or only circle, then sort out the distant and touching cases before solving the
 * general one. Tolerances mostly grow with the size of the input. Results come through output
 * arguments, with a count or kind telling how many are valid, so a successful status alone does
 * not mean that points were found.
 */
#include "geomlib/base/GxCircleGeometry.h"

#include <cmath>
#include <numbers>

#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/base/GxPlaneGeometry.h"

namespace {

double stLargest(const GxVector3d& v) { return std::fmax(std::fabs(v.x), std::fmax(std::fabs(v.y), std::fabs(v.z))); }

GxVector3d stUnit(GxVector3d v) {
  v.Normalize();
  return v;
}

// v rotated by the angle about the unit axis (Rodrigues).
GxVector3d stRotate(const GxVector3d& v, const GxVector3d& axis, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return c * v + s * Cross(axis, v) + ((1 - c) * Dot(axis, v)) * axis;
}

}  // namespace

GxStatus GxCircumcentre2d(const GxVector3d& A, const GxVector3d& B, const GxVector3d& C, double centre[2]) {
  // Scales with the coordinates of A and C: for A = (0, 0) and C = (2, 0) it is 3e-12. The z
  // values are ignored throughout, and centre stays unwritten when 0 is returned.
  const double tol =
      (std::fmax(std::fabs(A.x), std::fabs(A.y)) + 1 + std::fmax(std::fabs(C.x), std::fabs(C.y))) * 1e-12;
  const GxVector3d a{A.x, A.y, 0}, b{B.x, B.y, 0}, c{C.x, C.y, 0};
  if ((a - b).Length() < tol || (b - c).Length() < tol || (a - c).Length() < tol) return 0;
  double distance = 0.0;
  if (GxDistancePointToLine(a, c - a, b, &distance) != kGxSuccess || distance < tol) return 0;
  // The perpendicular bisectors meet at the centre: a 2 x 2 system, whose
  // determinant cannot vanish for points that are not collinear.
  const double bx = b.x - a.x, by = b.y - a.y, cx = c.x - a.x, cy = c.y - a.y;
  // Working relative to A removes one unknown. For A = (0, 0), B = (2, 0), C = (0, 2) the
  // determinant is 8 and the centre is (1, 1).
  const double det = 2.0 * (bx * cy - by * cx);
  if (det == 0.0) return 0;
  const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  const double x = (cy * b2 - by * c2) / det, y = (bx * c2 - cx * b2) / det;
  if (!std::isfinite(x) || !std::isfinite(y)) return 0;
  centre[0] = a.x + x;
  centre[1] = a.y + y;
  return kGxSuccess;
}

GxStatus GxCircleChord(double d, double r1, double r2, double* a, double* h) {
  // Touching circles are refused here too, so a caller has to deal with tangency first.
  if (std::fabs(d) < 1e-12 || d + (d + 1) * 1e-12 > r1 + r2) return kGxDegenerate;
  // Measured from the second centre, from x² + h² = r2² and (d - x)² + h² = r1². For d = 5, r1 =
  // 3, r2 = 4: x = 3.2, h = 2.4 and a = 1.8.
  const double x = (d * d + r2 * r2 - r1 * r1) / (2 * d);
  // Keeps the square root below from a negative argument.
  if (std::fabs(x) > r2) return kGxDegenerate;
  *h = std::sqrt(r2 * r2 - x * x);
  *a = d - x;
  return kGxSuccess;
}

GxStatus GxIntersectCircleCircle(const GxVector3d& N, const GxVector3d& C1, double r1, const GxVector3d& C2, double r2,
                                 double tolerance, uint32_t* kind, GxVector3d points[2]) {
  *kind = 0;
  GxVector3d C2p;
  const GxStatus projected = GxProjectPointOnPlane(C2, C1, N, &C2p);
  if (projected != kGxSuccess) return projected;
  const double d = (C2p - C1).Length();
  // With a common centre there is no direction between the centres to work with. Kind 3 means the
  // circles coincide within the tolerance.
  if (d < (stLargest(C1) + 1) * 1e-12) {
    *kind = std::fabs(r1 - r2) < tolerance ? 3 : 0;
    return kGxSuccess;
  }
  if (d > r1 + r2 + tolerance) return kGxSuccess;
  const double e = (r1 + 1 + r2) * 1e-12;
  const GxVector3d u = stUnit(C2p - C1);
  if (d > r1 + r2 - e || r1 > d + r2 - e || r2 > d + r1 - e) {
    *kind = 1;
    // When the second circle is the larger one around the first, the contact lies on the side of
    // C1 away from C2: with r1 = 1, r2 = 3, d = 2 it is 1 behind C1 and so 3 from C2.
    points[0] = r2 > d + r1 - e ? C1 - r1 * u : C1 + r1 * u;
    return kGxSuccess;
  }
  double a = 0.0, h = 0.0;
  const GxStatus chord = GxCircleChord(d, r1, r2, &a, &h);
  if (chord != kGxSuccess) return chord;
  // Lies in the plane and across the line of centres. For u = (1, 0, 0) and N = (0, 0, 1) it is
  // (0, -1, 0), so the first point is on the negative y side.
  const GxVector3d v = stUnit(Cross(u, N));
  *kind = 2;
  points[0] = C1 + a * u + h * v;
  points[1] = C1 + a * u - h * v;
  return kGxSuccess;
}

GxStatus GxIntersectLineCircle(const GxVector3d& P, const GxVector3d& D, const GxVector3d& C, const GxVector3d& N,
                               double r, double tolerance, uint32_t* kind, double t[2]) {
  *kind = 0;
  // Projection is linear, so a parameter t found on the projected line belongs to the given line
  // as well; the point there may lie off the circle's plane.
  GxVector3d Pp, Dp;
  GxProjectPointOnPlane(P, C, N, &Pp);
  GxProjectVectorOnPlane(D, N, &Dp);
  double distance = 0.0;
  const GxStatus status = GxDistancePointToLine(Pp, Dp, C, &distance);
  if (status != kGxSuccess) return status;
  if (distance > r + tolerance) return kGxSuccess;
  // From just inside the radius up to r + tolerance the line counts as touching, with the foot of
  // the centre as its one point.
  if (distance > r - (r + 1) * 1e-12) {
    *kind = 1;
    return GxProjectPointOnLine(Pp, Dp, C, &t[0]);
  }
  // The quadratic in t for points at distance r from C. P = (-3, 0), D = (1, 0), C = (0, 0), r = 2
  // gives a = 1, b = -6, c = 5, hence t = 1 and 5; a is positive, so t[0] is the smaller.
  const double a = Dp.SquaredLength(), b = 2 * Dot(Dp, Pp - C), c = (Pp - C).SquaredLength() - r * r;
  const double disc = b * b - 4 * a * c;
  if (std::fabs(disc) < 1e-24) {
    *kind = 1;
    t[0] = -b / (2 * a);
  } else if (disc < 0) {
    // No real root, yet the line may still pass within the tolerance, so its nearest point to the
    // centre is tried.
    double foot = 0.0;
    GxProjectPointOnLine(Pp, Dp, C, &foot);
    if (std::fabs((Pp + foot * Dp - C).Length() - r) <= tolerance) {
      *kind = 1;
      t[0] = foot;
    }
  } else {
    *kind = 2;
    t[0] = (-b - std::sqrt(disc)) / (2 * a);
    t[1] = (std::sqrt(disc) - b) / (2 * a);
  }
  return kGxSuccess;
}

GxStatus GxCircleSilhouettePoints(const GxVector3d& C, const GxVector3d& N, double r, int mode, const GxVector3d& V,
                                  int* found, GxVector3d* point1, GxVector3d* point2) {
  *found = 0;
  // In mode 0, V is a direction of view: the silhouette lies where the radius is perpendicular to
  // it. In any other mode V is the eye point. A V along N gives no points in mode 0.
  if (mode == 0) {
    GxVector3d w = Cross(N, V);
    if (w.SquaredLength() >= 1e-24 && w.Normalize() == kGxSuccess) {
      *found = 1;
      *point1 = C + r * w;
      *point2 = C - r * w;
    }
    return kGxSuccess;
  }
  GxVector3d eye;
  const GxStatus status = GxProjectPointOnPlane(V, C, N, &eye);
  if (status != kGxSuccess) return status;
  const double d = (C - eye).Length();
  // From inside or on the circle no tangents are taken, and found stays 0.
  if (d < r + 1e-12) return kGxSuccess;
  // The radius to a point of tangency makes the angle acos(r / d) with the
  // direction from the centre to the eye.
  const GxVector3d toEye = (1.0 / d) * (eye - C);
  const GxVector3d axis = stUnit(N);
  // With r = 1 and d = 2 the angle is 60 degrees; an eye at (2, 0) sees tangency at (0.5, ±0.866).
  const double alpha = GxSafeAcos(r / d);
  *found = 1;
  *point1 = C + r * stRotate(toEye, axis, alpha);
  *point2 = C + r * stRotate(toEye, axis, -alpha);
  return kGxSuccess;
}

GxStatus GxLinePairAtDistance(const GxVector3d& P1, const GxVector3d& D1, const GxVector3d& P2, const GxVector3d& D2,
                              double r, double s[4], double t[4]) {
  double s0 = 0.0, t0 = 0.0;
  if (GxClosestPointsLineLine(P1, D1, P2, D2, &s0, &t0) != kGxSuccess) return kGxBadArgument;
  const double d = ((P1 + s0 * D1) - (P2 + t0 * D2)).Length();
  double theta = 0.0;
  const GxStatus status = D1.AngleBetween(D2, &theta);
  if (status != kGxSuccess) return status;
  if (d > r) return kGxBadArgument;
  // The closest points are d apart across both lines, so the separation along the lines'
  // directions must supply the rest: r = 5 and d = 3 leave h = 4.
  const double h = std::sqrt(r * r - d * d);
  const double k1 = (h / 2) / std::sin(theta / 2), k2 = (h / 2) / std::sin(std::numbers::pi - theta / 2);
  const double l1 = D1.Length(), l2 = D2.Length();
  const double ks[4] = {k1, -k1, k2, -k2};
  // The ks are lengths; dividing by the length of each direction turns them into line parameters.
  for (int i = 0; i < 4; ++i) s[i] = s0 + ks[i] / l1, t[i] = t0 + ks[i] / l2;
  return kGxSuccess;
}

GxStatus GxOffsetCornerPoints(const GxVector3d& a, const GxVector3d& b, double s1, double s2, GxVector3d* point1,
                              GxVector3d* point2) {
  GxVector3d ua = a, ub = b;
  if (ua.Normalize() != kGxSuccess || ub.Normalize() != kGxSuccess) return kGxDegenerate;
  double theta = 0.0;
  const GxStatus status = ua.AngleBetween(ub, &theta);
  if (status != kGxSuccess) return status;
  const double sine = std::sin(theta);
  // Parallel directions form no corner, and the divisions below need a sine away from zero.
  if (std::fabs(sine) < 1e-12) return kGxDegenerate;
  *point1 = (s2 / sine) * ua + (s1 / sine) * ub;
  *point2 = (s1 / sine) * ub - (s2 / sine) * ua;
  // Both points are relative to the corner, s1 from the line along a and s2 from the line along b.
  // For a = (1, 0), b = (0, 1), s1 = 1, s2 = 2 they are (2, 1) and (-2, 1).
  return kGxSuccess;
}
