/*
 * Handles a record of where a point lies relative to a face: outside, inside, on an edge or at a
 * vertex. The kind decides what the topology pointer refers to, so the two must be set together.
 * Combine picks the more specific of two records, and ProjectOntoElement fills in the distance and
 * parameters on the element that a record names.
 */
#include "geomlib/topology/GxClassRecord.h"

#include <initializer_list>

#include "geomlib/base/GxVector3d.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxQmSurface.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxVertex.h"

double GxClassRecord::GetElementTolerance() const {
  if (m_pTopology == nullptr) return 0.0;
  switch (m_uiKind) {
    case kGxClassInside:
      return static_cast<const GxFace*>(m_pTopology)->GetTolerance();
    case kGxClassOnEdge:
      return static_cast<const GxEdge*>(m_pTopology)->GetTolerance();
    case kGxClassAtVertex:
      return static_cast<const GxVertex*>(m_pTopology)->GetTolerance();
    default:
      return 0.0;
  }
}

// Ranks the kinds from unclassified through outside, inside and on-edge to at-vertex, and the
// higher one wins. Two edges or two vertices are settled by the smaller value: stored edge A at
// 0.02 yields to edge B at 0.01. On a tie, or when both name the same element, the stored record
// stays.
GxClassRecord GxClassRecord::Combine(const GxClassRecord& stored, const GxClassRecord& added) {
  switch (stored.m_uiKind) {
    case kGxClassUnclassified:
      return added;
    case kGxClassOutside:
      return added.m_uiKind == kGxClassInside || added.m_uiKind == kGxClassOnEdge ||
                     added.m_uiKind == kGxClassAtVertex
                 ? added
                 : stored;
    case kGxClassInside:
      return added.m_uiKind == kGxClassOnEdge || added.m_uiKind == kGxClassAtVertex ? added : stored;
    case kGxClassOnEdge:
      if (added.m_uiKind == kGxClassAtVertex) return added;
      if (added.m_uiKind == kGxClassOnEdge && added.m_pTopology != stored.m_pTopology &&
          stored.m_dValue > added.m_dValue)
        return added;
      return stored;
    case kGxClassAtVertex:
      if (added.m_uiKind == kGxClassAtVertex && added.m_pTopology != stored.m_pTopology &&
          stored.m_dValue > added.m_dValue)
        return added;
      return stored;
    default:
      return stored;
  }
}

// Writes its results only after a successful solve, so a failure leaves the record unchanged.
// Kinds other than on-edge and inside succeed without any change.
GxStatus GxClassRecord::ProjectOntoElement(const GxVector3d& point) {
  if (m_uiKind == kGxClassOnEdge) {
    const GxEdge* edge = static_cast<const GxEdge*>(m_pTopology);
    if (edge == nullptr || edge->GetCurve() == nullptr) return kGxOutOfMemory;
    // The search reaches a hundred times the edge's tolerance, so 0.001 allows a distance of 0.1.
    // Finding nothing within it gives kGxBadArgument.
    const double bound = 100.0 * edge->GetTolerance();
    GxSolutionArray solutions;
    const GxStatus status = edge->GetCurve()->SolvePointDistance(edge->GetInterval(), kGxProblemNearest, point, bound,
                                                                 &bound, nullptr, 0, solutions);
    if (status != kGxSuccess) return status;
    const GxSolution* nearest = nullptr;
    for (uint32_t i = 0; i < solutions.GetCount(); ++i)
      if (solutions[i].a.value <= bound && (nearest == nullptr || solutions[i].a.value < nearest->a.value))
        nearest = &solutions[i];
    if (nearest == nullptr) return kGxBadArgument;
    m_dValue = nearest->a.value;
    m_dEdgeParameter = nearest->a.t1;
    return kGxSuccess;
  }
  if (m_uiKind == kGxClassInside) {
    const GxFace* face = static_cast<const GxFace*>(m_pTopology);
    if (face == nullptr || face->GetSurface() == nullptr) return kGxOutOfMemory;
    // Tries the face's tolerance first and a hundred times that second. With 0.001 the bounds are
    // 0.001 and 0.1.
    for (const double scale : {1.0, 100.0}) {
      const double bound = scale * face->GetTolerance();
      GxSolutionArray solutions;
      const GxStatus status =
          face->GetSurface()->SolvePointDistance(face->GetParameterBox(), GxFeetProblemType(*face->GetSurface()), point, bound, &bound, true, solutions);
      if (status != kGxSuccess) return status;
      // Only a single solution is accepted as unambiguous. None or several lead to the wider
      // bound, and after that to kGxBadArgument.
      if (solutions.GetCount() != 1) continue;
      m_dValue = solutions[0].a.value;
      m_dU = solutions[0].a.t1;
      m_dV = solutions[0].a.t2;
      return kGxSuccess;
    }
    return kGxBadArgument;
  }
  return kGxSuccess;
}
