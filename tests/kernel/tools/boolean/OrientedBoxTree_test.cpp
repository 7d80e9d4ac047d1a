#include "tools/boolean/OrientedBoxTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "tools/spacepartitionning/QmTriangleRoutines.h"

namespace {

using QmKernelTools::Boolean::Tessellated::OrientedBoxTree;

// The corners of a fan of n thin triangles about the apex over a circle of
// radius r in the plane z = z0 (the sides of a pyramid), then its base,
// a fan about the circle's centre.
std::vector<double> Fan(uint32_t n, const double apex[3], double r, double z0) {
  std::vector<double> corners;
  auto rim = [&](uint32_t j, double* p) {
    const double a = 2 * M_PI * (j % n + 0.31) / n;
    p[0] = r * std::cos(a);
    p[1] = r * std::sin(a);
    p[2] = z0;
  };
  for (uint32_t j = 0; j < n; ++j) {
    double a[3], b[3];
    rim(j, a);
    rim(j + 1, b);
    corners.insert(corners.end(), {apex[0], apex[1], apex[2], a[0], a[1], a[2], b[0], b[1], b[2]});
    corners.insert(corners.end(), {0.0, 0.0, z0, b[0], b[1], b[2], a[0], a[1], a[2]});
  }
  return corners;
}

std::vector<double> Scattered(uint32_t n, std::mt19937& random) {
  std::uniform_real_distribution<double> at(-1.0, 1.0), size(-0.2, 0.2);
  std::vector<double> corners;
  for (uint32_t t = 0; t < n; ++t) {
    const double c[3] = {at(random), at(random), at(random)};
    for (int v = 0; v < 3; ++v)
      for (int k = 0; k < 3; ++k) corners.push_back(c[k] + size(random));
  }
  // A flat one and one whose corners coincide.
  corners.insert(corners.end(), {0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 0.3, 0.2, 0.1, 0.3, 0.2, 0.1, 0.3, 0.2, 0.1});
  return corners;
}

// The triangles within the tolerance of the half-line, measured on each.
std::set<uint32_t> Near(const std::vector<double>& corners, const double o[3], const double d[3], double tol) {
  std::set<uint32_t> near;
  const double far[3] = {o[0] + 1e3 * d[0], o[1] + 1e3 * d[1], o[2] + 1e3 * d[2]};
  for (uint32_t t = 0; 9 * t < corners.size(); ++t) {
    const double* c = &corners[9 * size_t{t}];
    double r = 0, s = 0, u = 0;
    if (QmKernelTools::SpacePartition::ComputeSegmentTriangleSquaredDistance(o, far, c, c + 3, c + 6, 1e-12, r, s,
                                                                             u) <= tol * tol)
      near.insert(t);
  }
  return near;
}

// Every triangle within the tolerance of a ray is collected (rays aimed at
// points of triangles, at their corners and past them by a fraction of the
// tolerance, and from points on them), each once; and on the fan, a ray
// that passes the apex at a distance gets few of its triangles, where the
// boxes of all of them would reach it.
TEST(OrientedBoxTree, CollectsEveryTriangleNearARay) {
  std::mt19937 random(7);
  const double apex[3] = {0.1, 0.05, 0.5};
  struct Case {
    const char* name;
    std::vector<double> corners;
    size_t mostPerRay;  // 0: no bound
  };
  const std::vector<Case> cases = {{"pyramid fan", Fan(4000, apex, 2.0, -3.0), 200},
                                   {"scattered triangles", Scattered(3000, random), 0},
                                   {"few triangles", Scattered(3, random), 0}};
  const double tol = 1e-5;
  std::uniform_real_distribution<double> unit(0.0, 1.0), side(-1.0, 1.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrientedBoxTree tree;
    ASSERT_TRUE(tree.Build(c.corners));
    const auto count = static_cast<uint32_t>(c.corners.size() / 9);
    size_t most = 0;
    for (int ray = 0; ray < 300; ++ray) {
      const uint32_t t = static_cast<uint32_t>(random() % count);
      const double* v = &c.corners[9 * size_t{t}];
      double a = unit(random), b = unit(random);
      if (a + b > 1) {
        a = 1 - a;
        b = 1 - b;
      }
      double target[3];
      for (int k = 0; k < 3; ++k) target[k] = v[k] + a * (v[3 + k] - v[k]) + b * (v[6 + k] - v[k]);
      // Every third ray aims at a corner and passes it by 0.9 of the
      // tolerance; every fifth starts on the triangle.
      if (ray % 3 == 1) {
        for (int k = 0; k < 3; ++k) target[k] = v[3 + k] + 0.9 * tol * (k == 0 ? 1.0 : 0.0);
      }
      double o[3] = {side(random) * 3, side(random) * 3, side(random) * 3 + 4};
      if (ray % 5 == 2) std::copy(target, target + 3, o);
      double d[3] = {target[0] - o[0], target[1] - o[1], target[2] - o[2]};
      if (ray % 5 == 2)
        for (double& x : d) x = side(random);
      std::vector<uint32_t> out;
      tree.CollectAlongRay(QmgVector3d(o[0], o[1], o[2]), QmgVector3d(d[0], d[1], d[2]), tol, out);
      const std::set<uint32_t> got(out.begin(), out.end());
      EXPECT_EQ(got.size(), out.size()) << "a triangle given twice, ray " << ray;
      for (const uint32_t n : Near(c.corners, o, d, tol)) {
        EXPECT_EQ(got.count(n), 1u) << "ray " << ray;
      }
      // The bound holds for rays that keep away from the apex and the
      // base's centre.
      const double away[3] = {apex[0] - o[0], apex[1] - o[1], apex[2] - o[2]};
      const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      const double x[3] = {away[1] * d[2] - away[2] * d[1], away[2] * d[0] - away[0] * d[2],
                           away[0] * d[1] - away[1] * d[0]};
      if (std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]) / len > 0.2 && ray % 5 != 2) {
        most = std::max(most, out.size());
      }
    }
    if (c.mostPerRay != 0) {
      EXPECT_LE(most, c.mostPerRay);
    }
  }
}

TEST(OrientedBoxTree, CoordinatesThatAreNoNumbersAreRefused) {
  OrientedBoxTree tree;
  std::vector<double> corners = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  corners[4] = std::nan("");
  EXPECT_FALSE(tree.Build(corners));
  EXPECT_FALSE(tree.IsBuilt());
  corners[4] = HUGE_VAL;
  EXPECT_FALSE(tree.Build(corners));
  EXPECT_FALSE(tree.Build(std::vector<double>(10, 0.0)));
  EXPECT_TRUE(tree.Build({}));
  std::vector<uint32_t> out{5};
  tree.CollectAlongRay(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 1e-5, out);
  EXPECT_TRUE(out.empty());
}

}  // namespace
