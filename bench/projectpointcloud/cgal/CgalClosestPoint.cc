// The point-cloud benchmark's peer: CGAL's AABB tree over the same
// single-precision triangles, asked for the closest point of every point
// (closest_point, with its accelerated distance queries). The tree and its
// search structure are built before the timing, as our manager is created
// before ours. Built only where CGAL's development package is installed.
#include <benchmark/benchmark.h>

#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Simple_cartesian.h>

#include <cmath>
#include <vector>

#include "../PointCloudCases.h"

namespace pointcloudbench {

void RegisterCgalRow(const CloudCase& c, int repetitions);

namespace {

using Kernel = CGAL::Simple_cartesian<double>;
using Point3 = Kernel::Point_3;
using Triangle = Kernel::Triangle_3;
using Iterator = std::vector<Triangle>::const_iterator;
using Primitive = CGAL::AABB_triangle_primitive<Kernel, Iterator>;
using Tree = CGAL::AABB_tree<CGAL::AABB_traits<Kernel, Primitive>>;

std::vector<Triangle> Triangles(const BenchMesh& mesh) {
  std::vector<Triangle> out;
  out.reserve(mesh.triangles.size());
  auto point = [&](uint32_t i) {
    const Point p = SinglePrecision(mesh.points[i]);
    return Point3(p[0], p[1], p[2]);
  };
  for (const auto& t : mesh.triangles) out.emplace_back(point(t[0]), point(t[1]), point(t[2]));
  return out;
}

void CgalRow(benchmark::State& state, const CloudCase& c) {
  if (!c.missing.empty()) {
    state.SkipWithError(c.missing.c_str());
    return;
  }
  const std::vector<Triangle> triangles = Triangles(c.mesh);
  Tree tree(triangles.begin(), triangles.end());
  tree.build();
  tree.accelerate_distance_queries();
  std::vector<Point3> points;
  points.reserve(c.points.size());
  for (const Point& p : c.points) points.emplace_back(p[0], p[1], p[2]);
  std::vector<double>& distances = RowDistances("Cloud/" + c.name + "/cgal");
  distances.assign(points.size(), 0.0);
  for (auto _ : state) {
    for (size_t i = 0; i < points.size(); ++i) {
      const Point3 q = tree.closest_point(points[i]);
      distances[i] = std::sqrt(CGAL::squared_distance(points[i], q));
    }
    benchmark::DoNotOptimize(distances.data());
  }
  state.counters["points"] = static_cast<double>(points.size());
  state.counters["triangles"] = static_cast<double>(triangles.size());
}

}  // namespace

void RegisterCgalRow(const CloudCase& c, int repetitions) {
  benchmark::RegisterBenchmark(("Cloud/" + c.name + "/cgal").c_str(), [&c](benchmark::State& s) { CgalRow(s, c); })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->Repetitions(repetitions);
}

}  // namespace pointcloudbench
