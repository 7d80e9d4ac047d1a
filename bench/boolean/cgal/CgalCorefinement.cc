// The boolean benchmark's peer: CGAL's corefinement booleans on the same
// operand pairs, in the same run. Each iteration copies the two surface
// meshes (corefinement changes its inputs) and computes one operation;
// the copy is inside the timing, as our solids are built inside ours. The
// cut rows subtract the prism of each cut's profile from its model.
// Built only where CGAL's development package is installed.
#include <benchmark/benchmark.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Surface_mesh.h>

#include <vector>

#include "../BooleanMeshes.h"

namespace booleanbench {

void RegisterCgalRows();

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_3;
using Mesh = CGAL::Surface_mesh<Point>;
namespace PMP = CGAL::Polygon_mesh_processing;

Mesh MakeMesh(const BenchMesh& in) {
  Mesh out;
  std::vector<Mesh::Vertex_index> vertices;
  for (const auto& p : in.points)
    vertices.push_back(out.add_vertex(Point(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]))));
  for (const auto& t : in.triangles) out.add_face(vertices[t[0]], vertices[t[1]], vertices[t[2]]);
  return out;
}

// Times one corefinement of copies of the two meshes (0 union, 1
// difference, 2 intersection); the result's volume is measured outside
// the timing.
void TimeCorefinement(benchmark::State& state, const Mesh& a, const Mesh& b, int operation, size_t triangles) {
  double volume = 0;
  for (auto _ : state) {
    Mesh first = a, second = b, result;
    const bool done = operation == 0   ? PMP::corefine_and_compute_union(first, second, result)
                      : operation == 1 ? PMP::corefine_and_compute_difference(first, second, result)
                                       : PMP::corefine_and_compute_intersection(first, second, result);
    if (!done) {
      state.SkipWithError("the operation failed");
      return;
    }
    state.PauseTiming();
    volume = CGAL::to_double(PMP::volume(result));
    state.ResumeTiming();
  }
  state.counters["volume"] = volume;
  state.counters["triangles"] = static_cast<double>(triangles);
}

void CgalRow(benchmark::State& state, const MeshPair& pair, int operation) {
  TimeCorefinement(state, MakeMesh(pair.a), MakeMesh(pair.b), operation, pair.a.triangles.size() + pair.b.triangles.size());
}

// The model minus the prism of the cut's profile.
void CgalCutRow(benchmark::State& state, const CutCase& cut) {
  TimeCorefinement(state, MakeMesh(cut.model), MakeMesh(PrismMesh(cut)), 1, cut.model.triangles.size());
}

}  // namespace

void RegisterCgalRows() {
  for (const CutCase& cut : CutCases())
    benchmark::RegisterBenchmark(("Cut/" + cut.name + "/cgal").c_str(),
                                 [&cut](benchmark::State& s) { CgalCutRow(s, cut); })
        ->Unit(benchmark::kMillisecond);
  for (const MeshPair& pair : MeshPairs())
    for (int operation = 0; operation < 3; ++operation)
      benchmark::RegisterBenchmark(("Boolean/" + pair.name + "/" + kOperationNames[operation] + "/cgal").c_str(),
                                   [&pair, operation](benchmark::State& s) { CgalRow(s, pair, operation); })
          ->Unit(benchmark::kMillisecond);
}

}  // namespace booleanbench
