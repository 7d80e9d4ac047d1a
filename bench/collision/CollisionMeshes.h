#pragma once
// The mesh pairs of the clash benchmark: two latitude-longitude unit
// spheres of about 10^5 and 10^6 triangles each, once overlapping and once
// apart, and each of CGAL's demo meshes against itself moved by a fifth of
// its box's diagonal (they cross) and by one and a half diagonals (apart);
// with Open CASCADE installed, real parts' meshes the same way, though
// moved by a twentieth of the diagonal to cross (occt/RealPartMeshes.cc). The question both sides answer is whether the
// two meshes meet.
#include <cstdio>
#include <string>
#include <vector>

#include "../DemoMeshes.h"
#include "../hausdorff/HausdorffMeshes.h"

namespace collisionbench {

using hausdorffbench::BenchMesh;

struct ClashPair {
  std::string name;
  BenchMesh a, b;
  bool meet;
};

#ifdef QM_BENCH_WITH_OCCT
// Our mesh of the real part (occt-misc's file of that name); false with
// the reason when it cannot be read, built or meshed.
bool RealPartMesh(const std::string& name, BenchMesh& mesh, std::string& why);
// The real parts of the clash rows.
inline const char* const kClashPartNames[] = {"bottle", "CrankArm", "Pump_TopCover"};
#endif

inline const std::vector<ClashPair>& ClashPairs() {
  static const std::vector<ClashPair> pairs = [] {
    std::vector<ClashPair> p;
    for (const uint32_t n : {158u, 500u}) {
      const std::string size = std::to_string(4 * n * (n - 1));  // triangles of each mesh
      p.push_back({"overlapping_" + size, hausdorffbench::SphereMesh(n, 2 * n), hausdorffbench::SphereMesh(n, 2 * n, 0.8),
                   true});
      p.push_back({"apart_" + size, hausdorffbench::SphereMesh(n, 2 * n), hausdorffbench::SphereMesh(n, 2 * n, 2.5),
                   false});
    }
    for (const char* name : benchdemo::kDemoMeshNames) {
      BenchMesh mesh;
      std::string why;
      if (!benchdemo::LoadDemoMesh(name, mesh, why)) {
        std::fprintf(stderr, "bench_collision: the %s rows are left out: %s\n", name, why.c_str());
        continue;
      }
      p.push_back({std::string(name) + "_crossing", mesh, benchdemo::MovedByDiagonal(mesh, 0.2), true});
      p.push_back({std::string(name) + "_apart", mesh, benchdemo::MovedByDiagonal(mesh, 1.5), false});
    }
#ifdef QM_BENCH_WITH_OCCT
    for (const char* name : kClashPartNames) {
      BenchMesh mesh;
      std::string why;
      if (!RealPartMesh(name, mesh, why)) {
        std::fprintf(stderr, "bench_collision: the %s rows are left out: %s\n", name, why.c_str());
        continue;
      }
      // A part may be thinner than a fifth of its diagonal across the
      // move: a twentieth keeps its copies crossing.
      p.push_back({std::string(name) + "_crossing", mesh, benchdemo::MovedByDiagonal(mesh, 0.05), true});
      p.push_back({std::string(name) + "_apart", mesh, benchdemo::MovedByDiagonal(mesh, 1.5), false});
    }
#endif
    return p;
  }();
  return pairs;
}

}  // namespace collisionbench
