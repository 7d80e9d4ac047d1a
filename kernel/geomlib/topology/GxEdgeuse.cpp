#include "geomlib/topology/GxEdgeuse.h"

#include "geomlib/curves/GxCurve.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxShell.h"

GxEdgeuse::~GxEdgeuse() {
  delete m_pParameterCurve;
  m_pParameterCurve = nullptr;
}

GxEdge* GxEdgeuse::GetEdge() const {
  GxOwningTopology* owner = GetOwner();
  return owner != nullptr && owner->IsKindOf(kGxClassEdge) ? static_cast<GxEdge*>(owner) : nullptr;
}

GxLoopuse* GxEdgeuse::GetLoopuse() const {
  return m_uiParentKind == kGxClassLoopuse ? static_cast<GxLoopuse*>(m_pParent) : nullptr;
}

GxShell* GxEdgeuse::GetShell() const {
  if (m_pParent == nullptr) return nullptr;
  if (m_uiParentKind == kGxClassShell) return static_cast<GxShell*>(m_pParent);
  if (m_uiParentKind == kGxClassLoopuse) return static_cast<GxLoopuse*>(m_pParent)->GetShell();
  return nullptr;
}

namespace {

// The sense of the first use of the edge's list, 0 without a list.
uint32_t stFirstSense(const GxEdgeuse& use) {
  const GxOwningTopology* owner = use.GetOwner();
  const GxTopology* first = owner != nullptr ? owner->GetFirstChild() : nullptr;
  return first != nullptr ? static_cast<const GxEdgeuse*>(first)->GetSense() : 0;
}

}  // namespace

// In an edge's list each pair follows the sense of the first use: the use
// of that sense first, its mate right after it.
GxEdgeuse* GxEdgeuse::GetSideRecord() const {
  if (GetOwner() == nullptr) return nullptr;
  GxTopology* neighbour =
      (m_uiParentKind == kGxClassShell || m_uiSense == stFirstSense(*this)) ? GetNext() : GetPrevious();
  return static_cast<GxEdgeuse*>(neighbour);
}

GxEdgeuse* GxEdgeuse::GetRadialNeighbour() const {
  if (GetOwner() == nullptr) return nullptr;
  GxTopology* neighbour =
      (m_uiParentKind == kGxClassShell || m_uiSense != stFirstSense(*this)) ? GetNext() : GetPrevious();
  return static_cast<GxEdgeuse*>(neighbour);
}
