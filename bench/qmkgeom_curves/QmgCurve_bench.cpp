// Calls per second of curve evaluation and point projection: a cubic
// B-spline curve of 20 control points (plain and rational) and, for
// comparison, a circle.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBSplineCurve.h"

namespace {

// Builds a cubic B-spline with 20 control points. Passing a null weight pointer makes it the plain
// curve, so both variants share control points and knots and differ by the weights alone.
QmgCountedPtr<QmgCurve> MakeSpline(bool rational) {
  std::vector<QmgVector3d> points;
  std::vector<double> weights;
  for (int i = 0; i < 20; ++i) {
    points.emplace_back(i, std::sin(0.7 * i) * 3.0, std::cos(0.4 * i));
    // The weights stay between 0.85 and 1.15, so they are positive and vary enough to make the
    // curve truly rational.
    weights.push_back(1.0 + 0.3 * std::sin(1.3 * i) * 0.5);
  }
  std::vector<double> knots;
  std::vector<uint32_t> mults;
  for (int i = 0; i <= 17; ++i) {
    knots.push_back(i);
    // End knots of multiplicity 4 clamp the cubic. The multiplicities must sum to control points +
    // degree + 1: here 4 + 16 + 4 = 24 = 20 + 3 + 1, so changing the point count means changing
    // the knot range too.
    mults.push_back(i == 0 || i == 17 ? 4 : 1);
  }
  QmgCountedPtr<QmgBSplineCurve> b;
  QmgBSplineCurve::Create(points.data(), 20, rational ? weights.data() : nullptr, knots.data(), mults.data(),
                          static_cast<uint32_t>(knots.size()), 3, 3, 0, &b);
  return QmgCountedPtr<QmgCurve>(b.Get());
}

QmgCountedPtr<QmgCurve> MakeCircle() {
  QmgCountedPtr<QmgCurve> c;
  QmKGeomCreateCircleCurve(QmgAxis2Placement(), 2.0, &c, 0.0, 360.0, 3);
  return c;
}

// The builders drop the creation status, so a failed creation is caught here as a null handle,
// before a benchmark dereferences it. The numbering of the curves must match that in Label.
QmgCountedPtr<QmgCurve> Curve(int which) {
  QmgCountedPtr<QmgCurve> c = which == 0 ? MakeSpline(false) : which == 1 ? MakeSpline(true) : MakeCircle();
  if (!c) std::abort();
  return c;
}

const char* Label(int which) { return which == 0 ? "bspline" : which == 1 ? "rational bspline" : "circle"; }

void BM_EvaluatePoint(benchmark::State& state) {
  QmgCountedPtr<QmgCurve> c = Curve(static_cast<int>(state.range(0)));
  QmgInterval iv = c->GetInterval();
  double t = iv.m_dMin;
  // About 1009 steps cross the interval, so successive calls hit different spans and not one
  // repeated parameter.
  const double step = iv.Length() / 1009.0;
  QmgVector3d p;
  for (auto _ : state) {
    c->EvaluatePoint(t, &p);
    benchmark::DoNotOptimize(p);
    t += step;
    // Stepping back by a whole length, not resetting to the minimum, keeps the overshoot and
    // leaves t inside the interval.
    if (t > iv.m_dMax) t -= iv.Length();
  }
  state.SetLabel(Label(static_cast<int>(state.range(0))));
  state.SetItemsProcessed(state.iterations());
}

void BM_EvaluateFirstDerivative(benchmark::State& state) {
  QmgCountedPtr<QmgCurve> c = Curve(static_cast<int>(state.range(0)));
  QmgInterval iv = c->GetInterval();
  double t = iv.m_dMin;
  const double step = iv.Length() / 1009.0;
  QmgVector3d d[2];
  for (auto _ : state) {
    c->Evaluate(t, 5e-9, 1, d);
    benchmark::DoNotOptimize(d);
    t += step;
    if (t > iv.m_dMax) t -= iv.Length();
  }
  state.SetLabel(Label(static_cast<int>(state.range(0))));
  state.SetItemsProcessed(state.iterations());
}

void BM_ProjectPoint(benchmark::State& state) {
  QmgCountedPtr<QmgCurve> c = Curve(static_cast<int>(state.range(0)));
  QmgArray<QmgCurvePointResult> results;
  int i = 0;
  for (auto _ : state) {
    // The query moves on every pass: x wraps below 15 (i = 41 gives 15.17, hence 0.17) and y
    // swings between -4 and 4.
    QmgVector3d q(std::fmod(i * 0.37, 15.0), 4.0 * std::sin(i * 0.1), 1.5);
    c->ProjectPoint(nullptr, q, true, nullptr, nullptr, 0, &results);
    benchmark::DoNotOptimize(results.Count());
    ++i;
  }
  state.SetLabel(Label(static_cast<int>(state.range(0))));
  state.SetItemsProcessed(state.iterations());
}

void BM_ProjectPointLocal(benchmark::State& state) {
  QmgCountedPtr<QmgCurve> c = Curve(static_cast<int>(state.range(0)));
  QmgInterval iv = c->GetInterval();
  int i = 0;
  for (auto _ : state) {
    // 37 shares no factor with 1000, so 1000 passes visit every thousandth of the interval once,
    // in scattered order: i = 28 gives 1036 % 1000 = 36, or 0.036 of the length.
    double t = iv.m_dMin + iv.Length() * ((i * 37) % 1000) / 1000.0;
    QmgVector3d p;
    // This evaluation is inside the timed loop, so the reported rate covers one evaluation plus
    // one local projection.
    c->EvaluatePoint(t, &p);
    bool converged;
    double found;
    c->ProjectPointLocal(p + QmgVector3d(0.01, 0.02, -0.01), t + 0.01, nullptr, nullptr, &converged, &found);
    benchmark::DoNotOptimize(found);
    ++i;
  }
  state.SetLabel(Label(static_cast<int>(state.range(0))));
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_EvaluatePoint)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_EvaluateFirstDerivative)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_ProjectPoint)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_ProjectPointLocal)->Arg(0)->Arg(1)->Arg(2);
