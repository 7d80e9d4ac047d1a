/*
 * Answers whether a loop comes first in its face-use and keeps its cutting mark as an attribute.
 */
#include "geomlib/topology/GxLoop.h"

#include "geomlib/base/GxAttribute.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxOwningTopology.h"

GxLoop::~GxLoop() = default;

bool GxLoop::IsOuter() const {
  if (m_pLoopuse == nullptr || m_pLoopuse->GetOwner() == nullptr) return false;
  return m_pLoopuse->GetOwner()->GetFirstChild() == m_pLoopuse;
}

void GxLoop::SetCuttingLoop(uint8_t winding) {
  GxAttribute* mark = FindAttribute(kGxCuttingLoopAttribute);
  if (winding == 0) {
    if (mark != nullptr) {
      // Detached from the loop's attributes first, then this loop's ownership is given up.
      RemoveAttribute(mark);
      mark->RemoveOwner(this);
    }
    return;
  }
  // Changing a winding from 1 to 2 therefore takes a call with 0 in between.
  if (mark != nullptr) return;
  if (GxAttribute* made = new (GetContext()) GxLongAttribute(kGxCuttingLoopAttribute, winding, kGxAttributeClone, 0))
    AddAttribute(made);
}
