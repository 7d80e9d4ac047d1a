// The parameter-point test of a face answered from the leaf states of the
// face's trimmed cache: a point in an inside or outside leaf at once, a
// point in a boundary leaf crossed by one trimming edge (or by the two uses
// of one edge) by its side of that edge.
#include "geomlib/cache/GxGlobalCache.h"
#include "geomlib/cache/GxTrimRecords.h"
#include "geomlib/cache/GxTrimSrfCache.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxClassRecord.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxTopology.h"

namespace {

void SetInside(GxClassRecord* record, GxFace* face, double u, double v) {
  *record = GxClassRecord{};
  record->m_uiKind = kGxClassInside;
  record->m_pTopology = face;
  record->m_dU = u;
  record->m_dV = v;
}

// The side of (u, v) against the nearest point of the use's parameter
// curve: the image on the surface of the parameter offset from that point
// (first order, through the surface's partials there) along the use's
// binormal into the face, and the squared distance between the two
// surface points. The offset in the parameters is square to the curve
// there, so its image crosses the edge whatever the surface's stretch;
// the 3D offset between the two points alone may run almost along the
// edge on a surface stretched unevenly, its sign then telling nothing.
// found is false when the use has no parameter curve or the nearest point
// is not unique.
GxStatus MeasureSide(GxEdgeuse* use, const GxSurface& surface, double u, double v, bool* found, double* side,
                     double* distance2) {
  *found = false;
  const GxCurve* curve = use->GetParameterCurve();
  if (curve == nullptr && use->GetSideRecord() != nullptr) curve = use->GetSideRecord()->GetParameterCurve();
  if (curve == nullptr) return kGxSuccess;
  GxExtent1d interval;
  curve->GetNaturalInterval(&interval);
  GxSolutionArray nearest;
  GxStatus status =
      curve->SolvePointDistance(interval, kGxProblemNearest, GxVector3d{u, v, 0.0}, 1e-6, nullptr, nullptr, 0, nearest);
  if (status != kGxSuccess) return status;
  if (nearest.GetCount() != 1) return kGxSuccess;
  GxVector3d Q, E, B, foot, P, Su, Sv;
  if ((status = surface.EvaluatePoint(u, v, &Q)) != kGxSuccess) return status;
  if ((status = use->EvaluateFrameOnFace(nearest[0].a.t1, false, &E, &B, nullptr, nullptr, &foot)) != kGxSuccess)
    return status;
  if ((status = surface.EvaluatePointAndTangents(foot.x, foot.y, 1, 1, &P, &Su, &Sv)) != kGxSuccess) return status;
  *found = true;
  *side = Dot((u - foot.x) * Su + (v - foot.y) * Sv, B);
  *distance2 = (Q - E).SquaredLength();
  return kGxSuccess;
}

}  // namespace

GxStatus GxFace::ClassifyParameterPointByCache(double u, double v, GxClassRecord* record, bool* answered) {
  *answered = false;
  // While the B-rep is being edited its loops may be half made: the rays
  // answer.
  const GxBrep* brep = GetBrep();
  if (brep != nullptr && brep->GetDropSingleCEntity() != 0) return kGxSuccess;
  GxObject* entry = GxGlobalCache::Find(kGxCacheKindTrimmedSurface, m_pSurface);
  if (entry == nullptr || !entry->IsKindOf(kGxClassTrimSrfCache)) return kGxSuccess;
  auto* cache = static_cast<GxTrimSrfCache*>(entry);
  if (!cache->HasClassifiedLeaves() || GxGetGeometryOwner(m_pSurface) != this) return kGxSuccess;
  GxTA<GxTreeNode*> nodes;
  GxStatus status = cache->FindNodesInBox(GxExtent2d(u, v, u, v), nodes);
  if (status != kGxSuccess) return status;
  GxTA<GxTreeNode*> leaves;
  for (uint32_t i = 0; i < nodes.GetCount(); ++i)
    if (!nodes[i]->HasChildren()) leaves.Add(nodes[i]);

  for (uint32_t i = 0; i < leaves.GetCount(); ++i) {
    const uint32_t region = GxSurfaceCache::GetPatch(leaves[i])->m_uiRegion;
    if (region == kGxRegionOutside) {
      record->m_uiKind = kGxClassUnclassified;
      *answered = true;
      return kGxSuccess;
    }
    if (region == kGxRegionInside) {
      SetInside(record, this, u, v);
      *answered = true;
      return kGxSuccess;
    }
    if (region != kGxRegionBoundary || i != 0) continue;

    // The edge-side test, over the rings of every leaf at the point.
    bool vertexNear = false;
    GxEdgeuse* first = nullptr;
    GxEdgeuse* second = nullptr;
    bool declined = false;
    for (uint32_t k = 0; k < leaves.GetCount() && !vertexNear && !declined; ++k) {
      const GxSrfPatch* patch = GxSurfaceCache::GetPatch(leaves[k]);
      if (patch->m_pVertexRing != nullptr) vertexNear = true;
      const auto* head = static_cast<const GxTrimEdgeRecord*>(patch->m_pEdgeRing);
      const GxTrimEdgeRecord* edge = head;
      while (edge != nullptr && !declined) {
        GxEdgeuse* use = edge->m_pEdgeuse;
        if (use == nullptr) return kGxOutOfMemory;
        if (first == nullptr) {
          first = use;
        } else if (use != first && use != second) {
          if (second == nullptr && use->GetEdge() == first->GetEdge())
            second = use;
          else
            declined = true;
        }
        edge = edge->m_pNext != head ? edge->m_pNext : nullptr;
      }
    }
    // Near a vertex, between other edges, or in a leaf that lost its
    // records to a later split: the next leaf or a ray decides.
    if (vertexNear || declined || first == nullptr) continue;
    bool found = false;
    double side = 0.0;
    double distance2 = 0.0;
    if ((status = MeasureSide(first, *m_pSurface, u, v, &found, &side, &distance2)) != kGxSuccess) return status;
    const GxEdge* edge = first->GetEdge();
    const double reach = edge != nullptr ? edge->GetTolerance() : 0.0;
    bool inside = found && (distance2 < reach * reach || side > -1e-12);
    if (!inside && second != nullptr) {
      if ((status = MeasureSide(second, *m_pSurface, u, v, &found, &side, &distance2)) != kGxSuccess) return status;
      inside = found && side > 1e-12;
    }
    if (inside)
      SetInside(record, this, u, v);
    else
      record->m_uiKind = kGxClassUnclassified;
    *answered = true;
    return kGxSuccess;
  }
  return kGxSuccess;
}
