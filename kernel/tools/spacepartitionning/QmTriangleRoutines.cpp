/*
 * Measures squared distances among points, segments and triangles, and tests rays and lines
 * against triangles, in doubles on a small local vector type. The distances build on one another:
 * triangle to triangle runs six segment to triangle searches, and each of those solves for a
 * crossing or else takes the smallest of its segment to edge and point to triangle distances. The
 * ray tests differ in where they read the corners, a pool or stored coordinates, then share one
 * routine that places the corners, tests the origin and classifies the point where the ray meets
 * the plane. Nothing is kept between calls.
 */
#include "tools/spacepartitionning/QmTriangleRoutines.h"

#include "tools/spacepartitionning/QmPointTriangleDistance.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "markup/TransformPointByMatrix.h"
#include "qmkgeom/QmKGeomLineRoutines.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/anytessdata/QmStoredTessData.h"
#include "transformation/QmMatrix.h"

namespace QmKernelTools::SpacePartition {

namespace {

// Compared with squared lengths, so it stands for a length of 1e-12; vectors no longer than that
// are not normalised.
constexpr double kZeroSquared = 1e-24;

// A vector passed and returned by value. The pointer constructor reads three consecutive doubles,
// so a corner inside a packed array of nine can be given as triangle + 3.
struct V3 {
  double x = 0, y = 0, z = 0;
  V3() = default;
  V3(double a, double b, double c) : x(a), y(b), z(c) {}
  explicit V3(const double p[3]) : x(p[0]), y(p[1]), z(p[2]) {}
  V3 operator+(const V3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  V3 operator-(const V3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  V3 operator*(double k) const { return {x * k, y * k, z * k}; }
  double Dot(const V3& o) const { return x * o.x + y * o.y + z * o.z; }
  V3 Cross(const V3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
  double Squared() const { return Dot(*this); }
  QmgVector3d G() const { return QmgVector3d(x, y, z); }
};

// num / den clamped to [0, 1], decided on the numerator.
double Clamp01(double num, double den) {
  // Deciding on the numerator also covers den = 0: a num of zero or less gives 0 and a positive
  // one gives 1, so the division is reached only with 0 < num < den.
  if (num <= 0.0) return 0.0;
  if (num >= den) return 1.0;
  return num / den;
}

// Minimises |p0 + r d0 - q0 - u d1|^2 over r and u in [0, 1], written as a r^2 + 2b r u + c u^2 +
// 2d r + 2e u + f. For p from (0,0,0) to (2,0,0) and q from (1,-1,1) to (1,1,1): a = c = 4, b = 0,
// d = e = -2, f = 3, det = 16 and S = T = 8, so r = u = 0.5 and the squared distance is 1.
double SegmentSegment(const V3& p0, const V3& p1, const V3& q0, const V3& q1, double threshold, double& r,
                      double& u) {
  // b and e carry a minus sign because d1 is subtracted in the difference vector; the region tests
  // and the parallel branches below rely on these signs.
  const V3 d0 = p1 - p0, d1 = q1 - q0, w = p0 - q0;
  const double a = d0.Dot(d0), b = -d0.Dot(d1), c = d1.Dot(d1), d = w.Dot(d0), e = -w.Dot(d1), f = w.Dot(w);
  const double det = std::fabs(a * c - b * b);
  // Parallel when the squared sine of the angle between the directions is
  // below the threshold: a bound on |a c - b^2| itself would take short
  // segments for parallel and long ones never.
  if (det > 0 && det >= threshold * a * c) {
    // The unconstrained minimum is r = S / det, u = T / det. Comparing S and T with 0 and det
    // places it without dividing.
    const double S = b * e - c * d, T = b * d - a * e;
    // The region of (S, T) against [0, det] x [0, det], numbered as the
    // table: 0 inside, then clockwise from S above det.
    int region;
    if (S < 0)
      region = T < 0 ? 6 : (T > det ? 4 : 5);
    else if (S > det)
      region = T < 0 ? 8 : (T > det ? 2 : 1);
    else
      region = T < 0 ? 7 : (T > det ? 3 : 0);
    // The corner regions 2, 4, 6 and 8 touch two sides of the square. The sign of the slope in r
    // at the corner tells which side holds the minimum: regions 2 and 8 are either solved here or
    // handed to side r = 1, while 4 and 6 are renumbered to a side for the second switch.
    switch (region) {
      case 2:
        // a + b + d is half the slope in r at the corner (1, 1). Not negative means the minimum on
        // side u = 1 lies at r <= 1; otherwise the side r = 1 is searched.
        if (a >= -(b + d)) {
          u = 1;
          r = b + d >= 0 ? 0 : -(b + d) / a;
          break;
        }
        region = 1;
        break;
      case 4:
        region = b + d < 0 ? 3 : 5;
        break;
      case 6:
        region = d < 0 ? 7 : 5;
        break;
      case 8:
        // Here the corner is (1, 0) and half the slope is a + d. A positive one puts the minimum
        // on side u = 0, before r = 1.
        if (a > -d) {
          u = 0;
          r = d >= 0 ? 0 : -d / a;
          break;
        }
        region = 1;
        break;
      default:
        break;
    }
    // One parameter is now fixed on a side, and the other minimises the quadratic that is left,
    // clamped to the side's ends.
    switch (region) {
      case 0:
        r = S / det;
        u = T / det;
        break;
      case 1:
        r = 1;
        u = Clamp01(-(b + e), c);
        break;
      case 3:
        u = 1;
        r = Clamp01(-(b + d), a);
        break;
      case 5:
        r = 0;
        u = Clamp01(-e, c);
        break;
      case 7:
        u = 0;
        r = Clamp01(-d, a);
        break;
      default:  // 2 and 8 settled above
        break;
    }
  } else if (b > 0) {  // parallel, opposite directions
    // d is the offset of p0 from q0 measured along d0. Not negative, with the segments running
    // apart, means the two starting points are the nearest.
    if (d >= 0) {
      r = 0;
      u = 0;
    } else if (-d <= a) {
      r = -d / a;
      u = 0;
    } else {
      r = 1;
      // q0 lies beyond p1, so q is followed back towards it. On one axis, with p from 0 to 2 and q
      // from 5 to 1: a = 4, b = 8, d = -10, so u = 6 / 8 = 0.75, which is the point 2 on q.
      u = -(a + d) >= b ? 1 : -(a + d) / b;
    }
  } else {
    // Directions that agree make b negative. First q0 beyond p1, then q0 alongside p, and last p0
    // ahead of q0, where u moves along q up to p0. With p from 3 to 5 and q from 0 to 4: d = 6, b
    // = -8 and u = 0.75, the point 3.
    if (-d >= a) {
      r = 1;
      u = 0;
    } else if (d <= 0) {
      r = -d / a;
      u = 0;
    } else {
      r = 0;
      u = d >= -b ? 1 : -d / b;
    }
  }
  // Rounding can take the quadratic slightly below zero where the segments touch; the absolute
  // value keeps the result usable under a square root.
  return std::fabs(a * r * r + 2 * b * r * u + c * u * u + 2 * d * r + 2 * e * u + f);
}

// Unpacks the vectors into the arrays the inline routine takes. The edges e0 and e1 come from the
// caller, so both end points of a segment can be measured with one pair of them.
double PointTriangle(const V3& p, const V3& v0, const V3& v1, const V3& v2, const V3& e0, const V3& e1, double& s,
                     double& t) {
  const double pa[3] = {p.x, p.y, p.z}, a0[3] = {v0.x, v0.y, v0.z}, a1[3] = {v1.x, v1.y, v1.z},
               a2[3] = {v2.x, v2.y, v2.z}, d0[3] = {e0.x, e0.y, e0.z}, d1[3] = {e1.x, e1.y, e1.z};
  return PointTriangleSquaredDistance(pa, a0, a1, a2, d0, d1, s, t);
}

// The region of triangle parameters, as the header's comment numbers them.
int TriangleRegion(double s, double t) {
  // 0 is the triangle itself. The odd regions lie beyond one edge and the even ones beyond a
  // corner: (0.8, 0.6) gives 1, (-1, 3) gives 2, (-0.5, 0.5) gives 3, (-0.5, -0.5) gives 4, (0.5,
  // -0.2) gives 5 and (2, -0.5) gives 6.
  if (s >= 0 && t >= 0) return s + t <= 1 ? 0 : 1;
  if (s < 0) return s + t > 1 ? 2 : (t >= 0 ? 3 : 4);
  return s + t <= 1 ? 5 : 6;  // s >= 0, t < 0
}

// Finds where the segment's line crosses the triangle's plane. A crossing within both answers 0;
// otherwise the answer is the least of five candidates, the three edges and the two end points.
// The closest points are p0 + r (p1 - p0) and v0 + s (v1 - v0) + t (v2 - v0).
double SegmentTriangle(const V3& p0, const V3& p1, const V3& v0, const V3& v1, const V3& v2, double threshold,
                       double& rOut, double& sOut, double& tOut) {
  const V3 D = p1 - p0, e0 = v1 - v0, e1 = v2 - v0, N = e0.Cross(e1);
  double best = std::numeric_limits<double>::infinity();
  // Candidates in order; a later one replaces the best only when strictly
  // smaller.
  // Each candidate is worked out once: asking it again could not replace
  // the best (only a strictly smaller distance does).
  bool triedEdge[3] = {false, false, false}, triedEnd[2] = {false, false};
  auto edge = [&](int which) {  // 0: V0V1, 1: V0V2, 2: V1V2 (from V1 to V2)
    if (triedEdge[which]) return;
    triedEdge[which] = true;
    const V3& a = which == 2 ? v1 : v0;
    const V3& b = which == 0 ? v1 : v2;
    double r = 0, u = 0;
    const double d = SegmentSegment(p0, p1, a, b, threshold, r, u);
    if (d < best) {
      best = d;
      rOut = r;
      // Turns the place u along the edge into the triangle's own parameters. On V1V2 the point V1
      // + u (V2 - V1) is V0 + (1 - u) e0 + u e1, so u = 0.25 gives (0.75, 0.25).
      sOut = which == 0 ? u : (which == 1 ? 0 : 1 - u);
      tOut = which == 0 ? 0 : u;
    }
  };
  auto end = [&](bool last) {
    if (triedEnd[last ? 1 : 0]) return;
    triedEnd[last ? 1 : 0] = true;
    double s = 0, t = 0;
    const double d = PointTriangle(last ? p1 : p0, v0, v1, v2, e0, e1, s, t);
    if (d < best) {
      best = d;
      rOut = last ? 1 : 0;
      sOut = s;
      tOut = t;
    }
  };
  // The candidates of each case come first, so they win ties; then every
  // edge and both end points, since the closest points of a segment that
  // misses the triangle pair an end point with the triangle or the segment
  // with an edge, whichever case the unconstrained minimum falls in (an end
  // point above the triangle's inside is missed by the case lists alone).
  auto everyCandidate = [&]() {
    edge(0);
    edge(1);
    edge(2);
    end(false);
    end(true);
    return best;
  };
  const double dn = D.Dot(N);
  // dn^2 / (|D|^2 |N|^2) is the squared sine of the angle between segment and plane, so the
  // threshold does not depend on the size of either. Below it the crossing is too poorly
  // determined to solve for.
  if (dn * dn < threshold * D.Squared() * N.Squared()) {
    edge(0);
    edge(1);
    edge(2);
    // The far end is asked before the near one, so when both are equally near and nearer than the
    // edges, the answer is r = 1.
    end(true);
    return everyCandidate();
  }
  // Normal equations of |P0 + r D - V0 - s E0 - t E1|^2 in (r, s, t).
  const V3 w = p0 - v0;
  const double m[3][3] = {{D.Dot(D), -D.Dot(e0), -D.Dot(e1)},
                          {-e0.Dot(D), e0.Dot(e0), e0.Dot(e1)},
                          {-e1.Dot(D), e0.Dot(e1), e1.Dot(e1)}};
  const double rhs[3] = {-D.Dot(w), e0.Dot(w), e1.Dot(w)};
  auto det3 = [](const double a[3][3]) {
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  };
  // This is the Gram determinant of D, e0 and e1, equal to (D.N)^2: it shrinks towards zero as the
  // segment turns parallel to the plane.
  double det = det3(m);
  if (std::fabs(det) < 1e-200) det = 1e-200;
  double solved[3];
  for (int k = 0; k < 3; ++k) {
    double mk[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) mk[i][j] = j == k ? rhs[i] : m[i][j];
    // Cramer's rule: unknown k is the determinant with column k replaced by the right-hand side,
    // over the full determinant.
    solved[k] = det3(mk) / det;
  }
  const double r = solved[0], s = solved[1], t = solved[2];
  const int region = TriangleRegion(s, t);
  const bool within = r >= 0 && r <= 1;
  // Three independent directions can reach every point, so the solved minimum is a true crossing
  // and its distance is exactly 0. For the triangle (0,0,0), (1,0,0), (0,1,0) and a segment from
  // (0.25, 0.25, 1) to (0.25, 0.25, -1), r = 0.5 and s = t = 0.25.
  if (region == 0 && within) {
    rOut = r;
    sOut = s;
    tOut = t;
    return 0.0;
  }
  // Only the order of the candidates is chosen here, and with it the winner of a tie; the edges
  // facing the crossing's region go first. Region 0 gets here when the crossing lies inside the
  // triangle but off the segment, and names no edge.
  switch (region) {
    case 1:
      edge(2);
      break;
    case 2:
      edge(1);
      edge(2);
      break;
    case 3:
      edge(1);
      break;
    case 4:
      edge(1);
      edge(0);
      break;
    case 5:
      edge(0);
      break;
    case 6:
      edge(0);
      edge(2);
      break;
    default:
      break;
  }
  // r above 1 means that the segment stops short of the plane, so p1 is tried; below 0 it starts
  // past it, so p0 is.
  if (!within) end(r > 1);
  return everyCandidate();
}

bool ReadPoolPoint(QmPoolOfPoints& pool, uint32_t floatIndex, V3& out) {
  // floatIndex counts floats while the pool counts points, hence the factor 3. The sum is made in
  // 64 bits so that an index near the 32-bit limit cannot wrap: a pool of 4 points accepts indices
  // up to 9.
  if (uint64_t{floatIndex} + 3 > uint64_t{pool.GetNumberOfPoints()} * 3) return false;
  const float* p = pool.GetPointData(floatIndex);
  if (p == nullptr) return false;
  out = V3(p[0], p[1], p[2]);
  return true;
}

// Expects v to be the caller's own copy of the corners, since the matrix overwrites them in place.
// The origin is tested before the plane, so a ray that starts on the triangle is reported as such
// with parameter 0, whatever its direction.
uint8_t RayAgainst(const V3& origin, const V3& direction, V3 v[3], const QmMatrix* matrix, double tolerance,
                   uint8_t& position, double* parameter) {
  if (matrix != nullptr)
    for (int k = 0; k < 3; ++k) {
      const double in[3] = {v[k].x, v[k].y, v[k].z};
      double out[3];
      TransformPointByMatrix(*matrix, in, out, true);
      v[k] = V3(out);
    }
  V3 n = (v[1] - v[0]).Cross(v[2] - v[0]);
  const double nn = n.Squared();
  // A triangle with nearly no area gets a zero normal here instead of a division by nearly zero.
  n = nn > kZeroSquared ? n * (1.0 / std::sqrt(nn)) : V3();
  const double corners[3][3] = {{v[0].x, v[0].y, v[0].z}, {v[1].x, v[1].y, v[1].z}, {v[2].x, v[2].y, v[2].z}};
  const double normal[3] = {n.x, n.y, n.z};
  const double o[3] = {origin.x, origin.y, origin.z};
  const double triangle[9] = {v[0].x, v[0].y, v[0].z, v[1].x, v[1].y, v[1].z, v[2].x, v[2].y, v[2].z};
  // The distance screens out origins that are too far before the costlier classification. The
  // comparison is strict, so a tolerance of 0 never reports the origin.
  if (tolerance * tolerance > ComputePointTriangleSquaredDistance(triangle, o)) {
    uint8_t at = 0;
    uint32_t index = 0;
    ClassifyPointOnTriangle(corners[0], corners[1], corners[2], normal, o, tolerance, at, index);
    if (at != kQmTriangleOutside) {
      position = kQmTriangleRayOrigin;
      if (parameter != nullptr) *parameter = 0.0;
      return position;
    }
  }
  double hit = 0;
  if (QmKGeomIntersectLinePlane(origin.G(), direction.G(), v[0].G(), n.G(), &hit) == 0) {
    // Written before the sign is tested: a plane behind the origin leaves a negative parameter
    // together with the answer outside. The parameter counts lengths of direction as given: from z
    // = 5 along (0, 0, -2) to the plane z = 1 it is 2.
    if (parameter != nullptr) *parameter = hit;
    if (hit >= 0) {
      const V3 q = origin + direction * hit;
      const double point[3] = {q.x, q.y, q.z};
      uint32_t index = 0;
      // The hit is classified with a fixed 1e-12; the caller's tolerance serves only the test of
      // the origin.
      ClassifyPointOnTriangle(corners[0], corners[1], corners[2], normal, point, 1e-12, position, index);
      return position;
    }
  }
  position = kQmTriangleOutside;
  return position;
}

}  // namespace

// Drops the point onto the plane, then tries the vertices, the edges and the inside, in that
// order. index is written only for a vertex or an edge, where edge i runs from vertex i to vertex
// (i + 1) % 3; otherwise it keeps the caller's value.
void ClassifyPointOnTriangle(const double v0[3], const double v1[3], const double v2[3], const double normal[3],
                             const double point[3], double tolerance, uint8_t& position, uint32_t& index) {
  const V3 v[3] = {V3(v0), V3(v1), V3(v2)};
  QmgVector3d projected;
  V3 q(point);
  // When the projection reports failure, the point is classified where it stands.
  if (QmKGeomProjectPointOnPlane(v[0].G(), V3(normal).G(), q.G(), &projected) == 0)
    q = V3(projected.m_dX, projected.m_dY, projected.m_dZ);
  const double tol2 = tolerance * tolerance;
  // Vertices come before edges because a point at a vertex is also within tolerance of two edges.
  // This test includes equality, so an exact match counts even with a tolerance of 0; the edge
  // test below does not.
  for (uint32_t i = 0; i < 3; ++i)
    if (tol2 >= (q - v[i]).Squared()) {
      position = kQmTriangleOnVertex;
      index = i;
      return;
    }
  for (uint32_t i = 0; i < 3; ++i) {
    const V3& from = v[i];
    const V3 along = v[(i + 1) % 3] - from;
    double f = 0;
    if (QmKGeomProjectPointOnLine(from.G(), along.G(), q.G(), &f) != 0) continue;
    if (f >= 0 && f <= 1 && tol2 > (q - (from + along * f)).Squared()) {
      position = kQmTriangleOnEdge;
      index = i;
      return;
    }
  }
  // All three pairs are needed, since a zero cross product passes two of them. For (0,0), (1,0),
  // (0,1) and q = (2, 0), c1 is 0, and only c3.c2 = -2 shows that q is outside.
  const V3 c1 = (v[1] - v[0]).Cross(q - v[0]), c2 = (v[2] - v[1]).Cross(q - v[1]), c3 = (v[0] - v[2]).Cross(q - v[2]);
  position = c1.Dot(c2) >= 0 && c3.Dot(c1) >= 0 && c3.Dot(c2) >= 0 ? kQmTriangleInside : kQmTriangleOutside;
}

// Gives the smallest sphere around the triangle: the one on the longest edge as diameter if it
// holds the third corner, otherwise the one through all three corners. On -1, centre and radius
// are left unwritten.
int32_t ComputeTriangleBoundingSphere(const double v0[3], const double v1[3], const double v2[3], double centre[3],
                                      double& radius) {
  const V3 a(v0), b(v1), c(v2);
  const double l01 = (b - a).Squared(), l12 = (c - b).Squared(), l20 = (a - c).Squared();
  V3 p = c, q = a, opposite = b;  // V2V0 unless another edge is strictly longer
  if (l01 > l12 && l01 > l20) {
    p = a;
    q = b;
    opposite = c;
  } else if (l12 > l20) {
    p = b;
    q = c;
    opposite = a;
  }
  V3 mid = (p + q) * 0.5;
  const double r2 = (q - p).Squared() / 4;
  // True for a right or obtuse angle opposite the longest edge. With corners (0,0), (3,0) and
  // (0,4), both sides are 6.25 and the radius is 2.5.
  if (r2 >= (opposite - mid).Squared()) {
    centre[0] = mid.x;
    centre[1] = mid.y;
    centre[2] = mid.z;
    radius = std::sqrt(r2);
    return 0;
  }
  // An acute triangle: an edge crossed with the normal runs along its perpendicular bisector in
  // the plane, and two bisectors meet at the centre.
  const V3 n = (b - a).Cross(c - b);
  V3 d1 = (b - a).Cross(n), d2 = (c - b).Cross(n);
  const double s1 = d1.Squared(), s2 = d2.Squared();
  if (s1 <= kZeroSquared || s2 <= kZeroSquared) return -1;
  d1 = d1 * (1.0 / std::sqrt(s1));
  d2 = d2 * (1.0 / std::sqrt(s2));
  const V3 m1 = (a + b) * 0.5, m2 = (b + c) * 0.5;
  double t1 = 0, t2 = 0;
  if (QmKGeomClosestPointsOfLines(m1.G(), d1.G(), m2.G(), d2.G(), &t1, &t2) != 0) return -1;
  mid = m1 + d1 * t1;
  centre[0] = mid.x;
  centre[1] = mid.y;
  centre[2] = mid.z;
  // Takes the largest of three distances that would be equal in exact arithmetic, so rounding in
  // the centre does not leave a corner clearly outside.
  radius = std::sqrt(std::fmax((a - mid).Squared(), std::fmax((b - mid).Squared(), (c - mid).Squared())));
  return 0;
}

// Reads the corners from indices 0, 2 and 4 of the six; the entries between are not used. A null
// pool or an unreadable corner answers outside and leaves parameter unwritten.
uint8_t IntersectRayTriangle(const double origin[3], const double direction[3], const uint32_t indices[6],
                             const QmCstPtr<QmPoolOfPoints>& pool, const QmMatrix* matrix, double tolerance,
                             uint8_t& position, double* parameter) {
  V3 v[3];
  position = kQmTriangleOutside;
  if (!pool) return position;
  for (int k = 0; k < 3; ++k)
    if (!ReadPoolPoint(*pool, indices[2 * k], v[k])) return position;
  return RayAgainst(V3(origin), V3(direction), v, matrix, tolerance, position, parameter);
}

uint8_t IntersectRayTriangleConsecutive(const double origin[3], const double direction[3], uint32_t first,
                                        const QmCstPtr<QmPoolOfPoints>& pool, const QmMatrix* matrix,
                                        double tolerance, uint8_t& position) {
  const uint32_t indices[6] = {first, 0, first + 3, 0, first + 6, 0};
  // Past this limit first + 6 would wrap to a small offset and pass the pool's range check:
  // 0xFFFFFFFC + 6 becomes 2.
  if (first > 0xFFFFFFFFu - 6) {
    position = kQmTriangleOutside;
    return position;
  }
  return IntersectRayTriangle(origin, direction, indices, pool, matrix, tolerance, position, nullptr);
}

uint8_t IntersectRayTriangleStored(const double origin[3], const double direction[3], const int32_t offsets[3],
                                   QmStoredTessData& tessellation, const QmMatrix* matrix, double tolerance,
                                   uint8_t& position) {
  position = kQmTriangleOutside;
  const float* coordinates = tessellation.GetCoordinates();
  const uint32_t count = tessellation.GetNumberOfCoordinates();
  if (coordinates == nullptr) return position;
  V3 v[3];
  for (int k = 0; k < 3; ++k) {
    // The sign is tested before the cast, which would turn a negative offset into a huge one.
    // count is in floats here, not points, so 9 coordinates accept offsets up to 6.
    if (offsets[k] < 0 || uint64_t(offsets[k]) + 3 > count) return position;
    const float* p = coordinates + offsets[k];
    v[k] = V3(p[0], p[1], p[2]);
  }
  return RayAgainst(V3(origin), V3(direction), v, matrix, tolerance, position, nullptr);
}

double ComputeSegmentSegmentSquaredDistance(const double p0[3], const double p1[3], const double q0[3],
                                            const double q1[3], double parallelThreshold, double& r, double& u) {
  return SegmentSegment(V3(p0), V3(p1), V3(q0), V3(q1), parallelThreshold, r, u);
}

double ComputeSegmentTriangleSquaredDistance(const double p0[3], const double p1[3], const double v0[3],
                                             const double v1[3], const double v2[3], double parallelThreshold,
                                             double& r, double& s, double& t) {
  return SegmentTriangle(V3(p0), V3(p1), V3(v0), V3(v1), V3(v2), parallelThreshold, r, s, t);
}

double DegenerateTriangleSquaredDistance(const double point[3], const double v0[3], const double v1[3],
                                         const double v2[3], double& s, double& t) {
  const V3 p(point), a(v0), b(v1), c(v2);
  // A triangle without area is its longest edge: the distance to that
  // segment (not to its whole line), with the foot's parameters on the
  // triangle (point = v0 + s (v1 - v0) + t (v2 - v0)).
  const double l01 = (b - a).Squared(), l02 = (c - a).Squared(), l12 = (c - b).Squared();
  V3 from = b, to = c;
  int edge = 2;
  if (l01 > l02 && l01 > l12) {
    from = a, to = b, edge = 0;
  } else if (l02 > l01 && l02 > l12) {
    from = a, to = c, edge = 1;
  }
  const V3 d = to - from;
  const double length = d.Squared();
  if (!(length > 0.0)) {  // three corners at one point
    s = t = 0.0;
    return (p - a).Squared();
  }
  double along = 0.0;
  // The clamp keeps the foot on the edge. If the squared length overflows or the quotient is not a
  // number, the foot stays at the edge's start.
  if (length > 0.0 && std::isfinite(length)) along = std::clamp((p - from).Dot(d) / length, 0.0, 1.0);
  if (!std::isfinite(along)) along = 0.0;
  s = edge == 0 ? along : edge == 1 ? 0.0 : 1.0 - along;
  t = edge == 0 ? 0.0 : along;
  const V3 foot = from + d * along;
  return (p - foot).Squared();
}

// e0 and e1 must be v1 - v0 and v2 - v0; this is not checked, and edges that do not match give a
// wrong distance.
double ComputePointTriangleSquaredDistance(const double point[3], const double v0[3], const double v1[3],
                                           const double v2[3], const double e0[3], const double e1[3], double& s,
                                           double& t) {
  return PointTriangleSquaredDistance(point, v0, v1, v2, e0, e1, s, t);
}

// Takes the three corners packed one after another and drops the closest point's parameters.
double ComputePointTriangleSquaredDistance(const double triangle[9], const double point[3]) {
  const V3 v0(triangle), v1(triangle + 3), v2(triangle + 6);
  double s = 0, t = 0;
  return PointTriangle(V3(point), v0, v1, v2, v1 - v0, v2 - v0, s, t);
}

// Two triangles that meet have an edge of one crossing the other, and two that are apart are
// nearest at a point on some edge, so the six pairings of an edge with the other triangle are
// enough.
double ComputeTriangleTriangleSquaredDistance(const double a0[3], const double a1[3], const double a2[3],
                                              const double b0[3], const double b1[3], const double b2[3],
                                              double parallelThreshold, double& sA, double& tA, double& sB,
                                              double& tB) {
  const V3 A[3] = {V3(a0), V3(a1), V3(a2)}, B[3] = {V3(b0), V3(b1), V3(b2)};
  double best = std::numeric_limits<double>::infinity();
  // Edges of one triangle against the other: first, second and third edge
  // map their parameter r to (r, 0), (0, r) and (1 - r, r) of their own.
  const int from[3] = {0, 0, 1}, to[3] = {1, 2, 2};
  for (int side = 0; side < 2; ++side) {
    const V3* own = side == 0 ? A : B;
    const V3* other = side == 0 ? B : A;
    for (int k = 0; k < 3; ++k) {
      double r = 0, s = 0, t = 0;
      const double d = SegmentTriangle(own[from[k]], own[to[k]], other[0], other[1], other[2], parallelThreshold, r,
                                       s, t);
      // Keeps the earlier pair on a tie, so the edges of A win over those of B, and passes over a
      // distance that is not a number.
      if (!(d < best)) continue;
      best = d;
      const double os = k == 0 ? r : (k == 1 ? 0 : 1 - r), ot = k == 0 ? 0 : r;
      // The edge's parameters belong to the triangle that owns it and s, t to the other, so the
      // outputs change places when B supplies the edge.
      if (side == 0) {
        sA = os;
        tA = ot;
        sB = s;
        tB = t;
      } else {
        sB = os;
        tB = ot;
        sA = s;
        tA = t;
      }
    }
  }
  return best;
}

// The four unnamed pointers are not read; the edges are worked out again from the corners.
double ComputeTriangleTriangleSquaredDistance(const double a0[3], const double a1[3], const double a2[3],
                                              const double b0[3], const double b1[3], const double b2[3],
                                              const double*, const double*, const double*, const double*,
                                              double parallelThreshold, double& sA, double& tA, double& sB,
                                              double& tB) {
  return ComputeTriangleTriangleSquaredDistance(a0, a1, a2, b0, b1, b2, parallelThreshold, sA, tA, sB, tB);
}

// Tests a whole line, not a ray: a triangle behind point is hit too. hit is written once the line
// crosses the plane, even if the answer is then false for a crossing outside the triangle.
bool IntersectLineTriangle(const double point[3], const double direction[3], const double v0[3], const double v1[3],
                           const double v2[3], double tolerance, double hit[3]) {
  const auto sub = [](const double a[3], const double b[3], double out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
  };
  const auto cross = [](const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
  };
  const auto dot = [](const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  const auto unit = [&](double v[3]) {
    const double l2 = dot(v, v);
    // A vector too short to have a direction becomes zero. That makes the cosine below 0, so a
    // degenerate triangle or direction ends in false.
    if (l2 <= 1e-24) {
      v[0] = v[1] = v[2] = 0.0;
      return;
    }
    const double l = std::sqrt(l2);
    for (int i = 0; i < 3; ++i) v[i] /= l;
  };
  double e0[3], e1[3], n[3], d[3] = {direction[0], direction[1], direction[2]};
  sub(v1, v0, e0);
  sub(v2, v0, e1);
  cross(e0, e1, n);
  unit(n);
  unit(d);
  const double cosine = dot(d, n);
  // The cosine to the normal is the sine of the angle to the plane, so tolerance is the smallest
  // slope accepted. The negated comparison also refuses a value that is not a number, and the test
  // for 0 protects the division when tolerance is 0.
  if (!(std::fabs(cosine) >= tolerance) || cosine == 0.0) return false;
  double w[3];
  sub(v0, point, w);
  // d has unit length, so t is a real distance. From (0.2, 0.2, 3) along (0, 0, -2) to a triangle
  // in z = 0 with normal (0, 0, 1), the cosine is -1, w.n is -3 and t is 3.
  const double t = dot(w, n) / cosine;
  for (int i = 0; i < 3; ++i) hit[i] = point[i] + t * d[i];
  // Inside or on the border: the sub-triangles the hit makes with the three
  // edges all face the same way (no two normals point against each other).
  const double* corners[3] = {v0, v1, v2};
  double normals[3][3];
  for (int k = 0; k < 3; ++k) {
    double a[3], b[3];
    sub(corners[(k + 1) % 3], corners[k], a);
    sub(hit, corners[k], b);
    cross(a, b, normals[k]);
  }
  return dot(normals[0], normals[1]) >= 0.0 && dot(normals[1], normals[2]) >= 0.0 && dot(normals[0], normals[2]) >= 0.0;
}

}  // namespace QmKernelTools::SpacePartition
