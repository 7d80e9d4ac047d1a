// The exact physical properties (area, volume, centroids, inertia) of the
// sample solids: the cube, the cylinder, the sphere and the torus. Each
// body is built once, outside the timed loop; every call integrates all of
// its faces again (calls per second in the items_per_second counter). A
// body measured before is not prepared again (its faces stay cut at their
// seams) while the peer keeps nothing, so the rows compared with the peer
// are the FirstCall rows, a body made anew for every call (made outside
// the timing): the cost of a caller measuring each body once; the
// Repeated rows, one body measured again and again, are shown unpaired. With
// Open CASCADE installed the same bodies, built by its primitives, are
// measured by BRepGProp's surface and volume properties in the same run
// (occt/OcctPhysicalProperties.cc), both sides' values compared first.
#include <benchmark/benchmark.h>

#include "OurPropertiesRecord.h"
#include "PhysicalPropertiesData.h"
#include "QmSampleBodies.h"
#include "product/QmKernelStart.h"
#include "representation/QmBrepModel.h"
#include "tools/physicalproperties/QmBrepPhysicalProperties.h"
#include "topology/QmBrepData.h"

using namespace physbench;

namespace {

bool KernelStarted() {
  static const bool started = [] {
    return StartKernel(0, nullptr) == 0;
  }();
  return started;
}

QmCstPtr<QmBrepModel> MakeModel(Body body) {
  QmCstPtr<QmBrepModel> model;
  if (!KernelStarted()) return model;
  QmBrepData* data = nullptr;
  switch (body) {
    case Body::Cube: data = CreateSampleUnitCube(); break;
    case Body::Cylinder: data = CreateSampleCylinder(); break;
    case Body::Sphere: data = CreateSampleSphere(); break;
    case Body::Torus: data = CreateSampleTorus(); break;
  }
  if (data == nullptr) return model;
  model = QmCstPtr<QmBrepModel>(new QmBrepModel);
  model->SetBrepData(data);
  return model;
}

bool Compute(QmBrepModel& model, QmPhysicalPropertiesRecord& record) {
  record = QmPhysicalPropertiesRecord();
  return QmKernelTools::PhysicalProperties::ComputeBrepModelProperties(model, record, kAccuracy) == 0;
}

void BM_PhysicalPropertiesRepeated(benchmark::State& state, Body body) {
  QmCstPtr<QmBrepModel> model = MakeModel(body);
  if (!model) {
    state.SkipWithError("the sample body could not be made");
    return;
  }
  QmPhysicalPropertiesRecord record;
  for (auto _ : state) {
    if (!Compute(*model, record)) {
      state.SkipWithError("the computation failed");
      break;
    }
    benchmark::DoNotOptimize(record);
  }
  state.SetItemsProcessed(state.iterations());
}

// Every call on a body not measured before.
void BM_PhysicalPropertiesFirstCall(benchmark::State& state, Body body) {
  QmPhysicalPropertiesRecord record;
  for (auto _ : state) {
    state.PauseTiming();
    QmCstPtr<QmBrepModel> model = MakeModel(body);
    state.ResumeTiming();
    if (!model || !Compute(*model, record)) {
      state.SkipWithError("the computation failed");
      break;
    }
    benchmark::DoNotOptimize(record);
    state.PauseTiming();
    model.Reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

namespace physbench {

Properties OursProperties(Body body) {
  Properties p;
  QmCstPtr<QmBrepModel> model = MakeModel(body);
  QmPhysicalPropertiesRecord r;
  if (!model || !Compute(*model, r)) return p;
  return PropertiesOfRecord(r);
}

}  // namespace physbench

BENCHMARK_CAPTURE(BM_PhysicalPropertiesFirstCall, Cube, Body::Cube);
BENCHMARK_CAPTURE(BM_PhysicalPropertiesFirstCall, Cylinder, Body::Cylinder);
BENCHMARK_CAPTURE(BM_PhysicalPropertiesFirstCall, Sphere, Body::Sphere);
BENCHMARK_CAPTURE(BM_PhysicalPropertiesFirstCall, Torus, Body::Torus);
BENCHMARK_CAPTURE(BM_PhysicalPropertiesRepeated, Cube, Body::Cube);
BENCHMARK_CAPTURE(BM_PhysicalPropertiesRepeated, Cylinder, Body::Cylinder);
BENCHMARK_CAPTURE(BM_PhysicalPropertiesRepeated, Sphere, Body::Sphere);
BENCHMARK_CAPTURE(BM_PhysicalPropertiesRepeated, Torus, Body::Torus);
