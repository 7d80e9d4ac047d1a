#include "representation/GeometryUtilities.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

void ExpectNear(const QmgVector3d& v, double x, double y, double z, double tol = 1e-12) {
  EXPECT_NEAR(v.m_dX, x, tol);
  EXPECT_NEAR(v.m_dY, y, tol);
  EXPECT_NEAR(v.m_dZ, z, tol);
}

// The unit direction of a vector (test side).
QmgVector3d Unit(const QmgVector3d& v) { return v * (1.0 / std::sqrt(v.SquaredLength())); }

}  // namespace

TEST(GeometryUtilities, IntersectLineWithPlane) {
  QmgVector3d x(7, 7, 7);
  // A line at right angles to the plane z = 2: the foot point.
  EXPECT_TRUE(IntersectLineWithPlane({1, 2, -5}, {0, 0, 3}, {0, 0, 2}, {0, 0, -1}, 1e-9, x));
  ExpectNear(x, 1, 2, 2);
  // An oblique line.
  EXPECT_TRUE(IntersectLineWithPlane({0, 0, 0}, {1, 1, 1}, {0, 0, 4}, {0, 0, 1}, 1e-9, x));
  ExpectNear(x, 4, 4, 4);
  // Parallel lines, null directions and null normals are refused for any positive
  // tolerance, and a parallel line also with a zero tolerance.
  x = QmgVector3d(7, 7, 7);
  EXPECT_FALSE(IntersectLineWithPlane({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 1}, 1e-9, x));
  EXPECT_FALSE(IntersectLineWithPlane({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 1}, 0.0, x));
  EXPECT_FALSE(IntersectLineWithPlane({0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 1}, 1e-9, x));
  EXPECT_FALSE(IntersectLineWithPlane({0, 0, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, 0}, 1e-9, x));
  ExpectNear(x, 7, 7, 7, 0);
  // The tolerance compares with the cosine between line and normal.
  const QmgVector3d grazing(1, 0, 0.01);
  const double cosine = Unit(grazing).m_dZ;
  EXPECT_TRUE(IntersectLineWithPlane({0, 0, 0}, grazing, {0, 0, 1}, {0, 0, 1}, cosine * 0.99, x));
  EXPECT_FALSE(IntersectLineWithPlane({0, 0, 0}, grazing, {0, 0, 1}, {0, 0, 1}, cosine * 1.01, x));
}

TEST(GeometryUtilities, IntersectTriangleWithPlane) {
  QmgVector3d x1, x2;
  // Crossing: two ends.
  EXPECT_TRUE(IntersectTriangleWithPlane({0, 0, -1}, {2, 0, 1}, {0, 2, 1}, {0, 0, 0}, {0, 0, 1}, 1e-9, 1e-9, x1, x2));
  ExpectNear(x1, 1, 0, 0);
  ExpectNear(x2, 0, 1, 0);
  // Touching at one vertex: one point, in both outputs.
  EXPECT_TRUE(IntersectTriangleWithPlane({0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {0, 0, 0}, {0, 0, 1}, 1e-9, 1e-9, x1, x2));
  ExpectNear(x1, 0, 0, 0);
  ExpectNear(x2, 0, 0, 0);
  // Crossing through the edges t0t1 and t1t2 (the third edge is needed).
  EXPECT_TRUE(IntersectTriangleWithPlane({0, 0, 1}, {0, 0, -1}, {2, 0, 1}, {0, 0, 0}, {0, 0, 1}, 1e-9, 1e-9, x1, x2));
  ExpectNear(x1, 0, 0, 0);
  ExpectNear(x2, 1, 0, 0);
  // Entirely above the plane.
  EXPECT_FALSE(IntersectTriangleWithPlane({0, 0, 1}, {1, 0, 2}, {0, 1, 3}, {0, 0, 0}, {0, 0, 1}, 1e-9, 1e-9, x1, x2));
}

TEST(GeometryUtilities, IntersectTriangles) {
  QmgVector3d p, q;
  // Two triangles crossing each other: the common segment.
  EXPECT_TRUE(IntersectTriangles({-2, -1, 0}, {2, -1, 0}, {0, 3, 0}, {0, -3, -1}, {0, 3, -1}, {0, 0, 1}, 1e-9, 1e-9, p,
                                 q));
  // The x = 0 section of A is y in [-1, 3]; B's section of z = 0 is y in [-1.5, 1.5].
  const double lo = std::min(p.m_dY, q.m_dY), hi = std::max(p.m_dY, q.m_dY);
  EXPECT_NEAR(p.m_dX, 0, 1e-12);
  EXPECT_NEAR(q.m_dX, 0, 1e-12);
  EXPECT_NEAR(lo, -1, 1e-12);
  EXPECT_NEAR(hi, 1.5, 1e-12);
  const double a[9] = {-2, -1, 0, 2, -1, 0, 0, 3, 0}, b[9] = {0, -3, -1, 0, 3, -1, 0, 0, 1};
  QmgVector3d p2, q2;
  EXPECT_TRUE(IntersectTrianglesFromArrays(a, b, 1e-9, 1e-9, p2, q2));
  EXPECT_EQ(p2, p);
  EXPECT_EQ(q2, q);
  // The plane sections do not overlap: B crosses A's plane beside A.
  EXPECT_FALSE(IntersectTriangles({-2, -1, 0}, {2, -1, 0}, {0, 3, 0}, {10, -3, -1}, {10, 3, -1}, {10, 0, 1}, 1e-9, 1e-9,
                                  p, q));
  // B does not reach A's plane at all.
  EXPECT_FALSE(IntersectTriangles({-2, -1, 0}, {2, -1, 0}, {0, 3, 0}, {0, -3, 1}, {0, 3, 1}, {0, 0, 2}, 1e-9, 1e-9, p,
                                  q));
}

TEST(GeometryUtilities, IsPointInTriangle) {
  const QmgVector3d a(0, 0, 0), b(4, 0, 0), c(0, 4, 0);
  struct Case {
    const char* name;
    QmgVector3d x;
    bool inside;
  } cases[] = {
      {"vertex a", a, true},          {"vertex b", b, true},           {"vertex c", c, true},
      {"on edge ab", {2, 0, 0}, true}, {"on edge bc", {2, 2, 0}, true}, {"on edge ca", {0, 1, 0}, true},
      {"inside", {1, 1, 0}, true},     {"beyond b on ab", {5, 0, 0}, false},
      {"before a on ab", {-1, 0, 0}, false}, {"just outside bc", {2.1, 2.1, 0}, false},
      {"outside", {-1, -1, 0}, false},
  };
  for (const Case& t : cases) EXPECT_EQ(IsPointInTriangle(a, b, c, t.x), t.inside) << t.name;
  // Orientation does not matter.
  EXPECT_TRUE(IsPointInTriangle(a, c, b, {1, 1, 0}));
  EXPECT_FALSE(IsPointInTriangle(a, c, b, {3, 3, 0}));
  // The answer does not depend on the triangle's size: the same points
  // scaled from tessellation size up to large parts.
  for (double scale : {1e-4, 0.01, 1.0, 1e3}) {
    SCOPED_TRACE(scale);
    const QmgVector3d sa(0, 0, 0), sb(scale, 0, 0), sc(0, scale, 0);
    EXPECT_FALSE(IsPointInTriangle(sa, sb, sc, QmgVector3d(0.5, 0.85, 0) * scale));  // beyond bc
    EXPECT_TRUE(IsPointInTriangle(sa, sb, sc, QmgVector3d(0.5, 0.45, 0) * scale));
    EXPECT_TRUE(IsPointInTriangle(sa, sb, sc, QmgVector3d(0.5, 0, 0) * scale));    // on ab
    EXPECT_FALSE(IsPointInTriangle(sa, sb, sc, QmgVector3d(0.5, -0.01, 0) * scale));
    EXPECT_FALSE(IsPointInTriangle(sa, sb, sc, QmgVector3d(1.2, 0, 0) * scale));  // on ab's line, beyond b
  }
}

TEST(GeometryUtilities, LeastSquaresNormal) {
  QmTArray<QmgVector3d> points;
  QmgVector3d n;
  EXPECT_FALSE(ComputeLeastSquaresNormal(points, n));
  points.Append({0, 0, 1});
  points.Append({1, 0, 1});
  EXPECT_FALSE(ComputeLeastSquaresNormal(points, n));
  points.Append({1, 1, 1});
  points.Append({0, 1, 1});
  ASSERT_TRUE(ComputeLeastSquaresNormal(points, n));  // the plane z = 1: along -z
  ExpectNear(n, 0, 0, -1);

  QmTArray<QmgVector3d> vertical;
  for (const QmgVector3d& p : {QmgVector3d(2, 0, 0), QmgVector3d(2, 1, 0), QmgVector3d(2, 1, 1), QmgVector3d(2, 0, 3)})
    vertical.Append(p);
  ASSERT_TRUE(ComputeLeastSquaresNormal(vertical, n));  // the x form: along -x
  ExpectNear(n, -1, 0, 0);

  // y = 0.5 x + 2 z - 1, that is z = -0.25 x + 0.5 y + 0.5: the z form
  // has the largest determinant and gives (a, b, -1) / (1 + a^2 + b^2).
  QmTArray<QmgVector3d> sloped;
  for (double x : {0.0, 1.0, 2.0})
    for (double z : {0.0, 1.0, -1.0}) sloped.Append({x, 0.5 * x + 2 * z - 1, z});
  ASSERT_TRUE(ComputeLeastSquaresNormal(sloped, n));
  const double q = 1 + 0.0625 + 0.25;
  ExpectNear(n, -0.25 / q, 0.5 / q, -1 / q);
  // A steep plane where the y form wins: y = 0.1 x + 0.1 z + 3.
  QmTArray<QmgVector3d> steep;
  for (double x : {0.0, 1.0, 2.0})
    for (double z : {0.0, 1.0, -1.0}) steep.Append({x, 0.1 * x + 0.1 * z + 3, z});
  ASSERT_TRUE(ComputeLeastSquaresNormal(steep, n));
  const double qy = 1 + 0.01 + 0.01;
  ExpectNear(n, 0.1 / qy, -1 / qy, 0.1 / qy);

  // Collinear points: no plane.
  QmTArray<QmgVector3d> line;
  for (int i = 0; i < 5; ++i) line.Append({double(i), 2.0 * i, 3.0 * i});
  EXPECT_FALSE(ComputeLeastSquaresNormal(line, n));

  // The float form takes whole points only.
  QmTArray<float> coords;
  for (float v : {0.f, 0.f, 1.f, 1.f, 0.f, 1.f, 1.f, 1.f, 1.f}) coords.Append(v);
  ASSERT_TRUE(ComputeLeastSquaresNormal(coords, n));
  ExpectNear(n, 0, 0, -1);
  QmTArray<float> eight;
  for (float v : {0.f, 0.f, 1.f, 1.f, 0.f, 1.f, 1.f, 1.f}) eight.Append(v);
  EXPECT_FALSE(ComputeLeastSquaresNormal(eight, n));
}

TEST(GeometryUtilities, CopyUInt32) {
  uint32_t out = 0;
  EXPECT_EQ(CopyUInt32(0xDEADBEEFu, out), 0u);
  EXPECT_EQ(out, 0xDEADBEEFu);
}
