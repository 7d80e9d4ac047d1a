#include "MeshReport.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "ModelReport.h"
#include "core/QmCstPtr.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmBrepModel.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmTessDeviation.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"

namespace qmdemo {

namespace {

// Guards the walk against a cycle in a damaged tree.
constexpr int kMaxDepth = 256;

void ReportItem(QmBrepModel& item, const std::string& path) {
  QmBrepData* body = item.GetBrepData();
  const std::string name = Narrow(item.GetName());
  std::printf("  %s: B-rep %s", path.c_str(), name.empty() ? "(no name)" : ("\"" + name + "\"").c_str());
  if (body == nullptr || body->CountFaces() == 0) {
    std::printf(", no faces\n");
    return;
  }
  QmTessellationRequest request;
  QmCstPtr<Qm3DTessData> mesh(new Qm3DTessData());
  // A mesh that leaves faces out or misses the chord height is reported as
  // such, with what it meshed.
  const uint32_t status = item.TessellateBody(request, mesh.Get());
  if (status != 0 && status != kQmTessRequestUnmet) {
    std::printf(", %u face(s), not meshed (status %u)\n", body->CountFaces(), status);
    return;
  }
  const QmArrayOfTessData* faces = request.m_oParameters.GetFaceTessellations();
  double largest = 0.0;
  uint32_t missing = 0;
  for (uint32_t i = 0; i < body->CountFaces(); ++i) {
    const QmFace* face = body->GetFace(i, nullptr, nullptr);
    const QmTessData* record = faces != nullptr && i < faces->GetCount() ? faces->GetAt(i) : nullptr;
    QmTessDeviation deviation;
    if (face == nullptr || face->GetSurface() == nullptr || record == nullptr ||
        !record->IsKindOf(qm::ident::QmSolidFaceTessData::id) ||
        QmMeasureTessDeviation(*static_cast<const QmSolidFaceTessData*>(record), *face->GetSurface(),
                               item.GetScale(), deviation) != 0) {
      ++missing;
      continue;
    }
    largest = std::fmax(largest, deviation.m_dLargest);
  }
  std::printf(", %u face(s): %u triangles, %u points, largest distance %.3g (chord height %.3g)", body->CountFaces(),
              mesh->GetNumberOfTriangles(), mesh->GetNumberOfCoordinates() / 3, largest,
              request.m_oParameters.m_dChordHeight);
  if (missing != 0) std::printf(", %u face(s) without mesh", missing);
  if (status == kQmTessRequestUnmet) std::printf(", request not met (status %u)", status);
  std::printf("\n");
}

void ReportOccurrence(QmProductOccurrence& o, const std::string& path, int depth) {
  if (depth > kMaxDepth) return;
  const std::string here = path + "/" + Narrow(o.FindName());
  if (QmCstPtr<QmPartDefinition>* held = o.FindPartDefinition()) {
    if (QmPartDefinition* part = held->Get()) {
      for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i) {
        QmRepresentationItem* item = part->m_aRepresentationItems.GetAt(i);
        if (item != nullptr && item->IsKindOf(qm::ident::TypeOf<qm::ident::QmBrepModel>()))
          ReportItem(*static_cast<QmBrepModel*>(item), here);
      }
    }
  }
  QmCountedPtrArray<QmProductOccurrence> sons;
  o.CollectSons(sons);
  for (uint32_t i = 0; i < sons.GetCount(); ++i)
    if (QmProductOccurrence* son = sons.GetAt(i)) ReportOccurrence(*son, here, depth + 1);
}

}  // namespace

void PrintMeshReport(QmModelFile& model) {
  std::printf("Default tessellation of the B-rep items\n");
  for (uint32_t i = 0; i < model.GetRootOccurrences().GetCount(); ++i)
    if (QmProductOccurrence* root = model.GetRootOccurrences().GetAt(i)) ReportOccurrence(*root, "", 0);
}

}  // namespace qmdemo
