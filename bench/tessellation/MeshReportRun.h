#pragma once
// The main job's mesh report, as the mesh benchmarks time it: the B-rep
// items of a model file read as the main job reads it, each meshed by
// TessellateBody with a default request and each face record it gives
// measured against its face's surface, the meshing and the measure timed
// apart.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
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

namespace meshreport {

using Items = std::vector<QmCstPtr<QmBrepModel>>;

// The items of one run, with the file that holds them when they were read.
struct Input {
  QmModelFile file;
  Items items;
};

// The B-rep items of the file's part definitions, each once, read as the
// main job reads a file (no tessellation made at the read).
inline bool ReadModelFile(const std::string& path, Input& out) {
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

inline ReportRun RunReport(const Items& items) {
  ReportRun run;
  for (const QmCstPtr<QmBrepModel>& item : items) {
    QmBrepData* body = item->GetBrepData();
    if (body == nullptr || body->CountFaces() == 0) continue;
    QmTessellationRequest request;
    QmCstPtr<Qm3DTessData> mesh(new Qm3DTessData());
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    const uint32_t status = item->TessellateBody(request, mesh.Get());
    const std::chrono::steady_clock::time_point meshed = std::chrono::steady_clock::now();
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
    run.measureSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - meshed).count();
    run.largest.push_back(largest);
  }
  return run;
}

}  // namespace meshreport
