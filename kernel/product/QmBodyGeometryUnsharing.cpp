/*
 * Walks the representation items of a model down to their topology bodies and clones curves and
 * surfaces that another topology context has already claimed. ForEachItemBody finds the bodies,
 * UnshareGeometryOfBody treats one body, and RecordGeometryOwner decides each case from a map of
 * geometry address to owning context. The first context to present a piece of geometry keeps the
 * original, so the order of the walk decides who gets clones. The map must therefore live through
 * the whole walk of a model.
 */
#include "product/QmBodyGeometryUnsharing.h"

#include <set>

#include "base/QmMapPtrToPtr.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductDefinition.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmGeometricSet.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmSingleWireBody.h"
#include "topology/QmWireBody.h"
#include "topology/QmWireEdge.h"

namespace {

// These codes are compared for equality with GetType and select the static_casts below, so each
// must belong to exactly the class it is cast to.
constexpr uint32_t kGeometricSetType = 1000054;
constexpr uint32_t kCurveType = 1000052;
constexpr uint32_t kBrepModelType = 1000065;
constexpr uint32_t kOldSolidModelType = 1000025;
constexpr uint32_t kOldSurfaceModelType = 1000027;
constexpr uint32_t kOldPureBrepType = 1000031;
constexpr uint32_t kBrepDataType = 1000012;
constexpr uint32_t kSingleWireBodyType = 1000018;
constexpr uint32_t kWireBodyType = 1000019;

// Calls back into ForEachItemBody for each element, so a geometric set nested in another set is
// descended into as well.
void EachOf(const QmCountedPtrArray<QmRepresentationItem>& list, QmMapPtrToPtr& map,
            void (*callback)(QmMapPtrToPtr&, QmBody&)) {
  for (uint32_t i = 0; i < list.GetCount(); ++i) ForEachItemBody(list.GetAt(i), map, callback);
}

}  // namespace

bool RecordGeometryOwner(QmMapPtrToPtr& map, const void* geometry, const void* owner) {
  if (geometry == nullptr) return false;
  void* recorded = nullptr;
  // An existing record is never overwritten. If context A presents a curve first, A gets false
  // however often it asks, while B and then C both get true and each makes its own clone.
  if (map.Lookup(const_cast<void*>(geometry), recorded)) return recorded != owner;
  map.SetAt(const_cast<void*>(geometry), const_cast<void*>(owner));
  return false;
}

void ForEachItemBody(QmRepresentationItem* item, QmMapPtrToPtr& map, void (*callback)(QmMapPtrToPtr&, QmBody&)) {
  if (item == nullptr || callback == nullptr) return;
  switch (item->GetType()) {
    case kGeometricSetType: {
      auto* set = static_cast<QmGeometricSet*>(item);
      EachOf(set->m_aPoints, map, callback);
      EachOf(set->m_aCurves, map, callback);
      EachOf(set->m_aSurfaces, map, callback);
      EachOf(set->m_aOtherItems, map, callback);
      return;
    }
    case kCurveType:
      if (QmBody* body = static_cast<QmCurve*>(item)->GetBody()) callback(map, *body);
      return;
    case kBrepModelType:
      if (QmBody* body = static_cast<QmBrepModel*>(item)->GetBrepData()) callback(map, *body);
      return;
    case kOldSolidModelType:
    case kOldSurfaceModelType:
    case kOldPureBrepType: {
      QmTArray<QmBody*> bodies;
      // These models hand over a list of bodies instead of a single one, and null entries in it
      // are skipped.
      item->CollectGeometry(bodies);
      for (uint32_t i = 0; i < bodies.GetCount(); ++i)
        if (bodies[i] != nullptr) callback(map, *bodies[i]);
      return;
    }
    default:
      return;
  }
}

void UnshareGeometryOfBody(QmMapPtrToPtr& map, QmBody& body) {
  // Ownership goes by topology context, not by body: two bodies with the same context go on
  // sharing their geometry.
  const void* owner = body.GetTopoContext();
  switch (body.GetType()) {
    case kBrepDataType: {
      auto& brep = static_cast<QmBrepData&>(body);
      QmTArray<QmFace*> faces;
      brep.GetFaces(faces, nullptr);
      for (uint32_t f = 0; f < faces.GetCount(); ++f) {
        QmFace* face = faces[f];
        if (face == nullptr) continue;
        QmgSurface* surface = face->GetSurface();
        // Null geometry answers false, so a true answer also means that surface can be
        // dereferenced. The clone is not recorded here, so two faces of this body that share a
        // claimed surface receive separate clones.
        if (RecordGeometryOwner(map, surface, owner)) {
          QmgCountedPtr<QmgSurface> copy(surface->Clone());
          face->SetSurface(copy.Get());
        }
      }
      // An edge between two faces is reached through a co-edge of each. The set lets its curve be
      // handled on the first visit only, while the parameter-space curve belongs to the co-edge
      // and is checked on every one.
      std::set<QmEdge*> edges;
      for (uint32_t f = 0; f < faces.GetCount(); ++f) {
        QmFace* face = faces[f];
        if (face == nullptr) continue;
        for (uint32_t l = 0; l < face->GetLoops().m_uiCount; ++l) {
          QmLoop* loop = face->GetLoops().m_pData[l].Get();
          if (loop == nullptr) continue;
          for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) {
            QmCoEdge* coEdge = loop->GetCoEdge(c);
            if (coEdge == nullptr) continue;
            QmEdge* edge = coEdge->GetEdge();
            if (edge != nullptr && edges.insert(edge).second) {
              QmgCurve* curve = edge->GetCurve();
              if (RecordGeometryOwner(map, curve, owner)) {
                QmgCountedPtr<QmgCurve> copy(curve->Clone());
                edge->SetCurve(copy.Get());
              }
            }
            QmgCurve* uv = coEdge->GetUVCurve();
            if (RecordGeometryOwner(map, uv, owner)) {
              // The clone replaces the shared curve whatever its kind: a
              // co-edge keeps its parameter-space curve.
              QmgCountedPtr<QmgCurve> copy(uv->Clone());
              coEdge->SetUVCurve(copy.Get());
            }
          }
        }
      }
      return;
    }
    case kSingleWireBodyType: {
      auto& wire = static_cast<QmSingleWireBody&>(body);
      // The call is made for its side effect of recording the curve; the answer is not used, since
      // a wire gets no clone.
      if (QmWireEdge* edge = wire.GetWireEdge()) RecordGeometryOwner(map, edge->GetCurve(), owner);
      return;
    }
    case kWireBodyType: {
      auto& wire = static_cast<QmWireBody&>(body);
      QmArrayBase<QmCstPtr<QmWireEdge>>& edges = wire.GetWireEdges();
      for (uint32_t i = 0; i < edges.m_uiCount; ++i)
        if (QmWireEdge* edge = edges.m_pData[i].Get()) RecordGeometryOwner(map, edge->GetCurve(), owner);
      return;
    }
    default:
      return;
  }
}

void QmModelFile::UnshareBodyGeometry() {
  // One map serves both walks, so sharing between a product definition and a part definition is
  // found too. A body reached by both walks presents the same owner again and gets no further
  // clones.
  QmMapPtrToPtr map(10);
  for (uint32_t i = 0; i < m_aProductDefinitions.GetCount(); ++i) {
    QmProductDefinition* definition = m_aProductDefinitions.GetAt(i);
    if (definition == nullptr) continue;
    // An entry that is not a representation item casts to null, which ForEachItemBody ignores.
    for (uint32_t j = 0; j < definition->m_aRepresentationItems.GetCount(); ++j)
      ForEachItemBody(dynamic_cast<QmRepresentationItem*>(definition->m_aRepresentationItems.GetAt(j)), map,
                      &UnshareGeometryOfBody);
  }
  // The occurrence tree's part definitions hold the items of current
  // models.
  QmCountedPtrArray<QmPartDefinition> parts;
  GetPartDefinitions(parts);
  for (uint32_t p = 0; p < parts.GetCount(); ++p) {
    QmPartDefinition* part = parts.GetAt(p);
    for (uint32_t j = 0; j < part->m_aRepresentationItems.GetCount(); ++j)
      ForEachItemBody(part->m_aRepresentationItems.GetAt(j), map, &UnshareGeometryOfBody);
  }
}
