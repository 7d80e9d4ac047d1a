/*
 * Finds a region's B-rep through its owner, giving null when the owner is none.
 */
#include "geomlib/topology/GxRegion.h"

#include "geomlib/topology/GxBrep.h"

GxRegion::~GxRegion() = default;

GxBrep* GxRegion::GetBrep() const {
  GxOwningTopology* owner = GetOwner();
  return owner != nullptr && owner->IsKindOf(kGxClassBrep) ? static_cast<GxBrep*>(owner) : nullptr;
}
