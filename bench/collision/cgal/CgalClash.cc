// The clash benchmark's peer: CGAL's AABB tree over the first mesh's
// triangles, asked for each triangle of the second mesh whether it meets
// the tree, stopping at the first that does. The tree is built inside the
// timing, as our trees are built inside ours. Built only where CGAL's
// development package is installed.
#include <benchmark/benchmark.h>

#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <vector>

#include "../CollisionMeshes.h"

namespace collisionbench {

void RegisterCgalRows();

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_3;
using Triangle = Kernel::Triangle_3;
using Iterator = std::vector<Triangle>::const_iterator;
using Primitive = CGAL::AABB_triangle_primitive<Kernel, Iterator>;
using Tree = CGAL::AABB_tree<CGAL::AABB_traits<Kernel, Primitive>>;

std::vector<Triangle> Triangles(const BenchMesh& mesh) {
  std::vector<Triangle> out;
  out.reserve(mesh.triangles.size());
  auto point = [&](uint32_t i) {
    const auto& p = mesh.points[i];
    // The same single-precision points as our tessellations hold.
    return Point(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
  };
  for (const auto& t : mesh.triangles) out.emplace_back(point(t[0]), point(t[1]), point(t[2]));
  return out;
}

void CgalRow(benchmark::State& state, const ClashPair& pair) {
  const std::vector<Triangle> a = Triangles(pair.a), b = Triangles(pair.b);
  bool meet = false;
  for (auto _ : state) {
    Tree tree(a.begin(), a.end());
    tree.build();
    meet = false;
    for (const Triangle& t : b)
      if (tree.do_intersect(t)) {
        meet = true;
        break;
      }
    benchmark::DoNotOptimize(meet);
  }
  if (meet != pair.meet) state.SkipWithError("wrong answer");
  state.counters["meet"] = meet ? 1 : 0;
  state.counters["triangles"] = static_cast<double>(pair.a.triangles.size() + pair.b.triangles.size());
}

}  // namespace

void RegisterCgalRows() {
  for (const ClashPair& pair : ClashPairs())
    benchmark::RegisterBenchmark(("Clash/" + pair.name + "/cgal").c_str(),
                                 [&pair](benchmark::State& s) { CgalRow(s, pair); })
        ->Unit(benchmark::kMillisecond);
}

}  // namespace collisionbench
