// The standard tessellator's stripe generation: the edges of the sample
// bodies cut by chord height and angle, and a body of 1,600 whole-domain
// patches (a 40 x 40 grid of spherical patches) covered by the body driver.
// Counters: points per second.
#include <benchmark/benchmark.h>

#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/tessellationi/QmCurveTessellation.h"
#include "tessellation/tessellationi/QmStandardTessellationDriver.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"

namespace {

// Each body comes back in a counted pointer, so the vector alone keeps the seven bodies alive for
// its caller.
std::vector<QmCstPtr<QmBrepData>> Samples() {
  return {CreateSampleUnitCube(), CreateSampleCylinder(), CreateSampleSphere(), CreateSampleTorus(),
          CreateSampleFaceWithHole(), CreateSampleNonManifoldBody(), CreateSampleOpenShell()};
}

// Gathers the edges before the timed loop, so the loop holds just the curve cutting and the sum of
// its points; the argument sets how fine the cut is.
void BM_SampleEdges(benchmark::State& state) {
  SetTessGranularity(1e-6);
  std::vector<QmEdge*> edges;
  // Must outlive the timed loop, because the edges collected below are raw pointers into these
  // bodies.
  const std::vector<QmCstPtr<QmBrepData>> bodies = Samples();
  for (const QmCstPtr<QmBrepData>& b : bodies) {
    QmTArray<QmEdge*> all;
    b->GetEdgesConst(all, nullptr);
    for (uint32_t i = 0; i < all.GetCount(); ++i)
      if (all[i]->GetCurve() != nullptr) edges.push_back(all[i]);
  }
  // One array serves every call and is released once, after the loop, so the points of a call are
  // read before the next call.
  QmEdgeTessPointArray points;
  uint64_t total = 0;
  // A larger argument gives a finer cut: 100 makes a chord height of 0.01, 10000 one of 0.0001.
  const double chord = 1.0 / static_cast<double>(state.range(0));
  for (auto _ : state) {
    for (QmEdge* e : edges) {
      const QmgInterval i = e->GetInterval();
      TessellateCurveWithTolerances(e->GetCurve(), &i, chord, 20.0, points);
      total += points.m_uiCount;
    }
  }
  FreeEdgeTessPoints(points);
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SampleEdges)->Arg(100)->Arg(10000);

// Builds n * n faces in one shell of one connex, each on its own sphere narrowed to one cell of
// the parameter grid; null when a create or domain call fails.
QmCstPtr<QmBrepData> Patches(uint32_t n) {
  QmCstPtr<QmTopoContext> context(new QmTopoContext);
  QmBrepData* body = nullptr;
  if (QmBrepData::Create(context.Get(), 0, body) != 0) return nullptr;
  QmCstPtr<QmBrepData> out(body);
  QmCstPtr<QmConnex> connex(new QmConnex);
  QmCstPtr<QmShell> shell(new QmShell);
  for (uint32_t i = 0; i < n; ++i) {
    for (uint32_t j = 0; j < n; ++j) {
      QmgCountedPtr<QmgSurface> sphere;
      if (QmgSphere::Create(QmgAxis2Placement(), 10.0, &sphere) != 0) return nullptr;
      // Read before SetDomain narrows it, and from a new sphere each time, so each cell is a share
      // of the full domain.
      const QmgDomain d = sphere->GetDomain();
      const double du = (d.m_max.m_dX - d.m_min.m_dX) / n;
      const double dv = (d.m_max.m_dY - d.m_min.m_dY) / n;
      // The upper bound of cell i and the lower bound of cell i + 1 come from the same expression,
      // so neighbouring patches meet at equal parameters.
      const QmgDomain patch(d.m_min.m_dX + i * du, d.m_min.m_dY + j * dv, d.m_min.m_dX + (i + 1) * du,
                            d.m_min.m_dY + (j + 1) * dv);
      if (sphere->SetDomain(patch) != 0) return nullptr;
      shell->AddFace(QmCstPtr<QmFace>(new QmFace(sphere.Get(), 1, -1, patch, 0.0)), 1);
    }
  }
  connex->AddShell(shell);
  out->AddConnex(connex);
  return out;
}

void BM_WholeDomainPatches(benchmark::State& state) {
  SetTessGranularity(1e-6);
  // Built outside the loop, so the rate leaves out the making of the 1,600 faces.
  QmCstPtr<QmBrepData> body = Patches(40);
  uint64_t total = 0;
  for (auto _ : state) {
    QmGraphicParameters request;
    request.m_dChordHeight = 0.001;
    request.m_dAngle = 20.0;
    QmArrayOfTessData result;
    ComputeBrepTessellation(*body, request, result);
    // Coordinates lie flat, three to a point: 300 of them count as 100 points.
    total += result.GetPoolOfPoints()->GetCoordinates()->GetCount() / 3;
  }
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeDomainPatches)->Unit(benchmark::kMillisecond);

}  // namespace
