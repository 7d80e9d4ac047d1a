// Evaluation of a bicubic B-spline surface (rational or not) on the NURBS
// library's C-level records: points, first and second partials (calls per
// second in the items_per_second counter). With Open CASCADE installed the
// same calls are measured with it in the same run
// (occt/OcctSurfaceEvaluation.cc), the results compared and the ratios
// printed.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "SurfaceData.h"
#include "geomlib/base/GxAlloc.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/nurbs/GwSurfaceBlock.h"
#include "geomlib/nurbs/GwSurfaceEvaluation.h"

using namespace surfacebench;

GxContext& BenchContext() {
  static GxContext context(0, 0, 0, 0);
  return context;
}

GwSurface* MakeBenchSurface(bool rational) {
  const int m = kPoles + kDegree;
  GwSurface* s = GwAllocSurface(kPoles - 1, kPoles - 1, kDegree, kDegree, m, m, nullptr);
  for (int i = 0; i < kPoles; ++i)
    for (int j = 0; j < kPoles; ++j) {
      double p[3];
      Pole(i, j, p);
      const double w = Weight(i, j);
      s->net->rows[i][j] = rational ? GwPoint{w * p[0], w * p[1], w * p[2], w} : GwPoint{p[0], p[1], p[2], kGwNonRationalW};
    }
  int index = 0;
  for (int k = 0; k <= kSpans; ++k)
    for (int r = 0; r < Multiplicity(k); ++r, ++index) s->knotsU->knots[index] = s->knotsV->knots[index] = Knot(k);
  return s;
}

namespace {

void Evaluate(benchmark::State& state, bool rational, uint32_t order) {
  GwSurface* surface = MakeBenchSurface(rational);
  GxVector3d data[3][3];
  GxVector3d* rows[3] = {data[0], data[1], data[2]};
  double point[3];
  int k = 0;
  for (auto _ : state) {
    double u = 0, v = 0;
    Parameter(k++ & 63, &u, &v);
    if (order == 0)
      GwEvaluateSurfacePoint(surface, u, v, 1, 1, point);
    else
      GwEvaluateSurfaceDerivatives(&BenchContext(), surface, u, v, 1, 1, 1, order, order, rows);
    benchmark::DoNotOptimize(point);
    benchmark::DoNotOptimize(data);
  }
  state.SetItemsProcessed(state.iterations());
  GxFree(surface);
}

void BM_SurfacePoint(benchmark::State& state) { Evaluate(state, false, 0); }
void BM_SurfaceFirstPartials(benchmark::State& state) { Evaluate(state, false, 1); }
void BM_SurfaceSecondPartials(benchmark::State& state) { Evaluate(state, false, 2); }
void BM_RationalSurfacePoint(benchmark::State& state) { Evaluate(state, true, 0); }
void BM_RationalSurfaceFirstPartials(benchmark::State& state) { Evaluate(state, true, 1); }
void BM_RationalSurfaceSecondPartials(benchmark::State& state) { Evaluate(state, true, 2); }

#ifndef QM_BENCH_WITH_OCCT
// Built without Open CASCADE's development packages: say so at start, so
// that a run without the comparison is never mistaken for one with it.
struct ComparisonNotice {
  ComparisonNotice() {
    std::fprintf(stderr,
                 "bench_geomlib_surfaces: no comparison with Open CASCADE in this build (install "
                 "libocct-modeling-data-dev and libocct-modeling-algorithms-dev, e.g. with "
                 "scripts/install-deps.sh --bench, and configure again)\n");
  }
} g_comparisonNotice;
#endif

}  // namespace

BENCHMARK(BM_SurfacePoint);
BENCHMARK(BM_SurfaceFirstPartials);
BENCHMARK(BM_SurfaceSecondPartials);
BENCHMARK(BM_RationalSurfacePoint);
BENCHMARK(BM_RationalSurfaceFirstPartials);
BENCHMARK(BM_RationalSurfaceSecondPartials);
