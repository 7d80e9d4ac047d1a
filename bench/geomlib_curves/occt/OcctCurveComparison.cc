// The same curve evaluations, projections, knot removals and curve/curve
// solves as GxCurves_bench.cpp, measured with Open CASCADE on identical
// curves in the same run, each row asking the peer the same question from
// the same start (warm: the peer's adaptors or projector made once; cold:
// both curves made in every call). Before the run both sides answer the
// same questions and the answers are compared (points and derivatives, the
// feet of the perpendiculars, the crossings, the nearest pair of two
// curves, the gap between both knot removals' results): a difference
// beyond its tolerance fails the program. After it, both times per call and
// the ratio of our calls per second to theirs for each pair (above 1: we
// are faster). Built only when Open CASCADE's development packages are
// installed.
#include <benchmark/benchmark.h>

#include <Extrema_ExtCC.hxx>
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2dInt_GInter.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <GeomAPI_ExtremaCurveCurve.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "../../OcctComparison.h"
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

// The distances of a set of extrema, in increasing order.
std::vector<double> Sorted(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v;
}
std::vector<double> Values(const GxSolutionArray& solutions) {
  std::vector<double> v;
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) v.push_back(solutions[i].a.value);
  return Sorted(v);
}
// The largest difference of two sorted lists of the same length.
double Worst(const std::vector<double>& a, const std::vector<double>& b) {
  double worst = 0.0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) worst = std::max(worst, std::fabs(a[i] - b[i]));
  return worst;
}

// Both sides on the same questions, the answers compared.
void CheckAgreement(occtbench::Agreement& agreement) {
  double evaluation = 0.0, projection = 0.0;
  long projectionCounts = 0;
  for (bool rational : {false, true}) {
    Handle(Geom_BSplineCurve) theirs = MakeCurve(rational);
    GxBSplineCurve* ours = MakeBenchCurve(rational);
    GeomAPI_ProjectPointOnCurve projector;
    projector.Init(theirs, 0.0, 1.0);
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
      // Every foot of a perpendicular on both sides (the peer's projector
      // answers the interior extrema of the distance).
      double q[3];
      ProbePoint(k, q);
      projector.Perform(gp_Pnt(q[0], q[1], q[2]));
      std::vector<double> peer;
      for (int i = 1; i <= projector.NbPoints(); ++i) peer.push_back(projector.Distance(i));
      GxSolutionArray solutions;
      ours->SolvePointDistance({}, kGxProblemAllFeet, {q[0], q[1], q[2]}, 1e-10, nullptr, nullptr, kMaxFeet, solutions);
      const std::vector<double> mine = Values(solutions);
      if (mine.size() != peer.size()) {
        std::printf("  probe %d (%s): %zu feet, Open CASCADE %zu\n", k, rational ? "rational" : "non-rational",
                    mine.size(), peer.size());
        ++projectionCounts;
      }
      projection = std::max(projection, Worst(mine, Sorted(peer)));
    }
    delete ours;
  }
  agreement.Check("points and derivatives to order 3 (relative)", evaluation, 1e-9);
  agreement.CheckNone("probes whose feet differ in number (of 128)", projectionCounts);
  agreement.Check("distances of the feet", projection, 1e-9);

  Geom2dAPI_InterCurveCurve peer(MakePlanar(true), MakePlanar(false), 1e-9);
  GxBSplineCurve* wave = MakeBenchPlanar(true);
  GxBSplineCurve* slope = MakeBenchPlanar(false);
  GxSolutionArray solutions;
  wave->IntersectCurve({}, *slope, {}, 1e-9, solutions);
  agreement.CheckCount("crossings of the planar pair", solutions.GetCount(), peer.NbPoints());
  double intersection = 0.0;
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
  agreement.Check("crossing points", intersection, 1e-9);

  // For two B-spline curves the peer's extrema are the pairs at the least
  // distance only: the nearest pair on both sides.
  GxBSplineCurve* curve = MakeBenchCurve(false);
  GeomAPI_ExtremaCurveCurve extrema(MakeCurve(false), PlanarIn3d(true));
  curve->SolveCurveCurve({}, *wave, {}, kGxProblemNearest, 1e-9, nullptr, nullptr, 0, solutions);
  agreement.CheckCount("nearest pairs of the cubic and the wave", solutions.GetCount(),
                       extrema.NbExtrema() > 0 ? 1 : 0);
  if (solutions.GetCount() == 1 && extrema.NbExtrema() > 0)
    agreement.Check("their distance", std::fabs(solutions[0].a.value - extrema.LowerDistance()), 1e-9);
  delete curve;
  delete wave;
  delete slope;

  // Knot removal: different algorithms, so the knots left are printed,
  // not compared; both results lie within 1e-9 of the refined cubic, so
  // within 2e-9 of each other.
  GxBSplineCurve* ours = MakeBenchRefined();
  Handle(Geom_BSplineCurve) theirs = MakeRefined();
  ours->RemoveKnots(1e-9);
  RemoveEveryKnot(theirs, 1e-9);
  int theirsLeft = 0;
  for (int i = 1; i <= theirs->NbKnots(); ++i) theirsLeft += theirs->Multiplicity(i);
  double removal = 0.0;
  for (int k = 0; k <= 256; ++k) {
    GxVector3d p;
    ours->EvaluatePoint(k / 256.0, &p);
    removal = std::max(removal, Gap(theirs->Value(k / 256.0), p));
  }
  std::printf("  knot removal of %d inserted knots within 1e-9: %d knots left, Open CASCADE %d\n", kInsertedKnots,
              ours->GetKnotCount(), theirsLeft);
  agreement.Check("gap between both removals' results", removal, 2e-9);
  delete ours;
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

// Warm: the curves' adaptors made once, as our curves keep their caches.
void BM_Occt_CurveCurveIntersect2d(benchmark::State& state) {
  const Geom2dAdaptor_Curve wave(MakePlanar(true));
  const Geom2dAdaptor_Curve slope(MakePlanar(false));
  Geom2dInt_GInter intersector;
  for (auto _ : state) {
    intersector.Perform(wave, slope, 1e-9, 1e-9);
    benchmark::DoNotOptimize(intersector.NbPoints());
  }
  state.SetItemsProcessed(state.iterations());
}

// Cold: both curves made in every call.
void BM_Occt_CurveCurveIntersect2dCold(benchmark::State& state) {
  Geom2dAPI_InterCurveCurve intersector;
  for (auto _ : state) {
    intersector.Init(MakePlanar(true), MakePlanar(false), 1e-9);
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

// Warm: the extrema object set up once on the curves' adaptors, one
// Perform per call.
void BM_Occt_CurveCurveNearest(benchmark::State& state) {
  const GeomAdaptor_Curve curve(MakeCurve(false));
  const GeomAdaptor_Curve wave(PlanarIn3d(true));
  Extrema_ExtCC extrema;
  extrema.Initialize(curve, wave, 0.0, 1.0, 0.0, 1.0);
  for (auto _ : state) {
    extrema.Perform();
    benchmark::DoNotOptimize(extrema.NbExt());
  }
  state.SetItemsProcessed(state.iterations());
}

// Cold: both curves made in every call.
void BM_Occt_CurveCurveNearestCold(benchmark::State& state) {
  GeomAPI_ExtremaCurveCurve extrema;
  for (auto _ : state) {
    extrema.Init(MakeCurve(false), PlanarIn3d(true));
    benchmark::DoNotOptimize(extrema.NbExtrema());
  }
  state.SetItemsProcessed(state.iterations());
}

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
BENCHMARK(BM_Occt_CurveCurveIntersect2dCold);
BENCHMARK(BM_Occt_CurveCurveNearest);
BENCHMARK(BM_Occt_CurveCurveNearestCold);
BENCHMARK(BM_Occt_CurveRemoveKnots);

int main(int argc, char** argv) { return occtbench::RunCompared(argc, argv, CheckAgreement); }
