// The default offset of a surface: an exact offset over a private copy.
#include <cmath>

#include "geomlib/surfaces/GxOffsetSurface.h"
#include "geomlib/surfaces/GxSurface.h"

// Empties the list, wraps a copy of this surface in an offset surface, and hands that to
// GxAppendOwnedSurface, which takes charge of it even on failure; the unnamed third argument is
// ignored.
GxStatus GxSurface::CreateOffsetSurfaces(GxContext* context, double distance, double,
                                         GxTA<GxSurface*>& surfaces) const {
  surfaces.SetSize(0);
  if (!std::isfinite(distance)) return kGxBadArgument;
  GxSurface* copy = nullptr;
  const GxStatus status = Copy(context, &copy);
  if (status != kGxSuccess) return status;
  if (copy == nullptr) return kGxOutOfMemory;
  auto* offset = new (context) GxOffsetSurface(copy, distance, true);
  if (offset == nullptr) {
    // No offset exists to take the copy, so it is released here.
    delete copy;
    return kGxOutOfMemory;
  }
  return GxAppendOwnedSurface(surfaces, offset);
}

GxStatus GxAppendOwnedSurface(GxTA<GxSurface*>& surfaces, GxSurface* surface) {
  const uint32_t n = surfaces.GetCount();
  surfaces.Add(surface);
  // Success is read from the count: 2 entries must become 3. Otherwise the surface is deleted, so
  // a caller must not use it after a failure.
  if (surfaces.GetCount() == n + 1) return kGxSuccess;
  delete surface;
  return kGxOutOfMemory;
}
