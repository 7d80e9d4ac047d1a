#include "geomlib/topology/GxVertexuse.h"

#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxShell.h"
#include "geomlib/topology/GxVertex.h"

GxVertexuse::~GxVertexuse() = default;

GxVertex* GxVertexuse::GetVertex() const {
  GxOwningTopology* owner = GetOwner();
  return owner != nullptr && owner->IsKindOf(kGxClassVertex) ? static_cast<GxVertex*>(owner) : nullptr;
}

GxShell* GxVertexuse::GetShell() const {
  if (m_pParent == nullptr) return nullptr;
  switch (m_uiParentKind) {
    case kGxClassShell:
      return static_cast<GxShell*>(m_pParent);
    case kGxClassEdgeuse:
      return static_cast<GxEdgeuse*>(m_pParent)->GetShell();
    case kGxClassLoopuse:
      return static_cast<GxLoopuse*>(m_pParent)->GetShell();
    default:
      return nullptr;
  }
}

GxLoopuse* GxVertexuse::GetLoopuse() const {
  if (m_pParent == nullptr) return nullptr;
  if (m_uiParentKind == kGxClassLoopuse) return static_cast<GxLoopuse*>(m_pParent);
  if (m_uiParentKind == kGxClassEdgeuse) return static_cast<GxEdgeuse*>(m_pParent)->GetLoopuse();
  return nullptr;
}

GxFaceuse* GxVertexuse::GetFaceuse() const {
  GxLoopuse* loopuse = GetLoopuse();
  return loopuse != nullptr ? loopuse->GetFaceuse() : nullptr;
}
