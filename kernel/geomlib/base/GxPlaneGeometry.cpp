/*
 * Solves small projection and intersection problems with cross and triple products. Functions that
 * return a status write their outputs only on success. Limits are tested as !(x >= limit), so that
 * NaN is refused too.
 */
#include "geomlib/base/GxPlaneGeometry.h"

GxStatus GxProjectPointOnLine(const GxVector3d& O, const GxVector3d& D, const GxVector3d& P, double* t) {
  const double squared = D.SquaredLength();
  if (!(squared >= 1e-24)) return kGxDegenerate;
  *t = Dot(D, P - O) / squared;
  return kGxSuccess;
}

GxStatus GxIntersectThreePlanes(const GxVector3d& P0, const GxVector3d& N0, const GxVector3d& P1,
                                const GxVector3d& N1, const GxVector3d& P2, const GxVector3d& N2, GxVector3d* point) {
  if (!N0.IsUnit() || !N1.IsUnit() || !N2.IsUnit()) return kGxDegenerate;
  const double triple = TripleProduct(N0, N1, N2);
  if (!(std::fabs(triple) >= 1e-12)) return kGxDegenerate;
  // Along N0 the last two cross products vanish and the first gives the triple product, so after
  // the division the point has the value Dot(N0, P0), as its plane requires; likewise for N1 and
  // N2.
  const GxVector3d sum =
      Dot(N0, P0) * Cross(N1, N2) + Dot(N1, P1) * Cross(N2, N0) + Dot(N2, P2) * Cross(N0, N1);
  *point = (1.0 / triple) * sum;
  return kGxSuccess;
}

GxStatus GxIntersectTwoPlanes(const GxVector3d& P0, const GxVector3d& N0, const GxVector3d& P1,
                              const GxVector3d& N1, GxVector3d* point, GxVector3d* direction) {
  if (!N0.IsUnit() || !N1.IsUnit()) return kGxDegenerate;
  GxVector3d d = Cross(N0, N1);
  // For unit normals this is the squared sine of their angle, so planes within about 1e-6 radians
  // count as parallel.
  if (!(d.SquaredLength() >= 1e-12)) return kGxDegenerate;
  if (d.Normalize() != kGxSuccess) return kGxDegenerate;
  // A third plane across the line, through the midpoint of P0 and P1, selects one point of the
  // line.
  const GxVector3d middle = 0.5 * (P0 + P1);
  const GxStatus status = GxIntersectThreePlanes(P0, N0, P1, N1, middle, d, point);
  if (status != kGxSuccess) return status;
  *direction = d;
  return kGxSuccess;
}

GxVector3d GxProjectPointOnAxisPlane(const GxVector3d& point, const GxVector3d& origin, const GxVector3d& axis) {
  const GxVector3d w = point - origin;
  // This is the part of w perpendicular to the axis, scaled by the axis length squared. For axis
  // (0, 0, 2) and w = (3, 4, 5) it is (12, 16, 0); normalizing gives (0.6, 0.8, 0), and the result
  // is origin + (3, 4, 0).
  GxVector3d e = Cross(Cross(axis, w), axis);
  if (!(e.SquaredLength() >= 1e-24)) return origin;
  e.Normalize();
  return origin + Dot(w, e) * e;
}

GxStatus GxCompleteOrthonormalFrame(const GxVector3d& direction, const GxVector3d* reference, GxVector3d* first,
                                    GxVector3d* second, GxVector3d* third) {
  GxVector3d f = direction;
  if (f.Normalize() != kGxSuccess) return kGxDegenerate;
  GxVector3d t;
  bool found = false;
  if (reference != nullptr) {
    t = Cross(f, *reference);
    found = t.SquaredLength() >= 1e-12;
  }
  if (!found) {
    t = Cross(f, GxVector3d{0, 1, 0});
    if (!(t.SquaredLength() >= 1e-12)) t = Cross(f, GxVector3d{0, 0, 1});
    if (!(t.SquaredLength() >= 1e-12)) return kGxBadArgument;
  }
  t.Normalize();
  GxVector3d s = Cross(t, f);
  s.Normalize();
  *first = f;
  *second = s;
  *third = t;
  return kGxSuccess;
}
