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

using Items = std::vector<QmCstPtr<QmBrepModel>>;
using Clock = std::chrono::steady_clock;

// The height of the wavy sheet the patches tile, over [0, n] x [0, n].
double Height(double x, double y) { return 0.5 * std::sin(0.9 * x) * std::cos(0.6 * y); }

// The items of one run, with the file that holds them when they were read.
struct Input {
  QmModelFile file;
  Items items;
};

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

// The B-rep items of the file's part definitions, each once.
bool ReadCorpusFile(const std::string& path, Input& out) {
  QmReadParameters parameters;
  parameters.m_oTessellation.m_usMode = static_cast<uint16_t>(parameters.m_oTessellation.m_usMode & 0xFF00u);
  QmInfoLoadFile info;
  info.m_pReadParameters = &parameters;
  Utf8ToQmString(path.c_str(), info.m_oFileName);
  if (PrcLoad(info, out.file) != 0) return false;
  QmCountedPtrArray<QmPartDefinition> parts;
  out.file.GetPartDefinitions(parts);
  for (uint32_t p = 0; p < parts.GetCount(); ++p)
    if (QmPartDefinition* part = parts.GetAt(p))
      for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i) {
        QmRepresentationItem* item = part->m_aRepresentationItems.GetAt(i);
        if (item != nullptr && item->IsKindOf(qm::ident::TypeOf<qm::ident::QmBrepModel>()))
          out.items.emplace_back(static_cast<QmBrepModel*>(item));
      }
  return true;
}

// One run of the report over the items: what it took and what it found.
struct ReportRun {
  double meshSeconds = 0.0, measureSeconds = 0.0;
  uint64_t triangles = 0, faces = 0, measured = 0, failed = 0, global = 0;
  uint32_t refused = 0;
  std::vector<double> largest;  // per item meshed
};

ReportRun RunReport(const Items& items) {
  ReportRun run;
  for (const QmCstPtr<QmBrepModel>& item : items) {
    QmBrepData* body = item->GetBrepData();
    if (body == nullptr || body->CountFaces() == 0) continue;
    QmTessellationRequest request;
    QmCstPtr<Qm3DTessData> mesh(new Qm3DTessData());
    const Clock::time_point start = Clock::now();
    const uint32_t status = item->TessellateBody(request, mesh.Get());
    const Clock::time_point meshed = Clock::now();
    run.meshSeconds += std::chrono::duration<double>(meshed - start).count();
    if (status != 0 && status != kQmTessRequestUnmet) continue;
    run.triangles += mesh->GetNumberOfTriangles();
    const QmArrayOfTessData* faces = request.m_oParameters.GetFaceTessellations();
    double largest = 0.0;
    for (uint32_t i = 0; i < body->CountFaces(); ++i) {
      const QmFace* face = body->GetFace(i, nullptr, nullptr);
      const QmTessData* record = faces != nullptr && i < faces->GetCount() ? faces->GetAt(i) : nullptr;
      if (face == nullptr || face->GetSurface() == nullptr || record == nullptr ||
          !record->IsKindOf(qm::ident::QmSolidFaceTessData::id))
        continue;
      QmTessDeviation deviation;
      if (QmMeasureTessDeviation(*static_cast<const QmSolidFaceTessData*>(record), *face->GetSurface(),
                                 item->GetScale(), deviation) != 0) {
        ++run.refused;
        continue;
      }
      ++run.faces;
      run.measured += deviation.m_uiMeasured;
      run.failed += deviation.m_uiFailed;
      run.global += deviation.m_uiGlobal;
      largest = std::fmax(largest, deviation.m_dLargest);
    }
    run.measureSeconds += std::chrono::duration<double>(Clock::now() - meshed).count();
    run.largest.push_back(largest);
  }
  return run;
}

// Each run meshes items made or read anew (untimed): meshing an item again
// need not give the mesh it gave first.
void ReportRow(benchmark::State& state, const std::function<bool(Input&)>& make) {
  ReportRun total, first;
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
    const ReportRun run = RunReport(input->items);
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
                                     return ReadCorpusFile(std::string(QM_TEST_DATA_DIR) + "/" + name, in);
                                   });
                                 })
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
