// Evaluation of points and derivatives of a cubic B-spline curve (rational
// or not), the feet of the perpendiculars from points onto it, the removal
// of knots inserted into it, and the intersection and the nearest pair of
// curve pairs with the NURBS library (calls per second in the
// items_per_second counter). The curve pair rows come warm (the curves made
// once before the timed loop, with the caches their first call leaves: the
// crossings of curves without caches are found on their spans, leaving
// none) and cold (both made in every call). With Open CASCADE installed the
// same calls are measured with it in the same run
// (occt/OcctCurveComparison.cc), its answers checked against ours first,
// and the ratios printed.
#include <benchmark/benchmark.h>

#include <vector>

#include "CurveData.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"

using namespace curvebench;

namespace {

GxQmContext& Context() {
  static GxQmContext context;
  return context;
}

}  // namespace

GxBSplineCurve* MakeBenchCurve(bool rational) {
  GxTA<GxVector3d> points;
  GxTA<double> weights;
  for (int i = 0; i < kPoles; ++i) {
    double p[3];
    Pole(i, p);
    points.Add({p[0], p[1], p[2]});
    weights.Add(Weight(i));
  }
  GxTA<double> knots;
  GxTA<unsigned long> multiplicities;
  for (int k = 0; k <= kSpans; ++k) {
    knots.Add(Knot(k));
    multiplicities.Add(Multiplicity(k));
  }
  GxBSplineCurve* curve = nullptr;
  GxBSplineCurve::CreateWithMultiplicities(&Context(), 3, kDegree, points, kGxCurveFormGeneral, multiplicities, knots,
                                           1, rational ? &weights : nullptr, nullptr, curve);
  return curve;
}

GxBSplineCurve* MakeBenchPlanar(bool wave) {
  GxTA<GxVector3d> points;
  for (int i = 0; i < kPoles; ++i) {
    double p[2];
    if (wave) WavePole(i, p); else SlopePole(i, p);
    points.Add({p[0], p[1], 0.0});
  }
  GxTA<double> knots;
  GxTA<unsigned long> multiplicities;
  for (int k = 0; k <= kSpans; ++k) {
    knots.Add(Knot(k));
    multiplicities.Add(Multiplicity(k));
  }
  GxBSplineCurve* curve = nullptr;
  GxBSplineCurve::CreateWithMultiplicities(&Context(), 2, kDegree, points, kGxCurveFormGeneral, multiplicities, knots,
                                           1, nullptr, nullptr, curve);
  return curve;
}

GxBSplineCurve* MakeBenchRefined() {
  const RefinedCurve refined = Refined();
  GxTA<GxVector3d> points;
  for (size_t i = 0; i + 2 < refined.poles.size(); i += 3)
    points.Add({refined.poles[i], refined.poles[i + 1], refined.poles[i + 2]});
  GxTA<double> knots;
  GxTA<unsigned long> multiplicities;
  for (double k : refined.knots) {
    if (knots.GetCount() != 0 && knots[knots.GetCount() - 1] == k) {
      ++multiplicities[multiplicities.GetCount() - 1];
      continue;
    }
    knots.Add(k);
    multiplicities.Add(1);
  }
  GxBSplineCurve* curve = nullptr;
  GxBSplineCurve::CreateWithMultiplicities(&Context(), 3, kDegree, points, kGxCurveFormGeneral, multiplicities, knots,
                                           1, nullptr, nullptr, curve);
  return curve;
}

namespace {

void BM_CurveRemoveKnots(benchmark::State& state) {
  GxBSplineCurve* refined = MakeBenchRefined();
  for (auto _ : state) {
    state.PauseTiming();
    GxCurve* copy = nullptr;
    refined->Copy(&Context(), &copy);
    state.ResumeTiming();
    static_cast<GxBSplineCurve*>(copy)->RemoveKnots(1e-9);
    state.PauseTiming();
    benchmark::DoNotOptimize(copy->GetKnotCount());
    delete copy;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
  delete refined;
}

void Evaluate(benchmark::State& state, bool rational, uint32_t derivatives) {
  GxBSplineCurve* curve = MakeBenchCurve(rational);
  GxVector3d out[4];
  int k = 0;
  for (auto _ : state) {
    const double t = Parameter(k++ & 63);
    if (derivatives == 0) curve->EvaluatePoint(t, out); else curve->Evaluate(t, derivatives, true, out);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations());
  delete curve;
}

// Every foot of a perpendicular from the point, over the cache the curve
// keeps from the calls before (the peer's projector is made once too).
void Project(benchmark::State& state, bool rational) {
  GxBSplineCurve* curve = MakeBenchCurve(rational);
  std::vector<GxVector3d> probes;
  for (int k = 0; k < 64; ++k) {
    double p[3];
    ProbePoint(k, p);
    probes.push_back({p[0], p[1], p[2]});
  }
  GxSolutionArray solutions;
  int k = 0;
  for (auto _ : state) {
    curve->SolvePointDistance({}, kGxProblemAllFeet, probes[k++ & 63], 1e-10, nullptr, nullptr, kMaxFeet, solutions);
    benchmark::DoNotOptimize(solutions.GetCount());
  }
  state.SetItemsProcessed(state.iterations());
  delete curve;
}

void BM_CurveEvaluatePoint(benchmark::State& state) { Evaluate(state, false, 0); }
void BM_CurveEvaluateFirstDerivative(benchmark::State& state) { Evaluate(state, false, 1); }
void BM_CurveEvaluateThirdDerivatives(benchmark::State& state) { Evaluate(state, false, 3); }
void BM_RationalCurveEvaluatePoint(benchmark::State& state) { Evaluate(state, true, 0); }
void BM_RationalCurveEvaluateFirstDerivative(benchmark::State& state) { Evaluate(state, true, 1); }
void BM_RationalCurveEvaluateThirdDerivatives(benchmark::State& state) { Evaluate(state, true, 3); }
void BM_CurveProjectPoint(benchmark::State& state) { Project(state, false); }
void BM_RationalCurveProjectPoint(benchmark::State& state) { Project(state, true); }

// The crossings of the planar pair.
void Intersect2d(benchmark::State& state, bool cold) {
  GxBSplineCurve* wave = cold ? nullptr : MakeBenchPlanar(true);
  GxBSplineCurve* slope = cold ? nullptr : MakeBenchPlanar(false);
  GxSolutionArray solutions;
  for (auto _ : state) {
    if (cold) {
      wave = MakeBenchPlanar(true);
      slope = MakeBenchPlanar(false);
    }
    wave->IntersectCurve({}, *slope, {}, 1e-9, solutions);
    benchmark::DoNotOptimize(solutions.GetCount());
    if (cold) {
      delete wave;
      delete slope;
    }
  }
  state.SetItemsProcessed(state.iterations());
  if (!cold) {
    delete wave;
    delete slope;
  }
}

// The nearest pair of the cubic and the wave (the peer's extrema of two
// B-spline curves are the pairs at the least distance).
void CurveCurveNearest(benchmark::State& state, bool cold) {
  GxBSplineCurve* curve = cold ? nullptr : MakeBenchCurve(false);
  GxBSplineCurve* wave = cold ? nullptr : MakeBenchPlanar(true);
  GxSolutionArray solutions;
  for (auto _ : state) {
    if (cold) {
      curve = MakeBenchCurve(false);
      wave = MakeBenchPlanar(true);
    }
    curve->SolveCurveCurve({}, *wave, {}, kGxProblemNearest, 1e-9, nullptr, nullptr, 0, solutions);
    benchmark::DoNotOptimize(solutions.GetCount());
    if (cold) {
      delete curve;
      delete wave;
    }
  }
  state.SetItemsProcessed(state.iterations());
  if (!cold) {
    delete curve;
    delete wave;
  }
}

void BM_CurveCurveIntersect2d(benchmark::State& state) { Intersect2d(state, false); }
void BM_CurveCurveIntersect2dCold(benchmark::State& state) { Intersect2d(state, true); }
void BM_CurveCurveNearest(benchmark::State& state) { CurveCurveNearest(state, false); }
void BM_CurveCurveNearestCold(benchmark::State& state) { CurveCurveNearest(state, true); }

}  // namespace

BENCHMARK(BM_CurveEvaluatePoint);
BENCHMARK(BM_CurveEvaluateFirstDerivative);
BENCHMARK(BM_CurveEvaluateThirdDerivatives);
BENCHMARK(BM_RationalCurveEvaluatePoint);
BENCHMARK(BM_RationalCurveEvaluateFirstDerivative);
BENCHMARK(BM_RationalCurveEvaluateThirdDerivatives);
BENCHMARK(BM_CurveProjectPoint);
BENCHMARK(BM_RationalCurveProjectPoint);
BENCHMARK(BM_CurveCurveIntersect2d);
BENCHMARK(BM_CurveCurveIntersect2dCold);
BENCHMARK(BM_CurveCurveNearest);
BENCHMARK(BM_CurveCurveNearestCold);
BENCHMARK(BM_CurveRemoveKnots);
