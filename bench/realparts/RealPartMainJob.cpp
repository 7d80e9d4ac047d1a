/*
 * Times the meshing and measuring of one part after a round trip through a PRC file. The part's
 * mesh model is copied into a model file of its own and written to a temporary path; each run then
 * reads that file afresh and hands its items to the report. The times come from the fastest run,
 * the counts and the largest value from the last.
 */
#include "RealPartMainJob.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "../tessellation/MeshReportRun.h"
#include "RealPartData.h"
#include "product/QmProductOccurrence.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "topology/QmCopyTopology.h"

namespace realparts {

// The mesh rows' model of the part (RealParts_bench.cpp).
const QmBrepModel* MeshModelOf(const std::string& name);

namespace {

// A model file of one part holding a copy of the body as its B-rep item,
// written as the main job writes PRC; false when it is not written.
bool WritePartFile(const QmBrepModel& source, const std::string& path) {
  QmCstPtr<QmBrepData> copy;
  if (source.GetBrepData() == nullptr || CopyBrepData(*source.GetBrepData(), copy) != 0 || !copy) return false;
  QmCstPtr<QmBrepModel> item(new QmBrepModel);
  item->SetBrepData(copy.Get());
  QmModelFile model;
  QmCstPtr<QmProductOccurrence> root(new QmProductOccurrence);
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  part->AddRepresentationItem(item.Get());
  root->SetPartDefinition(part.Get());
  model.AddRootOccurrence(root.Get(), true);
  QmSerializationHelper data;
  data.GetOptions().SetSaveAttributes(true);
  QmModelFileWriterDataPrc writerData;
  writerData.m_pFileWriteData = &data;
  Utf8ToQmString(path.c_str(), writerData.m_oOutputPath);
  return QmWriteModelFilePRC(model, writerData) == 0;
}

}  // namespace

bool RunMainJob(const std::string& name, MainJobFigures& out, std::string& why) {
  // A failure in a later run leaves the figures of the runs before it here, so they count only
  // when the result is true.
  out = MainJobFigures();
  const QmBrepModel* model = MeshModelOf(name);
  if (model == nullptr) {
    why = "the part was not converted";
    return false;
  }
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  // The process id keeps benches running at the same time off each other's files.
  const std::string path =
      (error ? std::filesystem::path("/tmp") : folder).string() + "/qmbench-" +
      std::to_string(static_cast<long>(::getpid())) + "-" + name + ".prc";
  if (!WritePartFile(*model, path)) {
    why = "the PRC file cannot be written";
    return false;
  }
  bool ok = true;
  for (int run = 0; run < kMainJobRuns && ok; ++run) {
    meshreport::Input input;
    if (!meshreport::ReadModelFile(path, input) || input.items.empty()) {
      why = "the PRC file does not read back with a B-rep item";
      ok = false;
      break;
    }
    const meshreport::ReportRun r = meshreport::RunReport(input.items);
    if (r.refused != 0) {
      why = "the report refuses a face record";
      ok = false;
      break;
    }
    // Both times come from the run with the smallest sum: after 3 + 1 s, a run of 2 + 3 s changes
    // nothing, though it meshed faster.
    if (run == 0 || r.meshSeconds + r.measureSeconds < out.meshSeconds + out.measureSeconds) {
      out.meshSeconds = r.meshSeconds;
      out.measureSeconds = r.measureSeconds;
    }
    out.triangles = r.triangles;
    out.faces = r.faces;
    out.largest = r.largest.empty() ? 0.0 : *std::max_element(r.largest.begin(), r.largest.end());
  }
  // Failed runs break out of the loop instead of returning, so that the file is removed for them
  // too.
  std::filesystem::remove(path, error);
  return ok;
}

}  // namespace realparts
