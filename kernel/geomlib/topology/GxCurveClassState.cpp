#include "geomlib/topology/GxCurveClassState.h"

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
      return added.m_uiCode == kGxCurveInFace || added.m_uiCode == kGxCurveOnEdge ||
                     added.m_uiCode == kGxCurveAtVertex
                 ? added
                 : stored;
    case kGxCurveInFace:
      return added.m_uiCode == kGxCurveOnEdge || added.m_uiCode == kGxCurveAtVertex ? added : stored;
    case kGxCurveOnEdge:
      if (added.m_uiCode == kGxCurveAtVertex) return added;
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
