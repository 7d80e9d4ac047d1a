// The deep copy of a B-rep's topology: every entity gets its image in the
// target, the images of the source's entities kept in a pointer map so
// that the source is never written to; the links are made once every
// image exists, each list in its source's order.
#include "geomlib/base/GxMapPtrToPtr.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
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

namespace {

// Turns links between source entities into links between their images. Source addresses are the
// keys, so an entity must be recorded before any link to it can be translated.
class CopyImages {
 public:
  // Null comes back both for a null source and for one with no image yet, so callers can pass an
  // optional link straight through, but a lookup made too early silently gives an empty link. The
  // image is cast back from an untyped pointer without a check: it must have been recorded for a
  // source of the same class, and the topology base must share the object's address.
  template <typename T>
  T* Of(const T* source) const {
    void* value = nullptr;
    if (source == nullptr || m_oMap.Lookup(const_cast<T*>(source), value) == 0) return nullptr;
    return static_cast<T*>(value);
  }
  // For links whose target class varies, such as a parent that is a shell or a loop-use.
  GxTopology* OfAny(const GxTopology* source) const { return Of(source); }
  // Records the image and tells the source it was copied.
  void Record(const GxTopology* source, GxTopology* image) {
    // The image is stored before the source is notified, so the lookup already works while the
    // notification runs. The image itself may still be bare then: a face is announced before its
    // surface is set, and no entity has all its links yet.
    m_oMap[const_cast<GxTopology*>(source)] = image;
    const_cast<GxTopology*>(source)->Notify(kGxEventCopied, image, nullptr);
  }
  void RecordQuietly(const GxTopology* source, GxTopology* image) { m_oMap[const_cast<GxTopology*>(source)] = image; }

 private:
  GxMapPtrToPtr m_oMap;
};

// Links the images of the source list's children into the image list, in
// the source's order.
template <typename T>
void stLinkList(const GxOwningTopology& source, GxOwningTopology& image, const CopyImages& images) {
  GxTA<T*> children;
  source.GetChildrenAs(children);
  // Children without an image are left out; the rest keep their relative order.
  for (uint32_t i = 0; i < children.GetCount(); ++i)
    if (T* child = images.Of(children[i])) image.AddChild(child);
}

}  // namespace

// Entities are added to whatever the target already holds; nothing is cleared first. Nor is
// anything rolled back on failure: what was attached stays, so after an error the target is a
// partial copy. The tolerances of faces, edges and vertices are carried over, but the B-rep's own
// tolerance and flags are not touched here.
GxStatus GxBrep::CopyTopology(const GxBrep& source, uint32_t mode) {
  // A nonzero mode counts as success with nothing copied, and comes before the argument checks.
  if (mode != 0) return kGxSuccess;
  if (&source == this || m_pInfiniteRegion == nullptr || m_pFaces == nullptr || m_pEdges == nullptr ||
      m_pVertices == nullptr || source.m_pFaces == nullptr || source.m_pEdges == nullptr ||
      source.m_pVertices == nullptr)
    return kGxBadArgument;
  GxContext* context = GetContext();
  CopyImages images;

  // Regions and their shells.
  GxTA<GxRegion*> regions;
  source.GetChildrenAs(regions);
  GxTA<GxShell*> shells;
  // The target already has its infinite region, so the two are paired up front and the loop below
  // fills that one instead of making a second. The pairing is quiet because the loop records the
  // region again and notifies then.
  if (source.m_pInfiniteRegion != nullptr) images.RecordQuietly(source.m_pInfiniteRegion, m_pInfiniteRegion);
  for (uint32_t i = 0; i < regions.GetCount(); ++i) {
    const GxRegion* region = regions[i];
    GxRegion* copy = images.Of(region);
    if (copy == nullptr) {
      copy = new (context) GxRegion();
      if (copy == nullptr) return kGxOutOfMemory;
      AddChild(copy);
    }
    copy->SetVoid(region->IsVoid());
    images.Record(region, copy);
    region->GetChildrenAs(shells);
    for (uint32_t k = 0; k < shells.GetCount(); ++k) {
      GxShell* shell = new (context) GxShell();
      if (shell == nullptr) return kGxOutOfMemory;
      copy->AddChild(shell);
      // Only the kind can be set now; the children are linked in the last pass, as no face-use,
      // edge-use or vertex-use has an image yet.
      shell->SetChildKind(shells[k]->GetChildKind());
      images.Record(shells[k], shell);
    }
  }

  // Faces with their uses and loops.
  GxTA<GxFace*> faces;
  source.m_pFaces->GetChildrenAs(faces);
  GxTA<GxLoop*> loops;
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    const GxFace* face = faces[i];
    const GxFaceuse* use = face->GetFaceuse();
    const GxFaceuse* mate = use != nullptr ? use->GetMate() : nullptr;
    GxFace* copy = new (context) GxFace();
    GxFaceuse* useCopy = use != nullptr ? new (context) GxFaceuse() : nullptr;
    GxFaceuse* mateCopy = mate != nullptr ? new (context) GxFaceuse() : nullptr;
    // Nothing is attached at this point, so all three are deleted by hand; deleting a null one
    // does nothing.
    if (copy == nullptr || (use != nullptr && useCopy == nullptr) || (mate != nullptr && mateCopy == nullptr)) {
      delete copy;
      delete useCopy;
      delete mateCopy;
      return kGxOutOfMemory;
    }
    m_pFaces->AddChild(copy);
    images.Record(face, copy);
    if (useCopy != nullptr) images.Record(use, useCopy);
    if (mateCopy != nullptr) images.Record(mate, mateCopy);
    if (face->GetSurface() != nullptr) {
      GxSurface* surface = nullptr;
      const GxStatus status = face->GetSurface()->Copy(context, &surface);
      if (status != kGxSuccess) return status;
      if (surface == nullptr) return kGxOutOfMemory;
      copy->SetSurface(surface);
      GxSetGeometryOwner(surface, copy);
    }
    copy->SetLoopless(face->IsLoopless());
    copy->SetParameterBox(face->GetParameterBox());
    copy->SetTolerance(face->GetTolerance());
    const GxFaceuse* sources[2] = {use, mate};
    GxFaceuse* targets[2] = {useCopy, mateCopy};
    // Index 1 - s is the opposite side: entry 0 gets entry 1 as mate and the reverse. Without a
    // mate the single use gets null. The face is given whichever use has side 1, even if the
    // source reached it as the mate.
    for (uint32_t s = 0; s < 2; ++s) {
      if (targets[s] == nullptr) continue;
      targets[s]->SetFace(copy);
      targets[s]->SetMate(targets[1 - s]);
      targets[s]->SetSide(sources[s]->GetSide());
      if (sources[s]->GetSide() == 1) copy->SetFaceuse(targets[s]);
    }
    face->GetLoops(loops);
    for (uint32_t k = 0; k < loops.GetCount(); ++k) {
      const GxLoop* loop = loops[k];
      const GxLoopuse* v = loop->GetLoopuse();
      const GxLoopuse* w = v != nullptr ? v->GetMate() : nullptr;
      GxLoop* loopCopy = new (context) GxLoop();
      GxLoopuse* vCopy = v != nullptr ? new (context) GxLoopuse() : nullptr;
      GxLoopuse* wCopy = w != nullptr ? new (context) GxLoopuse() : nullptr;
      if (loopCopy == nullptr || (v != nullptr && vCopy == nullptr) || (w != nullptr && wCopy == nullptr)) {
        delete loopCopy;
        delete vCopy;
        delete wCopy;
        return kGxOutOfMemory;
      }
      images.Record(loop, loopCopy);
      if (vCopy != nullptr) images.Record(v, vCopy);
      if (wCopy != nullptr) images.Record(w, wCopy);
      const GxLoopuse* loopSources[2] = {v, w};
      GxLoopuse* loopTargets[2] = {vCopy, wCopy};
      for (uint32_t s = 0; s < 2; ++s) {
        if (loopTargets[s] == nullptr) continue;
        loopTargets[s]->SetLoop(loopCopy);
        loopTargets[s]->SetMate(loopTargets[1 - s]);
        loopTargets[s]->SetRank(loopSources[s]->GetRank());
        loopTargets[s]->SetContentKind(loopSources[s]->GetContentKind());
      }
      // The loop keeps the same one of the two loop-uses as its source does, whichever side that
      // is on.
      loopCopy->SetLoopuse(vCopy);
    }
    // The loop-uses join their face-uses at once, in each side's order, so
    // that a copy ending early still holds them where its teardown looks.
    for (uint32_t s = 0; s < 2; ++s)
      if (targets[s] != nullptr) stLinkList<GxLoopuse>(*sources[s], *targets[s], images);
  }

  // Edges with their uses and parameter curves.
  GxTA<GxEdge*> edges;
  source.m_pEdges->GetChildrenAs(edges);
  GxTA<GxEdgeuse*> uses;
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    const GxEdge* edge = edges[i];
    GxEdge* copy = new (context) GxEdge();
    if (copy == nullptr) return kGxOutOfMemory;
    // Attached before the curve is copied, so that a failure below leaves the edge in the target's
    // list.
    m_pEdges->AddChild(copy);
    if (edge->GetCurve() != nullptr) {
      GxCurve* curve = nullptr;
      const GxStatus status = edge->GetCurve()->Copy(context, &curve);
      if (status != kGxSuccess) return status;
      if (curve == nullptr) return kGxOutOfMemory;
      copy->SetCurve(curve);
      GxSetGeometryOwner(curve, copy);
    }
    copy->SetInterval(edge->GetInterval());
    copy->SetToleranceValue(edge->GetTolerance());
    images.Record(edge, copy);
    edge->GetChildrenAs(uses);
    for (uint32_t k = 0; k < uses.GetCount(); ++k) {
      const GxEdgeuse* use = uses[k];
      GxEdgeuse* useCopy = new (context) GxEdgeuse();
      if (useCopy == nullptr) return kGxOutOfMemory;
      // The parent is looked up at once, which is why shells and loop-uses are copied before
      // edges.
      useCopy->SetParent(use->GetParentKind(), images.OfAny(use->GetParent()));
      useCopy->SetSense(use->GetSense());
      if (use->GetParameterCurve() != nullptr) {
        GxCurve* curve = nullptr;
        const GxStatus status = use->GetParameterCurve()->Copy(context, &curve);
        // A parameter curve must copy to a B-spline curve. A copy of another kind, or none despite
        // a success status, ends the whole copy with kGxOutOfMemory. The use has not joined its
        // edge yet, so it is deleted here along with the curve.
        if (status != kGxSuccess || curve == nullptr || !curve->IsKindOf(kGxClassBSplineCurve)) {
          delete curve;
          delete useCopy;
          return status != kGxSuccess ? status : kGxOutOfMemory;
        }
        useCopy->SetParameterCurve(curve);
      }
      // Uses are added in the source's order, which matters because MakeEdgeInFace adds them as
      // consecutive mate pairs.
      copy->AddChild(useCopy);
      images.Record(use, useCopy);
    }
  }

  // Vertices with their uses.
  GxTA<GxVertex*> vertices;
  source.m_pVertices->GetChildrenAs(vertices);
  GxTA<GxVertexuse*> vertexuses;
  for (uint32_t i = 0; i < vertices.GetCount(); ++i) {
    const GxVertex* vertex = vertices[i];
    GxVertex* copy = new (context) GxVertex();
    if (copy == nullptr) return kGxOutOfMemory;
    m_pVertices->AddChild(copy);
    copy->SetPoint(vertex->GetPoint());
    copy->SetTolerance(vertex->GetTolerance(), false);
    images.Record(vertex, copy);
    vertex->GetChildrenAs(vertexuses);
    for (uint32_t k = 0; k < vertexuses.GetCount(); ++k) {
      GxVertexuse* useCopy = new (context) GxVertexuse();
      if (useCopy == nullptr) return kGxOutOfMemory;
      copy->AddChild(useCopy);
      // A vertex-use can hang from an edge-use or, in a vertex loop, from a loop-use, so vertices
      // come after both.
      useCopy->SetParent(vertexuses[k]->GetParentKind(), images.OfAny(vertexuses[k]->GetParent()));
      images.Record(vertexuses[k], useCopy);
    }
  }

  // The links that need every image.
  for (uint32_t i = 0; i < regions.GetCount(); ++i) {
    // The shells are listed again because the array was reused for each region in the first pass.
    regions[i]->GetChildrenAs(shells);
    for (uint32_t k = 0; k < shells.GetCount(); ++k) {
      const GxShell* shell = shells[k];
      GxShell* copy = images.Of(shell);
      if (copy == nullptr) continue;
      if (shell->GetChildKind() == kGxClassFaceuse) {
        stLinkList<GxFaceuse>(*shell, *copy, images);
      } else {
        // The head names a wire edge-use or a vertex-use of another list.
        copy->SetFirstChild(images.OfAny(shell->GetFirstChild()), shell->GetChildCount());
      }
    }
  }
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    const GxFaceuse* use = faces[i]->GetFaceuse();
    const GxFaceuse* sides[2] = {use, use != nullptr ? use->GetMate() : nullptr};
    for (const GxFaceuse* side : sides) {
      GxFaceuse* copy = images.Of(side);
      if (copy == nullptr) continue;
      GxTA<GxLoopuse*> loopuses;
      side->GetChildrenAs(loopuses);
      // The first element is an edge-use or, for a vertex loop, a vertex-use, and neither had an
      // image when the loop-use was made.
      for (uint32_t k = 0; k < loopuses.GetCount(); ++k)
        if (GxLoopuse* loopCopy = images.Of(loopuses[k]))
          loopCopy->SetFirstElement(images.OfAny(loopuses[k]->GetFirstElement()));
    }
  }
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    edges[i]->GetChildrenAs(uses);
    for (uint32_t k = 0; k < uses.GetCount(); ++k) {
      GxEdgeuse* copy = images.Of(uses[k]);
      if (copy == nullptr) continue;
      // A cycle cannot be linked while its uses are being made: in a loop A, B, C, the next of A
      // is B, which has no image when A is copied. The starts wait too, as vertex-uses are copied
      // after the edges. A link that is null in the source stays null.
      copy->SetNextInLoop(images.Of(uses[k]->GetNextInLoop()));
      copy->SetPreviousInLoop(images.Of(uses[k]->GetPreviousInLoop()));
      copy->SetStart(images.Of(uses[k]->GetStart()));
    }
  }
  return kGxSuccess;
}
