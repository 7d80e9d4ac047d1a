// Constrained Delaunay triangulation of random points: 10^4 to 10^6 points
// in the unit square, a tenth of them the ends of short random constraint
// segments (some of which cross). Counters: points per second (items) and
// the triangles of the result.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "tessellation/delaunay2/DelaunayMesh.h"

namespace {

struct Input {
  std::vector<double> uv;                               // free points, then segment ends
  std::vector<std::pair<uint32_t, uint32_t>> segments;  // vertex numbers
};

Input MakeInput(uint32_t n) {
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> d(0.0, 1.0);
  Input in;
  const uint32_t segments = n / 20;
  const uint32_t free = n - 2 * segments;
  for (uint32_t i = 0; i < free; ++i) {
    in.uv.push_back(d(rng));
    in.uv.push_back(d(rng));
  }
  // Segments a few mean spacings long.
  const double length = 4.0 / std::sqrt(static_cast<double>(n));
  for (uint32_t s = 0; s < segments; ++s) {
    const double u = d(rng) * (1 - length), v = d(rng) * (1 - length);
    in.uv.push_back(u);
    in.uv.push_back(v);
    in.uv.push_back(u + length * d(rng));
    in.uv.push_back(v + length * d(rng));
    in.segments.push_back({free + 2 * s + 1, free + 2 * s + 2});
  }
  return in;
}

void BM_ConstrainedDelaunay(benchmark::State& state) {
  const Input in = MakeInput(static_cast<uint32_t>(state.range(0)));
  uint64_t triangles = 0;
  for (auto _ : state) {
    qmdelaunay::DelaunayMesh mesh;
    for (size_t i = 0; i < in.uv.size(); i += 2) mesh.NewVertex(in.uv[i], in.uv[i + 1], in.uv[i], in.uv[i + 1], 0.0, 0);
    if (mesh.TriangulateVertices() != 0) state.SkipWithError("triangulation failed");
    for (const auto& s : in.segments)
      if (mesh.InsertConstraintSegment(s.first, s.second, nullptr, nullptr) != 0) state.SkipWithError("constraint failed");
    triangles = mesh.LiveTriangleCount();
    benchmark::DoNotOptimize(triangles);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
  state.counters["triangles"] = static_cast<double>(triangles);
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
