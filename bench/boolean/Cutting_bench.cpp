// The cutting rows of the boolean benchmark: each cut case's model, a
// faceted solid, cut by the prism of its profile through the cutting
// context (the tool made from the profile once, outside the timing; each
// iteration registers the model, builds both solids, subtracts and writes
// the result model). The peer's rows (cgal/CgalCorefinement.cc) compute the
// difference of the same model and prism.
#include <benchmark/benchmark.h>

#include "BooleanMeshes.h"
#include "../hausdorff/BenchMeshTessellation.h"
#include "core/QmCstPtr.h"
#include "representation/QmPolyBrepModel.h"
#include "tessellation/Qm3DTessData.h"
#include "tools/boolean/Cutting.h"

namespace booleanbench {

double MeshVolume(Qm3DTessData& tess);
bool ClosedAndOriented(Qm3DTessData& tess);
void RegisterCuttingRows();

namespace {

using QmKernelTools::Boolean::Cutting;

void CutRow(benchmark::State& state, const CutCase& cut) {
  QmCstPtr<QmPolyBrepModel> model(new QmPolyBrepModel);
  model->SetTessellation(hausdorffbench::ToTessellation(cut.model).Get());
  model->SetLegacyType(QmPolyBrepModel::kFacetedSolid);
  QmTArray<QmgVector3d> profile;
  for (const auto& p : cut.profile) profile.Append(QmgVector3d(p[0], p[1], cut.z0));
  Cutting tool;
  if (tool.SetToolFromClosedProfile(profile, QmgVector3d(0, 0, cut.height)) != 0) {
    state.SkipWithError("no tool");
    return;
  }
  double volume = 0;
  for (auto _ : state) {
    Cutting cutting;
    cutting.m_pTool = tool.m_pTool;
    cutting.AddItem(model.Get(), nullptr);  // a poly B-rep model has no B-rep data to index: 200
    if (cutting.Compute(-1) != 0 || cutting.m_aResults.GetCount() != 1 || !cutting.m_aResults[0] ||
        cutting.m_aResults[0]->GetTessellation() == nullptr) {
      state.SkipWithError("the cut failed");
      return;
    }
    state.PauseTiming();
    auto* result = static_cast<Qm3DTessData*>(cutting.m_aResults[0]->GetTessellation());
    volume = MeshVolume(*result);
    const bool closed = ClosedAndOriented(*result);
    state.ResumeTiming();
    if (!closed) {
      state.SkipWithError("the cut is not closed and oriented");
      return;
    }
  }
  state.counters["volume"] = volume;
  state.counters["triangles"] = static_cast<double>(cut.model.triangles.size());
}

}  // namespace

void RegisterCuttingRows() {
  for (const CutCase& cut : CutCases())
    benchmark::RegisterBenchmark(("Cut/" + cut.name + "/ours").c_str(),
                                 [&cut](benchmark::State& s) { CutRow(s, cut); })
        ->Unit(benchmark::kMillisecond);
}

}  // namespace booleanbench
