#pragma once
// The mesh pairs of the clash benchmark: two latitude-longitude unit
// spheres of about 10^5 and 10^6 triangles each, once overlapping and once
// apart; the question both sides answer is whether the two meshes meet.
#include <string>
#include <vector>

#include "../hausdorff/HausdorffMeshes.h"

namespace collisionbench {

using hausdorffbench::BenchMesh;

struct ClashPair {
  std::string name;
  BenchMesh a, b;
  bool meet;
};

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
    return p;
  }();
  return pairs;
}

}  // namespace collisionbench
