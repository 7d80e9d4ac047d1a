#pragma once
// The back link from a body to the representation item that owns it. An item
// that lets its body go (destroyed, or given another body) clears the link
// when it still names the item, so a body held elsewhere never points at an
// item that is gone.
#include "topology/QmBody.h"
#include "topology/QmBrepDataServices.h"

class QmRepresentationItem;

inline void ReleaseBodyOwnership(QmBody* body, const QmRepresentationItem* item) {
  if (body == nullptr || item == nullptr || body->GetOwner() != item) return;
  if (auto* setOwner = BrepDataServices().setOwnerItem; setOwner != nullptr) setOwner(*body, nullptr);
}
