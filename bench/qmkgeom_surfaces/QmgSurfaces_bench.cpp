// Evaluation of points and first derivatives of a bicubic B-spline surface
// and of a torus, and point projection onto them (calls per second in the
// items_per_second counter).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgTorus.h"

namespace {

QmgCountedPtr<QmgSurface> MakeBicubic() {
  // 8 x 8 net over [0, 1]^2 with interior knots: 5 x 5 spans.
  QmgArray<QmgVector3d> points;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) points.Append(QmgVector3d(i, j, std::sin(i * 0.9) * std::cos(j * 0.6)));
  QmgArray<double> knots;
  QmgArray<uint32_t> mults;
  for (int k = 0; k <= 5; ++k) {
    knots.Append(k / 5.0);
    mults.Append(k == 0 || k == 5 ? 4 : 1);
  }
  QmgCountedPtr<QmgBSplineSurface> s;
  QmgBSplineSurface::Create(points, nullptr, knots, knots, mults, mults, 3, 3, 0, 0, &s);
  return QmgCountedPtr<QmgSurface>(s.Get());
}

QmgCountedPtr<QmgSurface> MakeTorus() {
  QmgCountedPtr<QmgSurface> s;
  QmgTorus::Create(QmgAxis2Placement(), 5.0, 1.5, &s);
  return s;
}

std::vector<QmgVector2d> Parameters(const QmgSurface& s) {
  QmgDomain d = s.GetDomain();
  std::vector<QmgVector2d> uv;
  for (int i = 0; i < 64; ++i)
    uv.emplace_back(d.m_min.m_dX + (d.m_max.m_dX - d.m_min.m_dX) * ((i * 37) % 64) / 63.0,
                    d.m_min.m_dY + (d.m_max.m_dY - d.m_min.m_dY) * ((i * 11) % 64) / 63.0);
  return uv;
}

void Evaluate(benchmark::State& state, const QmgSurface& s) {
  std::vector<QmgVector2d> uv = Parameters(s);
  QmgVector3d d[4];
  size_t k = 0;
  for (auto _ : state) {
    s.EvaluateDerivativesAt(uv[k++ & 63], 1, nullptr, 0, d);
    benchmark::DoNotOptimize(d);
  }
  state.SetItemsProcessed(state.iterations());
}

void Project(benchmark::State& state, const QmgSurface& s) {
  std::vector<QmgVector2d> uv = Parameters(s);
  std::vector<QmgVector3d> points;
  for (const QmgVector2d& p : uv) {
    QmgVector3d q, n;
    s.Evaluate(p, &q);
    s.EvaluateNormal(p, &n);
    points.push_back(q + n * 0.05);
  }
  QmgArray<QmgSurfacePointResult> results;
  size_t k = 0;
  for (auto _ : state) {
    s.ProjectPoint(points[k++ & 63], true, nullptr, nullptr, 0, &results);
    benchmark::DoNotOptimize(results.Data());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_BSplineEvaluateFirstDerivatives(benchmark::State& state) { Evaluate(state, *MakeBicubic()); }
void BM_TorusEvaluateFirstDerivatives(benchmark::State& state) { Evaluate(state, *MakeTorus()); }
void BM_BSplineProjectPoint(benchmark::State& state) { Project(state, *MakeBicubic()); }
void BM_TorusProjectPoint(benchmark::State& state) { Project(state, *MakeTorus()); }

}  // namespace

BENCHMARK(BM_BSplineEvaluateFirstDerivatives);
BENCHMARK(BM_TorusEvaluateFirstDerivatives);
BENCHMARK(BM_BSplineProjectPoint);
BENCHMARK(BM_TorusProjectPoint);
