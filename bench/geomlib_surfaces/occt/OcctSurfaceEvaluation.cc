// The same surface evaluations as GwSurfaces_bench.cpp and the same point
// projections and line intersections as GxSurfaceProjection_bench.cpp, measured with Open CASCADE
// on the identical surface in the same run. Before the run both sides
// evaluate the 64 parameter pairs, project the 64 targets and intersect
// the 16 lines, and the largest differences are printed; after it, the ratio of our calls per
// second to theirs for each pair (above 1: we are faster), the median of
// the repetitions with --benchmark_repetitions. Built only when Open
// CASCADE's development packages are installed.
#include <benchmark/benchmark.h>

#include <GeomAPI_IntCS.hxx>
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
#include <map>
#include <string>
#include <vector>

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

Handle(Geom_BSplineSurface) MakeSurface(bool rational) {
  TColgp_Array2OfPnt poles(1, kPoles, 1, kPoles);
  TColStd_Array2OfReal weights(1, kPoles, 1, kPoles);
  for (int i = 0; i < kPoles; ++i)
    for (int j = 0; j < kPoles; ++j) {
      double p[3];
      Pole(i, j, p);
      poles.SetValue(i + 1, j + 1, gp_Pnt(p[0], p[1], p[2]));
      weights.SetValue(i + 1, j + 1, Weight(i, j));
    }
  TColStd_Array1OfReal knots(1, kSpans + 1);
  TColStd_Array1OfInteger mults(1, kSpans + 1);
  for (int k = 0; k <= kSpans; ++k) {
    knots.SetValue(k + 1, Knot(k));
    mults.SetValue(k + 1, Multiplicity(k));
  }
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

// One projector initialised with the surface, one Perform per point.
void Project(benchmark::State& state, bool rational) {
  Handle(Geom_BSplineSurface) s = MakeSurface(rational);
  GeomAPI_ProjectPointOnSurf projector;
  projector.Init(s, 0.0, 1.0, 0.0, 1.0);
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

void Intersect(benchmark::State& state, bool rational) {
  Handle(Geom_BSplineSurface) s = MakeSurface(rational);
  Handle(Geom_TrimmedCurve) lines[16];
  for (int k = 0; k < 16; ++k) lines[k] = LineSegment(k);
  int k = 0;
  for (auto _ : state) {
    GeomAPI_IntCS intersection(lines[k++ & 15], s);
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
void PrintAgreement() {
  for (bool rational : {false, true}) {
    Handle(Geom_BSplineSurface) theirs = MakeSurface(rational);
    GwSurface* ours = MakeBenchSurface(rational);
    double worst = 0.0;
    for (int k = 0; k < 64; ++k) {
      double u = 0, v = 0;
      Parameter(k, &u, &v);
      GxVector3d data[3][3];
      GxVector3d* rows[3] = {data[0], data[1], data[2]};
      if (GwEvaluateSurfaceDerivatives(&BenchContext(), ours, u, v, 1, 1, 1, 2, 2, rows) != 0) {
        std::printf("our evaluation failed at (%g, %g)\n", u, v);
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
    std::printf("%s surface: largest difference of points and partials to order 2 = %.3g\n",
                rational ? "rational" : "non-rational", worst);
    GxFree(ours);
  }
}

// The nearest distances of the 64 targets on both sides: the largest
// difference, and the targets where one side found a nearer point than
// the other by more than 1e-9.
void PrintProjectionAgreement() {
  for (bool rational : {false, true}) {
    Handle(Geom_BSplineSurface) theirs = MakeSurface(rational);
    GxBSplineSurface* ours = MakeBenchSurfaceObject(rational);
    GeomAPI_ProjectPointOnSurf projector;
    projector.Init(theirs, 0.0, 1.0, 0.0, 1.0);
    double worst = 0.0;
    int oursNearer = 0, theirsNearer = 0, failed = 0;
    for (int k = 0; k < 64; ++k) {
      double p[3], u = 0, v = 0;
      Target(k, p);
      const double a = BenchProjectionDistance(*ours, k, &u, &v);
      projector.Perform(gp_Pnt(p[0], p[1], p[2]));
      if (a < 0.0 || projector.NbPoints() == 0) {
        ++failed;
        continue;
      }
      const double b = projector.LowerDistance();
      if (a < b - 1e-9) {
        ++oursNearer;
      } else if (b < a - 1e-9) {
        ++theirsNearer;
      } else {
        worst = std::max(worst, std::fabs(a - b));
      }
    }
    // Open CASCADE's projector answers feet of perpendiculars only, so where
    // the nearest point lies on the boundary it reports a farther one.
    std::printf("%s surface projection: nearer by over 1e-9: ours %d, Open CASCADE %d; largest difference of "
                "the other nearest distances = %.3g; no answer %d\n",
                rational ? "rational" : "non-rational", oursNearer, theirsNearer, worst, failed);
    delete ours;
  }
}

// Both sides intersect the 16 lines: the counts compared, and the largest
// difference of the line parameters of the first points.
void PrintIntersectionAgreement() {
  for (bool rational : {false, true}) {
    Handle(Geom_BSplineSurface) theirs = MakeSurface(rational);
    GxBSplineSurface* ours = MakeBenchSurfaceObject(rational);
    double worst = 0.0;
    int counts = 0;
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
    std::printf("%s surface line intersection: counts differ on %d of 16 lines; largest difference of the "
                "parameters of the points = %.3g\n",
                rational ? "rational" : "non-rational", counts, worst);
    delete ours;
  }
}

// Reports as usual and remembers the calls per second of every repetition
// by name (the aggregates are left out: the median is taken here).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      auto it = run.counters.find("items_per_second");
      if (it != run.counters.end()) m_rates[run.benchmark_name()].push_back(it->second.value);
    }
  }
  void PrintRatios() const {
    const std::string prefix = "BM_Occt_";
    for (const auto& [name, theirs] : m_rates) {
      if (name.rfind(prefix, 0) != 0) continue;
      auto ours = m_rates.find("BM_" + name.substr(prefix.size()));
      if (ours == m_rates.end() || Median(theirs) <= 0) continue;
      std::printf("%-40s ours / Open CASCADE = %.2f", ours->first.c_str(), Median(ours->second) / Median(theirs));
      if (theirs.size() > 1) std::printf("  (medians of %zu repetitions)", theirs.size());
      std::printf("\n");
    }
  }

 private:
  static double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
  }
  std::map<std::string, std::vector<double>> m_rates;
};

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

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PrintAgreement();
  PrintProjectionAgreement();
  PrintIntersectionAgreement();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
