#include "geomlib/topology/GxShell.h"

#include "geomlib/topology/GxRegion.h"

GxShell::~GxShell() {
  // A head naming edge-uses or a vertex-use of other lists is not a list
  // of this shell's.
  if (m_uiChildKind != kGxClassFaceuse && GetFirstChild() != nullptr && GetFirstChild()->GetOwner() != this)
    SetFirstChild(nullptr, 0);
}

GxRegion* GxShell::GetRegion() const {
  GxOwningTopology* owner = GetOwner();
  return owner != nullptr && owner->IsKindOf(kGxClassRegion) ? static_cast<GxRegion*>(owner) : nullptr;
}

GxBrep* GxShell::GetBrep() const {
  GxRegion* region = GetRegion();
  return region != nullptr ? region->GetBrep() : nullptr;
}
