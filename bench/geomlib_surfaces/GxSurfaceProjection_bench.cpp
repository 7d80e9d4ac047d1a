// Projection of points onto the benchmark's bicubic surface (rational or
// not) through the library's surface objects: the nearest point over the
// whole domain. The Open CASCADE side (occt/OcctSurfaceEvaluation.cc)
// projects the same points in the same run.
#include <benchmark/benchmark.h>

#include "SurfaceData.h"
#include "geomlib/base/GxAlloc.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxBSplineSurface.h"

using namespace surfacebench;

GxContext& BenchContext();
GwSurface* MakeBenchSurface(bool rational);

// The nearest distance of target k, or -1 when the solve fails.
double BenchProjectionDistance(const GxBSplineSurface& surface, int k, double* u, double* v) {
  double p[3];
  Target(k, p);
  GxSolutionArray solutions;
  if (surface.SolvePointDistance(surface.GetNaturalUVDomain(), 0, GxVector3d{p[0], p[1], p[2]}, 1e-9, nullptr, false,
                                 solutions) != kGxSuccess ||
      solutions.GetCount() == 0) {
    return -1.0;
  }
  *u = solutions[0].a.t1;
  *v = solutions[0].a.t2;
  return solutions[0].a.value;
}

GxBSplineSurface* MakeBenchSurfaceObject(bool rational) {
  GwSurface* data = MakeBenchSurface(rational);
  GxBSplineSurface* surface = new (&BenchContext()) GxBSplineSurface(data);
  GxFree(data);
  return surface;
}

namespace {

void Project(benchmark::State& state, bool rational) {
  GxBSplineSurface* surface = MakeBenchSurfaceObject(rational);
  int k = 0;
  for (auto _ : state) {
    double u = 0, v = 0;
    benchmark::DoNotOptimize(BenchProjectionDistance(*surface, k++ & 63, &u, &v));
  }
  state.SetItemsProcessed(state.iterations());
  delete surface;
}

void BM_SurfaceProjectPoint(benchmark::State& state) { Project(state, false); }
void BM_RationalSurfaceProjectPoint(benchmark::State& state) { Project(state, true); }

}  // namespace

BENCHMARK(BM_SurfaceProjectPoint);
BENCHMARK(BM_RationalSurfaceProjectPoint);
