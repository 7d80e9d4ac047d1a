// The real-mesh benchmark's peer answers, by CGAL on the same
// single-precision points: whether a mesh's triangles cross, the volume of
// the corefinement booleans and the bounded-error Hausdorff distance.
// Built only where CGAL's development package is installed.
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/distance.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>

#include <array>
#include <vector>

#include "../RealMeshes.h"
#include "base/QmSinglePrecision.h"

namespace realmeshes {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_3;
using Mesh = CGAL::Surface_mesh<Point>;
namespace PMP = CGAL::Polygon_mesh_processing;

// The mesh as CGAL's; false when a triangle cannot be added (a non-manifold
// corner or edge).
bool MakeMesh(const BenchMesh& in, Mesh& out) {
  out.clear();
  std::vector<Mesh::Vertex_index> vertices;
  vertices.reserve(in.points.size());
  for (const auto& p : in.points) vertices.push_back(out.add_vertex(Point(p[0], p[1], p[2])));
  bool all = true;
  for (const auto& t : in.triangles)
    if (out.add_face(vertices[t[0]], vertices[t[1]], vertices[t[2]]) == Mesh::null_face()) all = false;
  return all;
}

}  // namespace

int CgalSelfIntersects(const BenchMesh& mesh) {
  Mesh m;
  if (!MakeMesh(mesh, m)) return -1;
  return PMP::does_self_intersect(m) ? 1 : 0;
}

bool CgalBooleanVolume(const BenchMesh& a, const BenchMesh& b, int operation, double& volume) {
  Mesh first, second, result;
  if (!MakeMesh(a, first) || !MakeMesh(b, second)) return false;
  const bool done = operation == 0   ? PMP::corefine_and_compute_union(first, second, result)
                    : operation == 1 ? PMP::corefine_and_compute_difference(first, second, result)
                                     : PMP::corefine_and_compute_intersection(first, second, result);
  if (!done) return false;
  // The volume on the result's points rounded to single precision, as
  // ours stores them.
  volume = 0.0;
  for (const auto f : result.faces()) {
    std::array<std::array<double, 3>, 3> p{};
    int k = 0;
    for (const auto v : CGAL::vertices_around_face(result.halfedge(f), result)) {
      if (k == 3) return false;
      const Point& q = result.point(v);
      p[k++] = {QmSinglePrecision(CGAL::to_double(q.x())), QmSinglePrecision(CGAL::to_double(q.y())),
                QmSinglePrecision(CGAL::to_double(q.z()))};
    }
    if (k != 3) return false;
    volume += Dot(p[0], Cross(p[1], p[2])) / 6.0;
  }
  return true;
}

double CgalHausdorff(const BenchMesh& a, const BenchMesh& b, double errorBound) {
  Mesh first, second;
  MakeMesh(a, first);
  MakeMesh(b, second);
  return PMP::bounded_error_symmetric_Hausdorff_distance<CGAL::Sequential_tag>(first, second, errorBound);
}

}  // namespace realmeshes
