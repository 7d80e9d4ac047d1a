// Measures distances, projects points and intersects lines, planes, segments, triangles and boxes
// in plain vector arithmetic, keeping no state between calls. Line results are parameters in units
// of the given direction's length, so callers need not normalise first unless a routine asks for a
// unit vector. The status routines pass 200 to QMG_CURVE_FAIL for a missing required output,
// return 20 for geometry that gives no answer, and some return kQmKGeomParallel. Near-parallel
// tests are relative to the input lengths, so scaling a model does not change the outcome. The
// segment tests build on the closest-point and point-to-segment routines.
#define QMG_SOURCE_NAME "QmKGeomLineRoutines"
#include "qmkgeom/QmKGeomLineRoutines.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "QmgCurveUtil.h"

using namespace qmg_curve;

// The fraction is not clamped, so the foot may lie beyond either point: for p0 (0,0,0), p1 (2,0,0)
// and point (3,4,0), the fraction is 6/4 = 1.5, the foot (3,0,0) and the distance 4.
uint32_t QmKGeomDistancePointToLine(const QmgVector3d& p0, const QmgVector3d& p1, const QmgVector3d& point,
                                    double* distance, double* fraction, QmgVector3d* foot) {
  if (distance == nullptr || fraction == nullptr) return QMG_CURVE_FAIL(200);
  if (!IsFinite(p0) || !IsFinite(p1) || !IsFinite(point)) return QMG_CURVE_FAIL(200);
  QmgVector3d d = p1 - p0;
  double dd = d.SquaredLength();
  // Coincident points define no line, yet the outputs are still filled with the distance to p0 and
  // fraction 0, so a caller may treat 20 as a point distance.
  if (!(dd > 0.0)) {
    *distance = Distance(point, p0);
    *fraction = 0.0;
    if (foot != nullptr) *foot = p0;
    return 20;
  }
  double f = (point - p0).Dot(d) / dd;
  QmgVector3d q = p0 + d * f;
  *distance = Distance(point, q);
  *fraction = f;
  if (foot != nullptr) *foot = q;
  return 0;
}

// Subtracts the part of r along the line without dividing by the squared length, so the result is
// a distance only when unitDirection really has length 1.
double QmKGeomDistancePointToLineUnit(const QmgVector3d& linePoint, const QmgVector3d& unitDirection,
                                      const QmgVector3d& point) {
  QmgVector3d r = point - linePoint;
  return Length(r - unitDirection * r.Dot(unitDirection));
}

double QmKGeomDistancePointToSegment(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& point) {
  QmgVector3d d = b - a;
  double dd = d.SquaredLength();
  // Clamping moves a foot outside the segment to the nearer end, and a zero-length segment is
  // measured from a. With a (0,0,0), b (2,0,0) and point (3,4,0), 1.5 becomes 1 and the distance
  // is the root of 17.
  double f = dd > 0.0 ? std::clamp((point - a).Dot(d) / dd, 0.0, 1.0) : 0.0;
  return Distance(point, a + d * f);
}

// Stays squared to save the root; callers compare it with a squared tolerance.
double QmKGeomSquaredDistancePointSegment2d(const QmgVector2d& a, const QmgVector2d& b, const QmgVector2d& p) {
  double dx = b.m_dX - a.m_dX, dy = b.m_dY - a.m_dY;
  double dd = dx * dx + dy * dy;
  double f = dd > 0.0 ? std::clamp(((p.m_dX - a.m_dX) * dx + (p.m_dY - a.m_dY) * dy) / dd, 0.0, 1.0) : 0.0;
  double ex = a.m_dX + dx * f - p.m_dX, ey = a.m_dY + dy * f - p.m_dY;
  return ex * ex + ey * ey;
}

uint32_t QmKGeomDistancePointToPlane(const QmgVector3d& planePoint, const QmgVector3d& normal, const QmgVector3d& point,
                                     double* distance) {
  if (distance == nullptr) return QMG_CURVE_FAIL(200);
  double l = Length(normal);
  // The negated comparison rejects NaN as well as zero, and the distance is left unwritten.
  if (!(l > 0.0) || !std::isfinite(l)) return 20;
  *distance = std::fabs((point - planePoint).Dot(normal)) / l;
  return 0;
}

uint32_t QmKGeomProjectPointOnLine(const QmgVector3d& linePoint, const QmgVector3d& direction, const QmgVector3d& point,
                                   double* parameter) {
  if (parameter == nullptr) return QMG_CURVE_FAIL(200);
  // Dividing by the squared length gives a parameter that can be multiplied by the direction as
  // passed: with direction (2,0,0), a point 3 units along gets 1.5.
  double dd = direction.SquaredLength();
  if (!(dd > 0.0) || !std::isfinite(dd)) return 20;
  *parameter = (point - linePoint).Dot(direction) / dd;
  return 0;
}

uint32_t QmKGeomProjectPointOnLine2d(const QmgVector2d& linePoint, const QmgVector2d& direction,
                                     const QmgVector2d& point, double* parameter) {
  // With z = 0 throughout, the dot products equal the 2D ones, so both versions share the same
  // degenerate cases.
  return QmKGeomProjectPointOnLine(QmgVector3d(linePoint.m_dX, linePoint.m_dY, 0.0),
                                   QmgVector3d(direction.m_dX, direction.m_dY, 0.0),
                                   QmgVector3d(point.m_dX, point.m_dY, 0.0), parameter);
}

uint32_t QmKGeomProjectPointOnPlane(const QmgVector3d& planePoint, const QmgVector3d& normal, const QmgVector3d& point,
                                    QmgVector3d* projected) {
  if (projected == nullptr) return QMG_CURVE_FAIL(200);
  double nn = normal.SquaredLength();
  // Without a usable normal the point is handed back unmoved together with 20, unlike the distance
  // routine, which writes nothing.
  if (!(nn > 0.0) || !std::isfinite(nn)) {
    *projected = point;
    return 20;
  }
  *projected = point - normal * ((point - planePoint).Dot(normal) / nn);
  return 0;
}

QmgVector3d QmKGeomProjectVectorOnPlane(const QmgVector3d& vector, const QmgVector3d& normal) {
  double nn = normal.SquaredLength();
  // A zero normal removes nothing; no status reports this, so the caller sees the input vector
  // again.
  if (!(nn > 0.0)) return vector;
  return vector - normal * (vector.Dot(normal) / nn);
}

QmgVector3d QmKGeomPointToLocalCoordinates(const QmgTransformation& frame, const QmgVector3d& point) {
  const QmgAxis2Placement& p = frame.GetPlacement();
  // Dot products with the axes give true local coordinates only while the placement's axes are
  // unit length and mutually perpendicular.
  QmgVector3d r = point - p.m_origin;
  return QmgVector3d(r.Dot(p.m_xAxis), r.Dot(p.m_yAxis), r.Dot(p.m_zAxis));
}

void QmKGeomTransformPoint(const QmgAxis2Placement& placement, QmgVector3d* point) {
  if (point == nullptr) return;
  *point = ToAffine(placement).Apply(*point);
}

// Solves the two conditions that the connecting vector is perpendicular to both directions. For p1
// (0,0,0), d1 (1,0,0), p2 (3,5,1), d2 (0,1,0): d = -3, e = -5 and den = 1 give t1 = 3 and t2 = -5,
// the points (3,0,0) and (3,0,1).
uint32_t QmKGeomClosestPointsOfLines(const QmgVector3d& p1, const QmgVector3d& d1, const QmgVector3d& p2,
                                     const QmgVector3d& d2, double* t1, double* t2) {
  if (t1 == nullptr || t2 == nullptr) return QMG_CURVE_FAIL(200);
  double a = d1.SquaredLength(), b = d1.Dot(d2), c = d2.SquaredLength();
  QmgVector3d w = p1 - p2;
  double d = d1.Dot(w), e = d2.Dot(w);
  double den = a * c - b * b;
  if (!(a > 0.0) || !(c > 0.0)) return 20;
  // den equals a * c times the squared sine of the angle, so lines count as parallel up to a sine
  // of about 1e-7. Then p1 is kept and paired with its foot on the second line, so both parameters
  // are still valid.
  if (!(den > 1e-14 * a * c)) {
    *t1 = 0.0;
    *t2 = e / c;
    return kQmKGeomParallel;
  }
  *t1 = (b * e - c * d) / den;
  *t2 = (a * e - b * d) / den;
  return 0;
}

uint32_t QmKGeomIntersectLinePlane(const QmgVector3d& linePoint, const QmgVector3d& direction,
                                   const QmgVector3d& planePoint, const QmgVector3d& normal, double* parameter) {
  if (parameter == nullptr) return QMG_CURVE_FAIL(200);
  double den = direction.Dot(normal);
  double scale = Length(direction) * Length(normal);
  if (!(scale > 0.0) || !std::isfinite(scale)) return 20;
  // den over scale is the cosine between direction and normal, so the limit ignores their lengths.
  // A line lying in the plane also ends here, with the parameter unwritten.
  if (std::fabs(den) <= 1e-14 * scale) return kQmKGeomParallel;
  *parameter = (planePoint - linePoint).Dot(normal) / den;
  return 0;
}

uint32_t QmKGeomIntersectPlanes(const QmgVector3d& p1, const QmgVector3d& n1, const QmgVector3d& p2,
                                const QmgVector3d& n2, QmgVector3d* point, QmgVector3d* direction) {
  if (point == nullptr || direction == nullptr) return QMG_CURVE_FAIL(200);
  QmgVector3d d = n1.Cross(n2);
  double dd = d.SquaredLength();
  // Compares squared sines, hence 1e-28 for a sine of 1e-14. A zero normal fails the strict
  // comparison too and is reported as parallel.
  if (!(dd > 1e-28 * n1.SquaredLength() * n2.SquaredLength())) return kQmKGeomParallel;
  // For the planes x = 2 and y = 3 with unit normals, h1 = 2, h2 = 3 and d = (0,0,1), so the point
  // becomes (2,3,0).
  double h1 = n1.Dot(p1), h2 = n2.Dot(p2);
  // Point on both planes nearest the origin: (h1 (n2 x d) + h2 (d x n1)) / |d|^2.
  *point = (n2.Cross(d) * h1 + d.Cross(n1) * h2) * (1.0 / dd);
  *direction = d * (1.0 / std::sqrt(dd));
  return 0;
}

// Status 0 only means the test ran; count tells whether the segments meet. The points array needs
// room for two, since an overlap yields both of its ends.
uint32_t QmKGeomIntersectSegments(const QmgVector3d& a0, const QmgVector3d& a1, const QmgVector3d& b0,
                                  const QmgVector3d& b1, double tolerance, uint32_t* count, QmgVector3d points[2]) {
  if (count == nullptr || points == nullptr) return QMG_CURVE_FAIL(200);
  *count = 0;
  QmgVector3d da = a1 - a0, db = b1 - b0;
  const double tol = tolerance > 0.0 ? tolerance : 0.0;
  double s = 0.0, t = 0.0;
  uint32_t status = QmKGeomClosestPointsOfLines(a0, da, b0, db, &s, &t);
  if (status == 0) {
    // Clamp to the segments and compare.
    s = std::clamp(s, 0.0, 1.0);
    QmgVector3d pa = a0 + da * s;
    // Clamping s alone is not enough: the nearest point on b must be found again from the clamped
    // point, and then a's from that. For a from (0,0,0) to (1,0,0) and b from (2,-1,0) to (2,1,0),
    // s drops from 2 to 1, tb is 0.5, and the gap of 1 is compared with the tolerance.
    double tb = db.SquaredLength() > 0.0 ? std::clamp((pa - b0).Dot(db) / db.SquaredLength(), 0.0, 1.0) : 0.0;
    QmgVector3d pb = b0 + db * tb;
    double sa = da.SquaredLength() > 0.0 ? std::clamp((pb - a0).Dot(da) / da.SquaredLength(), 0.0, 1.0) : 0.0;
    pa = a0 + da * sa;
    if (Distance(pa, pb) <= tol) {
      points[0] = (pa + pb) * 0.5;
      *count = 1;
    }
    return 0;
  }
  // Parallel (or degenerate): the overlap of the projections on a.
  if (QmKGeomDistancePointToSegment(a0, a1, b0) > tol && QmKGeomDistancePointToSegment(a0, a1, b1) > tol &&
      QmKGeomDistancePointToSegment(b0, b1, a0) > tol && QmKGeomDistancePointToSegment(b0, b1, a1) > tol)
    return 0;
  double aa = da.SquaredLength();
  // Here a is a single point, and the distance test above has already shown it to be within
  // tolerance of b.
  if (!(aa > 0.0)) {
    points[0] = a0;
    *count = 1;
    return 0;
  }
  double u0 = (b0 - a0).Dot(da) / aa, u1 = (b1 - a0).Dot(da) / aa;
  // b may run against a, so its parameters are sorted before being cut to 0..1. With a from 0 to 4
  // and b from 6 to 3 on one axis, 1.5 and 0.75 give the range 0.75 to 1, the points 3 and 4.
  double lo = std::max(0.0, std::min(u0, u1)), hi = std::min(1.0, std::max(u0, u1));
  if (hi < lo) return 0;
  points[0] = a0 + da * lo;
  points[1] = a0 + da * hi;
  *count = Distance(points[0], points[1]) <= tol ? 1 : 2;
  return 0;
}

namespace {
// Twice the signed area of the triangle o, a, b: positive when they turn counterclockwise, zero
// when they are collinear.
double Cross2(const QmgVector2d& o, const QmgVector2d& a, const QmgVector2d& b) {
  return (a.m_dX - o.m_dX) * (b.m_dY - o.m_dY) - (a.m_dY - o.m_dY) * (b.m_dX - o.m_dX);
}
}  // namespace

bool QmKGeomSegmentsIntersect2d(const QmgVector2d& a0, const QmgVector2d& a1, const QmgVector2d& b0,
                                const QmgVector2d& b1, double tolerance) {
  const double t2 = tolerance * tolerance;
  if (QmKGeomSquaredDistancePointSegment2d(a0, a1, b0) <= t2 || QmKGeomSquaredDistancePointSegment2d(a0, a1, b1) <= t2 ||
      QmKGeomSquaredDistancePointSegment2d(b0, b1, a0) <= t2 || QmKGeomSquaredDistancePointSegment2d(b0, b1, a1) <= t2)
    return true;
  double c1 = Cross2(a0, a1, b0), c2 = Cross2(a0, a1, b1);
  double c3 = Cross2(b0, b1, a0), c4 = Cross2(b0, b1, a1);
  // A proper crossing needs each segment's ends strictly on opposite sides of the other. Zeros are
  // excluded because an end on the other's line but outside its segment would otherwise pass as a
  // change of side; real touches were accepted above.
  return ((c1 > 0) != (c2 > 0)) && ((c3 > 0) != (c4 > 0)) && c1 != 0 && c2 != 0 && c3 != 0 && c4 != 0;
}

bool QmKGeomPointInTriangle2d(const QmgVector2d& a, const QmgVector2d& b, const QmgVector2d& c, const QmgVector2d& p,
                              double tolerance) {
  const double t2 = tolerance * tolerance;
  if (QmKGeomSquaredDistancePointSegment2d(a, b, p) <= t2 || QmKGeomSquaredDistancePointSegment2d(b, c, p) <= t2 ||
      QmKGeomSquaredDistancePointSegment2d(c, a, p) <= t2)
    return true;
  double d1 = Cross2(a, b, p), d2 = Cross2(b, c, p), d3 = Cross2(c, a, p);
  // Inside, the three turns share one sign, whichever way the triangle is wound, so only a mix of
  // signs rejects the point.
  bool neg = d1 < 0 || d2 < 0 || d3 < 0;
  bool pos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

// Cuts the parameter range by one pair of faces per axis. The line is endless both ways, so the
// entry may be negative. For the unit cube, origin (-1,0.5,0.5) and direction (2,0,0), the range
// is 0.5 to 1.
uint32_t QmKGeomIntersectBoxWithLine(const QmgBox& box, const QmgVector3d& origin, const QmgVector3d& direction,
                                     double* tEntry, double* tExit) {
  if (tEntry == nullptr || tExit == nullptr) return QMG_CURVE_FAIL(200);
  if (!box.IsValid() || !IsFinite(origin) || !IsFinite(direction) || direction.SquaredLength() == 0.0) return 20;
  double lo = -std::numeric_limits<double>::infinity();
  double hi = std::numeric_limits<double>::infinity();
  const double o[3] = {origin.m_dX, origin.m_dY, origin.m_dZ};
  const double d[3] = {direction.m_dX, direction.m_dY, direction.m_dZ};
  const double mn[3] = {box.m_min.m_dX, box.m_min.m_dY, box.m_min.m_dZ};
  const double mx[3] = {box.m_max.m_dX, box.m_max.m_dY, box.m_max.m_dZ};
  for (int i = 0; i < 3; ++i) {
    // An axis the line does not move along cannot limit the range, and dividing by zero could give
    // NaN for an origin on a face; only the origin's position decides.
    if (d[i] == 0.0) {
      if (o[i] < mn[i] || o[i] > mx[i]) return 20;
      continue;
    }
    double a = (mn[i] - o[i]) / d[i], b = (mx[i] - o[i]) / d[i];
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
    // The strict comparison keeps a line that just touches an edge or corner, with entry equal to
    // exit.
    if (lo > hi) return 20;
  }
  *tEntry = lo;
  *tExit = hi;
  return 0;
}

uint32_t QmKGeomIntersectTreeBoxWithLine(const QmgBox& box, const QmgVector3d& origin, const QmgVector3d& direction,
                                         double* tEntry, double* tExit) {
  return QmKGeomIntersectBoxWithLine(box, origin, direction, tEntry, tExit);
}

uint32_t QmKGeomIntersectLine(const QmgBox& box, const QmgVector3d& origin, const QmgVector3d& direction,
                              double* tEntry, double* tExit) {
  return QmKGeomIntersectBoxWithLine(box, origin, direction, tEntry, tExit);
}

uint32_t QmKGeomMakeOrthogonal(QmgVector3d* direction, const QmgVector3d& tangent) {
  if (direction == nullptr) return QMG_CURVE_FAIL(200);
  QmgVector3d t = tangent;
  if (!t.Normalize()) return 20;
  // Removes the component along the unit tangent: (3,4,0) against (2,0,0) leaves (0,4,0), then
  // (0,1,0). Working in v keeps the caller's direction intact when normalising fails.
  QmgVector3d v = *direction - t * direction->Dot(t);
  if (!v.Normalize()) return 20;
  *direction = v;
  return 0;
}

uint32_t QmKGeomMakePerpendicular(QmgVector3d* direction, const QmgVector3d& tangent) {
  return QmKGeomMakeOrthogonal(direction, tangent);
}

double QmKGeomTriangleArea(const QmgVector3d& p0, const QmgVector3d& p1, const QmgVector3d& p2) {
  return 0.5 * Length((p1 - p0).Cross(p2 - p0));
}

int QmKGeomComputePolygonOrientation(const QmgVector3d* points, uint32_t count, const QmgVector3d& direction) {
  if (points == nullptr || count < 3) return 0;
  QmgVector3d sum;
  // The cross products around the closed loop add up to twice the area vector wherever the origin
  // lies. The unit square taken counterclockwise gives z = 2, so the answer is 1 for direction +z
  // and -1 for -z.
  for (uint32_t i = 0; i < count; ++i) sum = sum + points[i].Cross(points[(i + 1) % count]);
  double s = sum.Dot(direction);
  double scale = Length(sum) * Length(direction);
  if (!(scale > 0.0) || std::fabs(s) <= 1e-14 * scale) return 0;
  return s > 0.0 ? 1 : -1;
}

// Returns 1 for success and 0 for failure, the reverse of the status routines here, and writes the
// outputs only on success. The normal's sign is arbitrary, so a caller needing a side must orient
// it.
int QmKGeomFitPlane(const QmgVector3d* points, uint32_t count, QmgVector3d* point, QmgVector3d* normal,
                    double* maxDeviation) {
  if (points == nullptr || count < 3 || point == nullptr || normal == nullptr) return 0;
  QmgVector3d c;
  for (uint32_t i = 0; i < count; ++i) {
    if (!IsFinite(points[i])) return 0;
    c = c + points[i];
  }
  c = c * (1.0 / count);
  // Sums of squared offsets from the centroid; the eigenvector with the smallest eigenvalue is the
  // direction in which the points spread least, the plane's normal.
  double m[3][3] = {};
  for (uint32_t i = 0; i < count; ++i) {
    double r[3] = {points[i].m_dX - c.m_dX, points[i].m_dY - c.m_dY, points[i].m_dZ - c.m_dZ};
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) m[a][b] += r[a] * r[b];
  }
  // Jacobi rotations on the symmetric 3 x 3 matrix.
  double v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int sweep = 0; sweep < 50; ++sweep) {
    double off = m[0][1] * m[0][1] + m[0][2] * m[0][2] + m[1][2] * m[1][2];
    if (off <= 1e-30 * (m[0][0] * m[0][0] + m[1][1] * m[1][1] + m[2][2] * m[2][2]) || off == 0.0) break;
    for (int p = 0; p < 2; ++p)
      for (int q = p + 1; q < 3; ++q) {
        if (m[p][q] == 0.0) continue;
        double theta = (m[q][q] - m[p][p]) / (2.0 * m[p][q]);
        // The smaller root for the tangent keeps the turn within 45 degrees, which lets the sweeps
        // converge while m[p][q] is brought to zero.
        double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        double cs = 1.0 / std::sqrt(t * t + 1.0), sn = t * cs;
        for (int k = 0; k < 3; ++k) {
          double mkp = m[k][p], mkq = m[k][q];
          m[k][p] = cs * mkp - sn * mkq;
          m[k][q] = sn * mkp + cs * mkq;
        }
        // The rows must be turned after the columns, using their updated values, to keep the
        // matrix symmetric and its eigenvalues unchanged.
        for (int k = 0; k < 3; ++k) {
          double mpk = m[p][k], mqk = m[q][k];
          m[p][k] = cs * mpk - sn * mqk;
          m[q][k] = sn * mpk + cs * mqk;
        }
        for (int k = 0; k < 3; ++k) {
          double vkp = v[k][p], vkq = v[k][q];
          // Applying the same turn to v makes its columns the eigenvectors, which is why the
          // normal is later read down a column.
          v[k][p] = cs * vkp - sn * vkq;
          v[k][q] = sn * vkp + cs * vkq;
        }
      }
  }
  int smallest = 0;
  for (int i = 1; i < 3; ++i)
    if (m[i][i] < m[smallest][smallest]) smallest = i;
  int others[2] = {(smallest + 1) % 3, (smallest + 2) % 3};
  // Points on a line: the two largest spreads are not both non-zero.
  double big = std::max(m[others[0]][others[0]], m[others[1]][others[1]]);
  double mid = std::min(m[others[0]][others[0]], m[others[1]][others[1]]);
  // These are squared spreads, so 1e-24 means a width of 1e-12 of the length. Coincident or
  // collinear points fail here because they fix no single plane.
  if (!(big > 0.0) || !(mid > 1e-24 * big)) return 0;
  QmgVector3d n(v[0][smallest], v[1][smallest], v[2][smallest]);
  if (!n.Normalize()) return 0;
  double dev = 0.0;
  for (uint32_t i = 0; i < count; ++i) dev = std::max(dev, std::fabs((points[i] - c).Dot(n)));
  *point = c;
  *normal = n;
  if (maxDeviation != nullptr) *maxDeviation = dev;
  return 1;
}
