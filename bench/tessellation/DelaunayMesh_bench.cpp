// Constrained Delaunay triangulation of random points: 10^4 to 10^6 points
// in the unit square, a tenth of them the ends of short random constraint
// segments (some of which cross). Counters: points per second (items) and
// the triangles of the result. Where CGAL is built in, the same input is
// triangulated by its constrained Delaunay triangulation in the same run,
// made conforming (the like of ours) and as it stands
// (cgal/CgalConstrainedDelaunay.cc), and the ratios printed at the end.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "RandomConstrainedInput.h"
#include "tessellation/delaunay2/DelaunayMesh.h"

namespace {

using Input = RandomConstrainedInput;
Input MakeInput(uint32_t n) { return MakeRandomConstrainedInput(n); }

void BM_ConstrainedDelaunay(benchmark::State& state) {
  const Input in = MakeInput(static_cast<uint32_t>(state.range(0)));
  uint64_t triangles = 0;
  int64_t splitPoints = 0;
  for (auto _ : state) {
    qmdelaunay::DelaunayMesh mesh;
    for (size_t i = 0; i < in.uv.size(); i += 2) mesh.NewVertex(in.uv[i], in.uv[i + 1], in.uv[i], in.uv[i + 1], 0.0, 0);
    if (mesh.TriangulateVertices() != 0) state.SkipWithError("triangulation failed");
    for (const auto& s : in.segments)
      if (mesh.InsertConstraintSegment(s.first, s.second, nullptr, nullptr) != 0) state.SkipWithError("constraint failed");
    triangles = mesh.LiveTriangleCount();
    benchmark::DoNotOptimize(triangles);
    state.PauseTiming();
    uint64_t vertices = 0;
    mesh.ForEachLiveVertex([&](const qmdelaunay::DelaunayVertex*) { ++vertices; });
    splitPoints = static_cast<int64_t>(vertices) - static_cast<int64_t>(in.uv.size() / 2);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
  state.counters["triangles"] = static_cast<double>(triangles);
  // The constraints go in by conforming splits (midpoints inserted until
  // every piece is a Delaunay edge), not by flips: these split points are
  // why the result has more triangles than a flipping constrained
  // triangulation of the same input. The triangle count covers the real
  // triangles only (the hull's ghost triangles are gone).
  state.counters["splitPoints"] = static_cast<double>(splitPoints);
}
BENCHMARK(BM_ConstrainedDelaunay)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

void BM_DelaunayOnly(benchmark::State& state) {
  const Input in = MakeInput(static_cast<uint32_t>(state.range(0)));
  for (auto _ : state) {
    qmdelaunay::DelaunayMesh mesh;
    for (size_t i = 0; i < in.uv.size(); i += 2) mesh.NewVertex(in.uv[i], in.uv[i + 1], in.uv[i], in.uv[i + 1], 0.0, 0);
    if (mesh.TriangulateVertices() != 0) state.SkipWithError("triangulation failed");
    benchmark::DoNotOptimize(mesh.LiveTriangleCount());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DelaunayOnly)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

}  // namespace
