/*
 * Prepares a body for the compressed writer and tests whether older targets can take it. The
 * co-edge map and the set of snapped vertices are owned by the caller and filled here across
 * calls. The acceptance test only reads the body: it checks the context's behaviour bits first,
 * then each face.
 */
#include "serialization/compressedbrep/QmVJWriterHelpers.h"

#include "base/QmMapPtrToPtr.h"
#include "base/QmTArray.h"
#include "core/QmTarget.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "serialization/compressedbrep/QmVJCoderPrimitives.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"

void MapVJShellCoEdgesToFaces(QmShell& shell, QmMapPtrToPtr& map) {
  for (uint32_t i = 0; i < shell.GetNumberOfFaces(); ++i) {
    QmFace* face = shell.GetFace(i);
    if (face == nullptr) continue;
    for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
      QmLoop* loop = face->GetLoop(l);
      for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) map.SetAt(loop->GetCoEdge(k), face);
    }
  }
}

void SnapVJVertexPoint(QmVertex& vertex, const QmgVector3d& point, QmMapPtrToPtr& processed) {
  void* unused = nullptr;
  // The first call for a vertex decides its point; later calls with another point change nothing.
  if (processed.Lookup(&vertex, unused)) return;
  const QmgVector3d snapped = SnapVJVectorToGrid(point, GetVJSharedHundredthTolerance());
  if (auto* unique = dynamic_cast<QmUniqueVertex*>(&vertex); unique != nullptr) {
    unique->SetPoint(snapped);
  } else {
    QmVertexPointBlock& points = vertex.GetPoints();
    // Other vertex kinds may hold several points, so all are dropped before the snapped one is
    // added.
    points.RemoveAll();
    points.Append(snapped);
  }
  processed.SetAt(&vertex, &vertex);
}

QmTarget* CastVJObject(QmTarget* record, uint32_t typeId) {
  return record != nullptr && record->IsKindOf(typeId) ? record : nullptr;
}

bool CanCompressBodyForOldVersion(const QmBrepData& body) {
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  const QmTopoContext* context = body.GetTopoContext();
  // Without a context no behaviour bit is set, so only a single face without loops can get past
  // the next test.
  const uint8_t behaviour = context != nullptr ? context->GetBehaviour() : 0;
  // A body without faces is not single: it needs the outer-loop-first bit and then passes, as the
  // face loop has nothing to refuse.
  const bool single = faces.m_uiCount == 1 && faces[0]->GetNumberOfLoops() == 0;
  if (!single && (behaviour & kQmTopoContextOuterLoopFirst) == 0) return false;
  // With several faces, either of the first two bits set, or the third one missing, refuses the
  // body.
  if (faces.m_uiCount > 1 &&
      ((behaviour & kQmTopoContextNoClamp) != 0 || (behaviour & kQmTopoContextNoSplit) != 0 ||
       (behaviour & kQmTopoContextNonNurbs) == 0))
    return false;
  for (uint32_t i = 0; i < faces.m_uiCount; ++i) {
    const QmFace& face = *faces[i];
    const QmgSurface* surface = face.GetSurface();
    const uint32_t kind = surface != nullptr ? surface->GetType() : 0;
    if (kind != kQmgTypeBSplineSurface && kind != kQmgTypePlane) return false;
    // A face without loops has no co-edges to check.
    if (face.GetNumberOfLoops() > 0 && !face.HasAllUVCurves(false)) return false;
  }
  return true;
}
