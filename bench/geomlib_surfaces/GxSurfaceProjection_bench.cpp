// Projection of points onto the benchmark's bicubic surface (rational or
// not) through the library's surface objects: the nearest point over the
// whole domain, over the cache the surface keeps from the calls before;
// and the intersection of lines with it, the surface object (and so its
// cache) made from its record in every call. The Open CASCADE side
// (occt/OcctSurfaceEvaluation.cc) asks its nearest point of a projector
// made once and makes its surface in every intersection, on the same
// points and lines in the same run.
#include <benchmark/benchmark.h>

#include <cmath>

#include "SurfaceData.h"
#include "geomlib/base/GxAlloc.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxLine.h"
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
  if (surface.SolvePointDistance(surface.GetNaturalUVDomain(), 3, GxVector3d{p[0], p[1], p[2]}, 1e-9, nullptr, false,
                                 solutions) != kGxSuccess ||
      solutions.GetCount() == 0) {
    return -1.0;
  }
  *u = solutions[0].a.t1;
  *v = solutions[0].a.t2;
  return solutions[0].a.value;
}

// The intersections of line k with the surface: their count, the first
// point's parameters (length along the line, u, v) written; -1 when the
// solve fails.
int BenchLineIntersections(const GxBSplineSurface& surface, int k, double* t, double* u, double* v) {
  double p[3], q[3];
  LineThrough(k, p, q);
  GxLine line({p[0], p[1], p[2]}, {q[0] - p[0], q[1] - p[1], q[2] - p[2]}, 3, false);
  // The line runs from p at 0 to q at 1; t is written as a length from p.
  GxExtent1d interval;
  interval.m_dMin = 0.0;
  interval.m_dMax = 1.0;
  GxSolutionArray solutions;
  if (surface.IntersectCurve(surface.GetNaturalUVDomain(), line, interval, 1e-9, solutions) != kGxSuccess) return -1;
  if (solutions.GetCount() > 0) {
    *t = solutions[0].a.t1 *
         std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) + (q[2] - p[2]) * (q[2] - p[2]));
    *u = solutions[0].a.t2;
    *v = solutions[0].a.extra[0];
  }
  return static_cast<int>(solutions.GetCount());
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

void Intersect(benchmark::State& state, bool rational) {
  GwSurface* data = MakeBenchSurface(rational);
  int k = 0;
  for (auto _ : state) {
    GxBSplineSurface* surface = new (&BenchContext()) GxBSplineSurface(data);
    double t = 0, u = 0, v = 0;
    benchmark::DoNotOptimize(BenchLineIntersections(*surface, k++ & 15, &t, &u, &v));
    delete surface;
  }
  state.SetItemsProcessed(state.iterations());
  GxFree(data);
}

void BM_SurfaceIntersectLine(benchmark::State& state) { Intersect(state, false); }
void BM_RationalSurfaceIntersectLine(benchmark::State& state) { Intersect(state, true); }
void BM_SurfaceProjectPoint(benchmark::State& state) { Project(state, false); }
void BM_RationalSurfaceProjectPoint(benchmark::State& state) { Project(state, true); }

}  // namespace

BENCHMARK(BM_SurfaceProjectPoint);
BENCHMARK(BM_RationalSurfaceProjectPoint);
BENCHMARK(BM_SurfaceIntersectLine);
BENCHMARK(BM_RationalSurfaceIntersectLine);
