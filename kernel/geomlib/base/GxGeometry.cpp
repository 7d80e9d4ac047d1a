#include "geomlib/base/GxGeometry.h"

#include <cstdint>
#include <initializer_list>

#include "geomlib/cache/GxGlobalCache.h"

namespace {

// Curves key kind 0, surfaces kinds 1 and 2.
void stDropCacheEntries(GxGeometry* geometry) {
  if (GxGlobalCache::Of(geometry) == nullptr) return;
  for (uint32_t kind : {kGxCacheKindCurve, kGxCacheKindSurface, kGxCacheKindTrimmedSurface})
    GxGlobalCache::Invalidate(kind, geometry);
}

}  // namespace

// An entry keyed by a dead geometry would be answered to the next object
// allocated at its address.
GxGeometry::~GxGeometry() { stDropCacheEntries(this); }

void GxGeometry::Notify(uint32_t event, void* argument1, void* argument2) {
  if (event == kGxEventAboutToChange || event == kGxEventDestroyed) stDropCacheEntries(this);
  GxAObject::Notify(event, argument1, argument2);
}

GxStatus GxGeometry::Transform(const GxAxis2Placement&, const double*) { return GxUnsupportedOperation(); }

bool GxGeometry::PassesValidityCheck(uint32_t, uint32_t*) const { return true; }

GxStatus GxGeometry::CollectReferencedObjects(GxTA<void*>&) const { return kGxSuccess; }

GxStatus GxGeometry::SetPeriodicity(uint8_t code) {
  if (GetPeriodicity() != 0 && GetPeriodicity() != static_cast<uint8_t>(code & ~1u)) return kGxDegenerate;
  m_ucPeriodicity = code;
  return kGxSuccess;
}
