// The same surface evaluations and projections as QmgSurfaces_bench.cpp,
// measured with Open CASCADE on identical geometry in the same run. After
// the run, the ratio of our calls per second to theirs is printed for each
// pair (above 1: we are faster); with --benchmark_repetitions, the ratio of
// the medians of the repetitions. Built only when Open CASCADE's
// development packages are installed.
//
// The cone's second parameter runs along the generator here and along the
// axis in the kernel-side one: the same (u, v) values land on slightly
// different points of equal cost.
#include <benchmark/benchmark.h>

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Ax3.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// The bicubic net of the kernel-side benchmark: 8 x 8 points over [0, 1]^2,
// 5 x 5 spans; rational with the same weights.
Handle(Geom_Surface) MakeBicubic(bool rational = false) {
  TColgp_Array2OfPnt poles(1, 8, 1, 8);
  TColStd_Array2OfReal weights(1, 8, 1, 8);
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) {
      poles.SetValue(i + 1, j + 1, gp_Pnt(i, j, std::sin(i * 0.9) * std::cos(j * 0.6)));
      weights.SetValue(i + 1, j + 1, 1.0 + 0.5 * std::sin(i + 0.7 * j) * std::sin(i + 0.7 * j));
    }
  TColStd_Array1OfReal knots(1, 6);
  TColStd_Array1OfInteger mults(1, 6);
  for (int k = 0; k <= 5; ++k) {
    knots.SetValue(k + 1, k / 5.0);
    mults.SetValue(k + 1, k == 0 || k == 5 ? 4 : 1);
  }
  if (rational) return new Geom_BSplineSurface(poles, weights, knots, knots, mults, mults, 3, 3);
  return new Geom_BSplineSurface(poles, knots, knots, mults, mults, 3, 3);
}

Handle(Geom_Surface) MakeTorus() { return new Geom_ToroidalSurface(gp_Ax3(), 5.0, 1.5); }
Handle(Geom_Surface) MakeSphere() { return new Geom_SphericalSurface(gp_Ax3(), 3.0); }
Handle(Geom_Surface) MakeCylinder() { return new Geom_CylindricalSurface(gp_Ax3(), 2.0); }
Handle(Geom_Surface) MakeCone() { return new Geom_ConicalSurface(gp_Ax3(), M_PI / 6.0, 2.0); }

// The kernel-side parameters: 64 spread over the bounds, an unbounded v
// direction sampled over [-2, 3].
std::vector<gp_Pnt2d> Parameters(const Handle(Geom_Surface)& s) {
  double u0, u1, v0, v1;
  s->Bounds(u0, u1, v0, v1);
  if (v1 > 1e100) {
    v0 = -2.0;
    v1 = 3.0;
  }
  std::vector<gp_Pnt2d> uv;
  for (int i = 0; i < 64; ++i)
    uv.emplace_back(u0 + (u1 - u0) * ((i * 37) % 64) / 63.0, v0 + (v1 - v0) * ((i * 11) % 64) / 63.0);
  return uv;
}

void EvaluatePoint(benchmark::State& state, const Handle(Geom_Surface)& s) {
  std::vector<gp_Pnt2d> uv = Parameters(s);
  gp_Pnt p;
  size_t k = 0;
  for (auto _ : state) {
    const gp_Pnt2d& q = uv[k++ & 63];
    s->D0(q.X(), q.Y(), p);
    benchmark::DoNotOptimize(p);
  }
  state.SetItemsProcessed(state.iterations());
}

void Evaluate(benchmark::State& state, const Handle(Geom_Surface)& s) {
  std::vector<gp_Pnt2d> uv = Parameters(s);
  gp_Pnt p;
  gp_Vec du, dv;
  size_t k = 0;
  for (auto _ : state) {
    const gp_Pnt2d& q = uv[k++ & 63];
    s->D1(q.X(), q.Y(), p, du, dv);
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(du);
    benchmark::DoNotOptimize(dv);
  }
  state.SetItemsProcessed(state.iterations());
}

void EvaluateSecond(benchmark::State& state, const Handle(Geom_Surface)& s) {
  std::vector<gp_Pnt2d> uv = Parameters(s);
  gp_Pnt p;
  gp_Vec du, dv, duu, dvv, duv;
  size_t k = 0;
  for (auto _ : state) {
    const gp_Pnt2d& q = uv[k++ & 63];
    s->D2(q.X(), q.Y(), p, du, dv, duu, dvv, duv);
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(duu);
    benchmark::DoNotOptimize(dvv);
    benchmark::DoNotOptimize(duv);
  }
  state.SetItemsProcessed(state.iterations());
}

void Project(benchmark::State& state, const Handle(Geom_Surface)& s) {
  std::vector<gp_Pnt2d> uv = Parameters(s);
  std::vector<gp_Pnt> points;
  for (const gp_Pnt2d& q : uv) {
    gp_Pnt p;
    gp_Vec du, dv;
    s->D1(q.X(), q.Y(), p, du, dv);
    gp_Vec n = du.Crossed(dv);
    if (n.Magnitude() > 1e-12) n.Normalize();
    points.push_back(p.Translated(n * 0.05));
  }
  double u0, u1, v0, v1;
  s->Bounds(u0, u1, v0, v1);
  GeomAPI_ProjectPointOnSurf projector;
  projector.Init(s, u0, u1, v0, v1);
  size_t k = 0;
  for (auto _ : state) {
    projector.Perform(points[k++ & 63]);
    benchmark::DoNotOptimize(projector.NbPoints());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Occt_BSplineEvaluatePoint(benchmark::State& state) { EvaluatePoint(state, MakeBicubic()); }
void BM_Occt_BSplineEvaluateFirstDerivatives(benchmark::State& state) { Evaluate(state, MakeBicubic()); }
void BM_Occt_BSplineEvaluateSecondDerivatives(benchmark::State& state) { EvaluateSecond(state, MakeBicubic()); }
void BM_Occt_RationalBSplineEvaluatePoint(benchmark::State& state) { EvaluatePoint(state, MakeBicubic(true)); }
void BM_Occt_RationalBSplineEvaluateFirstDerivatives(benchmark::State& state) {
  Evaluate(state, MakeBicubic(true));
}
void BM_Occt_RationalBSplineEvaluateSecondDerivatives(benchmark::State& state) {
  EvaluateSecond(state, MakeBicubic(true));
}
void BM_Occt_TorusEvaluatePoint(benchmark::State& state) { EvaluatePoint(state, MakeTorus()); }
void BM_Occt_TorusEvaluateFirstDerivatives(benchmark::State& state) { Evaluate(state, MakeTorus()); }
void BM_Occt_SphereEvaluatePoint(benchmark::State& state) { EvaluatePoint(state, MakeSphere()); }
void BM_Occt_SphereEvaluateFirstDerivatives(benchmark::State& state) { Evaluate(state, MakeSphere()); }
void BM_Occt_CylinderEvaluatePoint(benchmark::State& state) { EvaluatePoint(state, MakeCylinder()); }
void BM_Occt_CylinderEvaluateFirstDerivatives(benchmark::State& state) { Evaluate(state, MakeCylinder()); }
void BM_Occt_ConeEvaluatePoint(benchmark::State& state) { EvaluatePoint(state, MakeCone()); }
void BM_Occt_ConeEvaluateFirstDerivatives(benchmark::State& state) { Evaluate(state, MakeCone()); }
void BM_Occt_BSplineProjectPoint(benchmark::State& state) { Project(state, MakeBicubic()); }
void BM_Occt_TorusProjectPoint(benchmark::State& state) { Project(state, MakeTorus()); }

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
    size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
  }
  std::map<std::string, std::vector<double>> m_rates;
};

}  // namespace

BENCHMARK(BM_Occt_BSplineEvaluatePoint);
BENCHMARK(BM_Occt_BSplineEvaluateFirstDerivatives);
BENCHMARK(BM_Occt_BSplineEvaluateSecondDerivatives);
BENCHMARK(BM_Occt_RationalBSplineEvaluatePoint);
BENCHMARK(BM_Occt_RationalBSplineEvaluateFirstDerivatives);
BENCHMARK(BM_Occt_RationalBSplineEvaluateSecondDerivatives);
BENCHMARK(BM_Occt_TorusEvaluatePoint);
BENCHMARK(BM_Occt_TorusEvaluateFirstDerivatives);
BENCHMARK(BM_Occt_SphereEvaluatePoint);
BENCHMARK(BM_Occt_SphereEvaluateFirstDerivatives);
BENCHMARK(BM_Occt_CylinderEvaluatePoint);
BENCHMARK(BM_Occt_CylinderEvaluateFirstDerivatives);
BENCHMARK(BM_Occt_ConeEvaluatePoint);
BENCHMARK(BM_Occt_ConeEvaluateFirstDerivatives);
BENCHMARK(BM_Occt_BSplineProjectPoint);
BENCHMARK(BM_Occt_TorusProjectPoint);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
