/*
 * Ties a face to its surface, its parameter box and the loops bounding it, and keeps the data
 * derived from them in step. Loops are not stored here: the face reaches them through its
 * face-use, so the vertex and edge queries walk the loop-uses afresh on each call, and the
 * bounding box builds on those queries when it needs the boundary. Adding or removing a loop works
 * on both sides of the face, the use and its mate. A change notice or a new memo drops the sampled
 * loops held, which the face owns.
 */
#include "geomlib/topology/GxFace.h"

#include "geomlib/cache/GxGlobalCache.h"
#include "geomlib/cache/GxTrimSrfCache.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxCFace.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxFaceSampledLoops.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxLoop.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxShell.h"
#include "geomlib/topology/GxVertex.h"

GxFace::~GxFace() {
  SetSampledLoops(nullptr);
  if (m_pSurface != nullptr) {
    // The recorded owner, not the pointer held here, decides the surface's fate: with no owner, or
    // one that is neither this face nor a compound, the surface is left alive.
    GxObject* owner = GxGetGeometryOwner(m_pSurface);
    if (owner == this) {
      delete m_pSurface;
    } else if (owner != nullptr && owner->IsKindOf(kGxClassCFace)) {
      // The compound keeps the surface; it only forgets this member.
      static_cast<GxCFace*>(owner)->ForgetFace(this);
    }
    m_pSurface = nullptr;
  }
}

void GxFace::Notify(uint32_t event, void* argument1, void* argument2) {
  if (event == kGxEventAboutToChange) {
    m_uiLoopless = 0;
    SetSampledLoops(nullptr);
    // A trimmed cache is marked, not deleted: a build or a caller may be
    // using it, and the manager replaces it on the next request. Any other
    // entry cannot be told it is out of date and goes.
    GxObject* entry = m_pSurface != nullptr ? GxGlobalCache::Find(kGxCacheKindTrimmedSurface, m_pSurface) : nullptr;
    // The cache entry is keyed by the surface, so a face without one has nothing to mark. The kind
    // is tested before the cast because only a trimmed cache has the flag.
    if (entry != nullptr && entry->IsKindOf(kGxClassTrimSrfCache))
      static_cast<GxTrimSrfCache*>(entry)->GetTrimFlags().m_uiStale = 1;
    else if (entry != nullptr)
      GxGlobalCache::Invalidate(kGxCacheKindTrimmedSurface, m_pSurface);
  }
  // Forwarded last, so the attributes are told after the memo is gone and the cache entry is
  // marked.
  GxAObject::Notify(event, argument1, argument2);
}

void GxFace::SetSampledLoops(GxSampledLoops* loops) {
  // Handing back the memo already held must do nothing; otherwise it would be deleted and then
  // stored as a dangling pointer.
  if (loops == m_pSampledLoops) return;
  delete m_pSampledLoops;
  m_pSampledLoops = loops;
}

GxBrep* GxFace::GetBrep() const {
  GxShell* shell = m_pFaceuse != nullptr ? m_pFaceuse->GetShell() : nullptr;
  return shell != nullptr ? shell->GetBrep() : nullptr;
}

void GxFace::GetLoopuses(GxTA<GxLoopuse*>& loopuses) const {
  loopuses.SetSize(0);
  if (m_pFaceuse != nullptr) m_pFaceuse->GetChildrenAs(loopuses);
}

void GxFace::GetLoops(GxTA<GxLoop*>& loops) const {
  loops.SetSize(0);
  GxTA<GxLoopuse*> loopuses;
  GetLoopuses(loopuses);
  // A loop-use without a loop is skipped, so indices here need not match those of GetLoopuses.
  for (uint32_t i = 0; i < loopuses.GetCount(); ++i)
    if (loopuses[i]->GetLoop() != nullptr) loops.Add(loopuses[i]->GetLoop());
}

void GxFace::GetVertices(GxTA<GxVertex*>& vertices) const {
  vertices.SetSize(0);
  GxTA<GxLoopuse*> loopuses;
  GetLoopuses(loopuses);
  GxTA<GxVertex*> part;
  for (uint32_t i = 0; i < loopuses.GetCount(); ++i) {
    loopuses[i]->GetVertices(part);
    // Nothing is filtered across loops: a vertex that two loops share is listed twice.
    vertices.Append(part);
  }
}

void GxFace::GetEdges(GxTA<GxEdge*>& edges) const {
  edges.SetSize(0);
  GxTA<GxLoopuse*> loopuses;
  GetLoopuses(loopuses);
  GxTA<GxEdge*> part;
  for (uint32_t i = 0; i < loopuses.GetCount(); ++i) {
    loopuses[i]->GetEdges(part);
    edges.Append(part);
  }
}

GxStatus GxFace::AddLoop(GxLoop* loop) {
  if (loop == nullptr || loop->GetLoopuse() == nullptr || m_pFaceuse == nullptr) return kGxBadArgument;
  GxLoopuse* use = loop->GetLoopuse();
  GxStatus status = m_pFaceuse->AddChild(use);
  // The mate side follows only after the first side succeeded, and only when both mates exist;
  // with either missing, the one-sided insertion counts as success.
  if (status == kGxSuccess && use->GetMate() != nullptr && m_pFaceuse->GetMate() != nullptr)
    status = m_pFaceuse->GetMate()->AddChild(use->GetMate());
  return status;
}

GxStatus GxFace::RemoveLoop(GxLoop* loop) {
  if (loop == nullptr) return kGxBadArgument;
  GxLoopuse* use = loop->GetLoopuse();
  GxLoopuse* mate = use != nullptr ? use->GetMate() : nullptr;
  // Both uses and both owners are checked before anything is removed, so a refusal here leaves the
  // two sides as they were.
  if (use == nullptr || mate == nullptr || use->GetOwner() == nullptr || mate->GetOwner() == nullptr)
    return kGxOutOfMemory;
  const GxStatus status = use->GetOwner()->RemoveChild(use);
  return status != kGxSuccess ? status : mate->GetOwner()->RemoveChild(mate);
}

GxStatus GxFace::GetBoundingBox(GxExtent3d* box) const {
  if (box == nullptr || m_pSurface == nullptr) return kGxBadArgument;
  // Only a B-spline surface's degree is its shape's: an adapter answers 1
  // whatever the kernel surface it stands for (a sphere bounded by its seam
  // alone would get the seam's box).
  const bool spline = m_pSurface->IsKindOf(kGxClassBSplineSurface);
  // Degrees 3 and 3 take the surface's volume over the box, while 3 and 1 go on to the boundary;
  // one straight direction is enough.
  if (!spline || (m_pSurface->GetDegree(0) != 1 && m_pSurface->GetDegree(1) != 1)) {
    GxExtent3d result;
    const GxStatus status = m_pSurface->ComputeBoundingVolume(m_oBox, &result, nullptr);
    if (status == kGxSuccess) *box = result;
    return status;
  }
  // Straight in a direction: the boundary bounds the face.
  GxExtent3d result;
  GxTA<GxVertex*> vertices;
  GetVertices(vertices);
  for (uint32_t i = 0; i < vertices.GetCount(); ++i) result.Add(vertices[i]->GetPoint());
  GxTA<GxEdge*> edges;
  GetEdges(edges);
  // Edge curves can bulge beyond their end vertices, so the vertex points alone would not bound
  // the face.
  if (const GxStatus status = GxEdge::AddCurveBoxes(edges, &result); status != kGxSuccess) return status;
  *box = result;
  return kGxSuccess;
}
