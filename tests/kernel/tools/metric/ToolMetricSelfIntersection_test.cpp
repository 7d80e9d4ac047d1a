// Self-intersections: pairs of hand-made triangles classified by the
// vertex indices they share, two crossing grids against the brute-force
// test of every pair, the surface class of the counted triangles, and the
// reset between items.
#include "tools/metric/tessellation/self_intersection/ToolMetricSelfIntersection.h"

#include "tools/metric/tessellation/self_intersection/ExactTrianglePairTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "MetricTessellationTestSupport.h"
#include "QmSampleBodies.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmCurve.h"
#include "tools/brepconstructor/CylinderBodyBuilder.h"
#include "tools/spacepartitionning/FaceTriangleTree.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"

namespace {

using namespace QmKernelTools::Metric::Tessellation;
using QmKernel::Accessor::ReportNode;
using QmKernel::Accessor::ToolsInterface;
using metrictest::Count;
using metrictest::Face;
using metrictest::ItemOf;
using metrictest::Mesh;
using metrictest::PolyBrep;
using metrictest::V;

// The pairs of the mesh's triangles the exact test tells crossing, every
// pair tried (-1 when the mesh gives no tree).
int64_t PairsByTheExactTest(Qm3DTessData& mesh) {
  QmKernelTools::SpacePartition::FaceTriangleTree tree;
  if (tree.Initialize(mesh, nullptr) != 0) return -1;
  int64_t pairs = 0;
  for (uint32_t a = 0; a < tree.GetTriangleCount(); ++a)
    for (uint32_t b = a + 1; b < tree.GetTriangleCount(); ++b)
      if (ToolMetricSelfIntersection::IsIntersecting(tree, a, b)) ++pairs;
  return pairs;
}

class SelfIntersection : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }

  int64_t Total(Qm3DTessData* mesh) {
    auto model = PolyBrep(mesh);
    ToolMetricSelfIntersection tool;
    EXPECT_EQ(tool.PreApply(ItemOf(model.Get())), 0u);
    EXPECT_EQ(tool.Apply(ItemOf(model.Get())), 0u);
    return Count(tool.GetReport(), "Global");
  }
};

TEST_F(SelfIntersection, PairsByTheirSharedIndices) {
  struct Case {
    const char* name;
    std::vector<V> points;
    std::vector<std::array<uint32_t, 3>> triangles;
    int64_t total;
  };
  const std::vector<V> tetra = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), V(0, 0, 1)};
  const Case cases[] = {
      {"closed tetrahedron", tetra, {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}}, 0},
      {"one triangle piercing another",
       {V(0, 0, 0), V(2, 0, 0), V(0, 2, 0), V(0.3, 0.3, -1), V(0.3, 0.3, 1), V(0.8, 0.3, 1)},
       {{0, 1, 2}, {3, 4, 5}},
       1},
      {"apart", {V(0, 0, 0), V(2, 0, 0), V(0, 2, 0), V(0, 0, 1), V(2, 0, 1), V(0, 2, 1)}, {{0, 1, 2}, {3, 4, 5}}, 0},
      {"common edge, other planes", tetra, {{0, 1, 2}, {1, 0, 3}}, 0},
      {"common edge, folded onto the same side", {V(0, 0, 0), V(2, 0, 0), V(0, 1, 0), V(1, 0.5, 0)}, {{0, 1, 2}, {1, 0, 3}}, 1},
      {"common edge, flat quad", {V(0, 0, 0), V(2, 0, 0), V(0, 1, 0), V(1, -1, 0)}, {{0, 1, 2}, {1, 0, 3}}, 0},
      {"the same indices twice", tetra, {{0, 1, 2}, {2, 1, 0}}, 1},
      {"common vertex, crossing through the other",
       {V(0, 0, 0), V(2, 0, 0), V(0, 2, 0), V(1, 1, -1), V(1, 1, 1)},
       {{0, 1, 2}, {0, 3, 4}},
       1},
      {"common vertex only", {V(0, 0, 0), V(2, 0, 0), V(0, 2, 0), V(-1, -1, 1), V(-1, 0, 1)}, {{0, 1, 2}, {0, 3, 4}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto mesh = Mesh(c.points, c.triangles);
    EXPECT_EQ(Total(mesh.Get()), c.total);
  }
}

// Near misses and contacts told apart exactly, whatever the triangles'
// size: an edge ending just short of the other triangle, or a neighbour
// of a fan whose far corner lies a hair off the other's plane, is no
// crossing; a contact of triangles without a shared corner is one; a
// shared corner with a crossing beyond it is one; coplanar triangles that
// overlap are.
TEST_F(SelfIntersection, NearMissesAndContactsAtAnyScale) {
  struct Case {
    const char* name;
    std::vector<V> points;
    std::vector<std::array<uint32_t, 3>> triangles;
    int64_t total;
  };
  for (const double scale : {1.0, 1e-4, 1e4}) {
    SCOPED_TRACE(scale);
    auto s = [scale](double x, double y, double z) { return V(x * scale, y * scale, z * scale); };
    const Case cases[] = {
        {"an edge ending 0.5% short of the other's plane",
         {s(0, 0, 0), s(2, 0, 0), s(0, 2, 0), s(0.3, 0.3, 0.005), s(0.3, 0.3, 1), s(0.8, 0.3, 1)},
         {{0, 1, 2}, {3, 4, 5}},
         0},
        {"a corner touching the other's face",
         {s(0, 0, 0), s(2, 0, 0), s(0, 2, 0), s(0.3, 0.3, 0), s(0.3, 0.3, 1), s(0.8, 0.3, 1)},
         {{0, 1, 2}, {3, 4, 5}},
         1},
        {"a shared corner, the other triangle's far edge just clear of the first",
         {s(0, 0, 0), s(2, 0, 0), s(0, 2, 0), s(1, 1, 0.001), s(1, -1, 0.001)},
         {{0, 1, 2}, {0, 3, 4}},
         0},
        {"a shared corner, the other triangle's far edge through the first",
         {s(0, 0, 0), s(2, 0, 0), s(0, 2, 0), s(0.5, 0.5, -1), s(0.5, 0.5, 1)},
         {{0, 1, 2}, {0, 3, 4}},
         1},
        {"a shared corner, coplanar, the angles overlapping",
         {s(0, 0, 0), s(2, 0, 0), s(0, 2, 0), s(1, 0.5, 0), s(0.5, 3, 0)},
         {{0, 1, 2}, {0, 3, 4}},
         1},
        {"a shared corner, coplanar, the angles apart",
         {s(0, 0, 0), s(2, 0, 0), s(0, 2, 0), s(-1, -0.5, 0), s(-2, -1.5, 0)},
         {{0, 1, 2}, {0, 3, 4}},
         0},
        {"coplanar, overlapping, no shared corner",
         {s(0, 0, 0), s(2, 0, 0), s(0, 2, 0), s(0.5, 0.5, 0), s(3, 0.5, 0), s(0.5, 3, 0)},
         {{0, 1, 2}, {3, 4, 5}},
         1},
        {"a common edge, the neighbour's corner a hair off the plane on the same side",
         {s(0, 0, 0), s(2, 0, 0), s(0, 1, 0), s(1, 0.5, 1e-9)},
         {{0, 1, 2}, {1, 0, 3}},
         0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      auto mesh = Mesh(c.points, c.triangles);
      EXPECT_EQ(Total(mesh.Get()), c.total);
    }
  }
}

// The orientation sign is exact where the double evaluation rounds: four
// points of one plane with large coordinates are coplanar, and a point one
// unit off that plane is off it on the right side.
TEST(ExactOrientation, CoplanarPointsWithLargeCoordinates) {
  const double a[3] = {0, 0, 0};
  const double b[3] = {1e8 + 1, 1, 1e8 + 2};
  const double c[3] = {1, 1e8 + 3, 1e8 + 4};
  const double d[3] = {b[0] + c[0], b[1] + c[1], b[2] + c[2]};
  EXPECT_EQ(Orient3d(a, b, c, d), 0);
  const double above[3] = {d[0], d[1], d[2] + 1};
  const double below[3] = {d[0], d[1], d[2] - 1};
  // The normal (b - a) x (c - a) points to positive z.
  EXPECT_EQ(Orient3d(a, b, c, above), 1);
  EXPECT_EQ(Orient3d(a, b, c, below), -1);
  const double nan[3] = {std::nan(""), 0, 0};
  EXPECT_EQ(Orient3d(a, b, c, nan), 0);
}

// Points far apart in some directions and close in others: the exact
// stage's products stay in range however large the coordinates, so the
// sign is right where a cofactor alone would overflow the arithmetic.
TEST(ExactOrientation, TheSignIsExactWhereCofactorsAreHuge) {
  const double a[3] = {0, 0, 0};
  const double b[3] = {1e-10, 1e-10, 0};
  for (const double x : {1e151, 1e200, 1e300}) {
    SCOPED_TRACE(x);
    // ((b - a) x (c - a)) . (d - a) = 1e-10 x (next(x) - x): positive, and
    // far below what the rounded evaluation can tell from 0.
    const double c[3] = {x, std::nextafter(x, HUGE_VAL), 0};
    const double d[3] = {0, 0, x};
    EXPECT_EQ(Orient3d(a, b, c, d), 1);
    EXPECT_EQ(Orient3d(a, b, d, c), -1);
    const double onPlane[3] = {x, x, 0};
    EXPECT_EQ(Orient3d(a, b, onPlane, d), 0);
  }
}

// One point far off and two others very close to the first: bringing the
// far point's differences into range must leave the close ones' last bits,
// which alone decide the sign.
TEST(ExactOrientation, TheSignIsExactWhereOnePointIsFarAndTwoAreClose) {
  const double a[3] = {0, 0, 0};
  for (const int far : {310, 600, 900}) {
    SCOPED_TRACE(far);
    const double near = std::ldexp(1.0, -far / 2);
    const double b[3] = {std::ldexp(1.0, far), 0, 0};
    // (b - a) . ((c - a) x (d - a)) = 2^far x near^2 x 2^-52: positive.
    const double c[3] = {0, near * (1.0 + std::ldexp(1.0, -52)), near};
    const double d[3] = {0, near, near};
    EXPECT_EQ(Orient3d(a, b, c, d), 1);
    EXPECT_EQ(Orient3d(a, b, d, c), -1);
    EXPECT_EQ(Orient3d(a, b, d, d), 0);
  }
}

// Points of one axis plane and a repeated point span no volume (every term
// of the rounded determinant is then 0, or two points are the same), while
// a point just off that plane is on its side.
TEST(ExactOrientation, VanishingTermsAreZeroOnlyWhenExact) {
  const struct {
    const char* name;
    double a[3], b[3], c[3], d[3];
    int sign;
  } cases[] = {
      {"one axis plane", {0.1, 0.2, 3}, {1.7, 0.3, 3}, {0.4, 2.9, 3}, {5, 5, 3}, 0},
      {"a repeated corner", {0.1, 0.2, 0.3}, {1.7, 0.3, 0.9}, {0.4, 2.9, 0.5}, {1.7, 0.3, 0.9}, 0},
      {"just above the plane", {0.1, 0.2, 3}, {1.7, 0.3, 3}, {0.4, 2.9, 3}, {5, 5, 3 + 1e-12}, 1},
      {"just below the plane", {0.1, 0.2, 3}, {1.7, 0.3, 3}, {0.4, 2.9, 3}, {5, 5, 3 - 1e-12}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Orient3d(c.a, c.b, c.c, c.d), c.sign);
  }
}

// Coordinates near the largest double: their differences overflow unless
// the points are brought down first, which leaves the orientation as it is.
TEST(ExactOrientation, TheSignIsExactWhereDifferencesWouldOverflow) {
  const double big = 1.5e308;
  const double a[3] = {-big, 0, 0}, b[3] = {big, 0, 0}, c[3] = {0, 1, 0}, d[3] = {0, 0, 1};
  EXPECT_EQ(Orient3d(a, b, c, d), 1);
  EXPECT_EQ(Orient3d(a, b, d, c), -1);
  const double onLine[3] = {0, 0, 0};
  EXPECT_EQ(Orient3d(a, b, onLine, c), 0);
  // Near-coplanar: the last bits of the far points decide.
  const double e[3] = {-big, big, 0}, f[3] = {big, std::nextafter(-big, 0.0), 0}, g[3] = {big, -big, big};
  const double h[3] = {big, -big, 0};
  EXPECT_EQ(Orient3d(e, h, f, g), 1);
  EXPECT_EQ(Orient3d(e, h, g, f), -1);
}

// Points on a grid of 2^-30 within a few units: every coordinate and
// every difference is exact, so the determinant is exact in 128-bit
// integers of grid units. Coplanar quadruples (the fourth point an integer
// combination of the others), their neighbours one grid step off and
// random ones: the sign is the integers' every time, where the rounded
// determinant cannot tell.
TEST(ExactOrientation, TheSignIsThatOfTheExactDeterminantOnAFineGrid) {
  std::mt19937_64 random(11);
  const double unit = std::ldexp(1.0, -30);
  std::uniform_int_distribution<int64_t> coordinate(-(int64_t{1} << 26), int64_t{1} << 26);
  std::uniform_int_distribution<int64_t> factor(-3, 3), step(-1, 1);
  int decidedByTheExactStage = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    int64_t p[4][3];
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) p[i][k] = coordinate(random);
    const int64_t s = factor(random), t = factor(random);
    for (int k = 0; k < 3; ++k) {
      p[3][k] = p[0][k] + s * (p[1][k] - p[0][k]) + t * (p[2][k] - p[0][k]);
      if (trial % 3 == 1) p[3][k] += step(random);
      if (trial % 3 == 2) p[3][k] = coordinate(random);
    }
    __int128 d[3][3];
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) d[i][k] = p[i + 1][k] - p[0][k];
    const __int128 det = d[0][0] * (d[1][1] * d[2][2] - d[1][2] * d[2][1]) +
                         d[0][1] * (d[1][2] * d[2][0] - d[1][0] * d[2][2]) +
                         d[0][2] * (d[1][0] * d[2][1] - d[1][1] * d[2][0]);
    const int expected = det > 0 ? 1 : (det < 0 ? -1 : 0);
    double x[4][3];
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 3; ++k) x[i][k] = static_cast<double>(p[i][k]) * unit;
    ASSERT_EQ(Orient3d(x[0], x[1], x[2], x[3]), expected) << "trial " << trial;
    // The rounded evaluation's sign, to count the cases it gets wrong.
    double u[3], v[3], w[3];
    for (int k = 0; k < 3; ++k) {
      u[k] = x[1][k] - x[0][k];
      v[k] = x[2][k] - x[0][k];
      w[k] = x[3][k] - x[0][k];
    }
    const double rounded = u[0] * (v[1] * w[2] - v[2] * w[1]) + u[1] * (v[2] * w[0] - v[0] * w[2]) +
                           u[2] * (v[0] * w[1] - v[1] * w[0]);
    if ((rounded > 0) - (rounded < 0) != expected) ++decidedByTheExactStage;
  }
  // The table reaches the exact stage (the rounded sign is wrong there).
  EXPECT_GT(decidedByTheExactStage, 100);
}

// Two wavy grids crossing each other along a curve: the tool's count equals
// the test of every pair of triangles, whichever leaves of the tree they
// fall in.
TEST_F(SelfIntersection, CrossingGridsAgainstEveryPair) {
  const int n = 16;
  std::vector<V> points;
  std::vector<std::array<uint32_t, 3>> triangles;
  for (int grid = 0; grid < 2; ++grid) {
    const auto first = static_cast<uint32_t>(points.size());
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j <= n; ++j) {
        const double u = i / double(n), v = j / double(n);
        const double w = 0.1 * std::sin(6 * u + 3 * v);
        points.push_back(grid == 0 ? V(u, v, w) : V(u, w + 0.02 * j, v - 0.5));
      }
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        const uint32_t a = first + i * (n + 1) + j, b = a + 1, c = a + n + 1, d = c + 1;
        triangles.push_back({a, c, b});
        triangles.push_back({b, c, d});
      }
  }
  auto mesh = Mesh(points, triangles);
  const int64_t expected = PairsByTheExactTest(*mesh);
  EXPECT_GT(expected, 2 * n);
  EXPECT_EQ(Total(mesh.Get()), expected);
}

// Flat grids, where every neighbour lies in the other's plane and most
// pairs are told apart by the planes through their edges: a tilted grid
// far from the origin with jittered points, some cells folded over their
// neighbours and a second grid overlapping part of it in the same plane;
// the count equals the exact test of every pair, at any scale.
TEST_F(SelfIntersection, FlatGridsAgainstEveryPair) {
  const int n = 12;
  for (const double scale : {1.0, 1e-3, 1e3}) {
    SCOPED_TRACE(scale);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(-0.2, 0.2);
    const double origin[3] = {1e3, -2e3, 5e2};
    const double du[3] = {0.6, 0.8, 0.0}, dv[3] = {0.0, 0.6, 0.8};
    const auto place = [&](double u, double v) {
      return V(origin[0] + scale * (u * du[0] + v * dv[0]), origin[1] + scale * (u * du[1] + v * dv[1]),
               origin[2] + scale * (u * du[2] + v * dv[2]));
    };
    std::vector<V> points;
    std::vector<std::array<uint32_t, 3>> triangles;
    for (int grid = 0; grid < 2; ++grid) {
      const auto first = static_cast<uint32_t>(points.size());
      const double shift = grid == 0 ? 0.0 : 0.5 * n;
      for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
          const bool border = i == 0 || j == 0 || i == n || j == n;
          const double ju = border ? 0.0 : jitter(random), jv = border ? 0.0 : jitter(random);
          points.push_back(place(shift + i + ju, shift * 0.5 + j + jv));
        }
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
          const uint32_t a = first + i * (n + 1) + j, b = a + 1, c = a + n + 1, d = c + 1;
          triangles.push_back({a, c, b});
          // One cell in seven folded: its second triangle reaches back over
          // the cell before it instead of closing its own.
          const bool folded = i > 0 && (i * n + j) % 7 == 3;
          triangles.push_back(folded ? std::array<uint32_t, 3>{b, c, a - (n + 1)} : std::array<uint32_t, 3>{b, c, d});
        }
    }
    auto mesh = Mesh(points, triangles);
    const int64_t expected = PairsByTheExactTest(*mesh);
    EXPECT_GT(expected, n * n / 4);
    EXPECT_EQ(Total(mesh.Get()), expected);
  }
}

// The count goes under the surface class of the later triangle's face; the
// results are those of the last item.
TEST_F(SelfIntersection, SurfaceClassesAndTheLastItem) {
  QmBrepModel* made = nullptr;
  ASSERT_EQ(QmBrepModel::Create(CreateSampleUnitCube(), kQmLegacyManifoldSolidBrep, made), 0u);
  QmCstPtr<QmBrepModel> model(made);
  std::vector<Face> faces(6);
  faces[0].triangles = {{0, 1, 2}};
  faces[3].triangles = {{3, 4, 5}};
  auto mesh = Mesh({V(0, 0, 0), V(2, 0, 0), V(0, 2, 0), V(0.3, 0.3, -1), V(0.3, 0.3, 1), V(0.8, 0.3, 1)}, faces);
  ASSERT_EQ(model->SetTessellation(mesh.Get()), 0u);
  QmCstPtr<QmNewPureFace> pure;
  model->GetPureFace(pure, 3);
  ASSERT_NE(pure.Get(), nullptr);
  const std::string name = pure->GetFaceSurface()->GetClassName();

  ToolMetricSelfIntersection tool;
  ASSERT_EQ(tool.PreApply(ItemOf(model.Get())), 0u);
  ASSERT_EQ(tool.Apply(ItemOf(model.Get())), 0u);
  ReportNode report = tool.GetReport();
  EXPECT_EQ(Count(report, "Global"), 1);
  EXPECT_EQ(Count(report, name), 1);
  EXPECT_EQ(report.GetChildren().size(), 2u);
  // A poly-B-rep model has no surface names.
  auto poly = PolyBrep(mesh.Get());
  ASSERT_EQ(tool.PreApply(ItemOf(poly.Get())), 0u);
  ASSERT_EQ(tool.Apply(ItemOf(poly.Get())), 0u);
  EXPECT_EQ(Count(tool.GetReport(), "unknown_geometry"), 1);
  // An item of another kind resets the results and counts nothing.
  QmCstPtr<QmCurve> curve(new QmCurve);
  ASSERT_EQ(tool.PreApply(ItemOf(curve.Get())), 0u);
  ASSERT_EQ(tool.Apply(ItemOf(curve.Get())), 0u);
  report = tool.GetReport();
  EXPECT_EQ(Count(report, "Global"), 0);
  EXPECT_EQ(report.GetChildren().size(), 1u);
}

// Triangle soups of a few triangles to a few tens, around the count below
// which the tool reads the mesh without a tree, some corners shared: the
// count equals the exact test of every pair of the tree's triangles.
TEST_F(SelfIntersection, FewTrianglesAgainstEveryPair) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> coordinate(0.0, 1.0);
  for (const uint32_t count : {1u, 2u, 7u, 15u, 16u, 17u, 40u}) {
    SCOPED_TRACE(count);
    std::vector<V> points;
    std::vector<std::array<uint32_t, 3>> triangles;
    for (uint32_t t = 0; t < count; ++t) {
      std::array<uint32_t, 3> corners{};
      for (uint32_t k = 0; k < 3; ++k) {
        // A corner of the previous triangle now and then (a shared point
        // or edge), else a new point.
        if (t > 0 && k < 2 && random() % 3 == 0) {
          corners[k] = triangles.back()[k];
          if (k == 1 && corners[1] == corners[0]) corners[1] = triangles.back()[2];
          continue;
        }
        corners[k] = static_cast<uint32_t>(points.size());
        points.push_back(V(coordinate(random), coordinate(random), coordinate(random)));
      }
      triangles.push_back(corners);
    }
    auto mesh = Mesh(points, triangles);
    const int64_t expected = PairsByTheExactTest(*mesh);
    if (count >= 15) {
      EXPECT_GT(expected, 0);
    }
    EXPECT_EQ(Total(mesh.Get()), expected);
  }
}

// The pair counts under the surface class of its later triangle's face: a
// cylinder body's lateral face and its end faces have different classes,
// the crossing pair across the lateral face and an end face, with far-off
// triangles on the first face or not (a mesh read with and without a
// tree, the later triangle's number beyond the faces' count or not).
TEST_F(SelfIntersection, TheClassOfTheLaterTrianglesFace) {
  QmgAxis2Placement placement;
  placement.Update();
  QmCstPtr<QmBrepModel> model;
  ASSERT_EQ(CreateCylinderBody(placement, 1.0, 2.0, true, model), 0u);
  QmTArray<QmFace*> bodyFaces;
  ASSERT_EQ(model->GetBrepData()->GetFaces(bodyFaces, nullptr), 0u);
  const uint32_t faceCount = bodyFaces.GetCount();
  ASSERT_EQ(faceCount, 3u);
  std::vector<std::string> names;
  for (uint32_t f = 0; f < faceCount; ++f) {
    QmCstPtr<QmNewPureFace> pure;
    model->GetPureFace(pure, f);
    ASSERT_NE(pure.Get(), nullptr);
    names.push_back(pure->GetFaceSurface()->GetClassName());
  }
  const struct {
    uint32_t first, second;
  } pairs[] = {{0, 1}, {0, 2}};
  for (const auto& pair : pairs)
    for (const uint32_t padding : {0u, 5u, 30u}) {
      SCOPED_TRACE(testing::Message() << pair.first << " " << pair.second << " padding " << padding);
      ASSERT_NE(names[pair.first], names[pair.second]);
      std::vector<V> points = {V(0, 0, 0), V(2, 0, 0), V(0, 2, 0), V(0.3, 0.3, -1), V(0.3, 0.3, 1), V(0.8, 0.3, 1)};
      std::vector<Face> faces(faceCount);
      faces[pair.first].triangles = {{0, 1, 2}};
      faces[pair.second].triangles = {{3, 4, 5}};
      for (uint32_t t = 0; t < padding; ++t) {
        const auto at = static_cast<uint32_t>(points.size());
        points.insert(points.end(), {V(10 + 2 * t, 0, 0), V(11 + 2 * t, 0, 0), V(10 + 2 * t, 1, 0)});
        faces[pair.first].triangles.push_back({at, at + 1, at + 2});
      }
      auto mesh = Mesh(points, faces);
      ASSERT_EQ(model->SetTessellation(mesh.Get()), 0u);
      ToolMetricSelfIntersection tool;
      ASSERT_EQ(tool.PreApply(ItemOf(model.Get())), 0u);
      ASSERT_EQ(tool.Apply(ItemOf(model.Get())), 0u);
      const ReportNode report = tool.GetReport();
      EXPECT_EQ(Count(report, "Global"), 1);
      EXPECT_EQ(Count(report, names[pair.second]), 1);
      EXPECT_EQ(report.GetChildren().size(), 2u);
    }
}

TEST_F(SelfIntersection, ATessellationWithoutTrianglesHasNoTree) {
  auto mesh = Mesh({V(0, 0, 0)}, std::vector<std::array<uint32_t, 3>>{});
  auto model = PolyBrep(mesh.Get());
  ToolMetricSelfIntersection tool;
  EXPECT_EQ(tool.Apply(ItemOf(model.Get())), 0xFFFFFFFFu);
}

}  // namespace
