// The primitive body builders: the closed cylinder and the rectangular
// plane body, each built from nothing in every call (calls per second in
// the items_per_second counter). With Open CASCADE installed the same
// bodies are built by it in the same run (occt/OcctPrimitives.cc), both
// sides' areas and volumes compared first and the ratios printed.
#include <benchmark/benchmark.h>

#include "PrimitiveData.h"
#include "representation/QmBrepModel.h"
#include "tools/brepconstructor/CylinderBodyBuilder.h"
#include "tools/brepconstructor/PlaneBodyBuilder.h"
#include "../../tests/kernel/tools/brepconstructor/PrimitiveMeasures.h"

using namespace primitivebench;

namespace {

QmgAxis2Placement Placement(const Frame& frame) {
  QmgAxis2Placement p;
  p.m_origin = QmgVector3d(frame.origin[0], frame.origin[1], frame.origin[2]);
  p.m_xAxis = QmgVector3d(frame.x[0], frame.x[1], frame.x[2]);
  p.m_zAxis = QmgVector3d(frame.z[0], frame.z[1], frame.z[2]);
  p.m_yAxis = p.m_zAxis.Cross(p.m_xAxis);
  p.Update();
  return p;
}

void BM_CylinderBody(benchmark::State& state) {
  const QmgAxis2Placement placement = Placement(kCylinderFrame);
  for (auto _ : state) {
    QmCstPtr<QmBrepModel> model;
    if (CreateCylinderBody(placement, kCylinderRadius, kCylinderHeight, true, model) != 0) state.SkipWithError("failed");
    benchmark::DoNotOptimize(model.Get());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_PlaneBody(benchmark::State& state) {
  const QmgAxis2Placement placement = Placement(kPlaneFrame);
  for (auto _ : state) {
    QmCstPtr<QmBrepModel> model;
    if (CreatePlaneBody(placement, kPlaneSizeU, kPlaneSizeV, model) != 0) state.SkipWithError("failed");
    benchmark::DoNotOptimize(model.Get());
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

Measures OursCylinderMeasures() {
  QmCstPtr<QmBrepModel> model;
  if (CreateCylinderBody(Placement(kCylinderFrame), kCylinderRadius, kCylinderHeight, true, model) != 0) return {};
  const primitivetest::ExactMeasures m = primitivetest::MeasureExactly(*model);
  return {true, m.area, m.volume};
}

Measures OursPlaneMeasures() {
  QmCstPtr<QmBrepModel> model;
  if (CreatePlaneBody(Placement(kPlaneFrame), kPlaneSizeU, kPlaneSizeV, model) != 0) return {};
  const primitivetest::ExactMeasures m = primitivetest::MeasureExactly(*model);
  return {true, m.area, 0.0};
}

BENCHMARK(BM_CylinderBody);
BENCHMARK(BM_PlaneBody);
