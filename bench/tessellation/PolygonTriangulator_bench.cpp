// Triangulation of a large polygon without added points: a star of n
// vertices whose every other vertex is reflex (radii 10 and 9), squashed
// as a face on a tilted plane gives it, so that each loop edge is a long
// thin spike across tens of the rings' triangles.
// Counters: vertices per second (items) and the triangles of the result.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tessellation/QmPolygonTriangulator.h"

namespace {

std::vector<QmPolygonTriangulator::Vertex> AlternatingStar(uint32_t n) {
  std::vector<QmPolygonTriangulator::Vertex> star(n);
  for (uint32_t i = 0; i < n; ++i) {
    const double r = i % 2 == 0 ? 10.0 : 9.0;
    const double a = i * 2.0 * M_PI / n;
    const double x = r * std::cos(a), y = r * std::sin(a);
    star[i] = {0.8 * x - 0.6 * y, 0.7 * (0.6 * x + 0.8 * y), i};
  }
  return star;
}

void BM_AlternatingStar(benchmark::State& state) {
  QmPolygonTriangulator triangulator;
  triangulator.AddLoop(AlternatingStar(static_cast<uint32_t>(state.range(0))));
  size_t triangles = 0;
  for (auto _ : state) {
    std::vector<uint32_t> out;
    if (triangulator.Triangulate(out) != 0) state.SkipWithError("triangulation failed");
    triangles = out.size() / 3;
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
  state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_AlternatingStar)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
