// Questions about points answered from the analytic description of a
// surface of revolution.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/surfaces/GxSurfOfRevolution.h"

namespace {
constexpr double kSeamWindow = 10.0;  // degrees
constexpr double kDegrees = 180.0 / std::numbers::pi;
}  // namespace

GxStatus GxSurfOfRevolution::ComputeAngleParameters(const GxVector3d& point, GxVector3d* profilePoint,
                                                    uint32_t* count, double angles[2]) const {
  if (profilePoint == nullptr || count == nullptr || angles == nullptr) return kGxBadArgument;
  const GxVector3d& origin = m_oFrame.m_oOrigin;
  const GxVector3d& axis = m_oFrame.m_oZ;
  const double uMin = m_oDomain.UMin(), uMax = m_oDomain.UMax();
  double distance = 0;
  GxStatus status = GxDistancePointToLine(origin, axis, point, &distance);
  if (status != kGxSuccess) return status;
  const double largest = std::max({std::fabs(point.x), std::fabs(point.y), std::fabs(point.z)});
  if (distance < (largest + 1) * 1e-12) {
    angles[0] = uMin;
    angles[1] = uMax;
    *count = 2;
    *profilePoint = point;
    return kGxSuccess;
  }
  const GxVector3d w = point - origin;
  double a = 0;
  status = GxAngleAroundAxis(axis, m_oFrame.m_oX, w, &a);
  if (status != kGxSuccess) return status;
  uint32_t n = 0;
  if (a >= 0) {
    const double g = a * kDegrees;
    if (g < kSeamWindow) {
      if (g > uMin)
        angles[n++] = g;
      else if (uMin - g < kSeamWindow)
        angles[n++] = uMin;
      if (uMax > g + 270 && 360 - uMax + g < kSeamWindow) angles[n++] = uMax;
    } else {
      angles[n++] = g;
    }
  } else if (a > -kSeamWindow / kDegrees) {
    const double m = -a * kDegrees;
    if (uMin + m < kSeamWindow) angles[n++] = uMin;
    if (uMax - m > 360 - kSeamWindow) angles[n++] = std::min((a + 2 * std::numbers::pi) * kDegrees, uMax);
  } else {
    angles[n++] = (a + 2 * std::numbers::pi) * kDegrees;
  }
  // Keep the candidates near the range (an inverted range is read with
  // its ends ordered).
  const double lo = std::min(uMin, uMax), hi = std::max(uMin, uMax);
  const auto near = [&](double angle) { return angle >= lo - kSeamWindow && angle <= hi + kSeamWindow; };
  if (n == 2) {
    if (!near(angles[1]))
      n = 1;
    else
      angles[1] = std::clamp(angles[1], lo, hi);
  }
  if (n > 0) {
    if (!near(angles[0])) {
      if (n == 2) angles[0] = angles[1];
      --n;
    } else {
      angles[0] = std::clamp(angles[0], lo, hi);
    }
  }
  *count = n;
  GxVector3d radial;
  status = GxProjectVectorOnPlane(w, axis, &radial);
  if (status != kGxSuccess) return status;
  *profilePoint = origin + Dot(w, axis) * axis + radial.Length() * m_oFrame.m_oX;
  return kGxSuccess;
}
