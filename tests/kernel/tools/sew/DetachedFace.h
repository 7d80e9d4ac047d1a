#pragma once
// The input the sewing tests and the sewing benchmark make: one face of a
// body detached into a model of its own and moved by a small gap. Shared by
// both so that they sew the same kind of input.
#include <cstdint>
#include <vector>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "representation/QmBrepModel.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmCopyTopology.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmMakeTransform.h"

namespace sewtest {

// Whether the co-edge has a neighbour other than itself.
inline bool Paired(const QmCoEdge& c) { return c.GetNextNeighbour() != nullptr && c.GetNextNeighbour() != &c; }

// The co-edges of the model without a partner, those on degenerate edges
// (no 3D curve: a sphere's poles) aside: the free edges a sewing left.
inline long FreeCoEdges(const QmBrepModel& model) {
  QmCountedPtrArray<QmCoEdge> coEdges;
  model.GetBrepData()->GetCoEdges(coEdges, nullptr);
  long free = 0;
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmCoEdge* c = coEdges.GetAt(i);
    if (!Paired(*c) && c->GetEdge() != nullptr && c->GetEdge()->GetCurve() != nullptr) ++free;
  }
  return free;
}

// Takes the co-edge out of its ring onto an edge of its own (same vertices,
// curve, interval and tolerance). 0 or the status of the ring's removal.
inline uint32_t GiveOwnEdge(QmCoEdge& c) {
  const QmEdge* edge = c.GetEdge();
  QmCstPtr<QmEdge> own(new QmEdge(edge->GetStartVertex(), edge->GetEndVertex(), edge->GetCurve(), edge->GetInterval(),
                                  edge->GetTolerance()));
  if (const uint32_t status = c.RemoveFromRing(); status != 0) return status;
  c.SetEdge(nullptr);
  c.SetEdge(own.Get());
  return 0;
}

// A copy of the body holding only its face i, moved by the gap (not moved
// when it is zero), in out; co-edges that were paired with other faces get
// edges of their own. 0, or the status of the first step that failed (out
// then null).
inline uint32_t DetachFace(const QmBrepData& source, uint32_t keep, const QmgVector3d& gap,
                           QmCstPtr<QmBrepModel>& out) {
  out = QmCstPtr<QmBrepModel>();
  QmCstPtr<QmBrepData> copy;
  if (const uint32_t status = CopyBrepData(source, copy); status != 0) return status;
  QmCstPtr<QmFace> kept(copy->GetFacePointer(keep, nullptr, nullptr));
  std::vector<QmCstPtr<QmFace>> others;
  for (uint32_t i = 0; i < copy->CountFaces(); ++i)
    if (i != keep) others.emplace_back(copy->GetFacePointer(i, nullptr, nullptr));
  for (uint32_t l = 0; l < kept->GetNumberOfLoops(); ++l) {
    QmLoop* loop = kept->GetLoop(l);
    for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) {
      QmCoEdge* c = loop->GetCoEdge(k);
      if (!Paired(*c)) continue;
      QmCountedPtrArray<QmCoEdge> ring;
      c->GetNeighbours(ring);
      bool allInFace = true;
      for (uint32_t r = 0; r < ring.GetCount(); ++r) {
        QmLoop* other = ring.GetAt(r)->GetLoop();
        bool inFace = false;
        for (uint32_t j = 0; j < kept->GetNumberOfLoops(); ++j) inFace = inFace || kept->GetLoop(j) == other;
        allInFace = allInFace && inFace;
      }
      if (allInFace) continue;
      if (const uint32_t status = GiveOwnEdge(*c); status != 0) return status;
    }
  }
  for (const QmCstPtr<QmFace>& face : others) copy->RemoveTopoItem(face.Get(), true);
  copy->ClearEdgeCoEdgeMap();
  if (gap.SquaredLength() != 0.0) {
    QmgAxis2Placement move;
    move.m_origin = gap;
    if (const uint32_t status = TransformBrepData(*copy, move, 1.0, true); status != 0) return status;
  }
  QmBrepModel* model = nullptr;
  if (const uint32_t status = QmBrepModel::Create(copy.Get(), 1000028, model); status != 0) return status;
  out = QmCstPtr<QmBrepModel>(model);
  return 0;
}

}  // namespace sewtest
