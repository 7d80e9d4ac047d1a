// The detached copy of a face: a copy of its topology that no list of the
// B-rep holds, kept while an operation works on the face so that the face
// can be put back as it was, and deleted through its maps otherwise.
#include "geomlib/curves/GxCurve.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceCopyMaps.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxLoop.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

namespace {

// Copies a face with its loops, edges and uses, enters the copies in the maps, and deletes them
// from there. The face makes two face-uses and hands them to each loop; the loop copies its edges
// whole, then redirects parents and neighbours to the images. Vertices, the surface and the
// parameter curves remain the source's, while edge curves are copied. Entries are made early,
// because later lookups need them and because a failed copy leaves finished parts that are reached
// through the maps. A caller that gets null therefore still has to run the deletion on them.
GxContext* stContextOf(const GxTopology& entity) {
  const GxBrep* brep = entity.GetBrep();
  return brep != nullptr ? brep->GetContext() : entity.GetContext();
}

// The maps hold untyped pointers, so a lookup or cast through GxTopology relies on that base lying
// at the very address of the derived object.
template <typename T>
T* stImage(const GxMapPtrToPtr& map, const T* source) {
  return GxFaceCopyMaps::ImageOf(map, source);
}

// The parent of a use's image: the image of the source's parent where the
// maps hold one.
GxTopology* stParentImage(uint32_t kind, GxTopology* parent, const GxFaceCopyMaps& maps) {
  // Falling back to the source's parent is normal while the copy is under way: the parent may get
  // its image later, or lie outside the copied loops and get none.
  GxTopology* image = nullptr;
  if (kind == kGxClassLoopuse) image = stImage(maps.loopuses, parent);
  if (kind == kGxClassEdgeuse) image = stImage(maps.edgeuses, parent);
  return image != nullptr ? image : parent;
}

}  // namespace

GxVertexuse* GxVertexuse::CopyInto(GxFaceCopyMaps& maps) const {
  auto* copy = new (stContextOf(*this)) GxVertexuse();
  if (copy == nullptr) return nullptr;
  copy->SetParent(m_uiParentKind, stParentImage(m_uiParentKind, m_pParent, maps));
  copy->SetMarkWord(GetMarkWord());
  maps.vertexuses[const_cast<GxVertexuse*>(this)] = copy;
  if (GxVertex* vertex = GetVertex()) maps.vertices[vertex] = vertex;
  return copy;
}

GxEdge* GxEdge::CopyInto(GxFaceCopyMaps& maps) const {
  GxContext* context = stContextOf(*this);
  auto* copy = new (context) GxEdge();
  if (copy == nullptr) return nullptr;
  // The uses are fetched before the edge enters the map, so a failure here can delete the copy
  // outright. After the entry the failing returns delete nothing, since the maps then answer for
  // the edge and its uses.
  GxTA<GxEdgeuse*> uses;
  if (GetEdgeuses(uses) != kGxSuccess) {
    delete copy;
    return nullptr;
  }
  maps.edges[const_cast<GxEdge*>(this)] = copy;
  for (uint32_t i = 0; i < uses.GetCount(); ++i) {
    const GxEdgeuse* use = uses[i];
    // The start is copied before its edge-use has an image, so its parent is at first still the
    // source's edge-use; GxLoop::CopyDetached corrects that in its second pass.
    GxVertexuse* start = stImage(maps.vertexuses, use->GetStart());
    if (start == nullptr && use->GetStart() != nullptr) start = use->GetStart()->CopyInto(maps);
    GxEdgeuse* image = stImage(maps.edgeuses, use);
    if (image == nullptr) {
      image = new (context) GxEdgeuse();
      if (image == nullptr) return nullptr;
      maps.edgeuses[const_cast<GxEdgeuse*>(use)] = image;
    }
    // Tested only after the image is recorded, so that a use without a start still leaves its
    // image where the deletion finds it.
    if (start == nullptr) return nullptr;
    image->SetSense(use->GetSense());
    // The pointer is shared with the source use, which is why DeleteDetachedCopy clears it before
    // it deletes the image.
    image->SetParameterCurve(use->GetParameterCurve());
    image->SetStart(start);
    image->SetMarkWord(use->GetMarkWord());
    copy->AddChild(image);
  }
  // Unlike the parameter curve, the 3D curve is duplicated and the copied edge set as its owner. A
  // curve left by a failed copy is deleted here, as no map knows it.
  if (m_pCurve != nullptr) {
    GxCurve* curve = nullptr;
    if (m_pCurve->Copy(context, &curve) != kGxSuccess || curve == nullptr) {
      delete curve;
      return nullptr;
    }
    copy->SetCurve(curve);
    GxSetGeometryOwner(curve, copy);
  }
  copy->SetInterval(m_oInterval);
  copy->SetToleranceValue(m_dTolerance);
  copy->SetMarkWord(GetMarkWord());
  return copy;
}

GxLoop* GxLoop::CopyDetached(GxFaceuse* first, GxFaceuse* second, GxFaceCopyMaps& maps) const {
  GxLoopuse* sources[2] = {m_pLoopuse, m_pLoopuse != nullptr ? m_pLoopuse->GetMate() : nullptr};
  if (first == nullptr || second == nullptr || sources[0] == nullptr || sources[1] == nullptr) return nullptr;
  GxContext* context = stContextOf(*sources[0]);
  auto* loop = new (context) GxLoop();
  GxLoopuse* uses[2] = {new (context) GxLoopuse(), new (context) GxLoopuse()};
  // The map entries go before the objects do, or a later DeleteDetachedCopy would delete the same
  // loop-uses again. Edge and vertex-use copies stay in the maps.
  auto discard = [&]() {
    for (int s = 0; s < 2; ++s)
      if (uses[s] != nullptr && maps.loopuses.GetValue(sources[s]) == uses[s]) maps.loopuses.RemoveKey(sources[s]);
    delete uses[0];
    delete uses[1];
    delete loop;
    return nullptr;
  };
  if (loop == nullptr || uses[0] == nullptr || uses[1] == nullptr) return discard();
  // Entered before any edge or vertex-use is copied, because stParentImage looks the loop-uses up
  // to find the parents of their copies.
  for (int s = 0; s < 2; ++s) maps.loopuses[sources[s]] = uses[s];

  // The edges whole, each once, then the images' parents and neighbours.
  GxTA<GxEdgeuse*> edgeuses;
  // One side is enough: copying an edge takes all its uses along, those of the mate included. A
  // mate whose first element got no image is caught further down.
  sources[0]->GetEdgeuses(edgeuses);
  GxTA<GxEdge*> edges;
  for (uint32_t i = 0; i < edgeuses.GetCount(); ++i) {
    GxEdge* edge = edgeuses[i]->GetEdge();
    if (edge == nullptr) return discard();
    // An edge met twice, such as a seam, or copied with an earlier loop must not be copied again,
    // or its map entry would be overwritten and the first copy lost.
    if (stImage(maps.edges, edge) != nullptr) continue;
    if (edge->CopyInto(maps) == nullptr) return discard();
    edges.Add(edge);
  }
  if (sources[0]->IsVertexLoop()) {
    for (int s = 0; s < 2; ++s) {
      auto* vertexuse = static_cast<GxVertexuse*>(sources[s]->GetFirstElement());
      if (vertexuse == nullptr || vertexuse->CopyInto(maps) == nullptr) return discard();
    }
  }
  // A pass of its own, since neighbours can be resolved only when all edges have images: while the
  // first edge of a loop is copied, the next one has none yet.
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    GxTA<GxEdgeuse*> radial;
    edges[i]->GetEdgeuses(radial);
    for (uint32_t k = 0; k < radial.GetCount(); ++k) {
      const GxEdgeuse* use = radial[k];
      GxEdgeuse* image = stImage(maps.edgeuses, use);
      if (image == nullptr) return discard();
      image->SetParent(use->GetParentKind(), stParentImage(use->GetParentKind(), use->GetParent(), maps));
      GxEdgeuse* next = stImage(maps.edgeuses, use->GetNextInLoop());
      GxEdgeuse* previous = stImage(maps.edgeuses, use->GetPreviousInLoop());
      // A use in another face may have neighbours without an image; its copy then keeps pointing
      // at the source's neighbours, so the links record where the copy belongs.
      image->SetNextInLoop(next != nullptr ? next : use->GetNextInLoop());
      image->SetPreviousInLoop(previous != nullptr ? previous : use->GetPreviousInLoop());
      // An image in this loop must name the image of its parent.
      if ((use->GetParent() == sources[0] || use->GetParent() == sources[1]) &&
          image->GetParent() != stImage(maps.loopuses, static_cast<const GxLoopuse*>(use->GetParent())))
        return discard();
      if (GxVertexuse* start = image->GetStart())
        start->SetParent(kGxClassEdgeuse, image);
    }
  }
  for (int s = 0; s < 2; ++s) {
    if (!sources[s]->IsVertexLoop()) continue;
    GxVertexuse* image = stImage(maps.vertexuses, static_cast<const GxVertexuse*>(sources[s]->GetFirstElement()));
    if (image != nullptr) image->SetParent(kGxClassLoopuse, uses[s]);
  }

  // The loop and its uses, each use's first element through the maps.
  loop->SetLoopuse(uses[0]);
  loop->SetMarkWord(GetMarkWord());
  GxFaceuse* faceuses[2] = {first, second};
  for (int s = 0; s < 2; ++s) {
    uses[s]->SetLoop(loop);
    uses[s]->SetMate(uses[1 - s]);
    uses[s]->SetRank(sources[s]->GetRank());
    uses[s]->SetContentKind(sources[s]->GetContentKind());
    uses[s]->SetMarkWord(sources[s]->GetMarkWord());
    GxTopology* head = sources[s]->GetFirstElement();
    // The head is an edge-use, or a vertex-use in a vertex loop; the two kinds have separate maps,
    // so both are asked before giving up.
    GxTopology* image = stImage(maps.edgeuses, static_cast<const GxTopology*>(head));
    if (image == nullptr) image = stImage(maps.vertexuses, static_cast<const GxTopology*>(head));
    if (image == nullptr) return discard();
    uses[s]->SetFirstElement(image);
  }
  // Last, after the final discard, so that no face-use is left holding a loop-use that has been
  // deleted.
  for (int s = 0; s < 2; ++s) faceuses[s]->AddChild(uses[s]);
  return loop;
}

GxFace* GxFace::CopyDetached(GxFaceCopyMaps& maps) const {
  GxFaceuse* sources[2] = {m_pFaceuse, m_pFaceuse != nullptr ? m_pFaceuse->GetMate() : nullptr};
  if (sources[0] == nullptr || sources[1] == nullptr) return nullptr;
  GxContext* context = stContextOf(*this);
  auto* copy = new (context) GxFace();
  GxFaceuse* uses[2] = {new (context) GxFaceuse(), new (context) GxFaceuse()};
  auto discard = [&]() {
    for (int s = 0; s < 2; ++s)
      if (uses[s] != nullptr && maps.faceuses.GetValue(sources[s]) == uses[s]) maps.faceuses.RemoveKey(sources[s]);
    // The loop copies made go with the face-uses; their edges and
    // vertex-uses stay recorded for the maps' deletion.
    for (int s = 0; s < 2; ++s) {
      if (uses[s] == nullptr) continue;
      GxTA<GxLoopuse*> loopuses;
      uses[s]->GetChildrenAs(loopuses);
      // The children are taken off before the face-uses are deleted; their entries in the loop-use
      // map remain, and the deletion through the maps finds them there.
      for (uint32_t i = 0; i < loopuses.GetCount(); ++i) uses[s]->RemoveChild(loopuses[i]);
    }
    delete uses[0];
    delete uses[1];
    delete copy;
    return nullptr;
  };
  if (copy == nullptr || uses[0] == nullptr || uses[1] == nullptr) return discard();
  for (int s = 0; s < 2; ++s) maps.faceuses[sources[s]] = uses[s];

  GxTA<GxLoop*> loops;
  GetLoops(loops);
  for (uint32_t i = 0; i < loops.GetCount(); ++i) {
    GxLoop* image = loops[i]->CopyDetached(uses[0], uses[1], maps);
    if (image == nullptr) return discard();
    // GxLoop::CopyDetached records its loop-uses but not the loop itself, so the entry is made
    // here, once the loop is complete.
    maps.loops[loops[i]] = image;
  }
  copy->SetFaceuse(uses[0]);
  copy->SetTolerance(m_dTolerance);
  copy->SetParameterBox(m_oBox);
  // The surface stays the source's (or its compound's): the copy never
  // deletes it.
  copy->GxFace::SetSurface(m_pSurface);
  copy->SetLoopless(m_uiLoopless);
  copy->SetMarkWord(GetMarkWord());
  for (int s = 0; s < 2; ++s) {
    uses[s]->SetFace(copy);
    uses[s]->SetMate(uses[1 - s]);
    uses[s]->SetSide(sources[s]->GetSide());
    uses[s]->SetMarkWord(sources[s]->GetMarkWord());
    if (sources[s]->GetFirstChild() != nullptr && uses[s]->GetFirstChild() == nullptr) return discard();
  }
  return copy;
}

GxStatus GxFace::DeleteDetachedCopy(GxFace* copy, GxFaceCopyMaps& maps, uint8_t refuse) {
  if (refuse != 0) return kGxBadArgument;
  // The vertex map is left out on purpose: its values are the source's own vertices, and deleting
  // them would destroy the B-rep.
  GxMapPtrToPtr* order[6] = {&maps.faceuses, &maps.loops,  &maps.loopuses,
                             &maps.edgeuses, &maps.edges, &maps.vertexuses};
  for (GxMapPtrToPtr* map : order) {
    // Keys and values are gathered first, because entries may be removed while the values are
    // worked through.
    GxTA<void*> keys, values;
    GxMapPtrToPtr::Assoc* position = map->GetCount() > 0 ? GxMapPtrToPtr::kStart : nullptr;
    while (position != nullptr) {
      void* key = nullptr;
      void* value = nullptr;
      map->GetNextAssoc(position, key, value);
      keys.Add(key);
      values.Add(value);
    }
    for (uint32_t i = 0; i < values.GetCount(); ++i) {
      void* unused = nullptr;
      // A value that is also a key is a source. If the third value is one, the first two copies
      // are already gone and their keys are removed, so a repeated call cannot delete them twice;
      // the maps not yet reached stay as they were.
      if (values[i] != nullptr && map->Lookup(values[i], unused) != 0) {
        // A source is never deleted; the copies deleted so far leave the
        // map.
        for (uint32_t k = 0; k < i; ++k) map->RemoveKey(keys[k]);
        return kGxBadArgument;
      }
      auto* entity = static_cast<GxTopology*>(values[i]);
      if (entity != nullptr && map == &maps.edgeuses) static_cast<GxEdgeuse*>(entity)->SetParameterCurve(nullptr);
      delete entity;
    }
    map->RemoveAll();
  }
  (void)copy;
  return kGxSuccess;
}
