// The same curve evaluations, projections, knot removals and curve/curve
// solves as GxCurves_bench.cpp, measured with Open CASCADE on identical
// curves in the same run. Before the run both sides compute the same
// results and the largest difference is printed (points and derivatives,
// projection distances, intersection points, closest distance, the knots
// left by the removal and the gap between both results); after it, the ratio
// of our calls per second to theirs for each pair (above 1: we are
// faster). Built only when Open CASCADE's development packages are
// installed.
#include <benchmark/benchmark.h>

#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <GeomAPI_ExtremaCurveCurve.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "../CurveData.h"
#include "geomlib/curves/GxBSplineCurve.h"

using namespace curvebench;

GxBSplineCurve* MakeBenchCurve(bool rational);
GxBSplineCurve* MakeBenchPlanar(bool wave);
GxBSplineCurve* MakeBenchRefined();

namespace {

void Knots(TColStd_Array1OfReal& knots, TColStd_Array1OfInteger& mults) {
  for (int k = 0; k <= kSpans; ++k) {
    knots.SetValue(k + 1, Knot(k));
    mults.SetValue(k + 1, Multiplicity(k));
  }
}

Handle(Geom_BSplineCurve) MakeCurve(bool rational) {
  TColgp_Array1OfPnt poles(1, kPoles);
  TColStd_Array1OfReal weights(1, kPoles);
  for (int i = 0; i < kPoles; ++i) {
    double p[3];
    Pole(i, p);
    poles.SetValue(i + 1, gp_Pnt(p[0], p[1], p[2]));
    weights.SetValue(i + 1, Weight(i));
  }
  TColStd_Array1OfReal knots(1, kSpans + 1);
  TColStd_Array1OfInteger mults(1, kSpans + 1);
  Knots(knots, mults);
  if (rational) return new Geom_BSplineCurve(poles, weights, knots, mults, kDegree);
  return new Geom_BSplineCurve(poles, knots, mults, kDegree);
}

Handle(Geom2d_BSplineCurve) MakePlanar(bool wave) {
  TColgp_Array1OfPnt2d poles(1, kPoles);
  for (int i = 0; i < kPoles; ++i) {
    double p[2];
    if (wave) WavePole(i, p); else SlopePole(i, p);
    poles.SetValue(i + 1, gp_Pnt2d(p[0], p[1]));
  }
  TColStd_Array1OfReal knots(1, kSpans + 1);
  TColStd_Array1OfInteger mults(1, kSpans + 1);
  Knots(knots, mults);
  return new Geom2d_BSplineCurve(poles, knots, mults, kDegree);
}

Handle(Geom_BSplineCurve) PlanarIn3d(bool wave) {
  TColgp_Array1OfPnt poles(1, kPoles);
  for (int i = 0; i < kPoles; ++i) {
    double p[2];
    if (wave) WavePole(i, p); else SlopePole(i, p);
    poles.SetValue(i + 1, gp_Pnt(p[0], p[1], 0.0));
  }
  TColStd_Array1OfReal knots(1, kSpans + 1);
  TColStd_Array1OfInteger mults(1, kSpans + 1);
  Knots(knots, mults);
  return new Geom_BSplineCurve(poles, knots, mults, kDegree);
}

Handle(Geom_BSplineCurve) MakeRefined() {
  const RefinedCurve refined = Refined();
  const int count = static_cast<int>(refined.poles.size() / 3);
  TColgp_Array1OfPnt poles(1, count);
  for (int i = 0; i < count; ++i)
    poles.SetValue(i + 1, gp_Pnt(refined.poles[3 * i], refined.poles[3 * i + 1], refined.poles[3 * i + 2]));
  std::vector<double> distinct;
  std::vector<int> multiplicities;
  for (double k : refined.knots) {
    if (!distinct.empty() && distinct.back() == k) {
      ++multiplicities.back();
      continue;
    }
    distinct.push_back(k);
    multiplicities.push_back(1);
  }
  const int n = static_cast<int>(distinct.size());
  TColStd_Array1OfReal knots(1, n);
  TColStd_Array1OfInteger mults(1, n);
  for (int i = 0; i < n; ++i) {
    knots.SetValue(i + 1, distinct[i]);
    mults.SetValue(i + 1, multiplicities[i]);
  }
  return new Geom_BSplineCurve(poles, knots, mults, kDegree);
}

// Their removal of every interior knot that can go within the tolerance,
// one knot at a time from the last.
void RemoveEveryKnot(const Handle(Geom_BSplineCurve)& curve, double tolerance) {
  for (int i = curve->NbKnots() - 1; i >= 2; --i) curve->RemoveKnot(i, 0, tolerance);
}

double Gap(const gp_Pnt& p, const GxVector3d& q) {
  return std::max({std::fabs(p.X() - q.x), std::fabs(p.Y() - q.y), std::fabs(p.Z() - q.z)});
}
double Gap(const gp_Vec& p, const GxVector3d& q) {
  return std::max({std::fabs(p.X() - q.x), std::fabs(p.Y() - q.y), std::fabs(p.Z() - q.z)});
}

// Both sides on the same questions; the largest differences.
void CheckAgreement() {
  double evaluation = 0.0, projection = 0.0, intersection = 0.0, nearest = 0.0;
  for (bool rational : {false, true}) {
    Handle(Geom_BSplineCurve) theirs = MakeCurve(rational);
    GxBSplineCurve* ours = MakeBenchCurve(rational);
    for (int k = 0; k < 64; ++k) {
      const double t = Parameter(k);
      gp_Pnt p;
      gp_Vec d1, d2, d3;
      theirs->D3(t, p, d1, d2, d3);
      GxVector3d out[4];
      ours->Evaluate(t, 3, true, out);
      // Relative to the size of each derivative.
      evaluation = std::max({evaluation, Gap(p, out[0]), Gap(d1, out[1]) / (1 + d1.Magnitude()),
                             Gap(d2, out[2]) / (1 + d2.Magnitude()), Gap(d3, out[3]) / (1 + d3.Magnitude())});
      double q[3];
      ProbePoint(k, q);
      GeomAPI_ProjectPointOnCurve projector(gp_Pnt(q[0], q[1], q[2]), theirs);
      GxSolutionArray solutions;
      ours->SolvePointDistance({}, kGxProblemNearest, {q[0], q[1], q[2]}, 1e-10, nullptr, nullptr, 0, solutions);
      // The peer reports interior extrema only: the ends compete too.
      double best = projector.NbPoints() > 0 ? projector.LowerDistance() : 1e300;
      for (double end : {0.0, 1.0}) best = std::min(best, theirs->Value(end).Distance(gp_Pnt(q[0], q[1], q[2])));
      if (solutions.GetCount() == 1) projection = std::max(projection, std::fabs(solutions[0].a.value - best));
    }
    delete ours;
  }
  {
    Geom2dAPI_InterCurveCurve peer(MakePlanar(true), MakePlanar(false), 1e-9);
    GxBSplineCurve* wave = MakeBenchPlanar(true);
    GxBSplineCurve* slope = MakeBenchPlanar(false);
    GxSolutionArray solutions;
    wave->IntersectCurve({}, *slope, {}, 1e-9, solutions);
    if (static_cast<int>(solutions.GetCount()) != peer.NbPoints()) {
      std::printf("intersection: %u points, Open CASCADE %d\n", solutions.GetCount(), peer.NbPoints());
      intersection = 1e300;
    }
    for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
      GxVector3d p;
      wave->EvaluatePoint(solutions[i].a.t1, &p);
      double closest = 1e300;
      for (int j = 1; j <= peer.NbPoints(); ++j) {
        const gp_Pnt2d q = peer.Point(j);
        closest = std::min(closest, std::max(std::fabs(q.X() - p.x), std::fabs(q.Y() - p.y)));
      }
      intersection = std::max(intersection, closest);
    }
    GxBSplineCurve* curve = MakeBenchCurve(false);
    GeomAPI_ExtremaCurveCurve extrema(MakeCurve(false), PlanarIn3d(true));
    curve->SolveCurveCurve({}, *wave, {}, kGxProblemNearest, 1e-9, nullptr, nullptr, 0, solutions);
    if (extrema.NbExtrema() > 0 && solutions.GetCount() == 1) {
      nearest = std::fabs(extrema.LowerDistance() - solutions[0].a.value);
    }
    delete curve;
    delete wave;
    delete slope;
  }
  // Knot removal: the knots both leave of the refined cubic, and the largest
  // distance between the two results on samples.
  int oursLeft = 0, theirsLeft = 0;
  double removal = 0.0;
  {
    GxBSplineCurve* ours = MakeBenchRefined();
    Handle(Geom_BSplineCurve) theirs = MakeRefined();
    ours->RemoveKnots(1e-9);
    RemoveEveryKnot(theirs, 1e-9);
    oursLeft = ours->GetKnotCount();
    for (int i = 1; i <= theirs->NbKnots(); ++i) theirsLeft += theirs->Multiplicity(i);
    for (int k = 0; k <= 256; ++k) {
      GxVector3d p;
      ours->EvaluatePoint(k / 256.0, &p);
      removal = std::max(removal, Gap(theirs->Value(k / 256.0), p));
    }
    delete ours;
  }
  std::printf("knot removal of %d inserted knots within 1e-9: %d knots left, Open CASCADE %d; largest gap %.3g\n",
              kInsertedKnots, oursLeft, theirsLeft, removal);
  std::printf("agreement with Open CASCADE (largest difference; target 1e-9):\n"
              "  evaluation %.3g, projection distance %.3g, intersection points %.3g, closest distance %.3g\n",
              evaluation, projection, intersection, nearest);
}

void Evaluate(benchmark::State& state, bool rational, int derivatives) {
  Handle(Geom_BSplineCurve) curve = MakeCurve(rational);
  gp_Pnt p;
  gp_Vec d1, d2, d3;
  int k = 0;
  for (auto _ : state) {
    const double t = Parameter(k++ & 63);
    if (derivatives == 0) curve->D0(t, p);
    else if (derivatives == 1) curve->D1(t, p, d1);
    else curve->D3(t, p, d1, d2, d3);
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(d3);
  }
  state.SetItemsProcessed(state.iterations());
}

void Project(benchmark::State& state, bool rational) {
  Handle(Geom_BSplineCurve) curve = MakeCurve(rational);
  std::vector<gp_Pnt> probes;
  for (int k = 0; k < 64; ++k) {
    double p[3];
    ProbePoint(k, p);
    probes.emplace_back(p[0], p[1], p[2]);
  }
  GeomAPI_ProjectPointOnCurve projector;
  projector.Init(curve, 0.0, 1.0);
  int k = 0;
  for (auto _ : state) {
    projector.Perform(probes[k++ & 63]);
    benchmark::DoNotOptimize(projector.NbPoints());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Occt_CurveEvaluatePoint(benchmark::State& state) { Evaluate(state, false, 0); }
void BM_Occt_CurveEvaluateFirstDerivative(benchmark::State& state) { Evaluate(state, false, 1); }
void BM_Occt_CurveEvaluateThirdDerivatives(benchmark::State& state) { Evaluate(state, false, 3); }
void BM_Occt_RationalCurveEvaluatePoint(benchmark::State& state) { Evaluate(state, true, 0); }
void BM_Occt_RationalCurveEvaluateFirstDerivative(benchmark::State& state) { Evaluate(state, true, 1); }
void BM_Occt_RationalCurveEvaluateThirdDerivatives(benchmark::State& state) { Evaluate(state, true, 3); }
void BM_Occt_CurveProjectPoint(benchmark::State& state) { Project(state, false); }
void BM_Occt_RationalCurveProjectPoint(benchmark::State& state) { Project(state, true); }

void BM_Occt_CurveCurveIntersect2d(benchmark::State& state) {
  Handle(Geom2d_BSplineCurve) wave = MakePlanar(true);
  Handle(Geom2d_BSplineCurve) slope = MakePlanar(false);
  Geom2dAPI_InterCurveCurve intersector;
  for (auto _ : state) {
    intersector.Init(wave, slope, 1e-9);
    benchmark::DoNotOptimize(intersector.NbPoints());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Occt_CurveRemoveKnots(benchmark::State& state) {
  Handle(Geom_BSplineCurve) refined = MakeRefined();
  for (auto _ : state) {
    state.PauseTiming();
    Handle(Geom_BSplineCurve) copy = Handle(Geom_BSplineCurve)::DownCast(refined->Copy());
    state.ResumeTiming();
    RemoveEveryKnot(copy, 1e-9);
    state.PauseTiming();
    benchmark::DoNotOptimize(copy->NbKnots());
    copy.Nullify();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Occt_CurveCurveNearest(benchmark::State& state) {
  Handle(Geom_BSplineCurve) curve = MakeCurve(false);
  Handle(Geom_BSplineCurve) wave = PlanarIn3d(true);
  GeomAPI_ExtremaCurveCurve extrema;
  for (auto _ : state) {
    extrema.Init(curve, wave);
    benchmark::DoNotOptimize(extrema.NbExtrema());
  }
  state.SetItemsProcessed(state.iterations());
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
      std::printf("%-44s ours / Open CASCADE = %.2f", ours->first.c_str(), Median(ours->second) / Median(theirs));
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

BENCHMARK(BM_Occt_CurveEvaluatePoint);
BENCHMARK(BM_Occt_CurveEvaluateFirstDerivative);
BENCHMARK(BM_Occt_CurveEvaluateThirdDerivatives);
BENCHMARK(BM_Occt_RationalCurveEvaluatePoint);
BENCHMARK(BM_Occt_RationalCurveEvaluateFirstDerivative);
BENCHMARK(BM_Occt_RationalCurveEvaluateThirdDerivatives);
BENCHMARK(BM_Occt_CurveProjectPoint);
BENCHMARK(BM_Occt_RationalCurveProjectPoint);
BENCHMARK(BM_Occt_CurveCurveIntersect2d);
BENCHMARK(BM_Occt_CurveCurveNearest);
BENCHMARK(BM_Occt_CurveRemoveKnots);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CheckAgreement();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
