// compare_models: which faces of two versions of a model are unchanged
// (a unit cube against the same cube with its top face raised), and
// whether two triangle meshes lie within a tolerance of each other (a
// cube's mesh against copies moved a little and much); prints the face
// flags and the meshes' largest distance and checks both.
//
//   compare_models
//
// Exit codes: 0 done, 3 a call failed or a comparison gave the wrong answer.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "ToolSupport.h"
#include "base/QmStatusText.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "extract/QmBrepExtraction.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmgVector3d.h"
#include "representation/QmBrepModel.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmTessMeshDescription.h"
#include "tools/compare/CompareBrepFaces.h"
#include "tools/compare/CompareTriangleMeshes.h"
#include "topology/QmMakeTransform.h"

namespace {

// The faces of a model, one single-face model each (held by faces).
bool FacesOf(const QmBrepModel& model, std::vector<QmCstPtr<QmBrepModel>>& faces) {
  for (uint32_t i = 0; i < model.GetBrepData()->CountFaces(); ++i) {
    QmCstPtr<QmRepresentationItem> face;
    if (ExtractFace(&model, i, face) != 0 || !face->IsKindOf(qm::ident::TypeOf<qm::ident::QmBrepModel>()))
      return false;
    faces.emplace_back(static_cast<QmBrepModel*>(face.Get()));
  }
  return true;
}

// [compare-faces]
// Old and new versions, each a list of single-face models; the flags come
// back sized to the lists, 1 for an unchanged face. The tolerance is a
// distance in model units.
bool CompareVersions(const std::vector<QmCstPtr<QmBrepModel>>& oldFaces,
                     const std::vector<QmCstPtr<QmBrepModel>>& newFaces, uint32_t& unchanged) {
  QmTArray<QmBrepModel*> oldItems, newItems;
  for (const auto& f : oldFaces) oldItems.Append(f.Get());
  for (const auto& f : newFaces) newItems.Append(f.Get());
  QmTArray<uint8_t> oldFlags, newFlags;
  const int32_t status = QmKernelTools::Compare::CompareBrepFaces(oldItems, newItems, 1e-6, oldFlags, newFlags,
                                                                  nullptr, nullptr, nullptr, nullptr);
  if (status != 0) {
    std::printf("face comparison: status %d (%s)\n", status, QmStatusText(status));
    return false;
  }
  unchanged = 0;
  std::printf("old faces:");
  for (uint32_t i = 0; i < oldFlags.GetCount(); ++i) {
    std::printf(" %s", oldFlags[i] != 0 ? "same" : "changed");
    unchanged += oldFlags[i] != 0;
  }
  std::printf("\n");
  return true;
}
// [compare-faces]

// The mesh's points, moved by the offset, and its triangles.
bool PointsAndTriangles(Qm3DTessData& mesh, double offset, QmTArray<QmgVector3d>& points,
                        QmTArray<uint32_t>& triangles) {
  QmTessMeshDescription flat;
  if (mesh.ExportMesh(flat, nullptr) != 0) return false;
  for (std::size_t k = 0; k + 2 < flat.m_aCoordinates.size(); k += 3)
    points.Append(QmgVector3d(flat.m_aCoordinates[k] + offset, flat.m_aCoordinates[k + 1], flat.m_aCoordinates[k + 2]));
  for (uint32_t index : flat.m_aPointIndexes) triangles.Append(index / 3);  // point numbers
  return true;
}

// [compare-meshes]
bool SameMesh(Qm3DTessData& mesh, double offset, double tolerance, bool& equal) {
  QmTArray<QmgVector3d> points1, points2;
  QmTArray<uint32_t> triangles1, triangles2;
  if (!PointsAndTriangles(mesh, 0.0, points1, triangles1) || !PointsAndTriangles(mesh, offset, points2, triangles2))
    return false;
  double largest = 0.0;  // raised to the largest centroid distance seen
  const int32_t status = QmKernelTools::Compare::CompareTriangleMeshes(
      points1, points2, triangles1, triangles2, tolerance, equal, nullptr, nullptr, &largest, nullptr, nullptr,
      nullptr, nullptr, nullptr);
  std::printf("mesh moved by %g: %s within %g (largest distance %.3g)\n", offset, equal ? "equal" : "not equal",
              tolerance, largest);
  return status == 0;
}
// [compare-meshes]

}  // namespace

int main() {
  QmKernelStarter kernel;
  QmCstPtr<QmBrepModel> cube = example::MeshedModelOf(CreateSampleUnitCube());
  QmCstPtr<QmBrepModel> raised = example::ModelOf(CreateSampleUnitCube());
  if (cube.Get() == nullptr || raised.Get() == nullptr) return 3;
  std::vector<QmCstPtr<QmBrepModel>> oldFaces, newFaces, raisedFaces;
  if (!FacesOf(*cube, oldFaces) || !FacesOf(*raised, raisedFaces)) return 3;
  // The new version: the old faces, but the top face (z = 1) raised by 0.1.
  for (uint32_t i = 0; i < raisedFaces.size(); ++i) {
    QmBrepData& body = *raisedFaces[i]->GetBrepData();
    double box[6];  // minimum corner, then maximum corner
    const bool top = body.ComputeBoundingBox(box, false, nullptr) == 0 && box[2] > 0.5;
    if (top) TransformBrepData(body, SampleFrame(QmgVector3d(0, 0, 0.1), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), 1.0, false);
    newFaces.push_back(top ? raisedFaces[i] : oldFaces[i]);
  }
  uint32_t unchanged = 0;
  bool right = CompareVersions(oldFaces, newFaces, unchanged) && unchanged == 5;
  auto* mesh = dynamic_cast<Qm3DTessData*>(cube->GetTessellation());
  bool near = false, far = true;
  right &= mesh != nullptr && SameMesh(*mesh, 1e-4, 1e-3, near) && SameMesh(*mesh, 1e-2, 1e-3, far) && near && !far;
  return right ? 0 : 3;
}
