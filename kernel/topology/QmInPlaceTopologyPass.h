#pragma once
// The walks that the in-place operations on topology (scaling and
// transforming) share: every edge of a face once, the faces of a context
// with one pass over their distinct surfaces, and the processing of a body
// that shares its context on a copy of its own. The steps are the
// operation's; each walk stops at the first step that fails and returns
// its status, which the operation traces.
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmCopyTopology.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmGeometryCopyMap.h"
#include "topology/QmLoop.h"
#include "topology/QmSingleWireBody.h"
#include "topology/QmTopoContext.h"
#include "topology/QmWritableGeometry.h"

// A factor that would collapse or corrupt the geometry is refused before
// anything changes.
inline bool QmIsUsableFactor(double factor) { return std::isfinite(factor) && factor != 0.0; }

// step(edge) for the edge of every co-edge of the face's loops that was not
// processed yet (it is recorded as processed).
template <class EdgeStep>
uint32_t QmForEachUnprocessedEdge(QmFace& face, QmGeometryCopyMap& processed, EdgeStep step) {
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
    QmLoop* loop = face.GetLoop(l);
    if (loop == nullptr) ThrowStrongAssertFailed();
    for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) {
      QmCoEdge* coEdge = loop->GetCoEdge(k);
      if (coEdge == nullptr) ThrowStrongAssertFailed();
      QmEdge* edge = coEdge->GetEdge();
      if (edge == nullptr || !QmMarkProcessed(processed, edge)) continue;
      if (const uint32_t status = step(*edge); status != 0) return status;
    }
  }
  return 0;
}

// The faces of the context: faceStep(face, processed, surface slots) for
// each, which gathers the face's surface slot, then surfaceStep(surface)
// for each distinct surface of the slots made writable, then the loops of
// every face attached again.
template <class FaceStep, class SurfaceStep>
uint32_t QmProcessContextFaces(QmTopoContext& context, FaceStep faceStep, SurfaceStep surfaceStep) {
  QmCountedPtrArray<QmFace> faces;
  context.CollectFaces(faces, nullptr, true);
  QmGeometryCopyMap processed;
  QmTArray<QmCstPtr<QmgSurface>*> slots;
  for (uint32_t i = 0; i < faces.GetCount(); ++i)
    if (const uint32_t status = faceStep(*faces.GetAt(i), processed, &slots); status != 0) return status;
  std::vector<QmgSurface*> surfaces;
  if (const uint32_t status = QmCollectWritableSurfaces(slots, surfaces); status != 0) return status;
  for (QmgSurface* surface : surfaces)
    if (const uint32_t status = surfaceStep(*surface); status != 0) return status;
  for (uint32_t i = 0; i < faces.GetCount(); ++i) faces.GetAt(i)->AttachLoops();
  return 0;
}

// A copy of the body with a context of its own.
inline uint32_t QmCopyWithOwnContext(const QmBrepData& body, QmCstPtr<QmBrepData>& copy) {
  return CopyBrepData(body, copy);
}
inline uint32_t QmCopyWithOwnContext(const QmSingleWireBody& body, QmCstPtr<QmSingleWireBody>& copy) {
  QmSingleWireBody* raw = nullptr;
  const uint32_t status = CopySingleWireBody(body, raw);
  if (status == 0) copy = raw;
  return status;
}

// The operation on a body whose context holds other bodies: step(copy) on a
// copy with a context of its own, whose content then replaces the body's,
// so that the other bodies stay as they are.
template <class Body, class Step>
uint32_t QmProcessOnOwnCopy(Body& body, Step step) {
  QmCstPtr<Body> copy;
  if (const uint32_t status = QmCopyWithOwnContext(body, copy); status != 0) return status;
  if (const uint32_t status = step(*copy); status != 0) return status;
  return body.SwapContent(*copy);
}
