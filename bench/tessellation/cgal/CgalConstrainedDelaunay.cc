// The constrained Delaunay benchmark's peers: CGAL's constrained Delaunay
// triangulation (exact predicates, inexact constructions: crossing
// constraints are split at a rounded crossing point, as ours are) on the
// input of DelaunayMesh_bench.cpp, in the same run, as it stands (its
// constraints in by flips) and made conforming (split points inserted
// until every constraint piece is a Delaunay edge, as ours does). The free
// points go in by CGAL's range insertion (spatially sorted), the segments
// by its constraint range insertion; the benchmark names pair with ours
// (BM_Cgal_X against BM_X, the conforming rows against our constrained
// ones) for the ratios printed at the end. Built only where CGAL's
// development package is installed.
#include <benchmark/benchmark.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_conformer_2.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "../RandomConstrainedInput.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Tds = CGAL::Triangulation_data_structure_2<CGAL::Triangulation_vertex_base_2<Kernel>,
                                                 CGAL::Constrained_triangulation_face_base_2<Kernel>>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds, CGAL::Exact_predicates_tag>;
using Point = Kernel::Point_2;

struct CgalInput {
  std::vector<Point> freePoints;
  std::vector<Point> segmentPoints;
  std::vector<std::pair<std::size_t, std::size_t>> segments;  // into segmentPoints
};

CgalInput Convert(const RandomConstrainedInput& in) {
  CgalInput out;
  for (uint32_t i = 0; i < in.freePoints; ++i) out.freePoints.emplace_back(in.uv[2 * i], in.uv[2 * i + 1]);
  for (std::size_t i = 2 * in.freePoints; i < in.uv.size(); i += 2) out.segmentPoints.emplace_back(in.uv[i], in.uv[i + 1]);
  for (const auto& s : in.segments)
    out.segments.emplace_back(s.first - 1 - in.freePoints, s.second - 1 - in.freePoints);
  return out;
}

// The input triangulated with its constraints; conforming: the constraints
// then split at inserted points until every piece is a Delaunay edge, the
// question our constrained triangulation answers.
void Triangulate(benchmark::State& state, bool conforming) {
  const CgalInput in = Convert(MakeRandomConstrainedInput(static_cast<uint32_t>(state.range(0))));
  std::size_t triangles = 0, vertices = 0;
  for (auto _ : state) {
    Cdt cdt;
    cdt.insert(in.freePoints.begin(), in.freePoints.end());
    cdt.insert_constraints(in.segmentPoints.begin(), in.segmentPoints.end(), in.segments.begin(), in.segments.end());
    if (conforming) CGAL::make_conforming_Delaunay_2(cdt);
    triangles = cdt.number_of_faces();
    vertices = cdt.number_of_vertices();
    benchmark::DoNotOptimize(triangles);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
  state.counters["triangles"] = static_cast<double>(triangles);
  // The points beyond the input's: the crossings, and the conforming
  // splits.
  state.counters["splitPoints"] = static_cast<double>(vertices) - static_cast<double>(state.range(0));
}

void BM_Cgal_ConstrainedDelaunay(benchmark::State& state) { Triangulate(state, false); }
BENCHMARK(BM_Cgal_ConstrainedDelaunay)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

void BM_Cgal_ConformingDelaunay(benchmark::State& state) { Triangulate(state, true); }
BENCHMARK(BM_Cgal_ConformingDelaunay)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

void BM_Cgal_DelaunayOnly(benchmark::State& state) {
  const CgalInput in = Convert(MakeRandomConstrainedInput(static_cast<uint32_t>(state.range(0))));
  std::vector<Point> all = in.freePoints;
  all.insert(all.end(), in.segmentPoints.begin(), in.segmentPoints.end());
  for (auto _ : state) {
    Cdt cdt;
    cdt.insert(all.begin(), all.end());
    benchmark::DoNotOptimize(cdt.number_of_faces());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Cgal_DelaunayOnly)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

}  // namespace
