// Putting a detached copy of a face back in place of the faces a split
// made of it: the split's result leaves the B-rep's lists and the copy,
// with whole copies of the face's edges, takes the source's place.
#include <initializer_list>

#include "geomlib/base/GxMapPtrToPtr.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxCEdge.h"
#include "geomlib/topology/GxCFace.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceCopyMaps.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxLoop.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxShell.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

namespace {

// The set of a map's values, for membership tests.
void stValueSet(const GxMapPtrToPtr& map, GxMapPtrToPtr& set) {
  GxTA<void*> values;
  map.GetValues(values);
  for (uint32_t i = 0; i < values.GetCount(); ++i) set[values[i]] = values[i];
}

bool stHas(const GxMapPtrToPtr& set, const void* entity) {
  void* value = nullptr;
  return entity != nullptr && set.Lookup(const_cast<void*>(entity), value) != 0;
}

bool stInList(const GxTopology* entity, const GxOwningTopology* list) {
  return entity != nullptr && entity->GetOwner() == list;
}

// Links the entity after its recorded previous sibling when that one is
// still in the list, else at its end.
GxStatus stLinkAfter(GxOwningTopology* list, GxTopology* entity, GxTopology* previous) {
  if (previous != nullptr && previous->GetOwner() == list) return list->InsertChildAfter(entity, previous);
  return list->AddChild(entity);
}

// The map from each value of the map to its key.
void stInverse(const GxMapPtrToPtr& map, GxMapPtrToPtr& inverse) {
  GxTA<void*> keys, values;
  map.GetKeys(keys);
  map.GetValues(values);
  for (uint32_t i = 0; i < keys.GetCount() && i < values.GetCount(); ++i) inverse[values[i]] = keys[i];
}

template <typename T>
T* stAt(const GxMapPtrToPtr& map, const void* key) {
  void* value = nullptr;
  return key != nullptr && map.Lookup(const_cast<void*>(key), value) != 0 ? static_cast<T*>(value) : nullptr;
}

bool stRingHolds(const GxEdgeuse* use) {
  return use->GetNextInLoop() != nullptr && use->GetPreviousInLoop() != nullptr &&
         use->GetNextInLoop()->GetPreviousInLoop() == use && use->GetPreviousInLoop()->GetNextInLoop() == use;
}

}  // namespace

GxStatus GxFace::RestoreFromDetachedCopy(GxFace* copy, uint32_t cedgeCount, uint32_t cfaceCount,
                                         GxFaceCopyMaps& maps, uint8_t* changed) {
  if (changed != nullptr) *changed = 1;
  if (copy == nullptr || copy->GetFaceuse() == nullptr) return kGxBadArgument;
  // The source is the face whose face-use the copy's images.
  void* key = nullptr;
  if (!maps.faceuses.FindKeyOfValue(copy->GetFaceuse(), key) || key == nullptr) return kGxBadArgument;
  auto* sourceUse = static_cast<GxFaceuse*>(key);
  GxFace* source = sourceUse->GetFace();
  GxBrep* brep = source != nullptr ? source->GetBrep() : nullptr;
  if (brep == nullptr) return kGxBadArgument;
  GxOwningTopology* faceList = brep->GetFaceList();
  GxOwningTopology* edgeList = brep->GetEdgeList();
  GxOwningTopology* cfaceList = brep->GetCFaceList();
  GxOwningTopology* cedgeList = brep->GetCEdgeList();
  GxOwningTopology* vertexList = brep->GetVertexList();
  if (faceList == nullptr || edgeList == nullptr || cfaceList == nullptr || cedgeList == nullptr ||
      vertexList == nullptr)
    return kGxBadArgument;
  GxTA<GxCFace*> cfaces;
  GxTA<GxCEdge*> cedges;
  if (cfaceList->GetChildrenAs(cfaces) != kGxSuccess || cedgeList->GetChildrenAs(cedges) != kGxSuccess)
    return kGxBadArgument;
  if (cfaces.GetCount() == cfaceCount && cedges.GetCount() == cedgeCount) {
    if (changed != nullptr) *changed = 0;
    return kGxSuccess;
  }
  if (cfaces.GetCount() != cfaceCount + 1) return kGxBadArgument;
  GxCFace* compound = cfaces[cfaces.GetCount() - 1];
  if (compound == nullptr) return kGxBadArgument;

  // Where the source's entities stand, read before they leave.
  GxFaceuse* sides[2] = {copy->GetFaceuse(), copy->GetFaceuse()->GetMate()};
  GxFaceuse* sourceSides[2] = {sourceUse, sourceUse->GetMate()};
  if (sides[1] == nullptr || sourceSides[1] == nullptr) return kGxBadArgument;
  GxShell* shells[2] = {sourceSides[0]->GetShell(), sourceSides[1]->GetShell()};
  GxTopology* sidePrevious[2] = {sourceSides[0]->GetPrevious(), sourceSides[1]->GetPrevious()};
  GxTopology* facePrevious = source->GetPrevious();
  if (shells[0] == nullptr || shells[1] == nullptr) return kGxBadArgument;
  GxTA<GxEdge*> edges;
  copy->GetEdges(edges);
  const uint32_t n = edges.GetCount();
  GxMapPtrToPtr sourceEdges;
  stInverse(maps.edges, sourceEdges);
  GxTA<GxTopology*> edgePrevious;
  for (uint32_t i = 0; i < n; ++i) {
    const GxEdge* sourceEdge = stAt<GxEdge>(sourceEdges, edges[i]);
    edgePrevious.Add(sourceEdge != nullptr ? sourceEdge->GetPrevious() : nullptr);
  }

  // The split's result leaves the lists.
  GxTA<GxFace*> members;
  compound->GetFaces(members);
  cfaceList->RemoveChild(compound);
  GxMapPtrToPtr unlinked;
  for (uint32_t m = 0; m < members.GetCount(); ++m) {
    GxFace* member = members[m];
    unlinked[member] = member;
    faceList->RemoveChild(member);
    GxTA<GxEdge*> memberEdges;
    member->GetEdges(memberEdges);
    for (uint32_t i = 0; i < memberEdges.GetCount(); ++i)
      if (stInList(memberEdges[i], edgeList)) edgeList->RemoveChild(memberEdges[i]);
    GxTA<GxVertex*> vertices;
    member->GetVertices(vertices);
    for (uint32_t i = 0; i < vertices.GetCount(); ++i)
      if (!stHas(maps.vertices, vertices[i]) && stInList(vertices[i], vertexList)) vertexList->RemoveChild(vertices[i]);
    GxFaceuse* use = member->GetFaceuse();
    if (use == nullptr || use->GetMate() == nullptr) return kGxBadArgument;
    for (GxFaceuse* side : {use, use->GetMate()}) {
      GxShell* shell = side->GetShell();
      if (shell == nullptr) return kGxBadArgument;
      shell->RemoveChild(side);
    }
  }
  for (uint32_t i = cedgeCount; i < cedges.GetCount(); ++i) cedgeList->RemoveChild(cedges[i]);

  // The copy goes where the source stood.
  for (int s = 0; s < 2; ++s)
    if (stLinkAfter(shells[s], sides[s], sidePrevious[s]) != kGxSuccess) return kGxBadArgument;
  if (stLinkAfter(faceList, copy, facePrevious) != kGxSuccess) return kGxBadArgument;
  if (GxSurface* surface = copy->GetSurface(); surface != nullptr && GxGetGeometryOwner(surface) == compound)
    GxSetGeometryOwner(surface, copy);

  // Its edges in their recorded order: each after its recorded neighbour
  // when that one is still in the list, the others (whose neighbour left
  // with the split's result) at its end in their order. The neighbours are
  // the sources' and never copies, so one pass places all that can be
  // placed.
  for (uint32_t i = 0; i < n; ++i)
    if (edgePrevious[i] != nullptr && edgePrevious[i]->GetOwner() == edgeList &&
        edgeList->InsertChildAfter(edges[i], edgePrevious[i]) != kGxSuccess)
      return kGxBadArgument;
  for (uint32_t i = 0; i < n; ++i)
    if (edges[i]->GetOwner() == nullptr && edgeList->AddChild(edges[i]) != kGxSuccess) return kGxBadArgument;
  for (uint32_t i = 0; i < n; ++i)
    if (edges[i]->GetOwner() != edgeList) return kGxBadArgument;

  // The copy's uses in their loops.
  GxMapPtrToPtr useCopies, startCopies;
  stValueSet(maps.edgeuses, useCopies);
  stValueSet(maps.vertexuses, startCopies);
  for (uint32_t i = 0; i < n; ++i) {
    GxTA<GxEdgeuse*> uses;
    edges[i]->GetEdgeuses(uses);
    for (uint32_t k = 0; k < uses.GetCount(); ++k) {
      GxEdgeuse* use = uses[k];
      if (!stHas(useCopies, use) || use->GetParentKind() != kGxClassLoopuse) return kGxBadArgument;
      const GxTopology* parent = use->GetParent();
      GxEdgeuse* next = use->GetNextInLoop();
      GxEdgeuse* previous = use->GetPreviousInLoop();
      if (next == nullptr || previous == nullptr) return kGxBadArgument;
      const GxEdgeuse* around[6] = {next, previous, next->GetNextInLoop(), next->GetPreviousInLoop(),
                                    previous->GetNextInLoop(), previous->GetPreviousInLoop()};
      for (const GxEdgeuse* other : around)
        if (other == nullptr || other->GetParent() != parent) return kGxBadArgument;
      if (!stHas(useCopies, next)) {
        next->SetPreviousInLoop(use);
      } else if (next->GetPreviousInLoop() != use) {
        return kGxBadArgument;
      }
      if (!stHas(useCopies, previous)) {
        previous->SetNextInLoop(use);
      } else if (previous->GetNextInLoop() != use) {
        return kGxBadArgument;
      }
    }
  }

  // The neighbouring faces' loops take the copies as their first uses.
  // The first copy of each loop-use, and the first copy edge from each
  // start vertex (a copy's vertices are its source's until the vertices
  // take the copies' uses below).
  GxTA<void*> copies;
  maps.edgeuses.GetValues(copies);
  GxMapPtrToPtr firstCopyIn;
  for (uint32_t i = 0; i < copies.GetCount(); ++i) {
    auto* use = static_cast<GxEdgeuse*>(copies[i]);
    if (use != nullptr && use->GetParent() != nullptr && !stHas(firstCopyIn, use->GetParent()))
      firstCopyIn[use->GetParent()] = use;
  }
  GxTA<void*> edgeCopies;
  maps.edges.GetValues(edgeCopies);
  GxMapPtrToPtr firstCopyFrom;
  for (uint32_t i = 0; i < edgeCopies.GetCount(); ++i) {
    const GxEdge* sourceEdge = stAt<GxEdge>(sourceEdges, edgeCopies[i]);
    GxVertex* start = sourceEdge != nullptr ? sourceEdge->GetStartVertex() : nullptr;
    if (start != nullptr && !stHas(firstCopyFrom, start)) firstCopyFrom[start] = edgeCopies[i];
  }
  for (uint32_t i = 0; i < n; ++i) {
    GxTA<GxFace*> faces;
    edges[i]->GetFaces(faces);
    for (uint32_t f = 0; f < faces.GetCount(); ++f) {
      GxFace* neighbour = faces[f];
      if (neighbour == nullptr) return kGxBadArgument;
      if (neighbour == copy) continue;
      GxTA<GxLoop*> loops;
      neighbour->GetLoops(loops);
      for (uint32_t l = 0; l < loops.GetCount(); ++l) {
        GxLoop* loop = loops[l];
        GxLoopuse* use = loop != nullptr ? loop->GetLoopuse() : nullptr;
        if (use == nullptr || use->GetMate() == nullptr) return kGxBadArgument;
        GxLoopuse* mate = use->GetMate();
        for (GxLoopuse* side : {use, mate}) {
          if (GxTopology* image = GxFaceCopyMaps::ImageOf(maps.edgeuses, side->GetFirstElement()))
            side->SetFirstElement(image);
          side->NoteTrimmingChanged();
        }
        // A loop that still starts on a use of the split's result starts
        // on a copy instead.
        GxTA<GxEdge*> loopEdges;
        use->GetEdges(loopEdges);
        const uint32_t count = loopEdges.GetCount();
        for (uint32_t k = 0; k < count; ++k) {
          GxEdge* x = loopEdges[l == 0 ? k : count - 1 - k];
          if (x == nullptr) return kGxBadArgument;
          GxTA<GxFace*> xFaces;
          x->GetFaces(xFaces);
          bool onResult = false;
          for (uint32_t q = 0; q < xFaces.GetCount() && !onResult; ++q) onResult = stHas(unlinked, xFaces[q]);
          if (!onResult) continue;
          GxVertex* start = x->GetStartVertex();
          GxVertex* end = x->GetOtherVertex(start);
          if (stHas(maps.vertices, end)) {
            GxEdgeuse* a = stAt<GxEdgeuse>(firstCopyIn, use);
            GxEdgeuse* b = stAt<GxEdgeuse>(firstCopyIn, mate);
            if (a != nullptr && b != nullptr && stRingHolds(a) && stRingHolds(b)) {
              use->SetFirstElement(a);
              mate->SetFirstElement(b);
            }
          } else {
            GxEdge* y = stAt<GxEdge>(firstCopyFrom, start);
            // The edge after x in the order the loop's edges are walked.
            GxEdge* following = loopEdges[l == 0 ? (k + 1) % count : (2 * count - 2 - k) % count];
            const GxEdge* ySource = stAt<GxEdge>(sourceEdges, y);
            if (y == nullptr || ySource == nullptr || following == nullptr) continue;
            GxVertex* yEnd = ySource->GetOtherVertex(start);
            if (yEnd == nullptr || (yEnd != following->GetStartVertex() &&
                                    yEnd != following->GetOtherVertex(following->GetStartVertex())))
              continue;
            GxTA<GxEdgeuse*> yUses;
            y->GetEdgeuses(yUses);
            GxEdgeuse* a = nullptr;
            GxEdgeuse* b = nullptr;
            for (uint32_t q = 0; q < yUses.GetCount(); ++q) {
              if (a == nullptr && yUses[q]->GetParent() == use) a = yUses[q];
              if (b == nullptr && yUses[q]->GetParent() == mate) b = yUses[q];
            }
            if (a != nullptr && b != nullptr) {
              use->SetFirstElement(a);
              mate->SetFirstElement(b);
            }
          }
        }
      }
    }
  }

  // The vertices list the copies' uses in place of the sources', and no
  // longer the uses of edges that left the B-rep.
  GxTA<void*> sourceStarts;
  maps.vertexuses.GetKeys(sourceStarts);
  GxMapPtrToPtr done;
  for (uint32_t i = 0; i < sourceStarts.GetCount(); ++i) {
    {
      GxVertex* vertex = static_cast<GxVertexuse*>(sourceStarts[i])->GetVertex();
      if (vertex == nullptr || stHas(done, vertex)) continue;
      done[vertex] = vertex;
      GxTA<GxVertexuse*> children;
      if (vertex->GetChildrenAs(children) != kGxSuccess) return kGxBadArgument;
      for (uint32_t k = 0; k < children.GetCount(); ++k) {
        GxVertexuse* child = children[k];
        if (GxVertexuse* image = GxFaceCopyMaps::ImageOf(maps.vertexuses, static_cast<const GxVertexuse*>(child))) {
          if (image->GetOwner() == nullptr && vertex->InsertChildAfter(image, child) != kGxSuccess)
            return kGxBadArgument;
          vertex->RemoveChild(child);
        } else if (child->GetParentKind() == kGxClassEdgeuse) {
          const auto* parent = static_cast<const GxEdgeuse*>(child->GetParent());
          const GxEdge* edge = parent != nullptr ? parent->GetEdge() : nullptr;
          if (edge == nullptr || edge->GetOwner() != edgeList) vertex->RemoveChild(child);
        }
      }
    }
  }
  // The uses whose start was given back by the steps above belong to the
  // copy's edges only; the start images of the copies' uses must be in
  // their vertices' lists now.
  for (uint32_t i = 0; i < n; ++i) {
    GxTA<GxEdgeuse*> uses;
    edges[i]->GetEdgeuses(uses);
    for (uint32_t k = 0; k < uses.GetCount(); ++k) {
      const GxVertexuse* start = uses[k]->GetStart();
      if (!stHas(startCopies, start) || start->GetOwner() == nullptr) return kGxBadArgument;
      const auto* parent = static_cast<const GxEdgeuse*>(start->GetParent());
      if (!stHas(useCopies, parent) || parent->GetEdge() == nullptr || parent->GetEdge()->GetOwner() == nullptr)
        return kGxBadArgument;
    }
    GxTA<GxFace*> faces;
    edges[i]->GetFaces(faces);
    for (uint32_t f = 0; f < faces.GetCount(); ++f) {
      if (faces[f] == nullptr) return kGxBadArgument;
      GxTA<GxLoop*> loops;
      faces[f]->GetLoops(loops);
      for (uint32_t l = 0; l < loops.GetCount(); ++l)
        if (loops[l] == nullptr) return kGxBadArgument;
    }
  }
  brep->Notify(kGxEventMemberChanged, copy, nullptr);
  return kGxSuccess;
}
