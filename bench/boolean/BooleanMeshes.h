#pragma once
// The operand pairs of the boolean benchmark: two overlapping
// latitude-longitude spheres at three resolutions, a sphere through a box,
// two boxes in general position, and each of CGAL's closed demo meshes with
// itself moved by a fifth of its box's diagonal, as triangle lists facing
// out; the three operations run on each. The spheres are those of the
// Hausdorff benchmark, scaled and moved.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "../DemoMeshes.h"
#include "../hausdorff/HausdorffMeshes.h"

namespace booleanbench {

using hausdorffbench::BenchMesh;
using hausdorffbench::MeshPair;

inline BenchMesh SphereMesh(uint32_t rings, uint32_t segments, double cx, double cy, double cz, double r) {
  BenchMesh m = hausdorffbench::SphereMesh(rings, segments);
  for (auto& p : m.points) p = {cx + r * p[0], cy + r * p[1], cz + r * p[2]};
  return m;
}

// Its triangles come in pairs (a, b, c), (a, c, d), one pair a side.
inline BenchMesh BoxMesh(double x0, double y0, double z0, double x1, double y1, double z1) {
  BenchMesh m;
  for (int k = 0; k < 8; ++k) m.points.push_back({k & 1 ? x1 : x0, k & 2 ? y1 : y0, k & 4 ? z1 : z0});
  m.triangles = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                 {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
  return m;
}

inline const std::vector<MeshPair>& MeshPairs() {
  static const std::vector<MeshPair> pairs = [] {
    std::vector<MeshPair> p;
    for (const uint32_t n : {16u, 48u, 128u})
      p.push_back({"spheres_" + std::to_string(2 * n * (n - 1)), SphereMesh(n, 2 * n, 0, 0, 0, 1),
                   SphereMesh(n, 2 * n, 0.8, 0.3, 0.1, 1)});
    p.push_back({"box_sphere", BoxMesh(-0.6, -0.7, -0.8, 0.9, 0.75, 0.7), SphereMesh(64, 128, 0.4, 0.2, 0.3, 0.8)});
    p.push_back({"boxes", BoxMesh(0, 0, 0, 2, 2, 2), BoxMesh(0.7, 1.1, 0.4, 2.9, 2.6, 1.3)});
    for (const char* name : benchdemo::kDemoMeshNames) {
      BenchMesh mesh;
      std::string why;
      if (!benchdemo::LoadDemoMesh(name, mesh, why)) {
        std::fprintf(stderr, "bench_boolean: the %s rows are left out: %s\n", name, why.c_str());
        continue;
      }
      mesh = benchdemo::FacingOut(mesh);
      p.push_back({std::string(name) + "_moved", mesh, benchdemo::MovedByDiagonal(mesh, 0.2)});
    }
    return p;
  }();
  return pairs;
}

// The cuts: a model and a counter-clockwise profile in the plane z = z0,
// extruded along z by height; the prism removed from the model.
struct CutCase {
  std::string name;
  BenchMesh model;
  std::vector<std::array<double, 2>> profile;
  double z0 = 0;
  double height = 0;
};

inline std::vector<std::array<double, 2>> CircleProfile(double cx, double cy, double r, uint32_t segments) {
  std::vector<std::array<double, 2>> out;
  for (uint32_t k = 0; k < segments; ++k) {
    const double a = 2 * M_PI * k / segments;
    out.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return out;
}

inline const std::vector<CutCase>& CutCases() {
  static const std::vector<CutCase> cases = [] {
    std::vector<CutCase> c;
    c.push_back({"sphere_9024_square", SphereMesh(48, 96, 0, 0, 0, 1),
                 {{-0.4, -0.3}, {0.45, -0.3}, {0.45, 0.5}, {-0.4, 0.5}}, -2, 4});
    c.push_back({"sphere_65024_circle", SphereMesh(128, 256, 0, 0, 0, 1), CircleProfile(0.3, 0.1, 0.5, 64), -2, 4});
    c.push_back({"box_groove", BoxMesh(0, 0, 0, 2, 2, 2), CircleProfile(1, 2, 0.6, 48), -1, 4});
    return c;
  }();
  return cases;
}

// The prism of a cut: bottom and top as fans from the first point (the
// profiles are convex), one quadrilateral of two triangles per side,
// facing out.
inline BenchMesh PrismMesh(const CutCase& cut) {
  BenchMesh m;
  const auto n = static_cast<uint32_t>(cut.profile.size());
  for (const auto& p : cut.profile) m.points.push_back({p[0], p[1], cut.z0});
  for (const auto& p : cut.profile) m.points.push_back({p[0], p[1], cut.z0 + cut.height});
  for (uint32_t j = 1; j + 1 < n; ++j) {
    m.triangles.push_back({0, j + 1, j});
    m.triangles.push_back({n, n + j, n + j + 1});
  }
  for (uint32_t j = 0; j < n; ++j) {
    const uint32_t k = (j + 1) % n;
    m.triangles.push_back({j, k, n + k});
    m.triangles.push_back({j, n + k, n + j});
  }
  return m;
}

inline const char* kOperationNames[3] = {"unite", "subtract", "intersect"};

}  // namespace booleanbench
