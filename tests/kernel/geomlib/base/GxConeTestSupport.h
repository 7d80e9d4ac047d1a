#pragma once
// Whether a direction cone holds a direction, read from its frame and
// angle extent as the cone defines them: within a right angle of the axis
// and with both angles inside the extent (a small slack for rounding).
#include <cmath>

#include "geomlib/base/GxDirectionCone.h"

namespace gxcone {

inline bool Holds(const GxDirectionCone& cone, GxVector3d d, double slack = 1e-9) {
  if (cone.GetState() == kGxConeUnbounded) return true;
  if (!cone.IsBounded() || d.Normalize() != kGxSuccess) return false;
  const double along = Dot(d, cone.GetAxis());
  if (cone.GetState() == kGxConeSingle) return along > 1.0 - slack;
  if (!(along > 0.0)) return false;
  const double a = std::atan2(Dot(d, cone.GetSecondFrameVector()), along);
  const double b = std::atan2(Dot(d, cone.GetFirstFrameVector()), along);
  const GxExtent2d e = cone.GetAngleExtent();
  return a >= e.UMin() - slack && a <= e.UMax() + slack && b >= e.VMin() - slack && b <= e.VMax() + slack;
}

}  // namespace gxcone
