#include "geomlib/topology/GxLoop.h"

#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxOwningTopology.h"

GxLoop::~GxLoop() = default;

bool GxLoop::IsOuter() const {
  if (m_pLoopuse == nullptr || m_pLoopuse->GetOwner() == nullptr) return false;
  return m_pLoopuse->GetOwner()->GetFirstChild() == m_pLoopuse;
}
