// The exact planar cut of the sample cube, cylinder and sphere (PlanarCut: each face
// converted through a face map and cut through the NURBS library, the
// pieces joined into curve items), every call releasing the curve items
// (calls per second in the items_per_second counter). BM_PlanarCut builds
// a fresh model in every call and cuts it: nothing is kept from the last
// call, as the peer's paired row builds its shape anew. BM_PlanarCutKept
// cuts a model built once outside the timed loop, whose faces keep the
// B-reps their first cut converted; its peer row cuts a shape built once,
// which keeps nothing between sections but its geometry. With Open CASCADE
// installed the same cuts are made by BRepAlgoAPI_Section in the same run
// (occt/OcctPlanarCut.cc), both sides' closed loops and total lengths
// compared first.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "PlanarCutData.h"
#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmgCurve.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "tools/section/QmPlanarCut.h"

using namespace planarcutbench;

namespace {

bool KernelStarted() {
  static const bool started = StartKernel(0, nullptr) == 0;
  return started;
}

QmCstPtr<QmBrepModel> MakeModel(QmBrepData* (*make)()) {
  QmBrepData* made = make();
  QmBrepModel* model = nullptr;
  if (made == nullptr || QmBrepModel::Create(made, 0, model) != 0) return QmCstPtr<QmBrepModel>();
  return QmCstPtr<QmBrepModel>(model);
}

QmBrepData* (*MakerOf(Body body))() {
  return body == Body::Cylinder ? &CreateSampleCylinder : body == Body::Sphere ? &CreateSampleSphere : &CreateSampleUnitCube;
}

QmBrepModel* ModelOf(Body body) {
  static const QmCstPtr<QmBrepModel> cube = MakeModel(&CreateSampleUnitCube);
  static const QmCstPtr<QmBrepModel> cylinder = MakeModel(&CreateSampleCylinder);
  static const QmCstPtr<QmBrepModel> sphere = MakeModel(&CreateSampleSphere);
  switch (body) {
    case Body::Cylinder:
      return cylinder.Get();
    case Body::Sphere:
      return sphere.Get();
    case Body::Cube:
      break;
  }
  return cube.Get();
}

bool CutOnce(const Case& c, QmCountedPtrArray<QmCurve>& results) {
  QmBrepModel* model = KernelStarted() ? ModelOf(c.body) : nullptr;
  return model != nullptr &&
         QmKernelTools::Section::PlanarCut(*model, c.plane, false, nullptr, nullptr, results, nullptr) == 0;
}

bool CutFresh(const Case& c, QmCountedPtrArray<QmCurve>& results) {
  const QmCstPtr<QmBrepModel> model = KernelStarted() ? MakeModel(MakerOf(c.body)) : QmCstPtr<QmBrepModel>();
  return model && QmKernelTools::Section::PlanarCut(*model, c.plane, false, nullptr, nullptr, results, nullptr) == 0;
}

void BM_PlanarCut(benchmark::State& state, const Case& c, bool kept) {
  QmCountedPtrArray<QmCurve> results;
  for (auto _ : state) {
    if (!(kept ? CutOnce(c, results) : CutFresh(c, results))) {
      state.SkipWithError("the cut failed");
      break;
    }
    benchmark::DoNotOptimize(results.GetCount());
    results.Clear();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_PlanarCutFresh(benchmark::State& state, const Case& c) { BM_PlanarCut(state, c, false); }
void BM_PlanarCutKept(benchmark::State& state, const Case& c) { BM_PlanarCut(state, c, true); }

}  // namespace

planarcutbench::Cut OurCut(const Case& c, bool kept) {
  planarcutbench::Cut cut;
  QmCountedPtrArray<QmCurve> results;
  cut.ok = kept ? CutOnce(c, results) : CutFresh(c, results);
  std::vector<QmgVector3d> ends;
  for (uint32_t k = 0; cut.ok && k < results.GetCount(); ++k) {
    const QmgCurve* curve = results.GetAt(k)->GetCurve();
    double length = 0.0;
    QmgVector3d start, end;
    cut.ok = curve != nullptr && curve->ComputeLength(nullptr, 1e-12, &length) == 0 &&
             curve->GetEndPoints(&start, &end) == 0;
    cut.length += length;
    ends.push_back(start);
    ends.push_back(end);
  }
  cut.loops = sectionloops::CountLoops(
      ends, [](const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }, kLoopGap);
  return cut;
}

const bool kRegistered =
    RegisterCases("BM_PlanarCut", BM_PlanarCutFresh) && RegisterCases("BM_PlanarCutKept", BM_PlanarCutKept);
