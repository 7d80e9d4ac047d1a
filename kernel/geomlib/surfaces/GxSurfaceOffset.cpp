// The default offset of a surface: an exact offset over a private copy.
#include <cmath>

#include "geomlib/surfaces/GxOffsetSurface.h"
#include "geomlib/surfaces/GxSurface.h"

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
    delete copy;
    return kGxOutOfMemory;
  }
  surfaces.Add(offset);
  if (surfaces.GetCount() != 1) {
    delete offset;
    return kGxOutOfMemory;
  }
  return kGxSuccess;
}
