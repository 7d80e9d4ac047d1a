/*
 * Merges, measures and refreshes the record of where a curve point lies on a B-rep. The code in a
 * state decides how its untyped element pointer is cast, so code and element must be set together.
 * Combine picks one of two whole states and never mixes their fields, while ProjectOntoElement
 * rewrites the distance and position of a state in place, and only once a usable solution is
 * found.
 */
#include "geomlib/topology/GxCurveClassState.h"

#include <initializer_list>

#include "geomlib/base/GxVector3d.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxVertex.h"

double GxCurveClassState::GetElementTolerance() const {
  if (m_pElement == nullptr) return 0.0;
  switch (m_uiCode) {
    case kGxCurveInFace:
      return static_cast<const GxFace*>(m_pElement)->GetTolerance();
    case kGxCurveOnEdge:
      return static_cast<const GxEdge*>(m_pElement)->GetTolerance();
    case kGxCurveAtVertex:
      return static_cast<const GxVertex*>(m_pElement)->GetTolerance();
    default:
      return 0.0;
  }
}

GxCurveClassState GxCurveClassState::Combine(const GxCurveClassState& stored, const GxCurveClassState& added) {
  switch (stored.m_uiCode) {
    case kGxCurveUnclassified:
      return added;
    case kGxCurveOutside:
      // An unclassified or region result never replaces an outside state, so the region stored
      // first is kept.
      return added.m_uiCode == kGxCurveInFace || added.m_uiCode == kGxCurveOnEdge ||
                     added.m_uiCode == kGxCurveAtVertex
                 ? added
                 : stored;
    case kGxCurveInFace:
      return added.m_uiCode == kGxCurveOnEdge || added.m_uiCode == kGxCurveAtVertex ? added : stored;
    case kGxCurveOnEdge:
      if (added.m_uiCode == kGxCurveAtVertex) return added;
      // Distance matters only between different edges: stored at 0.003 and added at 0.001 on
      // another edge gives the added one, but the same edge found again keeps the stored distance
      // and parameter.
      if (added.m_uiCode == kGxCurveOnEdge && added.m_pElement != stored.m_pElement &&
          stored.m_dDistance > added.m_dDistance)
        return added;
      return stored;
    case kGxCurveAtVertex:
      if (added.m_uiCode == kGxCurveAtVertex && added.m_pElement != stored.m_pElement &&
          stored.m_dDistance > added.m_dDistance)
        return added;
      return stored;
    default:
      return stored;
  }
}

GxStatus GxCurveClassState::ProjectOntoElement(const GxVector3d& point) {
  if (m_uiCode == kGxCurveOnEdge) {
    const GxEdge* edge = static_cast<const GxEdge*>(m_pElement);
    if (edge == nullptr || edge->GetCurve() == nullptr) return kGxOutOfMemory;
    // An edge tolerance of 0.001 accepts curve points up to 0.1 away. The bound is applied again
    // to the solutions below, and the strict comparison there keeps the first of equally near
    // ones.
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
    m_dDistance = nearest->a.value;
    m_dElementParameter = nearest->a.t1;
    return kGxSuccess;
  }
  if (m_uiCode == kGxCurveInFace) {
    const GxFace* face = static_cast<const GxFace*>(m_pElement);
    if (face == nullptr || face->GetSurface() == nullptr) return kGxOutOfMemory;
    // The tight bound goes first so that a distant second sheet of the surface does not make the
    // answer ambiguous. With tolerance 0.01 the bounds are 0.01 and then 1.0.
    for (const double scale : {1.0, 100.0}) {
      const double bound = scale * face->GetTolerance();
      GxSolutionArray solutions;
      const GxStatus status =
          face->GetSurface()->SolvePointDistance(face->GetParameterBox(), 0, point, bound, &bound, true, solutions);
      if (status != kGxSuccess) return status;
      // Both no solution and several move on to the wider bound; if that does not give exactly one
      // either, the state stays as it was and the call fails.
      if (solutions.GetCount() != 1) continue;
      m_dDistance = solutions[0].a.value;
      m_dU = solutions[0].a.t1;
      m_dV = solutions[0].a.t2;
      return kGxSuccess;
    }
    return kGxBadArgument;
  }
  return kGxSuccess;
}
