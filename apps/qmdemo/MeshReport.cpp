#include "MeshReport.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "ModelReport.h"
#include "WalkBudget.h"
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

// Appends the formatted text to out.
[[gnu::format(printf, 2, 3)]] void Append(std::string& out, const char* format, ...) {
  char buffer[512];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  if (length > 0) out.append(buffer, std::min<size_t>(static_cast<size_t>(length), sizeof buffer - 1));
}

// The figures of the item's mesh: its faces, triangles, points and largest
// distance from the faces' surfaces, or why there are none.
std::string MeshFigures(QmBrepModel& item) {
  std::string out;
  QmBrepData* body = item.GetBrepData();
  if (body == nullptr || body->CountFaces() == 0) return ", no faces";
  QmTessellationRequest request;
  QmCstPtr<Qm3DTessData> mesh(new Qm3DTessData());
  // A mesh that leaves faces out or misses the chord height is reported as
  // such, with what it meshed.
  const uint32_t status = item.TessellateBody(request, mesh.Get());
  if (status != 0 && status != kQmTessRequestUnmet) {
    Append(out, ", %u face(s), not meshed (status %u)", body->CountFaces(), status);
    return out;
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
  Append(out, ", %u face(s): %u triangles, %u points, largest distance %.3g (chord height %.3g)", body->CountFaces(),
         mesh->GetNumberOfTriangles(), mesh->GetNumberOfCoordinates() / 3, largest,
         request.m_oParameters.m_dChordHeight);
  if (missing != 0) Append(out, ", %u face(s) without mesh", missing);
  if (status == kQmTessRequestUnmet) Append(out, ", request not met (status %u)", status);
  return out;
}

// The figures of each item met so far: an item that several paths of the
// tree lead to (a shared sub-assembly or part) is meshed and measured once.
using ItemFigures = std::map<const QmBrepModel*, std::string>;

struct ReportWalk {
  ItemFigures figures;
  PathBudget budget;
};

void ReportItem(QmBrepModel& item, const std::string& path, ItemFigures& figures) {
  const std::string name = Narrow(item.GetName());
  auto known = figures.find(&item);
  if (known == figures.end()) known = figures.emplace(&item, MeshFigures(item)).first;
  std::printf("  %s: B-rep %s%s\n", path.c_str(), name.empty() ? "(no name)" : ("\"" + name + "\"").c_str(),
              known->second.c_str());
}

void ReportOccurrence(QmProductOccurrence& o, const std::string& path, int depth, ReportWalk& walk) {
  if (!walk.budget.Enter(depth)) return;
  const std::string here = path + "/" + Narrow(o.FindName());
  if (QmCstPtr<QmPartDefinition>* held = o.FindPartDefinition()) {
    if (QmPartDefinition* part = held->Get()) {
      for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i) {
        QmRepresentationItem* item = part->m_aRepresentationItems.GetAt(i);
        if (item != nullptr && item->IsKindOf(qm::ident::TypeOf<qm::ident::QmBrepModel>()))
          ReportItem(*static_cast<QmBrepModel*>(item), here, walk.figures);
      }
    }
  }
  QmCountedPtrArray<QmProductOccurrence> sons;
  o.CollectSons(sons);
  for (uint32_t i = 0; i < sons.GetCount(); ++i)
    if (QmProductOccurrence* son = sons.GetAt(i)) ReportOccurrence(*son, here, depth + 1, walk);
}

}  // namespace

void PrintMeshReport(QmModelFile& model) {
  std::printf("Default tessellation of the B-rep items\n");
  ReportWalk walk;
  for (uint32_t i = 0; i < model.GetRootOccurrences().GetCount(); ++i)
    if (QmProductOccurrence* root = model.GetRootOccurrences().GetAt(i)) ReportOccurrence(*root, "", 0, walk);
  if (walk.budget.cut)
    std::printf("  (the tree has more than %llu occurrences along its paths: the paths after those are left out)\n",
                static_cast<unsigned long long>(kMaxPathVisits));
}

}  // namespace qmdemo
