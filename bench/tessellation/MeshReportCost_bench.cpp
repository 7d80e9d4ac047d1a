// The demo's mesh report on the same bodies: the default tessellation of
// each B-rep item (TessellateBody with a default request), then the
// deviation measure of each face record it gives, each timed apart in the
// same run. The inputs: a grid of 24 x 24 whole-domain bicubic Bezier
// patches, one B-rep item each (the form a writer of patch surfaces gives:
// the report's slow case was a file of 4,172 such items), and each file of
// the PRC corpora, read as it is (a file without B-rep items ends its row
// with a message). Counters: the meshing's and the measure's milliseconds
// per run and their ratio (target: measure / mesh <= 1); faces, triangles,
// measured points, points whose projection failed and projections onto the
// whole surface. A row whose meshes or measures differ from one run to the
// next, or whose measure refuses a face record, ends with an error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MeshReportRun.h"
#include "QmSampleBodies.h"
#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "readers/QmInfoLoadFile.h"
#include "readers/QmReadParameters.h"
#include "representation/QmBrepModel.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmTessellationRequest.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmTessDeviation.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "topology/QmShell.h"

namespace {

using meshreport::Input;
using meshreport::Items;

// The height of the wavy sheet the patches tile, over [0, n] x [0, n].
double Height(double x, double y) { return 0.5 * std::sin(0.9 * x) * std::cos(0.6 * y); }

// n x n bicubic Bezier patches over the unit cells of [0, n]^2, their poles
// on the sheet: one B-rep item of one face without loops each.
bool GeneratedPatches(uint32_t n, Input& out) {
  Items& items = out.items;
  const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  for (uint32_t i = 0; i < n; ++i)
    for (uint32_t j = 0; j < n; ++j) {
      QmgVector3d poles[16];
      for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b) {
          const double x = i + a / 3.0, y = j + b / 3.0;
          poles[a * 4 + b] = QmgVector3d(x, y, Height(x, y));
        }
      QmgCountedPtr<QmgBSplineSurface> patch;
      if (QmgBSplineSurface::CreateWithFullKnots(3, 3, 4, 4, knots, knots, poles, nullptr, &patch) != 0) return false;
      QmCstPtr<QmShell> shell(new QmShell(0));
      shell->AddFace(QmCstPtr<QmFace>(new QmFace(patch.Get(), 1, 0, QmgDomain(), 0.0)), 1);
      QmCstPtr<QmBrepData> body(CreateSampleBodyFromShell(*shell));
      QmBrepModel* model = nullptr;
      if (body.Get() == nullptr || QmBrepModel::Create(body.Get(), 0, model) != 0) return false;
      items.emplace_back(model);
    }
  return true;
}

// Each run meshes items made or read anew (untimed): meshing an item again
// need not give the mesh it gave first.
void ReportRow(benchmark::State& state, const std::function<bool(Input&)>& make) {
  meshreport::ReportRun total, first;
  bool steady = true, started = false;
  for (auto _ : state) {
    state.PauseTiming();
    auto input = std::make_unique<Input>();
    const bool made = make(*input);
    state.ResumeTiming();
    if (!made || input->items.empty()) {
      state.SkipWithError(made ? "no B-rep items" : "the input cannot be made or read");
      return;
    }
    const meshreport::ReportRun run = meshreport::RunReport(input->items);
    if (!started) {
      first = run;
      started = true;
    }
    steady = steady && run.triangles == first.triangles && run.measured == first.measured &&
             run.largest == first.largest;
    total.meshSeconds += run.meshSeconds;
    total.measureSeconds += run.measureSeconds;
    state.PauseTiming();
    input.reset();
    state.ResumeTiming();
  }
  if (!steady || first.refused != 0) {
    state.SkipWithError(!steady ? "the meshes or their measures differ between runs"
                                : "the measure refused a face record of the mesh");
    return;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["mesh_ms"] = 1e3 * total.meshSeconds / runs;
  state.counters["measure_ms"] = 1e3 * total.measureSeconds / runs;
  state.counters["measure/mesh"] = total.meshSeconds > 0.0 ? total.measureSeconds / total.meshSeconds : 0.0;
  state.counters["faces"] = static_cast<double>(first.faces);
  state.counters["triangles"] = static_cast<double>(first.triangles);
  state.counters["points"] = static_cast<double>(first.measured);
  state.counters["failed"] = static_cast<double>(first.failed);
  state.counters["global"] = static_cast<double>(first.global);
}

// The corpus files, by their folder and name (a row reads its file: the
// kernel starts after the rows are registered).
std::vector<std::string> CorpusFiles() {
  std::vector<std::string> files;
  for (const char* folder : {"prc", "prc-nanoprc"}) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QM_TEST_DATA_DIR) + "/" + folder, error))
      if (entry.path().extension() == ".prc")
        files.push_back(std::string(folder) + "/" + entry.path().filename().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

constexpr uint32_t kGridSide = 24;

const bool kRegistered = [] {
  benchmark::RegisterBenchmark(("MeshReport/generated_bezier_patches:" + std::to_string(kGridSide * kGridSide)).c_str(),
                               [](benchmark::State& state) {
                                 ReportRow(state, [](Input& in) { return GeneratedPatches(kGridSide, in); });
                               })
      ->Unit(benchmark::kMillisecond);
  for (const std::string& name : CorpusFiles())
    benchmark::RegisterBenchmark(("MeshReport/corpus/" + name).c_str(),
                                 [name](benchmark::State& state) {
                                   ReportRow(state, [&name](Input& in) {
                                     return meshreport::ReadModelFile(std::string(QM_TEST_DATA_DIR) + "/" + name, in);
                                   });
                                 })
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
