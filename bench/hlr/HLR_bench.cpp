// Hidden-line removal of one meshed body seen obliquely (HLRData.h): the
// sample cube, cylinder and sphere, meshed once outside the timed loop;
// every call sets the view, adds the model, computes and collects the
// results, then releases them (calls per second in the items_per_second
// counter). With Open CASCADE installed the same bodies, meshed by its
// mesher, go through HLRBRep_PolyAlgo in the same run (occt/OcctHLR.cc),
// the visible and hidden lengths of both sides compared first.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "HLRData.h"
#include "QmSampleBodies.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "representation/QmBrepModel.h"
#include "representation/QmTessellationRequest.h"
#include "tools/hlr/HLRMap.h"
#include "tools/hlr/HLRResult.h"
#include "transformation/QmMatrix.h"
#ifdef QM_BENCH_WITH_OCCT
#include "../realparts/RealPartBody.h"
#endif

using namespace hlrbench;
using QmKernelTools::HLR::HLRMap;
using QmKernelTools::HLR::HLRResult;

namespace {

bool KernelStarted() {
  static const bool started = StartKernel(0, nullptr) == 0;
  return started;
}

QmBrepData* MakeSample(Body body) {
  switch (body) {
    case Body::Cube: return CreateSampleUnitCube();
    case Body::Cylinder: return CreateSampleCylinder();
    case Body::Sphere: return CreateSampleSphere();
  }
  return nullptr;
}

// The body meshed to the shared chord height; null on failure.
QmCstPtr<QmBrepModel> Meshed(Body body) {
  if (!KernelStarted()) return {};
  QmCstPtr<QmBrepModel> model(new QmBrepModel);
  model->SetBrepData(MakeSample(body));
  QmTessellationRequest request;
  request.m_oParameters.m_dChordHeight = kDeflection;
  const uint32_t status = model->TessellateBody(request, nullptr);
  if (status != 0 && status != kQmTessRequestUnmet) return {};
  return model;
}

QmMatrix View() {
  const double* w0 = kToViewer;
  const double wl = std::sqrt(w0[0] * w0[0] + w0[1] * w0[1] + w0[2] * w0[2]);
  const double w[3] = {w0[0] / wl, w0[1] / wl, w0[2] / wl};
  const double d = kRight[0] * w[0] + kRight[1] * w[1] + kRight[2] * w[2];
  double u[3] = {kRight[0] - d * w[0], kRight[1] - d * w[1], kRight[2] - d * w[2]};
  const double ul = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  for (double& c : u) c /= ul;
  const double v[3] = {w[1] * u[2] - w[2] * u[1], w[2] * u[0] - w[0] * u[2], w[0] * u[1] - w[1] * u[0]};
  const double e[16] = {u[0], v[0], w[0], 0, u[1], v[1], w[1], 0, u[2], v[2], w[2], 0, 0, 0, 0, 1};
  return QmMatrix(e);
}

// One computation; the lengths when asked.
int32_t Picture(QmBrepModel& model, Lengths* lengths) {
  HLRMap map;
  map.SetView(View(), QmMatrix(), 0, 0);
  int32_t status = map.AddModel(&model, nullptr, 0, QmTArray<int>());
  if (status == 0) status = map.Compute();
  QmTArray<HLRResult*> results;
  if (status == 0) status = map.GetResults(results);
  for (uint32_t r = 0; r < results.GetCount(); ++r) {
    if (lengths != nullptr)
      for (const auto& piece : results[r]->m_aPieces) {
        QmgArray<QmgVector3d> points;
        if (QmKGeomGetPolyLinePoints(piece.m_pCurve.Get(), nullptr, &points) != 0) continue;
        double length = 0.0;
        for (uint32_t k = 1; k < points.Count(); ++k)
          length += std::hypot(points[k].m_dX - points[k - 1].m_dX, points[k].m_dY - points[k - 1].m_dY);
        (piece.m_uState == 1 ? lengths->visible : lengths->hidden) += length;
      }
    delete results[r];
  }
  if (lengths != nullptr) lengths->ok = status == 0;
  return status;
}

void BM_HiddenLines(benchmark::State& state, Body body) {
  QmCstPtr<QmBrepModel> model = Meshed(body);
  if (model.Get() == nullptr) {
    state.SkipWithError("the body could not be meshed");
    return;
  }
  for (auto _ : state) {
    if (Picture(*model, nullptr) != 0) {
      state.SkipWithError("the hidden-line computation failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

Lengths OurLengths(Body body) {
  Lengths lengths;
  QmCstPtr<QmBrepModel> model = Meshed(body);
  if (model.Get() != nullptr) Picture(*model, &lengths);
  return lengths;
}

#ifdef QM_BENCH_WITH_OCCT
// A real part (built into the kernel's B-rep from the plain form Open
// CASCADE read) meshed to the deflection: its lengths, and its timed row
// registered as BM_HiddenLines/<name>; false with the reason when the part
// cannot be built or meshed.
bool AddOurPartRow(const std::string& name, const realparts::Part& part, double deflection, Lengths& lengths,
                   std::string& why) {
  lengths = Lengths();
  if (!KernelStarted()) {
    why = "the kernel did not start";
    return false;
  }
  QmBrepData* body = realparts::BuildBody(part, why);
  if (body == nullptr) return false;
  static std::map<std::string, QmCstPtr<QmBrepModel>> models;
  QmCstPtr<QmBrepModel> model(new QmBrepModel);
  model->SetBrepData(body);
  QmTessellationRequest request;
  request.m_oParameters.m_dChordHeight = deflection;
  const uint32_t status = model->TessellateBody(request, nullptr);
  if (status != 0 && status != kQmTessRequestUnmet) {
    why = "our mesh failed (" + std::to_string(status) + ")";
    return false;
  }
  Picture(*model, &lengths);
  if (!lengths.ok) {
    why = "our hidden lines failed";
    return false;
  }
  models[name] = model;
  QmBrepModel* held = model.Get();
  benchmark::RegisterBenchmark(("BM_HiddenLines/" + name).c_str(), [held](benchmark::State& state) {
    for (auto _ : state)
      if (Picture(*held, nullptr) != 0) {
        state.SkipWithError("the hidden-line computation failed");
        break;
      }
    state.SetItemsProcessed(state.iterations());
  });
  return true;
}
#endif

BENCHMARK_CAPTURE(BM_HiddenLines, Cube, Body::Cube);
BENCHMARK_CAPTURE(BM_HiddenLines, Cylinder, Body::Cylinder);
BENCHMARK_CAPTURE(BM_HiddenLines, Sphere, Body::Sphere);
