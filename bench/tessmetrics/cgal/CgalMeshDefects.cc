// The metric benchmark's peer: CGAL's surface mesh of the same triangles
// (single-precision points, as ours hold them), its border edges counted
// and Polygon Mesh Processing's self_intersections listed. The mesh is
// built inside the timing, as ours builds its edge list and tree from the
// bare triangles. Built only where CGAL's development package is
// installed.
#include <benchmark/benchmark.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "../../BenchMesh.h"

namespace metricbench {

using hausdorffbench::BenchMesh;

void RegisterCgalRows(const std::vector<std::pair<std::string, BenchMesh>>& meshes);

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_3;
using Mesh = CGAL::Surface_mesh<Point>;

// The triangles as a surface mesh; false when one cannot be added (a
// non-manifold configuration the surface mesh refuses).
bool MakeMesh(const BenchMesh& in, Mesh& out) {
  std::vector<Mesh::Vertex_index> vertices;
  for (const auto& p : in.points)
    vertices.push_back(
        out.add_vertex(Point(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]))));
  for (const auto& t : in.triangles)
    if (out.add_face(vertices[t[0]], vertices[t[1]], vertices[t[2]]) == Mesh::null_face()) return false;
  return true;
}

// A row: each iteration builds the surface mesh and counts on it.
template <class Count>
void Row(benchmark::State& state, const BenchMesh& mesh, Count count) {
  size_t found = 0;
  for (auto _ : state) {
    Mesh m;
    if (!MakeMesh(mesh, m)) {
      state.SkipWithError("the surface mesh refuses a triangle");
      return;
    }
    found = count(m);
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = static_cast<double>(found);
  state.counters["triangles"] = static_cast<double>(mesh.triangles.size());
}

size_t BorderEdges(const Mesh& m) {
  size_t found = 0;
  for (const auto h : m.halfedges())
    if (m.is_border(h)) ++found;
  return found;
}

size_t CrossingPairs(const Mesh& m) {
  std::vector<std::pair<Mesh::Face_index, Mesh::Face_index>> pairs;
  CGAL::Polygon_mesh_processing::self_intersections<CGAL::Sequential_tag>(m, std::back_inserter(pairs));
  return pairs.size();
}

}  // namespace

void RegisterCgalRows(const std::vector<std::pair<std::string, BenchMesh>>& meshes) {
  for (const auto& [name, mesh] : meshes) {
    const BenchMesh* m = &mesh;
    benchmark::RegisterBenchmark(("FreeEdges/" + name + "/cgal").c_str(),
                                 [m](benchmark::State& s) { Row(s, *m, BorderEdges); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("SelfIntersections/" + name + "/cgal").c_str(),
                                 [m](benchmark::State& s) { Row(s, *m, CrossingPairs); })
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace metricbench
