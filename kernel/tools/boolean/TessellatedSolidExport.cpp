// The faces a boolean cut created, as a B-rep model.
#include "representation/QmBrepModel.h"
#include "tools/boolean/BooleanTrace.h"
#include "tools/boolean/FaceTriangle.h"
#include "tools/boolean/TessellatedSolid.h"
#include "tools/map/FaceEdgeIndex.h"
#include "topology/QmBrepData.h"
#include "topology/QmConnex.h"
#include "topology/QmFace.h"
#include "topology/QmShell.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {
// Turns each triangle face marked as created into a planar face in a shell of its own, gathers the
// shells in one connex, and builds a body and then a surface model on it. The caller's index, when
// given, is filled along the way.
constexpr const char16_t* kUnit = u"tools/boolean/boolean_tess_solid";
}  // namespace

// Status 0 does not promise a model: out is also null when no face qualified, so callers test
// both.
int32_t Solid::ExportCreatedFaces(QmCstPtr<QmBrepModel>& out, Map::FaceEdgeIndex* index) {
  out = nullptr;
  QmCstPtr<QmConnex> connex(new QmConnex);
  uint32_t shells = 0;
  for (size_t i = 0; i < m_aFaces.size(); ++i) {
    auto* triangles = dynamic_cast<FaceTriangle*>(m_aFaces[i]);
    if (triangles == nullptr || triangles->m_bCreated != 1) continue;
    QmCstPtr<QmFace> face;
    // A face that cannot be made planar is skipped without an error, so the model may hold fewer
    // faces than were created.
    if (triangles->CreatePlanarFace(face) != 0 || face.Get() == nullptr) continue;
    QmCstPtr<QmShell> shell(new QmShell);
    shell->AddFace(face, 2);
    connex->AddShell(shell);
    ++shells;
    // Slots go by position in m_aFaces, not by shell count: with faces 0 and 2 created, slot 1
    // stays untouched. A face past either array still enters the model. Entries remain set if a
    // later step fails.
    if (index != nullptr && i < index->m_oFaces.GetCount() && i < index->m_oFaces.m_aObjects.size() &&
        i < index->m_oFaces.m_aFlags.GetCount()) {
      index->m_oFaces.m_aObjects[i] = face;
      index->m_oFaces.m_aFlags[static_cast<uint32_t>(i)] = 1;
    }
  }
  if (shells == 0) return 0;
  QmBrepData* created = nullptr;
  if (const uint32_t status = QmBrepData::Create(nullptr, 0, created); status != 0)
    return TraceBoolean(static_cast<int32_t>(status), kUnit, __LINE__);
  QmCstPtr<QmBrepData> body(created);
  if (const uint32_t status = body->AddConnex(connex); status != 0)
    return TraceBoolean(static_cast<int32_t>(status), kUnit, __LINE__);
  QmBrepModel* model = nullptr;
  if (const uint32_t status = QmBrepModel::Create(body.Get(), kQmLegacyShellBasedSurfaceModel, model); status != 0)
    return TraceBoolean(static_cast<int32_t>(status), kUnit, __LINE__);
  out = QmCstPtr<QmBrepModel>(model);
  return 0;
}

}  // namespace QmKernelTools::Boolean::Tessellated
