/*
 * Takes the vertices off a body's edges and builds them anew without losing their attributes.
 * RecomputeVertices runs the steps in a fixed order: copy the attributes, remove the vertices, let
 * the body compute new ones, turn multiple vertices into unique ones if asked, and hand the copies
 * back. The edges are the fixed points of all this: they outlive the vertices, so the saved
 * attributes are found again by edge and end. Steps that change the links between edges and
 * vertices finish by clearing the body's map, which would otherwise describe the old ones.
 */
#include "topology/tools/QmVertexRebuild.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/tools/QmTopoChangeRecord.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/brepdatatools";
constexpr uint32_t kMultipleVertexType = 1000003;

// The attribute arrays of the old vertices, one copy per distinct vertex,
// and per edge end the index of the copy of the vertex found there.
struct SavedAttributes {
  std::vector<std::unique_ptr<QmgArrayOfAdditionalData>> arrays;
  std::unordered_map<const QmEdge*, uint32_t> atStart;
  std::unordered_map<const QmEdge*, uint32_t> atEnd;
};

void SaveAttributes(const QmCountedPtrArray<QmEdge>& edges, SavedAttributes& saved) {
  std::unordered_map<const QmVertex*, uint32_t> indexOfVertex;
  constexpr uint32_t kNone = 0xFFFFFFFFu;
  const auto save = [&](const QmVertex* vertex) -> uint32_t {
    if (vertex == nullptr) return kNone;
    if (const auto known = indexOfVertex.find(vertex); known != indexOfVertex.end()) return known->second;
    uint32_t index = kNone;
    // Cloned because the old vertex may be gone by the time the attributes are restored.
    if (const QmgArrayOfAdditionalData* data = vertex->GetAdditionalDataConst(); data != nullptr) {
      index = static_cast<uint32_t>(saved.arrays.size());
      saved.arrays.emplace_back(data->Clone());
    }
    // Vertices without attributes are entered too, with kNone, so that they are not examined again
    // at the next edge.
    indexOfVertex.emplace(vertex, index);
    return index;
  };
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    const QmEdge* edge = edges.GetAt(i);
    if (const uint32_t s = save(edge->GetStartVertex()); s != kNone) saved.atStart.emplace(edge, s);
    if (const uint32_t e = save(edge->GetEndVertex()); e != kNone) saved.atEnd.emplace(edge, e);
  }
}

void RestoreAttributes(const QmCountedPtrArray<QmEdge>& edges, SavedAttributes& saved) {
  const auto restore = [&](QmVertex* vertex, const std::unordered_map<const QmEdge*, uint32_t>& map,
                           const QmEdge* edge) {
    if (vertex == nullptr) return;
    const auto entry = map.find(edge);
    if (entry == map.end() || !saved.arrays[entry->second]) return;
    // Releasing the copy leaves a null in the array, so each copy is handed out once. If an old
    // vertex served the end of edge 0 and the start of edge 1, the vertex now at the end of edge 0
    // gets its attributes, and edge 1 finds the null and changes nothing.
    vertex->SetAdditionalData(saved.arrays[entry->second].release(), 0);
  };
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    QmEdge* edge = edges.GetAt(i);
    restore(edge->GetStartVertex(), saved.atStart, edge);
    restore(edge->GetEndVertex(), saved.atEnd, edge);
  }
}

}  // namespace

namespace QmBrepDataTools {

uint32_t RemoveVertices(QmBrepData* body) {
  if (body == nullptr) return QmToolTrace(kQmToolBadArgument, kUnit, __LINE__);
  QmCountedPtrArray<QmFace> faces;
  body->GetCountedFaces(faces, nullptr);
  for (uint32_t f = 0; f < faces.GetCount(); ++f) {
    const QmArrayBase<QmCstPtr<QmLoop>>& loops = faces.GetAt(f)->GetLoops();
    for (uint32_t l = 0; l < loops.m_uiCount; ++l) {
      const QmLoop* loop = loops.m_pData[l].Get();
      // The vertex of a point loop is left alone, as no chain of co-edges could give it back.
      if (loop == nullptr || loop->IsVertexLoop()) continue;
      for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) {
        QmCoEdge* coEdge = loop->GetCoEdge(c);
        if (coEdge == nullptr || coEdge->GetEdge() == nullptr) continue;
        // An edge used by several co-edges is cleared several times, which does no harm.
        coEdge->SetEdgeStartVertex(nullptr);
        coEdge->SetEdgeEndVertex(nullptr);
      }
    }
  }
  body->ClearEdgeCoEdgeMap();
  return 0;
}

uint32_t ReplaceMultipleVertices(QmBrepData* body, QmTopoChangeRecord* record) {
  if (body == nullptr) return QmToolTrace(kQmToolBadArgument, kUnit, __LINE__);
  if (record != nullptr) record->m_uiKind = kQmTopoChangeMultipleVerticesReplaced;
  QmCountedPtrArray<QmEdge> edges;
  body->GetEdges(edges, nullptr);
  std::unordered_map<const QmVertex*, QmCstPtr<QmVertex>> replacement;
  const auto replace = [&](QmEdge& edge, bool start) {
    QmCstPtr<QmVertex> old(start ? edge.GetStartVertex() : edge.GetEndVertex());
    if (!old || !old->IsKindOf(kMultipleVertexType)) return;
    const double edgeTolerance = edge.GetTolerance();
    // The lookup inserts an empty holder for a vertex met for the first time, so null here means
    // that no replacement exists yet.
    QmCstPtr<QmVertex>& created = replacement[old.Get()];
    if (created) {
      // The tolerance only grows as further edges are met. With a computed tolerance of 0.01 and
      // edges of 0.02, 0.005 and 0.03, the vertex starts at 0.02, stays there and ends at 0.03.
      if (edgeTolerance > created->GetTolerance())
        static_cast<QmUniqueVertex*>(created.Get())->SetTolerance(edgeTolerance);
    } else {
      const auto& multiple = static_cast<const QmMultipleVertex&>(*old);
      QmgVector3d point;
      multiple.GetPoint(point);
      const double computed = multiple.ComputeTolerance();
      auto* unique = new QmUniqueVertex(point, computed > edgeTolerance ? computed : edgeTolerance);
      created = unique;
      unique->CopyGraphicsAndAttributes(*old);
      if (record != nullptr) {
        record->m_aRemoved.emplace_back(old.Get());
        record->m_aCreated.emplace_back(unique);
      }
    }
    if (start)
      edge.SetStartVertex(created.Get());
    else
      edge.SetEndVertex(created.Get());
  };
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    replace(*edges.GetAt(i), true);
    // On an edge closed at one multiple vertex this second call finds the replacement made by the
    // first, so both ends share it again.
    replace(*edges.GetAt(i), false);
  }
  body->ClearEdgeCoEdgeMap();
  return 0;
}

uint32_t RecomputeVertices(QmBrepData* body, uint8_t makeUnique) {
  if (body == nullptr) return QmToolTrace(kQmToolBadArgument, kUnit, __LINE__);
  // The counted array keeps the edges alive through the rebuild, which the raw edge pointers used
  // as keys in the saved maps depend on.
  QmCountedPtrArray<QmEdge> edges;
  body->GetEdges(edges, nullptr);
  SavedAttributes saved;
  SaveAttributes(edges, saved);
  if (const uint32_t r = RemoveVertices(body); r != 0) return QmToolTrace(r, kUnit, __LINE__);
  // A failure from here on returns with the old vertices already taken off.
  if (const uint32_t r = body->ComputeVertices(); r != 0) return QmToolTrace(r, kUnit, __LINE__);
  if (makeUnique != 0)
    if (const uint32_t r = ReplaceMultipleVertices(body, nullptr); r != 0) return QmToolTrace(r, kUnit, __LINE__);
  // Restored last, so that the attributes land on the vertices the edges finally keep, multiple or
  // unique.
  RestoreAttributes(edges, saved);
  body->ClearEdgeCoEdgeMap();
  return 0;
}

}  // namespace QmBrepDataTools
