// The Hausdorff benchmark's peer: CGAL's bounded-error symmetric Hausdorff
// distance on the same mesh pairs, in the same run, asked to keep an error
// of a millionth of the pair's diagonal (ours is exact, to rounding). Each iteration starts
// from the two surface meshes (built before the timing), as ours starts from
// the two tessellations; both build their search trees inside the timing.
// Built only where CGAL's development package is installed.
#include <benchmark/benchmark.h>

// The kernel before the distance functions: their bounded-error search
// names CGAL::midpoint, which the kernel declares.
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/Polygon_mesh_processing/distance.h>

#include <vector>

#include "../HausdorffMeshes.h"

namespace hausdorffbench {

void RegisterCgalRows();

namespace {

using Kernel = CGAL::Simple_cartesian<double>;
using Point = Kernel::Point_3;
using Mesh = CGAL::Surface_mesh<Point>;

Mesh MakeMesh(const BenchMesh& in) {
  Mesh out;
  std::vector<Mesh::Vertex_index> vertices;
  for (const auto& p : in.points) vertices.push_back(out.add_vertex(Point(p[0], p[1], p[2])));
  for (const auto& t : in.triangles) out.add_face(vertices[t[0]], vertices[t[1]], vertices[t[2]]);
  return out;
}

void CgalRow(benchmark::State& state, const MeshPair& pair) {
  const Mesh a = MakeMesh(pair.a), b = MakeMesh(pair.b);
  double distance = 0;
  for (auto _ : state) {
    distance = CGAL::Polygon_mesh_processing::bounded_error_symmetric_Hausdorff_distance<CGAL::Sequential_tag>(
        a, b, HausdorffErrorBound(pair));
    benchmark::DoNotOptimize(distance);
  }
  state.counters["distance"] = distance;
  state.counters["triangles"] = static_cast<double>(pair.a.triangles.size() + pair.b.triangles.size());
}

}  // namespace

void RegisterCgalRows() {
  for (const MeshPair& pair : MeshPairs())
    benchmark::RegisterBenchmark(("Hausdorff/" + pair.name + "/cgal").c_str(),
                                 [&pair](benchmark::State& s) { CgalRow(s, pair); })
        ->Unit(benchmark::kMillisecond);
}

}  // namespace hausdorffbench
