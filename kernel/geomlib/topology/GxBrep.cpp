/*
 * Sets up, copies, queries and tears down a B-rep whose entities hang on five list heads and whose
 * regions are its own children. Construction goes through MakeEmpty, which records a failed
 * allocation in the copy status, so that status has to be read after constructing. Much of the
 * rest turns on which entity owns a curve or surface: a split hands shared geometry to a compound,
 * and the curve, surface and cache code then looks at the owner so that shared geometry counts
 * once. The destructor and RemoveCEdge send their event through Notify first, so the cache entry
 * is dropped before entities go.
 */
#include "geomlib/topology/GxBrep.h"

#include "geomlib/cache/GxGlobalCache.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxCEdge.h"
#include "geomlib/topology/GxCFace.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxLoop.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxRegion.h"
#include "geomlib/topology/GxShell.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

GxBrep::GxBrep() { MakeEmpty(); }

GxBrep::GxBrep(const GxBrep& source)
    : m_uiDropSingleCEntity(source.m_uiDropSingleCEntity),
      m_uiKeepCEntities(source.m_uiKeepCEntities),
      m_dTolerance(source.m_dTolerance) {
  // The list heads and the infinite region have to exist before the topology is copied into them.
  // After a failed allocation the copy stops here, with the compressed and cap flags still 0.
  MakeEmpty();
  if (m_uiCopyStatus != kGxSuccess) return;
  SetTolerance(source.m_dTolerance);
  m_uiCopyStatus = CopyTopology(source, 0);
  // The source is told even when CopyTopology failed, so a receiver must not take the new B-rep
  // for a complete copy. The cast is needed because Notify is not const.
  const_cast<GxBrep&>(source).Notify(kGxEventCopied, this, nullptr);
  m_ucCompressed = source.m_ucCompressed;
  m_ucCapTolerance = source.m_ucCapTolerance;
}

void GxBrep::MakeEmpty() {
  GxContext* context = GetContext();
  m_pInfiniteRegion = new (context) GxRegion();
  if (m_pInfiniteRegion != nullptr) {
    m_pInfiniteRegion->SetVoid(1);
    // As a child of the B-rep, the infinite region is found and deleted with the other regions in
    // the destructor; the member pointer is only a shortcut to it.
    AddChild(m_pInfiniteRegion);
  }
  GxOwningTopology** heads[5] = {&m_pFaces, &m_pEdges, &m_pCFaces, &m_pCEdges, &m_pVertices};
  for (GxOwningTopology** head : heads) *head = new (context) GxOwningTopology();
  // A head that could not be made stays null and the others are kept. The object remains usable
  // for walks, since ListChildren yields an empty array for a null head.
  for (GxOwningTopology** head : heads)
    if (*head == nullptr) m_uiCopyStatus = kGxOutOfMemory;
  if (m_pInfiniteRegion == nullptr) m_uiCopyStatus = kGxOutOfMemory;
}

namespace {

// Deletes every child of the list; the children are gathered first, since
// each deletion unlinks its entity.
template <typename T>
void stDeleteChildren(const GxOwningTopology* list) {
  if (list == nullptr) return;
  GxTA<T*> children;
  list->GetChildrenAs(children);
  for (uint32_t i = 0; i < children.GetCount(); ++i) delete children[i];
}

}  // namespace

GxBrep::~GxBrep() {
  // Sent while the whole structure still stands. Inside a destructor the call resolves to this
  // class's Notify, not to an override in a derived class.
  Notify(kGxEventDestroyed, this, nullptr);
  // Compounds emptied by the deletion of their members go at once.
  m_uiDropSingleCEntity = 1;
  if (m_pFaces != nullptr) {
    GxTA<GxFace*> faces;
    ListChildren(m_pFaces, faces);
    GxTA<GxLoop*> loops;
    for (uint32_t i = 0; i < faces.GetCount(); ++i) {
      GxFace* face = faces[i];
      GxFaceuse* use = face->GetFaceuse();
      // The mate is reachable only through its use, so it is fetched before either is deleted; the
      // loop-uses below follow the same order. Either pointer may be null, which delete accepts.
      GxFaceuse* mate = use != nullptr ? use->GetMate() : nullptr;
      face->GetLoops(loops);
      for (uint32_t k = 0; k < loops.GetCount(); ++k) {
        GxLoop* loop = loops[k];
        GxLoopuse* loopuse = loop->GetLoopuse();
        GxLoopuse* loopmate = loopuse != nullptr ? loopuse->GetMate() : nullptr;
        delete loopuse;
        delete loopmate;
        delete loop;
      }
      delete use;
      delete mate;
      delete face;
    }
  }
  // Only compounds that outlived the deletion of their faces are still listed here. The compound
  // edges are handled the same way once the edges are gone.
  stDeleteChildren<GxCFace>(m_pCFaces);
  if (m_pEdges != nullptr) {
    GxTA<GxEdge*> edges;
    ListChildren(m_pEdges, edges);
    GxTA<GxEdgeuse*> uses;
    for (uint32_t i = 0; i < edges.GetCount(); ++i) {
      edges[i]->GetChildrenAs(uses);
      for (uint32_t k = 0; k < uses.GetCount(); ++k) {
        // A construction that stopped before its loop was ended leaves
        // start vertex-uses without a vertex; they go with their edge-use.
        GxVertexuse* start = uses[k]->GetStart();
        // A start vertex-use that has an owner is left alone here, because it is deleted with the
        // children of its vertex further down; deleting it in both places would free it twice.
        if (start != nullptr && start->GetOwner() == nullptr) delete start;
        delete uses[k];
      }
      delete edges[i];
    }
  }
  stDeleteChildren<GxCEdge>(m_pCEdges);
  if (m_pVertices != nullptr) {
    GxTA<GxVertex*> vertices;
    ListChildren(m_pVertices, vertices);
    for (uint32_t i = 0; i < vertices.GetCount(); ++i) {
      stDeleteChildren<GxVertexuse>(vertices[i]);
      delete vertices[i];
    }
  }
  GxTA<GxRegion*> regions;
  GetChildrenAs(regions);
  for (uint32_t i = 0; i < regions.GetCount(); ++i) {
    stDeleteChildren<GxShell>(regions[i]);
    delete regions[i];
  }
  // The region was already deleted as one of the B-rep's children, so the pointer is just cleared.
  m_pInfiniteRegion = nullptr;
  // The heads go last among the topology, since the walks above read their entities from them.
  GxOwningTopology** heads[5] = {&m_pFaces, &m_pEdges, &m_pCFaces, &m_pCEdges, &m_pVertices};
  for (GxOwningTopology** head : heads) {
    delete *head;
    *head = nullptr;
  }
  if (m_pOwnedSurfaces != nullptr) {
    for (uint32_t i = 0; i < m_pOwnedSurfaces->GetCount(); ++i) delete (*m_pOwnedSurfaces)[i];
    delete m_pOwnedSurfaces;
    m_pOwnedSurfaces = nullptr;
  }
}

void GxBrep::Notify(uint32_t event, void* argument1, void* argument2) {
  switch (event) {
    // The first argument is the entity that was split and the second the new piece. This event
    // ends here and is not passed on to the base class.
    case kGxEventSplit: {
      if (m_uiKeepCEntities == 0 || argument1 == nullptr || argument2 == nullptr) return;
      auto* object = static_cast<GxObject*>(argument1);
      auto* piece = static_cast<GxObject*>(argument2);
      // Pieces lie on the geometry of what was split; a piece on geometry of
      // its own joins no compound, which would take the geometry from it.
      if (object->IsKindOf(kGxClassFace) && piece->IsKindOf(kGxClassFace) &&
          static_cast<GxFace*>(piece)->GetSurface() == static_cast<GxFace*>(object)->GetSurface()) {
        auto* face = static_cast<GxFace*>(object);
        GxObject* owner = GxGetGeometryOwner(face->GetSurface());
        // The first split finds the face owning its own surface and makes a compound of the two.
        // Later splits find that compound as owner and add to it: splitting A gives a compound of
        // A and B, and splitting A again adds C to the same one. Any other owner leaves the piece
        // ungrouped.
        if (owner == nullptr || owner == face) {
          if (m_pCFaces == nullptr) return;
          GxCFace* cface = new (GetContext()) GxCFace(face, static_cast<GxFace*>(piece));
          if (cface != nullptr) m_pCFaces->AddChild(cface);
        } else if (owner->IsKindOf(kGxClassCFace)) {
          static_cast<GxCFace*>(owner)->AddFace(static_cast<GxFace*>(piece));
        }
      }
      if (object->IsKindOf(kGxClassEdge) && piece->IsKindOf(kGxClassEdge) &&
          static_cast<GxEdge*>(piece)->GetCurve() == static_cast<GxEdge*>(object)->GetCurve()) {
        auto* edge = static_cast<GxEdge*>(object);
        GxObject* owner = GxGetGeometryOwner(edge->GetCurve());
        // An owner that is neither this edge nor a compound edge, such as another plain edge,
        // leaves the piece ungrouped.
        if (owner != nullptr && owner != edge) {
          if (owner->IsKindOf(kGxClassCEdge)) static_cast<GxCEdge*>(owner)->AddEdge(static_cast<GxEdge*>(piece));
          return;
        }
        if (m_pCEdges == nullptr) return;
        GxCEdge* cedge = new (GetContext()) GxCEdge(edge, static_cast<GxEdge*>(piece));
        if (cedge != nullptr) m_pCEdges->AddChild(cedge);
      }
      return;
    }
    case kGxEventAboutToChange:
    case kGxEventDestroyed:
      GxGlobalCache::Invalidate(kGxCacheKindBrep, this);
      break;
    // Without an existing entry nothing can be stale, so no entry is built just because a member
    // changed. This event is not passed on to the base class either.
    case kGxEventMemberChanged: {
      // The box trees hold no single-item update: the entry of a B-rep one
      // of whose indexed members changed is made again from the B-rep.
      if (argument1 == nullptr || GxGlobalCache::Find(kGxCacheKindBrep, this) == nullptr) return;
      auto* member = static_cast<GxObject*>(argument1);
      bool indexed = false;
      switch (member->GetTypeId()) {
        case kGxClassFace:
        case kGxClassCFace: {
          auto* face = static_cast<GxFace*>(member);
          // A face that shares its surface through a compound is not the owner and counts as not
          // indexed; a change to the compound itself is what triggers the rebuild. Edges follow
          // the same rule with their curve.
          indexed = GxGetGeometryOwner(face->GetSurface()) == face;
          break;
        }
        case kGxClassEdge:
        case kGxClassCEdge: {
          auto* edge = static_cast<GxEdge*>(member);
          indexed = GxGetGeometryOwner(edge->GetCurve()) == edge;
          break;
        }
        case kGxClassVertex:
          indexed = true;
          break;
        default:
          break;
      }
      if (!indexed) return;
      // The old entry has to go first, so that GetOrCreate builds a new one rather than finding
      // the outdated one.
      GxGlobalCache::Invalidate(kGxCacheKindBrep, this);
      GxGlobalCache::GetOrCreate(kGxCacheKindBrep, this);
      return;
    }
    default:
      break;
  }
  GxSAGObject::Notify(event, argument1, argument2);
}

void GxBrep::GetEdgesOfCurve(const GxCurve* curve, GxTA<GxEdge*>& edges) {
  edges.SetSize(0);
  GxObject* owner = GxGetGeometryOwner(curve);
  if (owner == nullptr) return;
  // Compound edges are also handled as GxEdge in this code, so the compound is tested first; in
  // the other order the compound itself could be returned in place of its members. The surface
  // lookup below keeps the same order.
  if (owner->IsKindOf(kGxClassCEdge)) {
    static_cast<GxCEdge*>(owner)->GetEdges(edges);
  } else if (owner->IsKindOf(kGxClassEdge)) {
    edges.Add(static_cast<GxEdge*>(owner));
  }
}

void GxBrep::GetFacesOfSurface(const GxSurface* surface, GxTA<GxFace*>& faces) {
  faces.SetSize(0);
  GxObject* owner = GxGetGeometryOwner(surface);
  if (owner == nullptr) return;
  if (owner->IsKindOf(kGxClassCFace)) {
    static_cast<GxCFace*>(owner)->GetFaces(faces);
  } else if (owner->IsKindOf(kGxClassFace)) {
    faces.Add(static_cast<GxFace*>(owner));
  }
}

void GxBrep::GetCurves(GxTA<GxCurve*>& curves) const {
  curves.SetSize(0);
  GxTA<GxEdge*> edges;
  ListChildren(m_pEdges, edges);
  // Edges that share a curve through a compound fail the owner test, and the curve is taken once
  // from the compound list instead. With three edges, two of them in one compound, the result is
  // two curves: the lone edge's first, then the compound's.
  for (uint32_t i = 0; i < edges.GetCount(); ++i)
    if (edges[i]->GetCurve() != nullptr && GxGetGeometryOwner(edges[i]->GetCurve()) == edges[i])
      curves.Add(edges[i]->GetCurve());
  ListChildren(m_pCEdges, edges);
  for (uint32_t i = 0; i < edges.GetCount(); ++i)
    if (edges[i]->GetCurve() != nullptr) curves.Add(edges[i]->GetCurve());
}

void GxBrep::GetSurfaces(GxTA<GxSurface*>& surfaces) const {
  surfaces.SetSize(0);
  GxTA<GxFace*> faces;
  ListChildren(m_pFaces, faces);
  for (uint32_t i = 0; i < faces.GetCount(); ++i)
    if (faces[i]->GetSurface() != nullptr && GxGetGeometryOwner(faces[i]->GetSurface()) == faces[i])
      surfaces.Add(faces[i]->GetSurface());
  ListChildren(m_pCFaces, faces);
  for (uint32_t i = 0; i < faces.GetCount(); ++i)
    if (faces[i]->GetSurface() != nullptr) surfaces.Add(faces[i]->GetSurface());
}

// The destructor deletes each stored entry, and duplicates are not filtered out, so a surface may
// be added only once and must have no other owner.
GxStatus GxBrep::AddOwnedSurface(GxSurface* surface) {
  if (surface == nullptr) return kGxBadArgument;
  if (m_pOwnedSurfaces == nullptr) m_pOwnedSurfaces = new (GetContext()) GxTA<GxSurface*>();
  if (m_pOwnedSurfaces == nullptr) return kGxOutOfMemory;
  const uint32_t count = m_pOwnedSurfaces->GetCount();
  m_pOwnedSurfaces->Add(surface);
  // The growth of the count shows whether the array took the surface. When it did not, the surface
  // is not stored and stays with the caller.
  return m_pOwnedSurfaces->GetCount() == count + 1 ? kGxSuccess : kGxOutOfMemory;
}

GxStatus GxBrep::GetBoundingBox(GxExtent3d* box) const {
  if (box == nullptr) return kGxBadArgument;
  // The box is gathered in a local and written out only at the end, which keeps the caller's box
  // unchanged on an early return. A B-rep without entities succeeds with the default extent.
  GxExtent3d result;
  GxTA<GxVertex*> vertices;
  ListChildren(m_pVertices, vertices);
  for (uint32_t i = 0; i < vertices.GetCount(); ++i) result.Add(vertices[i]->GetPoint());
  GxTA<GxEdge*> edges;
  ListChildren(m_pEdges, edges);
  if (const GxStatus status = GxEdge::AddCurveBoxes(edges, &result); status != kGxSuccess) return status;
  GxTA<GxFace*> faces;
  ListChildren(m_pFaces, faces);
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    GxExtent3d part;
    const GxStatus status = faces[i]->GetBoundingBox(&part);
    if (status != kGxSuccess) return status;
    // An empty part has no meaningful corners, and adding them would distort the result. For other
    // parts the two opposite corners are enough to cover the whole box.
    if (part.IsEmpty()) continue;
    result.Add(part.m_oMin);
    result.Add(part.m_oMax);
  }
  *box = result;
  return kGxSuccess;
}

GxStatus GxBrep::RemoveCEdge(GxCEdge* cedge) {
  // Comparing the owner with this B-rep's own list head rejects compounds that belong elsewhere or
  // are in no list.
  if (m_uiDropSingleCEntity == 0 || cedge == nullptr || m_pCEdges == nullptr || cedge->GetOwner() != m_pCEdges)
    return kGxBadArgument;
  Notify(kGxEventAboutToChange, this, nullptr);
  m_pCEdges->RemoveChild(cedge);
  delete cedge;
  return kGxSuccess;
}

// Member tolerances are only ever raised: with 1e-4, a face at 1e-5 goes up to 1e-4 while one at
// 1e-3 keeps its value. Lowering the B-rep's tolerance therefore does not bring its members down
// with it.
void GxBrep::SetTolerance(double tolerance) {
  m_dTolerance = tolerance;
  GxTA<GxFace*> faces;
  ListChildren(m_pFaces, faces);
  for (uint32_t i = 0; i < faces.GetCount(); ++i)
    if (tolerance > faces[i]->GetTolerance()) faces[i]->SetTolerance(tolerance);
  GxTA<GxEdge*> edges;
  ListChildren(m_pEdges, edges);
  for (uint32_t i = 0; i < edges.GetCount(); ++i)
    if (tolerance > edges[i]->GetTolerance()) edges[i]->SetTolerance(tolerance, true);
  GxTA<GxVertex*> vertices;
  ListChildren(m_pVertices, vertices);
  for (uint32_t i = 0; i < vertices.GetCount(); ++i)
    if (tolerance > vertices[i]->GetTolerance()) vertices[i]->SetTolerance(tolerance, true);
}
