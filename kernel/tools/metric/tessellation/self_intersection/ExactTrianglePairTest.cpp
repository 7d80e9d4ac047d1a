#include "tools/metric/tessellation/self_intersection/ExactTrianglePairTest.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "tessellation/delaunay2/DelaunayPredicates.h"

namespace QmKernelTools::Metric::Tessellation {

namespace {

// ---- exact arithmetic on expansions -------------------------------------------------------
// An expansion is a sum of doubles that do not overlap, in increasing
// magnitude (the Delaunay predicates' primitives, on stack buffers); its
// sign is that of its last component.
struct Expansion {
  double c[64];
  int n = 0;
};

// The exact difference b - a (at most two components).
Expansion Difference(double b, double a) {
  Expansion out;
  const double s = b - a;
  const double bv = s - b;
  const double av = s - bv;
  const double e = (b - av) - (a + bv);
  if (e != 0.0) out.c[out.n++] = e;
  out.c[out.n++] = s;
  return out;
}

// x * y exactly, y of at most two components, x of at most 16.
Expansion Product(const Expansion& x, const Expansion& y, bool negate) {
  double first[32], second[32];
  Expansion out;
  const int m = qmdelaunay::ScaleExpansion(x.n, x.c, negate ? -y.c[0] : y.c[0], first);
  if (y.n == 1) {
    std::copy(first, first + m, out.c);
    out.n = m;
    return out;
  }
  const int k = qmdelaunay::ScaleExpansion(x.n, x.c, negate ? -y.c[1] : y.c[1], second);
  out.n = qmdelaunay::ExpansionSum(m, first, k, second, out.c);
  return out;
}

Expansion Sum(const Expansion& x, const Expansion& y) {
  Expansion out;
  out.n = qmdelaunay::ExpansionSum(x.n, x.c, y.n, y.c, out.c);
  return out;
}

// The largest exponent of a difference the exact stage takes as it is: its
// products then stay far below both the overflow of the primitives'
// splitting of a double (near 2^996) and the largest double.
constexpr int kLargestDifferenceExponent = 300;

// Brings one point's differences down by one power of two when the largest
// is beyond that exponent: the determinant is linear in each point's
// differences, so its sign is kept, and the other points' differences, which
// may be far smaller, keep every bit.
void BringIntoRange(Expansion* differences, int count) {
  double largest = 0.0;
  for (int i = 0; i < count; ++i) largest = std::max(largest, std::fabs(differences[i].c[differences[i].n - 1]));
  if (!(largest > 0.0)) return;
  const int exponent = std::ilogb(largest);
  if (exponent <= kLargestDifferenceExponent) return;
  for (int i = 0; i < count; ++i)
    for (int k = 0; k < differences[i].n; ++k)
      differences[i].c[k] = std::ldexp(differences[i].c[k], kLargestDifferenceExponent - exponent);
}

int SignOf(double v) { return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0); }

// A bound of the rounding of the double evaluation of the orientation in
// space, relative to the sum of the magnitudes of its terms (a few units of
// the last place, with room to spare).
constexpr double kRelativeBound = 1e-15;

// The sign of the determinant of the rows u[0..2], u[3..5], u[6..8], each
// entry a double, exactly: the three cofactors as sums of two exact
// products (at most four components), each scaled by its entry of the
// first row (eight), summed. False, with nothing computed, for an entry
// outside [2^-200, 2^300] but 0, where a product's low parts could
// underflow or the splitting of a double overflow. Points of float
// tessellations near one plane, the usual case beyond the filter, take it.
bool ExactFromExactDifferences(const double u[9], int& sign) {
  for (int i = 0; i < 9; ++i) {
    const double m = std::fabs(u[i]);
    if (m != 0.0 && !(m >= 0x1p-200 && m <= 0x1p+300)) return false;
  }
  const double* v = u + 3;
  const double* w = u + 6;
  // No product of three entries underflows in that range: every term of
  // the determinant 0 (the points of a face that keeps one coordinate)
  // gives 0.
  sign = 0;
  if (std::fabs(u[0]) * (std::fabs(v[1] * w[2]) + std::fabs(v[2] * w[1])) +
          std::fabs(u[1]) * (std::fabs(v[2] * w[0]) + std::fabs(v[0] * w[2])) +
          std::fabs(u[2]) * (std::fabs(v[0] * w[1]) + std::fabs(v[1] * w[0])) ==
      0.0)
    return true;
  double terms[3][8];
  int lengths[3];
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    double left[2], right[2], cofactor[4];
    const int l = qmdelaunay::ScaleExpansion(1, &v[j], w[k], left);
    const int r = qmdelaunay::ScaleExpansion(1, &v[k], -w[j], right);
    const int c = qmdelaunay::ExpansionSum(l, left, r, right, cofactor);
    lengths[i] = qmdelaunay::ScaleExpansion(c, cofactor, u[i], terms[i]);
  }
  double pair[16], sum[24];
  const int p = qmdelaunay::ExpansionSum(lengths[0], terms[0], lengths[1], terms[1], pair);
  const int n = qmdelaunay::ExpansionSum(p, pair, lengths[2], terms[2], sum);
  for (int i = n - 1; i >= 0 && sign == 0; --i) sign = SignOf(sum[i]);
  return true;
}

bool Finite(const double p[3]) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

bool Finite(const double t[3][3]) { return Finite(t[0]) && Finite(t[1]) && Finite(t[2]); }

// ---- the plane of a triangle seen along one axis -------------------------------------------

// Coordinates in a plane: the two axes kept when the third is dropped.
struct Projection {
  int u = 0, v = 1;
  int Orient(const double a[3], const double b[3], const double c[3]) const {
    const double pa[2] = {a[u], a[v]}, pb[2] = {b[u], b[v]}, pc[2] = {c[u], c[v]};
    return SignOf(qmdelaunay::Orientation2d(pa, pb, pc));
  }
};

// The projection along an axis that keeps the triangle's area (its
// normal's largest component, checked exactly); false for a triangle
// whose corners lie on one line.
bool ProjectionOf(const double t[3][3], Projection& out) {
  double n[3];
  const double e1[3] = {t[1][0] - t[0][0], t[1][1] - t[0][1], t[1][2] - t[0][2]};
  const double e2[3] = {t[2][0] - t[0][0], t[2][1] - t[0][1], t[2][2] - t[0][2]};
  n[0] = std::fabs(e1[1] * e2[2] - e1[2] * e2[1]);
  n[1] = std::fabs(e1[2] * e2[0] - e1[0] * e2[2]);
  n[2] = std::fabs(e1[0] * e2[1] - e1[1] * e2[0]);
  int order[3] = {0, 1, 2};
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j)
      if (n[order[j]] > n[order[i]]) std::swap(order[i], order[j]);
  for (const int dropped : order) {
    Projection p;
    p.u = (dropped + 1) % 3;
    p.v = (dropped + 2) % 3;
    if (p.Orient(t[0], t[1], t[2]) != 0) {
      out = p;
      return true;
    }
  }
  return false;
}

// Whether c, known to lie on the line a b, lies on the closed segment a b.
bool WithinSegment(const Projection& p, const double a[3], const double b[3], const double c[3]) {
  for (const int k : {p.u, p.v}) {
    const double lo = std::fmin(a[k], b[k]), hi = std::fmax(a[k], b[k]);
    if (c[k] < lo || c[k] > hi) return false;
  }
  return true;
}

// Whether the closed segments a b and c d of a plane meet.
bool SegmentsMeet(const Projection& p, const double a[3], const double b[3], const double c[3], const double d[3]) {
  const int o1 = p.Orient(a, b, c), o2 = p.Orient(a, b, d), o3 = p.Orient(c, d, a), o4 = p.Orient(c, d, b);
  if (o1 * o2 < 0 && o3 * o4 < 0) return true;
  return (o1 == 0 && WithinSegment(p, a, b, c)) || (o2 == 0 && WithinSegment(p, a, b, d)) ||
         (o3 == 0 && WithinSegment(p, c, d, a)) || (o4 == 0 && WithinSegment(p, c, d, b));
}

// Whether the point of the plane lies in the closed triangle (whose
// projection has an area).
bool PointInTriangle(const Projection& p, const double x[3], const double t[3][3]) {
  const int s = p.Orient(t[0], t[1], t[2]);
  return p.Orient(t[0], t[1], x) * s >= 0 && p.Orient(t[1], t[2], x) * s >= 0 && p.Orient(t[2], t[0], x) * s >= 0;
}

// Whether the closed segment a b of the triangle's plane meets the closed
// triangle.
bool CoplanarSegmentMeetsTriangle(const Projection& p, const double a[3], const double b[3], const double t[3][3]) {
  if (PointInTriangle(p, a, t) || PointInTriangle(p, b, t)) return true;
  for (int k = 0; k < 3; ++k)
    if (SegmentsMeet(p, a, b, t[k], t[(k + 1) % 3])) return true;
  return false;
}

// Whether the closed segment a b meets the closed triangle t (whose
// corners do not lie on one line); sa and sb are the sides of a and b of
// t's plane.
bool SegmentMeetsTriangle(const double a[3], const double b[3], int sa, int sb, const double t[3][3]) {
  if (sa == sb && sa != 0) return false;
  if (sa == 0 && sb == 0) {
    Projection p;
    return ProjectionOf(t, p) && CoplanarSegmentMeetsTriangle(p, a, b, t);
  }
  // The segment meets the plane at one point: inside the triangle when the
  // line a b passes on the same side of the three edges.
  const int o0 = Orient3d(a, b, t[0], t[1]), o1 = Orient3d(a, b, t[1], t[2]), o2 = Orient3d(a, b, t[2], t[0]);
  const bool positive = o0 > 0 || o1 > 0 || o2 > 0, negative = o0 < 0 || o1 < 0 || o2 < 0;
  return !(positive && negative);
}

// Whether the direction from the common corner t[0] towards x (a point of
// the triangle's plane) lies in the triangle's closed angle at that corner.
bool WithinCornerAngle(const Projection& p, const double x[3], const double t[3][3]) {
  const int s = p.Orient(t[0], t[1], t[2]);
  return p.Orient(t[0], t[1], x) * s >= 0 && p.Orient(t[0], x, t[2]) * s >= 0;
}

int OrientBeyondFilter(const double a[3], const double b[3], const double c[3], const double d[3]);

}  // namespace

int Orient3d(const double a[3], const double b[3], const double c[3], const double d[3]) {
  // The filter first: a determinant of finite differences that clears its
  // error bound has its sign (a coordinate that is not a number, or
  // differences that overflow, never clear it).
  {
    const double ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
    const double vx = c[0] - a[0], vy = c[1] - a[1], vz = c[2] - a[2];
    const double wx = d[0] - a[0], wy = d[1] - a[1], wz = d[2] - a[2];
    const double det = ux * (vy * wz - vz * wy) + uy * (vz * wx - vx * wz) + uz * (vx * wy - vy * wx);
    const double magnitude = std::fabs(ux) * (std::fabs(vy * wz) + std::fabs(vz * wy)) +
                             std::fabs(uy) * (std::fabs(vz * wx) + std::fabs(vx * wz)) +
                             std::fabs(uz) * (std::fabs(vx * wy) + std::fabs(vy * wx));
    if (std::fabs(det) > 4.0 * kRelativeBound * magnitude && std::isfinite(det)) return SignOf(det);
  }
  return OrientBeyondFilter(a, b, c, d);
}

namespace {

// What the filter leaves, apart (its exact stage's buffers stay off the
// filter's frame).
[[gnu::noinline]] int OrientBeyondFilter(const double a[3], const double b[3], const double c[3], const double d[3]) {
  // Two of the points one and the same (the corner two triangles share,
  // mostly): the four lie in one plane, without the exact stage.
  const auto same = [](const double* p, const double* q) { return p[0] == q[0] && p[1] == q[1] && p[2] == q[2]; };
  if (same(a, b) || same(a, c) || same(a, d) || same(b, c) || same(b, d) || same(c, d)) return 0;
  // Every difference exact (points of float tessellations, the usual case
  // here; a coordinate that is not a number or infinite never is): the
  // sign straight from them.
  {
    const double* const points[3] = {b, c, d};
    double u[9];
    bool exact = true;
    for (int i = 0; i < 3 && exact; ++i)
      for (int k = 0; k < 3 && exact; ++k) {
        const double s = points[i][k] - a[k];
        const double bv = s - points[i][k];
        u[3 * i + k] = s;
        exact = (points[i][k] - (s - bv)) - (a[k] + bv) == 0.0;
      }
    if (int sign = 0; exact && ExactFromExactDifferences(u, sign)) return sign;
  }
  if (!Finite(a) || !Finite(b) || !Finite(c) || !Finite(d)) return 0;
  // Points with a coordinate of half the largest double or more are halved
  // first (exactly, but for coordinates below the smallest normal double):
  // their differences would overflow, and the orientation of points
  // brought towards the origin is theirs.
  double largest = 0.0;
  for (const double* point : {a, b, c, d})
    for (int k = 0; k < 3; ++k) largest = std::max(largest, std::fabs(point[k]));
  if (largest >= 0.5 * std::numeric_limits<double>::max()) {
    double halves[4][3];
    const double* points[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 3; ++k) halves[i][k] = 0.5 * points[i][k];
    return Orient3d(halves[0], halves[1], halves[2], halves[3]);
  }
  // Every difference exact and none so small that a product of three could
  // vanish, with every term of the rounded determinant 0: the determinant
  // is 0 (points of a face that keeps one coordinate, as many planar
  // meshes do), without the exact stage.
  {
    const double pairs[9][2] = {{b[0], a[0]}, {b[1], a[1]}, {b[2], a[2]}, {c[0], a[0]}, {c[1], a[1]},
                                {c[2], a[2]}, {d[0], a[0]}, {d[1], a[1]}, {d[2], a[2]}};
    double u[9];
    bool exact = true;
    for (int i = 0; i < 9 && exact; ++i) {
      const Expansion e = Difference(pairs[i][0], pairs[i][1]);
      u[i] = e.c[0];
      exact = e.n == 1 && (u[i] == 0.0 || std::fabs(u[i]) >= 1e-100);
    }
    if (exact) {
      const double magnitude = std::fabs(u[0]) * (std::fabs(u[4] * u[8]) + std::fabs(u[5] * u[7])) +
                               std::fabs(u[1]) * (std::fabs(u[5] * u[6]) + std::fabs(u[3] * u[8])) +
                               std::fabs(u[2]) * (std::fabs(u[3] * u[7]) + std::fabs(u[4] * u[6]));
      if (magnitude == 0.0) return 0;
    }
  }
  Expansion differences[9] = {Difference(b[0], a[0]), Difference(b[1], a[1]), Difference(b[2], a[2]),
                              Difference(c[0], a[0]), Difference(c[1], a[1]), Difference(c[2], a[2]),
                              Difference(d[0], a[0]), Difference(d[1], a[1]), Difference(d[2], a[2])};
  for (int row = 0; row < 3; ++row) BringIntoRange(differences + 3 * row, 3);
  const Expansion* u = differences;
  const Expansion* v = differences + 3;
  const Expansion* w = differences + 6;
  // Each cofactor v_j w_k - v_k w_j has at most 16 components, its product
  // with u_i at most 64; the whole sum fits 192.
  double buffers[2][192];
  double* sum = buffers[0];
  double* next = buffers[1];
  int count = 0;
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    const Expansion term = Product(Sum(Product(v[j], w[k], false), Product(v[k], w[j], true)), u[i], false);
    if (count == 0) {
      std::copy(term.c, term.c + term.n, sum);
      count = term.n;
    } else {
      count = qmdelaunay::ExpansionSum(count, sum, term.n, term.c, next);
      std::swap(sum, next);
    }
  }
  for (int i = count - 1; i >= 0; --i)
    if (sum[i] != 0.0) return sum[i] > 0.0 ? 1 : -1;
  return 0;
}

}  // namespace

bool TrianglesMeet(const double a[3][3], const double b[3][3]) {
  if (!Finite(a) || !Finite(b)) return false;
  // One triangle strictly on one side of the other's plane (which a side
  // known gives a plane): apart, the usual answer, settled first.
  for (const auto* pair : {&a, &b}) {
    const double(*t)[3] = *pair;
    const double(*o)[3] = pair == &a ? b : a;
    const int s0 = Orient3d(t[0], t[1], t[2], o[0]);
    if (s0 != 0 && Orient3d(t[0], t[1], t[2], o[1]) == s0 && Orient3d(t[0], t[1], t[2], o[2]) == s0) return false;
  }
  Projection pa, pb;
  const bool flatA = ProjectionOf(a, pa), flatB = ProjectionOf(b, pb);
  if (!flatA && !flatB) return false;  // two segments or points: no area to meet
  if (!flatA || !flatB) {
    // A triangle whose corners lie on one line meets the other where one
    // of its sides does.
    const double(*line)[3] = flatA ? b : a;
    const double(*t)[3] = flatA ? a : b;
    int s[3];
    for (int k = 0; k < 3; ++k) s[k] = Orient3d(t[0], t[1], t[2], line[k]);
    for (int k = 0; k < 3; ++k)
      if (SegmentMeetsTriangle(line[k], line[(k + 1) % 3], s[k], s[(k + 1) % 3], t)) return true;
    return false;
  }
  int sb[3], sa[3];
  for (int k = 0; k < 3; ++k) sb[k] = Orient3d(a[0], a[1], a[2], b[k]);
  if ((sb[0] > 0 && sb[1] > 0 && sb[2] > 0) || (sb[0] < 0 && sb[1] < 0 && sb[2] < 0)) return false;
  for (int k = 0; k < 3; ++k) sa[k] = Orient3d(b[0], b[1], b[2], a[k]);
  if ((sa[0] > 0 && sa[1] > 0 && sa[2] > 0) || (sa[0] < 0 && sa[1] < 0 && sa[2] < 0)) return false;
  if (sb[0] == 0 && sb[1] == 0 && sb[2] == 0) {
    // One plane: a side of one meets the other.
    for (int k = 0; k < 3; ++k)
      if (CoplanarSegmentMeetsTriangle(pa, b[k], b[(k + 1) % 3], a)) return true;
    return PointInTriangle(pa, a[0], b);
  }
  // Two planes: the common part is a segment of their line whose ends lie
  // on sides of the triangles, so a side of one meets the other.
  for (int k = 0; k < 3; ++k)
    if (SegmentMeetsTriangle(a[k], a[(k + 1) % 3], sa[k], sa[(k + 1) % 3], b)) return true;
  for (int k = 0; k < 3; ++k)
    if (SegmentMeetsTriangle(b[k], b[(k + 1) % 3], sb[k], sb[(k + 1) % 3], a)) return true;
  return false;
}

bool TrianglesMeetBeyondCommonCorner(const double a[3][3], const double b[3][3]) {
  if (!Finite(a) || !Finite(b)) return false;
  // The common corner lies in both planes. The other two corners of one
  // strictly on one side of the other's plane: they meet at the corner
  // alone.
  int sb[3] = {0, 0, 0}, sa[3] = {0, 0, 0};
  for (int k = 1; k < 3; ++k) sb[k] = Orient3d(a[0], a[1], a[2], b[k]);
  if (sb[1] != 0 && sb[1] == sb[2]) return false;
  for (int k = 1; k < 3; ++k) sa[k] = Orient3d(b[0], b[1], b[2], a[k]);
  if (sa[1] != 0 && sa[1] == sa[2]) return false;
  Projection pa, pb;
  if (!ProjectionOf(a, pa) || !ProjectionOf(b, pb)) return false;
  // The side opposite the common corner meets the other triangle.
  if (SegmentMeetsTriangle(a[1], a[2], sa[1], sa[2], b) || SegmentMeetsTriangle(b[1], b[2], sb[1], sb[2], a))
    return true;
  // Otherwise only a side from the common corner can run into the other
  // triangle, lying in its plane and within its angle at the corner.
  for (int k = 1; k < 3; ++k) {
    if (sa[k] == 0 && WithinCornerAngle(pb, a[k], b)) return true;
    if (sb[k] == 0 && WithinCornerAngle(pa, b[k], a)) return true;
  }
  return false;
}

bool TrianglesFoldOnCommonEdge(const double a[3][3], const double b[3][3]) {
  if (!Finite(a) || !Finite(b)) return false;
  Projection p;
  if (Orient3d(a[0], a[1], a[2], b[2]) != 0 || !ProjectionOf(a, p)) return false;
  return p.Orient(a[0], a[1], a[2]) == p.Orient(a[0], a[1], b[2]);
}

}  // namespace QmKernelTools::Metric::Tessellation
