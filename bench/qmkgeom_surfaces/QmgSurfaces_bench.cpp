// Evaluation of points, and of points with first derivatives, of a bicubic
// B-spline surface, a torus, a sphere, a cylinder and a cone, and the
// nearest point of the B-spline surface and the torus to points near them
// (calls per second in the items_per_second counter).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgSurfaceProjector.h"
#include "qmkgeom/QmgTorus.h"

namespace {

// rational: weights 1 + 0.5 sin^2(i + 0.7 j), the same in the peer's net.
QmgCountedPtr<QmgSurface> MakeBicubic(bool rational = false) {
  // 8 x 8 net over [0, 1]^2 with interior knots: 5 x 5 spans.
  QmgArray<QmgVector3d> points;
  QmgArray<double> weights;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) {
      points.Append(QmgVector3d(i, j, std::sin(i * 0.9) * std::cos(j * 0.6)));
      weights.Append(1.0 + 0.5 * std::sin(i + 0.7 * j) * std::sin(i + 0.7 * j));
    }
  QmgArray<double> knots;
  QmgArray<uint32_t> mults;
  for (int k = 0; k <= 5; ++k) {
    knots.Append(k / 5.0);
    mults.Append(k == 0 || k == 5 ? 4 : 1);
  }
  QmgCountedPtr<QmgBSplineSurface> s;
  QmgBSplineSurface::Create(points, rational ? &weights : nullptr, knots, knots, mults, mults, 3, 3, 0, 0, &s);
  return QmgCountedPtr<QmgSurface>(s.Get());
}

QmgCountedPtr<QmgSurface> MakeTorus() {
  QmgCountedPtr<QmgSurface> s;
  QmgTorus::Create(QmgAxis2Placement(), 5.0, 1.5, &s);
  return s;
}

QmgCountedPtr<QmgSurface> MakeSphere() {
  QmgCountedPtr<QmgSurface> s;
  QmgSphere::Create(QmgAxis2Placement(), 3.0, &s);
  return s;
}

QmgCountedPtr<QmgSurface> MakeCylinder() {
  QmgCountedPtr<QmgSurface> s;
  QmgCylinder::Create(QmgAxis2Placement(), 2.0, &s);
  return s;
}

QmgCountedPtr<QmgSurface> MakeCone() {
  QmgCountedPtr<QmgSurface> s;
  QmgCone::Create(QmgAxis2Placement(), 2.0, 30.0, &s);
  return s;
}

}  // namespace

// The surfaces by kind, for the comparison with Open CASCADE: the bicubic,
// rational or not, the torus, the sphere, the cylinder and the cone.
QmgCountedPtr<QmgSurface> MakeBenchSurface(int kind) {
  switch (kind) {
    case 0: return MakeBicubic();
    case 1: return MakeBicubic(true);
    case 2: return MakeTorus();
    case 3: return MakeSphere();
    case 4: return MakeCylinder();
    default: return MakeCone();
  }
}

// 64 parameters spread over the domain; an unbounded v direction (the
// cylinder's and the cone's axis) is sampled over [-2, 3].
std::vector<QmgVector2d> BenchParameters(const QmgSurface& s) {
  QmgDomain d = s.GetDomain();
  if (d.m_max.m_dY >= kQmgUnboundedParameter) {
    d.m_min.m_dY = -2.0;
    d.m_max.m_dY = 3.0;
  }
  std::vector<QmgVector2d> uv;
  for (int i = 0; i < 64; ++i)
    uv.emplace_back(d.m_min.m_dX + (d.m_max.m_dX - d.m_min.m_dX) * ((i * 37) % 64) / 63.0,
                    d.m_min.m_dY + (d.m_max.m_dY - d.m_min.m_dY) * ((i * 11) % 64) / 63.0);
  return uv;
}

// The points the projection cycles through: 0.05 off the surface along the
// normal at each of the 64 parameters.
std::vector<QmgVector3d> BenchProjectionPoints(const QmgSurface& s) {
  std::vector<QmgVector3d> points;
  for (const QmgVector2d& p : BenchParameters(s)) {
    QmgVector3d q, n;
    s.Evaluate(p, &q);
    s.EvaluateNormal(p, &n);
    points.push_back(q + n * 0.05);
  }
  return points;
}

namespace {

void Evaluate(benchmark::State& state, const QmgSurface& s, uint32_t order) {
  std::vector<QmgVector2d> uv = BenchParameters(s);
  QmgVector3d d[9];
  size_t k = 0;
  for (auto _ : state) {
    s.EvaluateDerivativesAt(uv[k++ & 63], order, nullptr, 0, d);
    benchmark::DoNotOptimize(d);
  }
  state.SetItemsProcessed(state.iterations());
}

// The nearest point only (the peer's projector is asked the same).
void Project(benchmark::State& state, const QmgSurface& s) {
  const std::vector<QmgVector3d> points = BenchProjectionPoints(s);
  QmgArray<QmgSurfacePointResult> results;
  size_t k = 0;
  for (auto _ : state) {
    s.ProjectPoint(points[k++ & 63], true, nullptr, nullptr, 0, &results);
    benchmark::DoNotOptimize(results.Data());
  }
  state.SetItemsProcessed(state.iterations());
}

// The same through a projector kept across the calls, which samples the
// surface once (the peer's kept projector keeps its samples too).
void ProjectKept(benchmark::State& state, const QmgSurface& s) {
  const std::vector<QmgVector3d> points = BenchProjectionPoints(s);
  QmgArray<QmgSurfacePointResult> results;
  QmgSurfaceProjector projector(&s);
  size_t k = 0;
  for (auto _ : state) {
    projector.ProjectPoint(points[k++ & 63], true, nullptr, nullptr, 0, &results);
    benchmark::DoNotOptimize(results.Data());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_BSplineEvaluatePoint(benchmark::State& state) { Evaluate(state, *MakeBicubic(), 0); }
void BM_BSplineEvaluateFirstDerivatives(benchmark::State& state) { Evaluate(state, *MakeBicubic(), 1); }
// Order 2: the normal's and the projection's order.
void BM_BSplineEvaluateSecondDerivatives(benchmark::State& state) { Evaluate(state, *MakeBicubic(), 2); }
void BM_RationalBSplineEvaluatePoint(benchmark::State& state) { Evaluate(state, *MakeBicubic(true), 0); }
void BM_RationalBSplineEvaluateFirstDerivatives(benchmark::State& state) {
  Evaluate(state, *MakeBicubic(true), 1);
}
void BM_RationalBSplineEvaluateSecondDerivatives(benchmark::State& state) {
  Evaluate(state, *MakeBicubic(true), 2);
}
void BM_TorusEvaluatePoint(benchmark::State& state) { Evaluate(state, *MakeTorus(), 0); }
void BM_TorusEvaluateFirstDerivatives(benchmark::State& state) { Evaluate(state, *MakeTorus(), 1); }
void BM_SphereEvaluatePoint(benchmark::State& state) { Evaluate(state, *MakeSphere(), 0); }
void BM_SphereEvaluateFirstDerivatives(benchmark::State& state) { Evaluate(state, *MakeSphere(), 1); }
void BM_CylinderEvaluatePoint(benchmark::State& state) { Evaluate(state, *MakeCylinder(), 0); }
void BM_CylinderEvaluateFirstDerivatives(benchmark::State& state) { Evaluate(state, *MakeCylinder(), 1); }
void BM_ConeEvaluatePoint(benchmark::State& state) { Evaluate(state, *MakeCone(), 0); }
void BM_ConeEvaluateFirstDerivatives(benchmark::State& state) { Evaluate(state, *MakeCone(), 1); }
void BM_BSplineProjectPoint(benchmark::State& state) { Project(state, *MakeBicubic()); }
void BM_TorusProjectPoint(benchmark::State& state) { Project(state, *MakeTorus()); }
void BM_Warm_BSplineProjectPoint(benchmark::State& state) { ProjectKept(state, *MakeBicubic()); }
void BM_Warm_TorusProjectPoint(benchmark::State& state) { ProjectKept(state, *MakeTorus()); }

#ifndef QM_BENCH_WITH_OCCT
// Built without Open CASCADE's development packages: say so at start, so
// that a run without the comparison is never mistaken for one with it.
struct ComparisonNotice {
  ComparisonNotice() {
    std::fprintf(stderr,
                 "bench_qmkgeom_surfaces: no comparison with Open CASCADE in this build (install "
                 "libocct-modeling-data-dev and libocct-modeling-algorithms-dev, e.g. with "
                 "scripts/install-deps.sh --bench, and configure again)\n");
  }
} g_comparisonNotice;
#endif

}  // namespace

BENCHMARK(BM_BSplineEvaluatePoint);
BENCHMARK(BM_BSplineEvaluateFirstDerivatives);
BENCHMARK(BM_BSplineEvaluateSecondDerivatives);
BENCHMARK(BM_RationalBSplineEvaluatePoint);
BENCHMARK(BM_RationalBSplineEvaluateFirstDerivatives);
BENCHMARK(BM_RationalBSplineEvaluateSecondDerivatives);
BENCHMARK(BM_TorusEvaluatePoint);
BENCHMARK(BM_TorusEvaluateFirstDerivatives);
BENCHMARK(BM_SphereEvaluatePoint);
BENCHMARK(BM_SphereEvaluateFirstDerivatives);
BENCHMARK(BM_CylinderEvaluatePoint);
BENCHMARK(BM_CylinderEvaluateFirstDerivatives);
BENCHMARK(BM_ConeEvaluatePoint);
BENCHMARK(BM_ConeEvaluateFirstDerivatives);
BENCHMARK(BM_BSplineProjectPoint);
BENCHMARK(BM_TorusProjectPoint);
BENCHMARK(BM_Warm_BSplineProjectPoint);
BENCHMARK(BM_Warm_TorusProjectPoint);
