// The bicubic interpolation of grid data (points, end derivatives, corner
// twists of a torus patch) for square grids of 8 to 128 values a side.
#include <benchmark/benchmark.h>

#include <vector>

#include "qmkgeom/QmKGeomInterpolateSurface.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgTorus.h"

namespace {

// Samples a torus patch into four n x n arrays before the timing starts, so the loop measures the
// interpolation alone. n must be at least 2, since the parameter spacing divides by n - 1.
void BM_InterpolateBicubicGrid(benchmark::State& state) {
  const uint32_t n = static_cast<uint32_t>(state.range(0));
  QmgCountedPtr<QmgSurface> torus;
  QmgTorus::Create(QmgAxis2Placement(), 5.0, 1.5, &torus);
  const QmgDomain d = torus->GetDomain();
  std::vector<double> u(n), v(n);
  for (uint32_t i = 0; i < n; ++i) {
    // The factor 0.5 limits the patch to the first half of the domain in each direction: i = n - 1
    // lands on its middle.
    u[i] = d.m_min.m_dX + (d.m_max.m_dX - d.m_min.m_dX) * 0.5 * i / (n - 1);
    v[i] = d.m_min.m_dY + (d.m_max.m_dY - d.m_min.m_dY) * 0.5 * i / (n - 1);
  }
  std::vector<QmgVector3d> p(n * n), du(n * n), dv(n * n), twist(n * n);
  for (uint32_t i = 0; i < n; ++i)
    for (uint32_t j = 0; j < n; ++j) {
      QmgVector3d out[4];
      torus->EvaluateDerivatives(QmgVector2d(u[i], v[j]), 1, nullptr, out);
      // Grids are stored with u as the outer index. The v derivative comes out before the u
      // derivative, so slot 1 fills dv and slot 2 du.
      p[i * n + j] = out[0];
      dv[i * n + j] = out[1];
      du[i * n + j] = out[2];
      twist[i * n + j] = out[3];
    }
  for (auto _ : state) {
    QmgCountedPtr<QmgBSplineSurface> s;
    benchmark::DoNotOptimize(
        QmKGeomInterpolateBicubicSurface(u.data(), n, v.data(), n, p.data(), du.data(), dv.data(), twist.data(), &s));
  }
  state.SetItemsProcessed(state.iterations() * n * n);
}

}  // namespace

BENCHMARK(BM_InterpolateBicubicGrid)->RangeMultiplier(4)->Range(8, 128);
