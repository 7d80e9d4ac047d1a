// Surface area: the integral over the u range of the area integrand, which
// at each u integrates the area element |Su x Sv| over the v range.
#include <cmath>

#include "geomlib/surfaces/GxAreaIFEO.h"
#include "geomlib/surfaces/GxSurface.h"

GxStatus GxSurface::ComputeArea(const GxExtent2d& extent, double tolerance, double* area) const {
  if (area == nullptr || !(tolerance > 0.0) || !std::isfinite(tolerance)) return kGxBadArgument;
  const double u0 = extent.UMin(), u1 = extent.UMax(), v0 = extent.VMin(), v1 = extent.VMax();
  if (!(u0 <= u1) || !(v0 <= v1) || !std::isfinite(u0) || !std::isfinite(u1) || !std::isfinite(v0) ||
      !std::isfinite(v1) || std::fabs(u0) >= kGxNoBound || std::fabs(u1) >= kGxNoBound ||
      std::fabs(v0) >= kGxNoBound || std::fabs(v1) >= kGxNoBound)
    return kGxBadArgument;
  GxAreaIFEO integrand(this, &extent, tolerance / 100.0);
  double total = 0.0;
  const GxStatus status = GxIntegFuncEvalObj::Integrate(integrand, u0, u1, 0, tolerance, &total);
  if (status != kGxSuccess) return status;
  *area = total;
  return kGxSuccess;
}
