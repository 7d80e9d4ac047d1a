/*
 * Computes intersections of lines, planes and triangles, best-fit normals, planes through points,
 * surface parameters of a point, and the B-rep model of a triangle. The intersection routines are
 * stacked: triangle against triangle cuts each one with the other's plane, and each such cut runs
 * the line and plane test on the edges. Both best-fit overloads gather moments in a Sums and share
 * one solver, whose result the plane builders combine with the centroid. Nothing is kept between
 * calls. Geometric routines report failure as false, while those that build geometry or search a
 * surface return a status.
 */
#include "representation/GeometryUtilities.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmBrepModelOnSurface.h"
#include "representation/QmBrepModel.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgTransformation.h"

namespace {

// The negated comparison also sends a NaN length to the zero vector. A vector of length 1e-13 has
// the square 1e-26 and becomes zero too, so callers see a zero dot product instead of a division
// by almost nothing.
QmgVector3d stNormalized(const QmgVector3d& v) {
  const double sq = v.SquaredLength();
  if (!(sq > 1e-24)) return QmgVector3d(0, 0, 0);
  return v * (1.0 / std::sqrt(sq));
}

QmgVector3d stMid(const QmgVector3d& a, const QmgVector3d& b) { return (a + b) * 0.5; }

// Squared lengths are compared throughout to avoid square roots, so any tolerance set against them
// has to be squared as well.
double stSq(const QmgVector3d& v) { return v.SquaredLength(); }

// The edge a -> b meets the plane at a point lying on the edge widened by
// segmentTol.
bool stEdgeCut(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& planePoint,
               const QmgVector3d& planeNormal, double parallelTol, double segmentTol, QmgVector3d& x) {
  QmgVector3d hit;
  if (!IntersectLineWithPlane(a, b - a, planePoint, planeNormal, parallelTol, hit)) return false;
  const QmgVector3d m = stMid(a, b);
  // The hit already lies on the edge's line, so a sphere around the midpoint is enough to bound
  // it. The tolerance is added to the squared half length: an edge of length 2 with segmentTol 0.1
  // accepts hits up to sqrt(1.01), about 1.005, from its midpoint.
  if (!(stSq(hit - m) <= stSq(m - a) + segmentTol * segmentTol)) return false;
  x = hit;
  return true;
}

// x on the segment a b, given that it lies on the line a b.
bool stOnSegment(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& x) {
  // The dot product rejects points behind a, the length comparison those beyond b. With a equal to
  // b only that point itself passes.
  return (b - a).Dot(x - a) >= 0.0 && stSq(x - a) <= stSq(b - a);
}

// Compares axis by axis, so the accepted region is a cube of half width tol and not a sphere.
bool stCoincide(const QmgVector3d& a, const QmgVector3d& b, double tol) {
  return std::fabs(a.m_dX - b.m_dX) <= tol && std::fabs(a.m_dY - b.m_dY) <= tol && std::fabs(a.m_dZ - b.m_dZ) <= tol;
}

double stDet3(const double m[3][3]) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// The determinant of m with column c replaced by rhs.
double stDetReplaced(const double m[3][3], int c, const double rhs[3]) {
  // Works on a copy, as Cramer's rule needs the unmodified matrix again for the next column and
  // for the divisor.
  double r[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = (j == c) ? rhs[i] : m[i][j];
  return stDet3(r);
}

// u much greater than w, on the signed values.
bool stMuchGreater(double u, double w) { return u > w && u > w / 1e-12; }

// Running moments of a point set: the count, the coordinate sums and the sums of products. They
// are all the solver needs, so the points are never stored or visited twice.
struct Sums {
  // The count is a double because it enters the normal equations as a matrix element.
  double n = 0, x = 0, y = 0, z = 0, xx = 0, yy = 0, zz = 0, xy = 0, yz = 0, xz = 0;
  void Add(double px, double py, double pz) {
    n += 1;
    x += px, y += py, z += pz;
    xx += px * px, yy += py * py, zz += pz * pz;
    xy += px * py, yz += py * pz, xz += px * pz;
  }
};

// Fits the plane in three forms, each solving for another coordinate, because a plane parallel to
// the z axis has no form z = a x + b y + c. The form with the largest determinant is solved by
// Cramer's rule. For (0,0,0), (1,0,0), (0,1,0) the determinants are 1 for z and 0 for y and x, so
// the z form gives a = b = 0 and the normal (0, 0, -1).
bool stLeastSquaresNormal(const Sums& s, QmgVector3d& normal) {
  if (s.n < 3) return false;
  // Normal equations of the planes z = a x + b y + c, y = a x + b z + c and
  // x = a y + b z + c.
  const double mz[3][3] = {{s.xx, s.xy, s.x}, {s.xy, s.yy, s.y}, {s.x, s.y, s.n}};
  const double my[3][3] = {{s.xx, s.xz, s.x}, {s.xz, s.zz, s.z}, {s.x, s.z, s.n}};
  const double mx[3][3] = {{s.yy, s.yz, s.y}, {s.yz, s.zz, s.z}, {s.y, s.z, s.n}};
  // Right-hand sides: the moments of the coordinate being solved for with the two others, then its
  // plain sum.
  const double rz[3] = {s.xz, s.yz, s.z};
  const double ry[3] = {s.xy, s.yz, s.y};
  const double rx[3] = {s.xy, s.xz, s.x};
  const double detZ = stDet3(mz), detY = stDet3(my), detX = stDet3(mx);

  // The choice of the form; the coefficients below use the determinants
  // themselves.
  double dz = detZ, dy = detY, dx = detX;
  // Scaling all three alike keeps their ranking and only moves the 1e-12 limits further down,
  // which then admit determinants from 1e-16 upwards.
  if (std::fabs(dz) < 1e-12 && std::fabs(dy) < 1e-12 && std::fabs(dx) < 1e-12) {
    dz *= 10000;
    dy *= 10000;
    dx *= 10000;
  }
  const double az = std::fabs(dz), ay = std::fabs(dy), ax = std::fabs(dx);
  int form = -1;  // 0: z form, 1: y form, 2: x form
  if (az > ay && az > ax && dz != 0)
    form = 0;
  else if (ay > az && ay > ax && dy != 0)
    form = 1;
  else if (ax > ay && ax > az && dx != 0)
    form = 2;
  // Reached when no determinant is strictly the largest. The points (1,0,0), (0,1,0), (0,0,1) give
  // 1 for each form; none is much greater than another, so the z form is taken and yields (-1/3,
  // -1/3, -1/3). Collinear points such as (0,0,0), (1,0,0), (2,0,0) give three zeros and end in
  // false.
  if (form < 0) {
    if (az >= 1e-12 && ay >= 1e-12 && ax >= 1e-12) {
      if (stMuchGreater(dz, dy))
        dy = 0;
      else if (stMuchGreater(dz, dx))
        dx = 0;
      else if (stMuchGreater(dy, dz))
        dz = 0;
      else if (stMuchGreater(dy, dx))
        dx = 0;
      else if (stMuchGreater(dx, dz))
        dz = 0;
      else if (stMuchGreater(dx, dy))
        dy = 0;
    }
    if (std::fabs(dz) >= 1e-12)
      form = 0;
    else if (std::fabs(dy) >= 1e-12)
      form = 1;
    else if (std::fabs(dx) >= 1e-12)
      form = 2;
    else
      return false;
  }
  const double (*m)[3] = form == 0 ? mz : form == 1 ? my : mx;
  const double* rhs = form == 0 ? rz : form == 1 ? ry : rx;
  const double d = form == 0 ? detZ : form == 1 ? detY : detX;
  if (d == 0.0) return false;
  // The constant term c is not solved for, because it only shifts the plane and leaves its
  // direction alone.
  const double a = stDetReplaced(m, 0, rhs) / d;
  const double b = stDetReplaced(m, 1, rhs) / d;
  // Dividing by q and not by its root leaves the normal with length 1 / sqrt(q). For z = x, a is 1
  // and b is 0, so q is 2 and the normal is (0.5, 0, -0.5).
  const double q = 1 + a * a + b * b;
  switch (form) {
    case 0:
      normal = QmgVector3d(a / q, b / q, -1 / q);
      break;
    case 1:
      normal = QmgVector3d(a / q, -1 / q, b / q);
      break;
    default:
      normal = QmgVector3d(-1 / q, a / q, b / q);
      break;
  }
  return true;
}

}  // namespace

bool IntersectLineWithPlane(const QmgVector3d& l0, const QmgVector3d& d, const QmgVector3d& p0, const QmgVector3d& n,
                            double t, QmgVector3d& x) {
  const QmgVector3d ud = stNormalized(d), un = stNormalized(n);
  const double nd = un.Dot(ud);
  // Parallel below t; a zero product is parallel whatever t (also 0), so
  // that no infinite point is handed out.
  if (!(t <= std::fabs(nd)) || nd == 0.0) return false;
  // With ud of unit length, s is a signed distance along the line, so the length of d has no
  // influence and hits behind l0 count too. From l0 = (0,0,5) along (0,0,-2) to the plane z = 0,
  // nd is -1 and s is 5, which gives the origin.
  const double s = (p0 - l0).Dot(un) / nd;
  x = l0 + ud * s;
  return true;
}

bool IntersectTriangleWithPlane(const QmgVector3d& t0, const QmgVector3d& t1, const QmgVector3d& t2,
                                const QmgVector3d& planePoint, const QmgVector3d& planeNormal, double parallelTol,
                                double segmentTol, QmgVector3d& x1, QmgVector3d& x2) {
  // k counts the distinct points found so far and is also the index of the next free slot.
  QmgVector3d slot[2] = {QmgVector3d(0, 0, 0), QmgVector3d(0, 0, 0)};
  int k = 0;
  QmgVector3d x;
  if (stEdgeCut(t0, t1, planePoint, planeNormal, parallelTol, segmentTol, x)) {
    slot[0] = x;
    k = 1;
  }
  if (stEdgeCut(t0, t2, planePoint, planeNormal, parallelTol, segmentTol, x)) {
    // A plane through t0 meets both edges there. The second hit then replaces the first without
    // raising k, which leaves room for the point on the opposite edge t1t2.
    const bool duplicate = k == 1 && stSq(x - slot[0]) <= segmentTol * segmentTol;
    slot[k] = x;
    if (!duplicate) ++k;
  }
  if (k == 0) return false;
  if (k == 1 && stEdgeCut(t1, t2, planePoint, planeNormal, parallelTol, segmentTol, x)) {
    slot[1] = x;
    k = 2;
  }
  x1 = slot[0];
  // When only one point was found it is handed out twice, so callers can treat every section as a
  // segment, possibly of length zero.
  x2 = k == 2 ? slot[1] : slot[0];
  return true;
}

// Both plane sections lie on the line common to the two planes, so their overlap is bounded by
// ends of one section lying inside the other. The first two such ends become p and q. With A's
// section from 0 to 4 and B's from 3 to 6 along that line, B's end 3 becomes p and A's end 4
// becomes q.
bool IntersectTriangles(const QmgVector3d& a0, const QmgVector3d& a1, const QmgVector3d& a2, const QmgVector3d& b0,
                        const QmgVector3d& b1, const QmgVector3d& b2, double parallelTol, double segmentTol,
                        QmgVector3d& p, QmgVector3d& q) {
  const QmgVector3d nA = stNormalized((a1 - a0).Cross(a2 - a0));
  const QmgVector3d nB = stNormalized((b1 - b0).Cross(b2 - b0));
  QmgVector3d ea1, ea2, eb1, eb2;
  if (!IntersectTriangleWithPlane(a0, a1, a2, b0, nB, parallelTol, segmentTol, ea1, ea2)) return false;
  if (!IntersectTriangleWithPlane(b0, b1, b2, a0, nA, parallelTol, segmentTol, eb1, eb2)) return false;
  // This value lies far from any ordinary point, so the stCoincide tests below cannot match p
  // before it has been set.
  p = q = QmgVector3d(-DBL_MAX, -DBL_MAX, -DBL_MAX);
  const QmgVector3d mA = stMid(ea1, ea2), mB = stMid(eb1, eb2);
  // Squared half lengths of the sections: an end lies inside a section when it is no further from
  // the midpoint than this.
  const double rA = stSq(mA - ea1), rB = stSq(mB - eb1);
  bool found = false;
  if (stSq(mA - eb1) <= rA) {
    p = eb1;
    found = true;
  }
  if (stSq(mA - eb2) <= rA) {
    if (found) {
      q = eb2;
      return true;
    }
    p = eb2;
    found = true;
  }
  // An end shared by both sections has already been taken as p, and without the stCoincide test it
  // would be counted again as q.
  if (stSq(mB - ea1) <= rB && !stCoincide(ea1, p, segmentTol)) {
    if (found) {
      q = ea1;
      return true;
    }
    p = ea1;
    found = true;
  }
  if (stSq(mB - ea2) <= rB && !stCoincide(ea2, p, segmentTol) && found) {
    q = ea2;
    return true;
  }
  return false;
}

bool IntersectTrianglesFromArrays(const double a[9], const double b[9], double parallelTol, double segmentTol,
                                  QmgVector3d& p, QmgVector3d& q) {
  return IntersectTriangles({a[0], a[1], a[2]}, {a[3], a[4], a[5]}, {a[6], a[7], a[8]}, {b[0], b[1], b[2]},
                            {b[3], b[4], b[5]}, {b[6], b[7], b[8]}, parallelTol, segmentTol, p, q);
}

bool IsPointInTriangle(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& c, const QmgVector3d& x) {
  // x counts as on the line of an edge when its distance from that line is
  // within 1e-6 of the triangle's longest edge, so that the test does not
  // depend on the triangle's size. |edge x (x - start)| is the edge's
  // length times that distance.
  const double ab = stSq(b - a), bc = stSq(c - b), ca = stSq(a - c);
  // Squared form of the limit, compared with a squared cross product. For a longest edge of 10 it
  // is 1e-10; along that edge |n1|^2 may reach 1e-8, which is a distance of 1e-5.
  const double tolerance = 1e-12 * std::max({ab, bc, ca});
  const QmgVector3d n1 = (b - a).Cross(x - a);
  // Near an edge's line the cross product is too short for its direction to be relied on, so the
  // position along the edge settles the answer at once.
  if (stSq(n1) <= tolerance * ab) return stOnSegment(a, b, x);
  const QmgVector3d n2 = (c - b).Cross(x - b);
  if (stSq(n2) <= tolerance * bc) return stOnSegment(b, c, x);
  const QmgVector3d n3 = (a - c).Cross(x - c);
  if (stSq(n3) <= tolerance * ca) return stOnSegment(c, a, x);
  const QmgVector3d u1 = stNormalized(n1), u2 = stNormalized(n2), u3 = stNormalized(n3);
  // Inside the triangle x lies on the same side of all three edges, so the cross products point
  // the same way. Only their agreement counts, so either winding of a, b, c works.
  return u1.Dot(u2) >= 0 && u3.Dot(u1) >= 0 && u3.Dot(u2) >= 0;
}

bool ComputeLeastSquaresNormal(const QmArrayBase<QmgVector3d>& points, QmgVector3d& normal) {
  Sums s;
  for (uint32_t i = 0; i < points.m_uiCount; ++i) {
    const QmgVector3d& p = points.m_pData[i];
    s.Add(p.m_dX, p.m_dY, p.m_dZ);
  }
  return stLeastSquaresNormal(s, normal);
}

bool ComputeLeastSquaresNormal(const QmArrayBase<float>& coordinates, QmgVector3d& normal) {
  Sums s;
  const uint32_t n = coordinates.m_uiCount / 3;
  for (uint32_t i = 0; i < n; ++i) {
    const float* p = coordinates.m_pData + 3 * i;
    // The floats are widened to double as arguments, so the products are formed in double
    // precision.
    s.Add(p[0], p[1], p[2]);
  }
  return stLeastSquaresNormal(s, normal);
}

uint32_t CopyUInt32(uint32_t value, uint32_t& out) {
  out = value;
  return 0;
}

// ---- planes from points -----------------------------------------------------------

namespace {
constexpr const char16_t* kUtilSource = u"representation/gutil";

// Any failure is reduced to 0xFFFFFFFF. Callers clear plane beforehand, because the first failure
// returns without touching it.
uint32_t MakePlane(const QmgVector3d& origin, const QmgVector3d& normal, QmgCountedPtr<QmgSurface>& plane) {
  QmgTransformation frame;
  if (frame.InitFromDirection(origin, normal) != 0) return 0xFFFFFFFFu;
  if (QmgPlane::Create(frame.GetPlacement(), &plane) != 0) {
    plane = QmgCountedPtr<QmgSurface>();
    return 0xFFFFFFFFu;
  }
  return 0;
}
}  // namespace

uint32_t CreatePlaneFromPolygon(const QmArrayBase<QmgVector3d>& points, QmgCountedPtr<QmgSurface>& plane) {
  plane = QmgCountedPtr<QmgSurface>();
  if (points.m_uiCount == 0) return 0xFFFFFFFFu;
  QmgVector3d normal;
  if (!ComputeLeastSquaresNormal(points, normal)) return 0xFFFFFFFFu;
  QmgVector3d centre;
  for (uint32_t i = 0; i < points.m_uiCount; ++i) centre = centre + points.m_pData[i];
  centre = centre * (1.0 / points.m_uiCount);
  return MakePlane(centre, normal, plane);
}

uint32_t CreatePlaneFromTessCoordinates(const QmArrayBase<float>& coordinates, QmgCountedPtr<QmgSurface>& plane,
                                        double normal[3]) {
  plane = QmgCountedPtr<QmgSurface>();
  // Six to eight values pass here but hold only two points, which the least-squares fit then
  // refuses.
  if (coordinates.m_uiCount < 6) return 0xFFFFFFFFu;
  const float* f = coordinates.m_pData;
  QmgVector3d n;
  bool done = false;
  if (coordinates.m_uiCount == 9) {
    const QmgVector3d p0(f[0], f[1], f[2]), p1(f[3], f[4], f[5]), p2(f[6], f[7], f[8]);
    // A right angle at the first corner gives a product of 0 and so takes the least-squares path.
    // The cross product follows the winding of the corners; the fit does not depend on their
    // order.
    if ((p1 - p0).Dot(p2 - p0) >= 1e-12) {
      n = stNormalized((p1 - p0).Cross(p2 - p0));
      done = true;
    }
  }
  if (!done && !ComputeLeastSquaresNormal(coordinates, n)) return 0xFFFFFFFFu;
  const uint32_t count = coordinates.m_uiCount / 3;
  QmgVector3d centre;
  for (uint32_t i = 0; i < count; ++i) centre = centre + QmgVector3d(f[3 * i], f[3 * i + 1], f[3 * i + 2]);
  centre = centre * (1.0 / count);
  // Written before the plane is made, so the normal is filled in even if MakePlane fails.
  normal[0] = n.m_dX;
  normal[1] = n.m_dY;
  normal[2] = n.m_dZ;
  return MakePlane(centre, n, plane);
}

// ---- parameters of a point on a surface ---------------------------------------------

namespace {

// Every pair at which the surface passes through the point; with a
// reference, the pair nearest to it (the first on ties) goes first.
uint32_t AllSurfaceParameters(const QmgSurface& surface, const QmgVector3d& point, double projectionTolerance,
                              const QmgVector2d* reference, QmTArray<QmgVector2d>& parameters) {
  parameters.m_uiCount = 0;
  QmgArray<QmgSurfacePointResult> results;
  // A negative tolerance is treated as 0.
  const double bound = std::max(projectionTolerance, 0.0);
  const uint32_t status = surface.ProjectPoint(point, false, &bound, &bound, 0, &results);
  if (status != 0 || results.Count() == 0) {
    // Only a failed projection is traced; finding no point is an ordinary outcome, although both
    // return 0xFFFFFFFF.
    if (status != 0) QmKGeomTraceError(status, kUtilSource, __LINE__, 0);
    return 0xFFFFFFFFu;
  }
  for (uint32_t i = 0; i < results.Count(); ++i) parameters.Append(QmgVector2d(results[i].m_dU, results[i].m_dV));
  if (reference != nullptr && parameters.GetCount() >= 2) {
    uint32_t nearest = 0;
    double best = 0.0;
    for (uint32_t i = 0; i < parameters.GetCount(); ++i) {
      const double du = parameters[i].m_dX - reference->m_dX, dv = parameters[i].m_dY - reference->m_dY;
      const double d = du * du + dv * dv;
      if (i == 0 || d < best) {
        best = d;
        nearest = i;
      }
    }
    // The displaced first pair moves to the nearest one's place: squared distances 9, 4, 1 end up
    // as 1, 4, 9.
    std::swap(parameters[0], parameters[nearest]);
  }
  return 0;
}

// A pair is doubtful where the surface is singular (a pole, an apex):
// there every parameter of the collapsed side gives the same point.
bool IsDoubtfulPair(const QmgSurface& surface, const QmgVector2d& pair, double tolerance) {
  return surface.IsSingularAt(pair, tolerance);
}

}  // namespace

// Tries the cheaper local search first and grades its result by distance. With distanceTolerance
// 0.01, a distance up to 0.01 is accepted, one up to 0.1 is accepted unless the surface is
// singular there, and anything beyond goes to the search for all pairs.
uint32_t ComputeSurfaceParameters(const QmgSurface& surface, const QmgVector3d& point, double distanceTolerance,
                                  double projectionTolerance, const QmgVector2d* reference,
                                  QmTArray<QmgVector2d>& parameters, int flag) {
  if (reference == nullptr) return AllSurfaceParameters(surface, point, projectionTolerance, nullptr, parameters);
  QmgSurfacePointResult result;
  uint8_t found = 0;
  double tolerance = projectionTolerance;
  uint32_t status = surface.ProjectPointLocal(nullptr, point, *reference, &tolerance, 0, flag, &found, &result);
  if (status != 0 || found == 0) {
    // Second attempt with a ten times wider tolerance before the local search is given up.
    tolerance = 10.0 * projectionTolerance;
    found = 0;
    status = surface.ProjectPointLocal(nullptr, point, *reference, &tolerance, 0, flag, &found, &result);
  }
  if (status != 0 || found == 0 || result.m_dDistance > 10.0 * distanceTolerance)
    return AllSurfaceParameters(surface, point, projectionTolerance, reference, parameters);
  const QmgVector2d pair(result.m_dU, result.m_dV);
  parameters.m_uiCount = 0;
  if (result.m_dDistance <= distanceTolerance) {
    parameters.Append(pair);
    return 0;
  }
  if (!IsDoubtfulPair(surface, pair, distanceTolerance)) {
    parameters.Append(pair);
    return 0;
  }
  status = AllSurfaceParameters(surface, point, projectionTolerance, reference, parameters);
  // The full search empties the array first, so a count of 0 means it found nothing. The local
  // pair, though doubtful, is then still returned as a success.
  if (parameters.GetCount() == 0) {
    parameters.Append(pair);
    return 0;
  }
  return status;
}

// ---- a triangle as a B-rep model ---------------------------------------------------

uint32_t CreateTriangleBrepModel(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& c,
                                 const QmCoordinateSystem* coordinateSystem, QmCstPtr<QmBrepModel>& model) {
  ReleaseCountedPtr(model);
  // The sides are normalised before the cross product so that small triangles keep a normal.
  // Perpendicular sides of 1e-7 would give a product with squared length 1e-28, which stNormalized
  // turns into zero.
  const QmgVector3d u = stNormalized(b - a), v = stNormalized(c - a);
  const QmgVector3d n = stNormalized(u.Cross(v));
  QmgTransformation frame;
  if (const uint32_t status = frame.InitFromDirection(a, n); status != 0) {
    QmKGeomTraceError(status, kUtilSource, __LINE__, 0);
    return status;
  }
  QmgCountedPtr<QmgSurface> plane;
  if (const uint32_t status = QmgPlane::Create(frame.GetPlacement(), &plane); status != 0) {
    QmKGeomTraceError(status, kUtilSource, __LINE__, 0);
    return status;
  }
  const QmgVector3d corners[3] = {a, b, c};
  QmgCountedPtr<QmgCurve> sides[3];
  for (int i = 0; i < 3; ++i)
    if (const uint32_t status = QmKGeomCreateLineCurve(corners[i], corners[(i + 1) % 3], 3, &sides[i]);
        status != 0) {
      QmKGeomTraceError(status, kUtilSource, __LINE__, 0);
      return status;
    }
  // Plain pointers only; sides keeps the curves alive during the call.
  QmgCurve* const pieces[3] = {sides[0].Get(), sides[1].Get(), sides[2].Get()};
  QmgCountedPtr<QmgCurve> boundary;
  if (const uint32_t status = QmKGeomCreateCurveFromPointData(pieces, 3, 1, 0, 3, &boundary); status != 0) {
    QmKGeomTraceError(status, kUtilSource, __LINE__, 0);
    return status;
  }
  QmTArray<QmgCurve*> curves;
  curves.Append(boundary.Get());
  QmBrepModel* made = nullptr;
  CreateBrepModelOnSurface(*plane, &curves, nullptr, 0, 15, made, nullptr, 0.0);
  // Success is judged by the model pointer alone.
  if (made == nullptr) return 0xFFFFFFFFu;
  model = made;
  model->SetCoordinateSystem(coordinateSystem);
  return 0;
}
