#pragma once
// Point arithmetic on homogeneous points that keeps the planar and
// non-rational marks.
#include "geomlib/nurbs/GwRecords.h"

// The Cartesian point (w of the non-rational mark): a weighted point is
// divided by its weight, a planar z becomes 0.
inline GwPoint GwToCartesian(const GwPoint& point) {
  GwPoint result = point;
  if (point.w != kGwNonRationalW) {
    result.x = point.x / point.w;
    result.y = point.y / point.w;
    if (point.z != kGwPlanarZ) result.z = point.z / point.w;
  }
  if (point.z == kGwPlanarZ) result.z = 0.0;
  result.w = kGwNonRationalW;
  return result;
}
