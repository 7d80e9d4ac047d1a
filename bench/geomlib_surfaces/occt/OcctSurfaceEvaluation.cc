// The same surface evaluations as GwSurfaces_bench.cpp and the same point
// projections and line intersections as GxSurfaceProjection_bench.cpp,
// measured with Open CASCADE on the identical surface in the same run:
// the nearest point against the peer's nearest, both warm (its projector
// made once); the intersections both cold (the surface made in every
// call, as the peer prepares it in every call). Before the run both sides
// evaluate the 64 parameter pairs, project the 64 targets and intersect
// the 16 lines, and the answers are compared: a difference beyond its
// tolerance fails the program. After it, both times per call and the ratio
// of our calls per second to theirs for each pair (above 1: we are
// faster), the medians of the repetitions with --benchmark_repetitions.
// Built only when Open CASCADE's development packages are installed.
#include <benchmark/benchmark.h>

#include <GeomAPI_IntCS.hxx>
#include <Extrema_ExtAlgo.hxx>
#include <Extrema_ExtFlag.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "../../OcctComparison.h"
#include "../SurfaceData.h"
#include "geomlib/base/GxAlloc.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/nurbs/GwSurfaceEvaluation.h"
#include "geomlib/surfaces/GxBSplineSurface.h"

using namespace surfacebench;

GxContext& BenchContext();
GwSurface* MakeBenchSurface(bool rational);
GxBSplineSurface* MakeBenchSurfaceObject(bool rational);
double BenchProjectionDistance(const GxBSplineSurface& surface, int k, double* u, double* v);
int BenchLineIntersections(const GxBSplineSurface& surface, int k, double* t, double* u, double* v);

namespace {

void Net(TColgp_Array2OfPnt& poles, TColStd_Array2OfReal& weights, TColStd_Array1OfReal& knots,
         TColStd_Array1OfInteger& mults) {
  for (int i = 0; i < kPoles; ++i)
    for (int j = 0; j < kPoles; ++j) {
      double p[3];
      Pole(i, j, p);
      poles.SetValue(i + 1, j + 1, gp_Pnt(p[0], p[1], p[2]));
      weights.SetValue(i + 1, j + 1, Weight(i, j));
    }
  for (int k = 0; k <= kSpans; ++k) {
    knots.SetValue(k + 1, Knot(k));
    mults.SetValue(k + 1, Multiplicity(k));
  }
}

Handle(Geom_BSplineSurface) MakeSurface(bool rational) {
  TColgp_Array2OfPnt poles(1, kPoles, 1, kPoles);
  TColStd_Array2OfReal weights(1, kPoles, 1, kPoles);
  TColStd_Array1OfReal knots(1, kSpans + 1);
  TColStd_Array1OfInteger mults(1, kSpans + 1);
  Net(poles, weights, knots, mults);
  if (rational) return new Geom_BSplineSurface(poles, weights, knots, knots, mults, mults, kDegree, kDegree);
  return new Geom_BSplineSurface(poles, knots, knots, mults, mults, kDegree, kDegree);
}

void Evaluate(benchmark::State& state, bool rational, int order) {
  Handle(Geom_BSplineSurface) s = MakeSurface(rational);
  gp_Pnt p;
  gp_Vec du, dv, duu, dvv, duv;
  int k = 0;
  for (auto _ : state) {
    double u = 0, v = 0;
    Parameter(k++ & 63, &u, &v);
    if (order == 0)
      s->D0(u, v, p);
    else if (order == 1)
      s->D1(u, v, p, du, dv);
    else
      s->D2(u, v, p, du, dv, duu, dvv, duv);
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(du);
    benchmark::DoNotOptimize(duu);
  }
  state.SetItemsProcessed(state.iterations());
}

// One projector initialised with the surface and asked for the nearest
// point only (its search from the nearest of its samples, kept in a tree
// built at the first call; the default search answers every local
// minimum), one Perform per point.
void NearestProjector(GeomAPI_ProjectPointOnSurf& projector, const Handle(Geom_BSplineSurface)& s) {
  projector.Init(s, 0.0, 1.0, 0.0, 1.0);
  projector.SetExtremaFlag(Extrema_ExtFlag_MIN);
  projector.SetExtremaAlgo(Extrema_ExtAlgo_Tree);
}

void Project(benchmark::State& state, bool rational) {
  Handle(Geom_BSplineSurface) s = MakeSurface(rational);
  GeomAPI_ProjectPointOnSurf projector;
  NearestProjector(projector, s);
  int k = 0;
  for (auto _ : state) {
    double p[3];
    Target(k++ & 63, p);
    projector.Perform(gp_Pnt(p[0], p[1], p[2]));
    benchmark::DoNotOptimize(projector.NbPoints() > 0 ? projector.LowerDistance() : -1.0);
  }
  state.SetItemsProcessed(state.iterations());
}

Handle(Geom_TrimmedCurve) LineSegment(int k) {
  double p[3], q[3];
  LineThrough(k, p, q);
  const gp_Pnt a(p[0], p[1], p[2]), b(q[0], q[1], q[2]);
  Handle(Geom_Line) line = new Geom_Line(a, gp_Dir(gp_Vec(a, b)));
  return new Geom_TrimmedCurve(line, 0.0, a.Distance(b));
}

// The peer prepares the surface in every intersection: the surface is made
// from its net in every call too, as ours is from its record, and the line
// in every call, as ours is.
void Intersect(benchmark::State& state, bool rational) {
  TColgp_Array2OfPnt poles(1, kPoles, 1, kPoles);
  TColStd_Array2OfReal weights(1, kPoles, 1, kPoles);
  TColStd_Array1OfReal knots(1, kSpans + 1);
  TColStd_Array1OfInteger mults(1, kSpans + 1);
  Net(poles, weights, knots, mults);
  int k = 0;
  for (auto _ : state) {
    Handle(Geom_BSplineSurface) s =
        rational ? new Geom_BSplineSurface(poles, weights, knots, knots, mults, mults, kDegree, kDegree)
                 : new Geom_BSplineSurface(poles, knots, knots, mults, mults, kDegree, kDegree);
    GeomAPI_IntCS intersection(LineSegment(k++ & 15), s);
    benchmark::DoNotOptimize(intersection.IsDone() ? intersection.NbPoints() : -1);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Occt_SurfaceIntersectLine(benchmark::State& state) { Intersect(state, false); }
void BM_Occt_RationalSurfaceIntersectLine(benchmark::State& state) { Intersect(state, true); }
void BM_Occt_SurfaceProjectPoint(benchmark::State& state) { Project(state, false); }
void BM_Occt_RationalSurfaceProjectPoint(benchmark::State& state) { Project(state, true); }

void BM_Occt_SurfacePoint(benchmark::State& state) { Evaluate(state, false, 0); }
void BM_Occt_SurfaceFirstPartials(benchmark::State& state) { Evaluate(state, false, 1); }
void BM_Occt_SurfaceSecondPartials(benchmark::State& state) { Evaluate(state, false, 2); }
void BM_Occt_RationalSurfacePoint(benchmark::State& state) { Evaluate(state, true, 0); }
void BM_Occt_RationalSurfaceFirstPartials(benchmark::State& state) { Evaluate(state, true, 1); }
void BM_Occt_RationalSurfaceSecondPartials(benchmark::State& state) { Evaluate(state, true, 2); }

// The largest difference between the two sides over the 64 parameter
// pairs: point, u, v, uu, uv, vv.
void CheckEvaluation(occtbench::Agreement& agreement) {
  for (bool rational : {false, true}) {
    Handle(Geom_BSplineSurface) theirs = MakeSurface(rational);
    GwSurface* ours = MakeBenchSurface(rational);
    double worst = 0.0;
    long failed = 0;
    for (int k = 0; k < 64; ++k) {
      double u = 0, v = 0;
      Parameter(k, &u, &v);
      GxVector3d data[3][3];
      GxVector3d* rows[3] = {data[0], data[1], data[2]};
      if (GwEvaluateSurfaceDerivatives(&BenchContext(), ours, u, v, 1, 1, 1, 2, 2, rows) != 0) {
        ++failed;
        continue;
      }
      gp_Pnt p;
      gp_Vec du, dv, duu, dvv, duv;
      theirs->D2(u, v, p, du, dv, duu, dvv, duv);
      const std::pair<GxVector3d, gp_XYZ> pairs[] = {{data[0][0], p.XYZ()},  {data[1][0], du.XYZ()},
                                                     {data[0][1], dv.XYZ()}, {data[2][0], duu.XYZ()},
                                                     {data[1][1], duv.XYZ()}, {data[0][2], dvv.XYZ()}};
      for (const auto& [a, b] : pairs)
        worst = std::max({worst, std::fabs(a.x - b.X()), std::fabs(a.y - b.Y()), std::fabs(a.z - b.Z())});
    }
    agreement.CheckNone(rational ? "rational: our failed evaluations" : "non-rational: our failed evaluations", failed);
    agreement.Check(rational ? "rational: points and partials to order 2" : "non-rational: points and partials to order 2",
                    worst, 1e-9);
    GxFree(ours);
  }
}

// The nearest distances of the 64 targets on both sides. The peer's
// nearest point is the foot of a perpendicular, so where the nearest point
// lies on the border it answers a farther one or none: there ours may be
// nearer, with its point on the border; elsewhere both answer the same
// distance.
void CheckProjection(occtbench::Agreement& agreement) {
  for (bool rational : {false, true}) {
    Handle(Geom_BSplineSurface) theirs = MakeSurface(rational);
    GxBSplineSurface* ours = MakeBenchSurfaceObject(rational);
    GeomAPI_ProjectPointOnSurf projector;
    NearestProjector(projector, theirs);
    double worst = 0.0;
    long oursNearer = 0, theirsNearer = 0, failed = 0;
    for (int k = 0; k < 64; ++k) {
      double p[3], u = 0, v = 0;
      Target(k, p);
      const double a = BenchProjectionDistance(*ours, k, &u, &v);
      if (a < 0.0) {
        ++failed;
        continue;
      }
      projector.Perform(gp_Pnt(p[0], p[1], p[2]));
      const bool onBorder = u <= 1e-12 || u >= 1.0 - 1e-12 || v <= 1e-12 || v >= 1.0 - 1e-12;
      if (projector.NbPoints() == 0) {
        if (!onBorder) ++theirsNearer;
        continue;
      }
      const double b = projector.LowerDistance();
      if (a < b - 1e-9 && onBorder) {
        ++oursNearer;
      } else if (b < a - 1e-9) {
        ++theirsNearer;
      } else {
        worst = std::max(worst, std::fabs(a - b));
      }
    }
    std::printf("  %s: %ld of 64 targets nearest on the border, where the peer answers farther or not\n",
                rational ? "rational" : "non-rational", oursNearer);
    agreement.CheckNone(rational ? "rational: our failed projections" : "non-rational: our failed projections", failed);
    agreement.CheckNone(rational ? "rational: targets the peer finds nearer or ours not"
                                  : "non-rational: targets the peer finds nearer or ours not", theirsNearer);
    agreement.Check(rational ? "rational: the other nearest distances" : "non-rational: the other nearest distances",
                    worst, 1e-9);
    delete ours;
  }
}

// Both sides intersect the 16 lines: the counts compared, and the largest
// difference of the parameters of the first points.
void CheckIntersection(occtbench::Agreement& agreement) {
  for (bool rational : {false, true}) {
    Handle(Geom_BSplineSurface) theirs = MakeSurface(rational);
    GxBSplineSurface* ours = MakeBenchSurfaceObject(rational);
    double worst = 0.0;
    long counts = 0;
    for (int k = 0; k < 16; ++k) {
      double t = 0, u = 0, v = 0;
      const int n = BenchLineIntersections(*ours, k, &t, &u, &v);
      GeomAPI_IntCS intersection(LineSegment(k), theirs);
      const int m = intersection.IsDone() ? intersection.NbPoints() : -1;
      if (n != m) {
        ++counts;
        continue;
      }
      if (n > 0) {
        double tu = 0, tv = 0, tw = 0;
        intersection.Parameters(1, tu, tv, tw);
        worst = std::max({worst, std::fabs(t - tw), std::fabs(u - tu), std::fabs(v - tv)});
      }
    }
    agreement.CheckNone(rational ? "rational: lines whose crossings differ in number"
                                  : "non-rational: lines whose crossings differ in number", counts);
    agreement.Check(rational ? "rational: parameters of the crossings" : "non-rational: parameters of the crossings",
                    worst, 1e-9);
    delete ours;
  }
}

void CheckAgreement(occtbench::Agreement& agreement) {
  CheckEvaluation(agreement);
  CheckProjection(agreement);
  CheckIntersection(agreement);
}

}  // namespace

BENCHMARK(BM_Occt_SurfacePoint);
BENCHMARK(BM_Occt_SurfaceFirstPartials);
BENCHMARK(BM_Occt_SurfaceSecondPartials);
BENCHMARK(BM_Occt_RationalSurfacePoint);
BENCHMARK(BM_Occt_RationalSurfaceFirstPartials);
BENCHMARK(BM_Occt_RationalSurfaceSecondPartials);
BENCHMARK(BM_Occt_SurfaceProjectPoint);
BENCHMARK(BM_Occt_RationalSurfaceProjectPoint);
BENCHMARK(BM_Occt_SurfaceIntersectLine);
BENCHMARK(BM_Occt_RationalSurfaceIntersectLine);

int main(int argc, char** argv) { return occtbench::RunCompared(argc, argv, CheckAgreement); }
