/*
 * Meshes each B-rep item with a default request and words the outcome as the figures that
 * PrintBrepItemReport prints after the item's name. MeshFigures builds the mesh in a local object,
 * then measures each face's record, taken from the request's parameters, against the face's
 * surface. PrintBrepItemReport keeps the returned text, so the costly work is done once per item
 * in a report.
 */
#include "MeshReport.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "BrepItemReport.h"
#include "core/QmCstPtr.h"
#include "representation/QmBrepModel.h"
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
  // Stays 0 when no face could be measured; the count of faces without mesh, printed further on,
  // tells that case from an exact mesh.
  double largest = 0.0;
  uint32_t missing = 0;
  for (uint32_t i = 0; i < body->CountFaces(); ++i) {
    const QmFace* face = body->GetFace(i, nullptr, nullptr);
    // Records are matched to faces by index. With no array, or one shorter than the body's face
    // count, the remaining faces have a null record.
    const QmTessData* record = faces != nullptr && i < faces->GetCount() ? faces->GetAt(i) : nullptr;
    QmTessDeviation deviation;
    // The order matters: pointers are tested before they are used, and the record's kind before
    // the cast. A face that fails a test or cannot be measured counts as missing and leaves the
    // largest distance as it was.
    if (face == nullptr || face->GetSurface() == nullptr || record == nullptr ||
        !record->IsKindOf(qm::ident::QmSolidFaceTessData::id) ||
        QmMeasureTessDeviation(*static_cast<const QmSolidFaceTessData*>(record), *face->GetSurface(),
                               item.GetScale(), deviation) != 0) {
      ++missing;
      continue;
    }
    largest = std::fmax(largest, deviation.m_dLargest);
  }
  // Coordinates are counted as single values, three to a point: 24 coordinates are printed as 8
  // points.
  Append(out, ", %u face(s): %u triangles, %u points, largest distance %.3g (chord height %.3g)", body->CountFaces(),
         mesh->GetNumberOfTriangles(), mesh->GetNumberOfCoordinates() / 3, largest,
         request.m_oParameters.m_dChordHeight);
  if (missing != 0) Append(out, ", %u face(s) without mesh", missing);
  if (status == kQmTessRequestUnmet) Append(out, ", request not met (status %u)", status);
  return out;
}

}  // namespace

void PrintMeshReport(QmModelFile& model) {
  PrintBrepItemReport(model, "Default tessellation of the B-rep items", &MeshFigures);
}

}  // namespace qmdemo
