/*
 * Checks point classification, bounding spheres, ray hits and squared distances for triangles,
 * partly against tables worked by hand and partly against slower reference computations. The
 * references build on one another: PointTriangleRef falls back on PointSegment for the edges,
 * SegmentTriangleRef minimises PointTriangleRef along a segment, and the triangle pair takes the
 * least of six such minima. The closest-point parameters that the routines report are turned back
 * into points with TrianglePoint and must reproduce the reported distance. Distances are squared
 * throughout, so tolerances grow with the square of the scale.
 */
#include "tools/spacepartitionning/QmTriangleRoutines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include "tessellation/QmPoolOfPoints.h"
#include "transformation/QmMatrix.h"

using namespace QmKernelTools::SpacePartition;

namespace {

using P = std::array<double, 3>;

P Sub(const P& a, const P& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
P Add(const P& a, const P& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
P Mul(const P& a, double k) { return {a[0] * k, a[1] * k, a[2] * k}; }
double Dot(const P& a, const P& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
P Cross(const P& a, const P& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Sq(const P& a) { return Dot(a, a); }

// Reference distances by other means than the routines': a point against a
// segment in closed form, a point against a triangle by its plane's foot or
// its edges, and the convex one-parameter minimum of a segment's point
// against a segment or a triangle by golden-section search.
double PointSegment(const P& p, const P& a, const P& b) {
  const P d = Sub(b, a);
  const double l = Sq(d);
  // A segment of zero length takes f = 0, which avoids 0/0 and measures to a. Otherwise f is the
  // foot's place along the line, and the clamp moves a foot beyond an end back to it: for p = (5,
  // 0.01, 0) and a segment from the origin to (2, 0, 0), f = 10/4 = 2.5 becomes 1 and the result
  // is 9 + 0.0001.
  double f = l > 0 ? Dot(Sub(p, a), d) / l : 0;
  f = std::clamp(f, 0.0, 1.0);
  return Sq(Sub(p, Add(a, Mul(d, f))));
}
double PointTriangleRef(const P& p, const P& v0, const P& v1, const P& v2) {
  const P n = Cross(Sub(v1, v0), Sub(v2, v0));
  // Zero for corners on one line, which have no plane; the edges alone then give the distance.
  const double nn = Sq(n);
  if (nn > 0) {
    // n is not of unit length, so one division by its squared length stands in for normalising it
    // twice.
    const P foot = Sub(p, Mul(n, Dot(Sub(p, v0), n) / nn));
    // Each value is non-negative when the foot is on the inner side of that edge. Since n comes
    // from the same corner order, this holds for either winding. With corners (0,0,0), (1,0,0),
    // (0,1,0) and the foot at (1,1,0), c2 is -1, so the edges decide and V1V2 gives 0.5.
    const double c1 = Dot(Cross(Sub(v1, v0), Sub(foot, v0)), n), c2 = Dot(Cross(Sub(v2, v1), Sub(foot, v1)), n),
                 c3 = Dot(Cross(Sub(v0, v2), Sub(foot, v2)), n);
    if (c1 >= 0 && c2 >= 0 && c3 >= 0) return Sq(Sub(p, foot));
  }
  return std::min({PointSegment(p, v0, v1), PointSegment(p, v1, v2), PointSegment(p, v2, v0)});
}
// Needs an f with a single valley on [0, 1]. Each step keeps about 0.618 of the interval, so 200
// steps shrink it far below what a double resolves. When f(a) equals f(b), a minimum of a convex f
// lies between them, so dropping the part below a loses nothing.
template <class F>
double MinAlong(F f) {
  double lo = 0, hi = 1;
  const double g = (std::sqrt(5.0) - 1) / 2;
  for (int i = 0; i < 200; ++i) {
    const double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
    if (f(a) < f(b))
      hi = b;
    else
      lo = a;
  }
  // The search never evaluates f at 0 or 1 themselves, so a minimum at an end of the segment is
  // taken from here.
  return std::min({f(0.0), f(1.0), f((lo + hi) / 2)});
}
// The distance to a convex set is convex along a straight line, which gives MinAlong the single
// valley it needs, even where the segment pierces the triangle.
double SegmentTriangleRef(const P& p0, const P& p1, const P& v0, const P& v1, const P& v2) {
  const P d = Sub(p1, p0);
  return MinAlong([&](double r) { return PointTriangleRef(Add(p0, Mul(d, r)), v0, v1, v2); });
}

// s counts along V0V1 and t along V0V2, as the routines report them: (1, 0) is V1, (0, 1) is V2,
// and the point is in the triangle when both are non-negative and their sum is at most 1.
P TrianglePoint(const P& v0, const P& v1, const P& v2, double s, double t) {
  return Add(v0, Add(Mul(Sub(v1, v0), s), Mul(Sub(v2, v0), t)));
}

// The engine's seed is fixed, so every test that makes its own Random starts from the same engine
// sequence, and a failing index can be run again.
struct Random {
  std::mt19937_64 g{44101};
  std::uniform_real_distribution<double> u{-1, 1};
  P Point(double scale = 1) { return {u(g) * scale, u(g) * scale, u(g) * scale}; }
};

}  // namespace

TEST(QmTriangleRoutines, PointPositionsOnATriangle) {
  const P v0{0, 0, 0}, v1{1, 0, 0}, v2{0, 1, 0}, n{0, 0, 1};
  struct Case {
    const char* name;
    P point;
    double tolerance;
    uint8_t position;
    // Corner number, or edge number where edge 0 is V0V1, 1 is V1V2 and 2 is V2V0.
    uint32_t index;
  } cases[] = {
      {"inside", {0.25, 0.25, 0}, 0.01, kQmTriangleInside, 0},
      {"inside, above the plane", {0.25, 0.25, 5}, 0.01, kQmTriangleInside, 0},
      {"outside", {1, 1, 0}, 0.01, kQmTriangleOutside, 0},
      {"near V1 and its edge: the vertex first", {1 - 0.004, 0.003, 0}, 0.01, kQmTriangleOnVertex, 1},
      {"near the edge V1V2", {0.5 + 0.003, 0.5 + 0.003, 0}, 0.01, kQmTriangleOnEdge, 1},
      {"near the edge V2V0, outside", {-0.005, 0.5, 0}, 0.01, kQmTriangleOnEdge, 2},
      {"on the edge V0V1 with tolerance 0 is inside", {0.5, 0, 0}, 0, kQmTriangleInside, 0},
      {"on V2 with tolerance 0", {0, 1, 0}, 0, kQmTriangleOnVertex, 2},
      {"at the edge's tolerance exactly is not on it", {0.5, -0.01, 0}, 0.01, kQmTriangleOutside, 0},
  };
  // Height above the plane does not count, as the point at z = 5 shows. The point near V1 is
  // sqrt(0.004² + 0.003²) = 0.005 from it, within the tolerance of both vertex and edge, and the
  // vertex wins. The edge comparison is strict, while a point exactly on a vertex is taken even at
  // tolerance 0.
  for (const Case& c : cases) {
    uint8_t position = 0;
    // 99 is no corner or edge number, so an index left unwritten fails the comparison below.
    uint32_t index = 99;
    ClassifyPointOnTriangle(v0.data(), v1.data(), v2.data(), n.data(), c.point.data(), c.tolerance, position, index);
    EXPECT_EQ(position, c.position) << c.name;
    if (c.position == kQmTriangleOnVertex || c.position == kQmTriangleOnEdge) {
      EXPECT_EQ(index, c.index) << c.name;
    }
  }
}

TEST(QmTriangleRoutines, BoundingSpheresHoldTheirTriangles) {
  struct Case {
    const char* name;
    P v0, v1, v2;
    P centre;
    double radius;
  } cases[] = {
      {"right triangle: on the hypotenuse", {0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {2, 1.5, 0}, 2.5},
      {"obtuse: on the longest edge", {0, 0, 0}, {10, 0, 0}, {5, 1, 0}, {5, 0, 0}, 5},
      {"collinear: on the longest edge", {0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {1.5, 0, 0}, 1.5},
      {"equilateral: circumscribed", {1, 0, 0}, {-0.5, std::sqrt(3.0) / 2, 0}, {-0.5, -std::sqrt(3.0) / 2, 0},
       {0, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    double centre[3], radius = 0;
    ASSERT_EQ(ComputeTriangleBoundingSphere(c.v0.data(), c.v1.data(), c.v2.data(), centre, radius), 0) << c.name;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(centre[k], c.centre[k], 1e-12) << c.name;
    EXPECT_NEAR(radius, c.radius, 1e-12) << c.name;
  }
  // Random triangles: every corner within the sphere, and an acute one's
  // sphere is its circumscribed one (every corner on it).
  Random random;
  for (int i = 0; i < 2000; ++i) {
    const P a = random.Point(), b = random.Point(), c = random.Point();
    double centre[3], radius = 0;
    // A non-zero status means no sphere was given, so there is nothing to check for that triangle.
    if (ComputeTriangleBoundingSphere(a.data(), b.data(), c.data(), centre, radius) != 0) continue;
    const P m{centre[0], centre[1], centre[2]};
    for (const P& v : {a, b, c}) EXPECT_LE(std::sqrt(Sq(Sub(v, m))), radius * (1 + 1e-9) + 1e-12);
    // A positive dot product at each corner means all three angles are below 90 degrees. Only then
    // is the smallest enclosing sphere sure to need all three corners on it; an obtuse triangle's
    // sphere rests on its longest edge alone.
    const bool acute = Dot(Sub(b, a), Sub(c, a)) > 0 && Dot(Sub(a, b), Sub(c, b)) > 0 && Dot(Sub(a, c), Sub(b, c)) > 0;
    if (acute) {
      for (const P& v : {a, b, c}) EXPECT_NEAR(std::sqrt(Sq(Sub(v, m))), radius, 1e-9 * (1 + radius));
    }
  }
}

TEST(QmTriangleRoutines, RaysAgainstATriangleOfAPool) {
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  for (const P& p : {P{0, 0, 0}, P{1, 0, 0}, P{0, 1, 0}}) pool->AddPoint(p.data());
  // Corners are offsets into the pool's coordinates, three per point, held in every other entry:
  // 0, 3 and 6 are points 0, 1 and 2.
  const uint32_t corners[6] = {0, 0, 3, 0, 6, 0};
  struct Case {
    const char* name;
    P origin, direction;
    uint8_t position;
    double parameter;  // NaN: not checked
  } cases[] = {
      {"hit inside", {0.2, 0.2, 2}, {0, 0, -1}, kQmTriangleInside, 2},
      {"hit on an edge", {0.5, 0, 1}, {0, 0, -1}, kQmTriangleOnEdge, 1},
      {"miss beside it", {2, 2, 1}, {0, 0, -1}, kQmTriangleOutside, 1},
      {"away from the plane: missed, parameter written", {0.2, 0.2, 1}, {0, 0, 1}, kQmTriangleOutside, -1},
      {"origin on the triangle, along it", {0.2, 0.2, 0}, {1, 0, 0}, kQmTriangleRayOrigin, 0},
      {"origin on the triangle, away from it", {0.2, 0.2, 0}, {0, 0, 1}, kQmTriangleRayOrigin, 0},
      {"parallel to the plane above it", {0.2, 0.2, 1}, {1, 0, 0}, kQmTriangleOutside, std::nan("")},
  };
  for (const Case& c : cases) {
    uint8_t position = 0;
    // A value no case expects, so that a parameter left unwritten shows up, also for the miss that
    // must still report -1.
    double parameter = 12345;
    EXPECT_EQ(IntersectRayTriangle(c.origin.data(), c.direction.data(), corners, pool, nullptr, 1e-9, position,
                                   &parameter),
              c.position)
        << c.name;
    EXPECT_EQ(position, c.position) << c.name;
    // A ray parallel to the plane has no crossing, so its case leaves the parameter open.
    if (!std::isnan(c.parameter)) {
      EXPECT_NEAR(parameter, c.parameter, 1e-12) << c.name;
    }
  }
  // The matrix moves the corners: the triangle one unit up is hit one unit
  // earlier; the consecutive form reads the same corners.
  QmMatrix up;
  up.SetTranslation(0, 0, 1);
  const P origin{0.2, 0.2, 2}, down{0, 0, -1};
  uint8_t position = 0;
  double parameter = 0;
  EXPECT_EQ(IntersectRayTriangle(origin.data(), down.data(), corners, pool, &up, 1e-9, position, &parameter),
            kQmTriangleInside);
  EXPECT_NEAR(parameter, 1, 1e-12);
  EXPECT_EQ(IntersectRayTriangleConsecutive(origin.data(), down.data(), 0, pool, nullptr, 1e-9, position),
            kQmTriangleInside);
  // A corner past the pool, or no pool: missed, never read.
  const uint32_t past[6] = {0, 0, 3, 0, 9, 0};
  EXPECT_EQ(IntersectRayTriangle(origin.data(), down.data(), past, pool, nullptr, 1e-9, position, nullptr),
            kQmTriangleOutside);
  EXPECT_EQ(IntersectRayTriangle(origin.data(), down.data(), corners, QmCstPtr<QmPoolOfPoints>(), nullptr, 1e-9,
                                 position, nullptr),
            kQmTriangleOutside);
}

// The distances against the references on random configurations at several
// scales, with the closest points they report at the distance they report.
TEST(QmTriangleRoutines, DistancesMatchIndependentMinimaAndTheirClosestPoints) {
  Random random;
  for (double scale : {1e-3, 1.0, 1e3}) {
    for (int i = 0; i < 1500; ++i) {
      const P v0 = random.Point(scale), v1 = random.Point(scale), v2 = random.Point(scale);
      const P p = random.Point(2 * scale), q = random.Point(2 * scale);
      // At scale 1e-3 this is 1e-15 and at 1e3 it is 1e-3, the same relative strictness for
      // squared lengths.
      const double tol = 1e-9 * scale * scale;
      const double parallel = 1e-12;  // squared sine of the angle, at every scale
      // Out of range, so parameters left unwritten fail the bounds checked below.
      double s = -7, t = -7;
      const P e0 = Sub(v1, v0), e1 = Sub(v2, v0);
      const double dp =
          ComputePointTriangleSquaredDistance(p.data(), v0.data(), v1.data(), v2.data(), e0.data(), e1.data(), s, t);
      EXPECT_NEAR(dp, PointTriangleRef(p, v0, v1, v2), tol) << scale << " " << i;
      EXPECT_GE(s, -1e-12);
      EXPECT_GE(t, -1e-12);
      EXPECT_LE(s + t, 1 + 1e-12);
      EXPECT_NEAR(Sq(Sub(TrianglePoint(v0, v1, v2, s, t), p)), dp, tol);
      const double nine[9] = {v0[0], v0[1], v0[2], v1[0], v1[1], v1[2], v2[0], v2[1], v2[2]};
      // The form taking nine consecutive coordinates must give exactly the same value, not just a
      // near one.
      EXPECT_EQ(ComputePointTriangleSquaredDistance(nine, p.data()), dp);

      double r = 0;
      const double ds =
          ComputeSegmentTriangleSquaredDistance(p.data(), q.data(), v0.data(), v1.data(), v2.data(), parallel, r, s, t);
      EXPECT_NEAR(ds, SegmentTriangleRef(p, q, v0, v1, v2), tol) << scale << " " << i;
      // Closest points need not be unique, so the test asks only that the reported pair lies at
      // the reported distance.
      EXPECT_NEAR(Sq(Sub(TrianglePoint(v0, v1, v2, s, t), Add(p, Mul(Sub(q, p), r)))), ds, tol);

      const P w0 = random.Point(scale), w1 = random.Point(scale), w2 = random.Point(scale);
      double sA = 0, tA = 0, sB = 0, tB = 0;
      const double dt = ComputeTriangleTriangleSquaredDistance(v0.data(), v1.data(), v2.data(), w0.data(), w1.data(),
                                                               w2.data(), parallel, sA, tA, sB, tB);
      // Six edge-against-triangle minima are enough: if the closest points were inside both
      // triangles, the planes would be parallel or the triangles would cross, and in either case
      // some edge reaches the same distance.
      const double ref = std::min({SegmentTriangleRef(v0, v1, w0, w1, w2), SegmentTriangleRef(v0, v2, w0, w1, w2),
                                   SegmentTriangleRef(v1, v2, w0, w1, w2), SegmentTriangleRef(w0, w1, v0, v1, v2),
                                   SegmentTriangleRef(w0, w2, v0, v1, v2), SegmentTriangleRef(w1, w2, v0, v1, v2)});
      EXPECT_NEAR(dt, ref, tol) << scale << " " << i;
      EXPECT_NEAR(Sq(Sub(TrianglePoint(v0, v1, v2, sA, tA), TrianglePoint(w0, w1, w2, sB, tB))), dt, tol);
    }
  }
}

TEST(QmTriangleRoutines, TouchingAndCrossingShapesAreAtDistanceZero) {
  const P v0{0, 0, 0}, v1{1, 0, 0}, v2{0, 1, 0};
  double r = 0, s = 0, t = 0, sA = 0, tA = 0, sB = 0, tB = 0;
  // A segment through the triangle, and one lying in its plane across it.
  const P above{0.2, 0.2, 1}, below{0.2, 0.2, -1};
  // Contact must give exactly zero, with no rounding residue. The segment runs from z = 1 to z =
  // -1, so it crosses the plane halfway, at r = 0.5.
  EXPECT_EQ(ComputeSegmentTriangleSquaredDistance(above.data(), below.data(), v0.data(), v1.data(), v2.data(), 1e-12,
                                                  r, s, t),
            0.0);
  EXPECT_NEAR(r, 0.5, 1e-15);
  const P left{-1, 0.3, 0}, right{2, 0.3, 0};
  EXPECT_EQ(ComputeSegmentTriangleSquaredDistance(left.data(), right.data(), v0.data(), v1.data(), v2.data(), 1e-12,
                                                  r, s, t),
            0.0);
  // Two crossing triangles, and two sharing a corner.
  const P w0{0.2, 0.2, -1}, w1{0.3, 0.2, 1}, w2{0.2, 0.3, 1};
  // The side from w0 to w1 passes z = 0 at (0.25, 0.2, 0), inside the first triangle.
  EXPECT_EQ(ComputeTriangleTriangleSquaredDistance(v0.data(), v1.data(), v2.data(), w0.data(), w1.data(), w2.data(),
                                                   1e-12, sA, tA, sB, tB),
            0.0);
  const P x1{-1, 0, 1}, x2{0, -1, 1};
  EXPECT_EQ(ComputeTriangleTriangleSquaredDistance(v0.data(), v1.data(), v2.data(), v0.data(), x1.data(), x2.data(),
                                                   1e-12, sA, tA, sB, tB),
            0.0);
  // A degenerate triangle is its longest edge: the distance to that
  // segment, not to its whole line, and the foot's parameters (a sliver's
  // line passes near points far beyond its ends).
  const P flat1{2, 0, 0}, flat2{1, 0, 0}, p{1, 1, 0};
  const P e0 = Sub(flat1, v0), e1 = Sub(flat2, v0);
  s = t = 42;
  EXPECT_NEAR(ComputePointTriangleSquaredDistance(p.data(), v0.data(), flat1.data(), flat2.data(), e0.data(),
                                                  e1.data(), s, t),
              1.0, 1e-15);
  // The foot (1, 0, 0) is also the third corner, which would be s = 0, t = 1; the answer is
  // expressed along the longest edge instead, halfway from the first corner to the second.
  EXPECT_NEAR(s, 0.5, 1e-15);
  EXPECT_NEAR(t, 0.0, 1e-15);
  const P beyond{5, 0.01, 0};
  // The line itself passes only 0.01 away; the segment ends at x = 2, so the result is 3² + 0.01²
  // = 9.0001 with s held at 1.
  EXPECT_NEAR(ComputePointTriangleSquaredDistance(beyond.data(), v0.data(), flat1.data(), flat2.data(), e0.data(),
                                                  e1.data(), s, t),
              9.0001, 1e-12);
  EXPECT_NEAR(s, 1.0, 1e-15);
  EXPECT_NEAR(t, 0.0, 1e-15);
  // Its longest edge between the two last corners, and all corners one.
  const P m0{1, 0, 0}, m1{0, 0, 0}, m2{3, 0, 0}, over{2.5, 1, 0};
  const P g0 = Sub(m1, m0), g1 = Sub(m2, m0);
  EXPECT_NEAR(ComputePointTriangleSquaredDistance(over.data(), m0.data(), m1.data(), m2.data(), g0.data(), g1.data(),
                                                  s, t),
              1.0, 1e-15);
  // The longest edge runs from x = 0 to x = 3 and the foot is at 2.5, 5/6 of the way. The second
  // corner thus weighs 1/6, the third 5/6 and the first nothing: 1 - 1/6 + 2 · 5/6 = 2.5.
  EXPECT_NEAR(s, 1.0 / 6.0, 1e-15);
  EXPECT_NEAR(t, 5.0 / 6.0, 1e-15);
  const P same{1, 1, 1}, zero{0, 0, 0};
  EXPECT_NEAR(ComputePointTriangleSquaredDistance(p.data(), same.data(), same.data(), same.data(), zero.data(),
                                                  zero.data(), s, t),
              1.0, 1e-15);
  // With all corners at one point every parameter pair describes it, and the first corner's,
  // exactly (0, 0), is expected.
  EXPECT_EQ(s, 0.0);
  EXPECT_EQ(t, 0.0);
}
