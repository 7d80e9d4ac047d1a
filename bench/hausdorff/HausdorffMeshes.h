#pragma once
// The mesh pairs of the Hausdorff benchmark: a coarse and a fine
// latitude-longitude mesh of the unit sphere (vertices on the sphere), whose
// distance is the coarse mesh's chord deviation; one pair moved apart too;
// and each of CGAL's demo meshes against itself moved by a hundredth of its
// box's diagonal.
#include <array>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "../BenchMesh.h"
#include "../DemoMeshes.h"

namespace hausdorffbench {


struct MeshPair {
  std::string name;
  BenchMesh a, b;
};

// The error the peer's bounded-error distance is asked to keep: a millionth
// of the diagonal of the pair's box (ours is exact, to rounding).
inline double HausdorffErrorBound(const MeshPair& pair) {
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (const BenchMesh* mesh : {&pair.a, &pair.b})
    for (const auto& p : mesh->points)
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], p[k]);
        hi[k] = std::max(hi[k], p[k]);
      }
  double squared = 0.0;
  for (int k = 0; k < 3; ++k) squared += hi[k] > lo[k] ? (hi[k] - lo[k]) * (hi[k] - lo[k]) : 0.0;
  return 1e-6 * std::sqrt(squared);
}

inline BenchMesh SphereMesh(uint32_t rings, uint32_t segments, double dx = 0.0) {
  BenchMesh m;
  auto add = [&](double theta, double phi) {
    m.points.push_back({std::sin(theta) * std::cos(phi) + dx, std::sin(theta) * std::sin(phi), std::cos(theta)});
  };
  add(0, 0);
  for (uint32_t i = 1; i < rings; ++i)
    for (uint32_t j = 0; j < segments; ++j) add(M_PI * i / rings, 2 * M_PI * j / segments);
  add(M_PI, 0);
  const uint32_t south = 1 + (rings - 1) * segments;
  auto ring = [&](uint32_t i, uint32_t j) { return 1 + (i - 1) * segments + j % segments; };
  for (uint32_t j = 0; j < segments; ++j) m.triangles.push_back({0, ring(1, j), ring(1, j + 1)});
  for (uint32_t i = 1; i + 1 < rings; ++i)
    for (uint32_t j = 0; j < segments; ++j) {
      m.triangles.push_back({ring(i, j), ring(i + 1, j), ring(i + 1, j + 1)});
      m.triangles.push_back({ring(i, j), ring(i + 1, j + 1), ring(i, j + 1)});
    }
  for (uint32_t j = 0; j < segments; ++j) m.triangles.push_back({south, ring(rings - 1, j + 1), ring(rings - 1, j)});
  return m;
}

inline const std::vector<MeshPair>& MeshPairs() {
  static std::vector<MeshPair> pairs = {
      {"sphere_2k_10k", SphereMesh(24, 48), SphereMesh(50, 100)},
      {"sphere_10k_100k", SphereMesh(50, 100), SphereMesh(160, 320)},
      {"sphere_moved_40k", SphereMesh(100, 200), SphereMesh(100, 200, 0.1)},
  };
  static const bool withDemo = [] {
    for (const char* name : benchdemo::kDemoMeshNames) {
      BenchMesh mesh;
      std::string why;
      if (!benchdemo::LoadDemoMesh(name, mesh, why)) {
        std::fprintf(stderr, "the %s Hausdorff row is left out: %s\n", name, why.c_str());
        continue;
      }
      pairs.push_back({std::string(name) + "_moved", mesh, benchdemo::MovedByDiagonal(mesh, 0.01)});
    }
    return true;
  }();
  (void)withDemo;
  return pairs;
}

}  // namespace hausdorffbench
