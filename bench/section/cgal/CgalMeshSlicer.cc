// The section benchmark's peer: CGAL's Polygon_mesh_slicer on the same
// meshes and planes, in the same run. Each iteration builds the slicer (its
// tree of triangles) and cuts once, as ours starts from the bare mesh; the
// surface meshes are built before the timing from the merged soups. Built
// only where CGAL's development package is installed.
#include <benchmark/benchmark.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_slicer.h>
#include <CGAL/Surface_mesh.h>

#include <cmath>
#include <memory>
#include <vector>

#include "../SectionMeshes.h"

namespace sectionbench {

void RegisterCgalRows();

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_3;
using Mesh = CGAL::Surface_mesh<Point>;
using Polyline = std::vector<Point>;

struct PeerMesh {
  Mesh mesh;
  uint32_t refused = 0;  // triangles the surface mesh would not take
};

std::unique_ptr<PeerMesh> MakeMesh(const SectionMesh& in) {
  auto out = std::make_unique<PeerMesh>();
  std::vector<Mesh::Vertex_index> vertices;
  for (const auto& p : in.points) vertices.push_back(out->mesh.add_vertex(Point(p[0], p[1], p[2])));
  for (const auto& t : in.triangles)
    if (out->mesh.add_face(vertices[t[0]], vertices[t[1]], vertices[t[2]]) == Mesh::null_face()) ++out->refused;
  return out;
}

void CgalRow(benchmark::State& state, const SectionMesh& in) {
  const std::unique_ptr<PeerMesh> peer = MakeMesh(in);
  const Kernel::Plane_3 plane(Point(in.origin[0], in.origin[1], in.origin[2]),
                              Kernel::Vector_3(in.normal[0], in.normal[1], in.normal[2]));
  std::vector<Polyline> polylines;
  for (auto _ : state) {
    polylines.clear();
    CGAL::Polygon_mesh_slicer<Mesh, Kernel> slicer(peer->mesh);
    slicer(plane, std::back_inserter(polylines));
    benchmark::DoNotOptimize(polylines.data());
  }
  SectionAnswer answer;
  for (const Polyline& line : polylines) {
    ++answer.loops;
    for (std::size_t i = 1; i < line.size(); ++i) answer.length += std::sqrt(CGAL::squared_distance(line[i - 1], line[i]));
    if (line.size() > 2 && line.front() == line.back()) ++answer.closedLoops;
  }
  state.counters["loops"] = answer.loops;
  state.counters["closed"] = answer.closedLoops;
  state.counters["length"] = answer.length;
  state.counters["refused"] = peer->refused;
  state.counters["triangles"] = static_cast<double>(in.triangles.size());
}

}  // namespace

void RegisterCgalRows() {
  for (const SectionMesh& mesh : SectionMeshes())
    benchmark::RegisterBenchmark(("Section/" + mesh.name + "/cgal").c_str(),
                                 [&mesh](benchmark::State& s) { CgalRow(s, mesh); })
        ->Unit(benchmark::kMicrosecond);
}

}  // namespace sectionbench
