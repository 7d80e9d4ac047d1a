#include "geomlib/surfaces/GxSurface.h"

GxSurface::~GxSurface() = default;

GxStatus GxSurface::Evaluate(double, double, uint32_t, uint32_t, uint32_t, uint32_t, uint16_t, GxVector3d*) const {
  return kGxNotAvailable;
}

GxStatus GxSurface::EvaluatePoint(double, double, GxVector3d*) const { return kGxNotAvailable; }

GxExtent2d GxSurface::GetNaturalUVDomain() const { return GxExtent2d(); }
