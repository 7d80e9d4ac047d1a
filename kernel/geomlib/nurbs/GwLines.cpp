/*
 * Provides overflow-guarded scalar operations and builds vector normalisation and the line and
 * plane intersections on them. The intersections normalise the directions inside the caller's
 * records, work with distances along unit vectors, and divide by the former lengths to get
 * parameters. The return value reports arithmetic failure only; a valid query without an
 * intersection returns 0 with found at 0.
 */
#include "geomlib/nurbs/GwLines.h"

#include <cfloat>
#include <cmath>

namespace {

double stDot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// a / b, 1 when it would overflow.
int stDivide(double a, double b, double* out) {
  if (GwWouldOverflow(a, b, kGwDivide) != 0) return 1;
  *out = a / b;
  return 0;
}

}  // namespace

int GwWouldOverflow(double a, double b, int operation) {
  if (!std::isfinite(a) || !std::isfinite(b)) return 1;
  const auto sign = [](double x) { return x > 0.0 ? 1 : -1; };
  switch (operation) {
    case kGwAdd:
      // Operands of opposite sign cannot overflow a sum. Otherwise the headroom left by a is
      // compared with b, so the sum itself is never formed.
      return sign(a) != sign(b) || DBL_MAX - std::fabs(a) > std::fabs(b) ? 0 : 1;
    case kGwSubtract:
      return sign(a) == sign(b) || -std::fabs(b) > std::fabs(a) - DBL_MAX ? 0 : 1;
    case kGwMultiply: {
      if (a == 0.0 || b == 0.0) return 0;
      // Logarithms turn the product into a sum that stays in range: for 1e200 times 1e200 it is
      // about 921, above log(DBL_MAX) at about 709.8, so the answer is 1.
      const double sum = std::log(std::fabs(a)) + std::log(std::fabs(b));
      return sum >= std::log(DBL_MAX) || sum <= std::log(DBL_MIN) ? 1 : 0;
    }
    case kGwDivide: {
      if (b == 0.0) return 1;
      if (a == 0.0) return 0;
      const double la = std::log(std::fabs(a)), lb = std::log(std::fabs(b));
      return la >= std::log(DBL_MAX) + lb || la <= std::log(DBL_MIN) + lb ? 1 : 0;
    }
    default:
      return 1;
  }
}

int GwNormalizeInPlace(double v[3]) {
  double length = 0.0;
  return GwNormalizeCopy(v, v, &length);
}

int GwNormalizeCopy(const double v[3], double unit[3], double* length) {
  const double l = std::sqrt(stDot(v, v));
  // A zero vector stops here, before unit or length is written. The length is complete by now, so
  // unit may be the same array as v.
  if (GwWouldOverflow(1.0, l, kGwDivide) != 0) return 1;
  for (int e = 0; e < 3; ++e) unit[e] = v[e] / l;
  *length = l;
  return 0;
}

void GwSetLine(GwLine* line, const double point[3], const double direction[3], uint16_t bounded) {
  for (int e = 0; e < 3; ++e) line->point[e] = point[e], line->direction[e] = direction[e];
  line->bounded = bounded;
}

void GwSetPlane(GwPlane* plane, const double point[3], const double normal[3]) {
  for (int e = 0; e < 3; ++e) plane->point[e] = point[e], plane->normal[e] = normal[e];
}

int GwIntersectLines(GwLine* a, GwLine* b, double point[3], double* s, double* t, int* found) {
  *found = 0;
  double la = 0.0, lb = 0.0;
  if (GwNormalizeCopy(a->direction, a->direction, &la) != 0 || GwNormalizeCopy(b->direction, b->direction, &lb) != 0)
    return 1;
  const double* u = a->direction;
  const double* w = b->direction;
  double d[3];
  for (int e = 0; e < 3; ++e) d[e] = b->point[e] - a->point[e];
  const double uu = stDot(u, u), ww = stDot(w, w), uw = stDot(u, w), du = stDot(d, u), wd = stDot(w, d);
  // For unit directions this is the squared sine of the angle between the lines, so the cut-off
  // below treats angles under about 1e-6 radians as parallel.
  const double det = ww * uu - uw * uw;
  if (std::fabs(det) < 1e-12) return 0;
  double sa = 0.0, tb = 0.0, sScaled = 0.0, tScaled = 0.0;
  // Closest-point distances along each line. For a from the origin along (2, 0, 0) and b from (1,
  // -1, 1) along (0, 1, 0), both are 1; s becomes 0.5 and the midpoint is (1, 0, 0.5).
  if (stDivide(du * ww - wd * uw, det, &sa) != 0 || stDivide(du * uw - wd * uu, det, &tb) != 0) return 1;
  if (stDivide(sa, la, &sScaled) != 0 || stDivide(tb, lb, &tScaled) != 0) return 1;
  // The limits apply to the rescaled parameters, with both segment ends included. On rejection
  // point, s and t keep their previous contents.
  if ((a->bounded == 1 && (sScaled < 0.0 || sScaled > 1.0)) || (b->bounded == 1 && (tScaled < 0.0 || tScaled > 1.0)))
    return 0;
  for (int e = 0; e < 3; ++e) point[e] = 0.5 * ((a->point[e] + sa * u[e]) + (b->point[e] + tb * w[e]));
  *s = sScaled;
  *t = tScaled;
  *found = 1;
  return 0;
}

int GwIntersectLinePlane(GwLine* line, GwPlane* plane, double point[3], double* t, int* found) {
  *found = 0;
  double length = 0.0, normalLength = 0.0;
  if (GwNormalizeCopy(line->direction, line->direction, &length) != 0 ||
      GwNormalizeCopy(plane->normal, plane->normal, &normalLength) != 0)
    return 1;
  const double un = stDot(line->direction, plane->normal);
  // With unit vectors this is the cosine between line and normal. A line lying in the plane also
  // ends here as not found.
  if (std::fabs(un) < 1e-12) return 0;
  double qp[3];
  for (int e = 0; e < 3; ++e) qp[e] = plane->point[e] - line->point[e];
  double s = 0.0, scaled = 0.0;
  if (stDivide(stDot(qp, plane->normal), un, &s) != 0 || stDivide(s, length, &scaled) != 0) return 1;
  if (line->bounded == 1 && (scaled < 0.0 || scaled > 1.0)) return 0;
  for (int e = 0; e < 3; ++e) point[e] = line->point[e] + s * line->direction[e];
  *t = scaled;
  *found = 1;
  return 0;
}

int GwProjectPointOnLine(GwLine* line, const double x[3], double foot[3], double* t, int* found) {
  GwPlane plane;
  // The plane through x perpendicular to the line meets it at the foot. For a bounded line, a foot
  // beyond the segment is reported as not found.
  GwSetPlane(&plane, x, line->direction);
  return GwIntersectLinePlane(line, &plane, foot, t, found);
}

int GwTransformPoint(const GwPoint& point, const double (*M)[4], GwPoint* out) {
  // The marker values are compared exactly, so they must be stored unchanged for a point to count
  // as non-rational or planar.
  const bool rational = point.w != kGwNonRationalW;
  const bool planar = point.z == kGwPlanarZ;
  const double w = rational ? point.w : 1.0;
  const double x = point.x / w, y = point.y / w, z = planar ? 0.0 : point.z / w;
  double X = 0.0, Y = 0.0, Z = kGwPlanarZ;
  if (planar) {
    const double d = M[3][0] * x + M[3][1] * y + M[3][3];
    if (d == 0.0) return 1;
    X = (M[0][0] * x + M[0][1] * y + M[0][3]) / d;
    Y = (M[1][0] * x + M[1][1] * y + M[1][3]) / d;
  } else {
    const double d = M[3][0] * x + M[3][1] * y + M[3][2] * z + M[3][3];
    if (d == 0.0) return 1;
    X = (M[0][0] * x + M[0][1] * y + M[0][2] * z + M[0][3]) / d;
    Y = (M[1][0] * x + M[1][1] * y + M[1][2] * z + M[1][3]) / d;
    Z = (M[2][0] * x + M[2][1] * y + M[2][2] * z + M[2][3]) / d;
  }
  // The projective divisor is already applied, so the original weight is multiplied back in. A
  // point (2, 4, 6, 2) moved by 1 in x goes through (1, 2, 3) and (2, 2, 3) to (4, 4, 6, 2).
  if (!rational) {
    *out = {X, Y, Z, kGwNonRationalW};
  } else {
    *out = {X * w, Y * w, planar ? kGwPlanarZ : Z * w, w};
  }
  return 0;
}
