/*
 * Bounds the directions between two boxes by reducing them to a point and a sphere: A shrinks to
 * its centre, B grows by A's half size, and radius over distance gives the sine of the half-angle.
 */
#include "geomlib/solvers/GxBoxDirectionCone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

GxStatus GxComputeBoxDirectionCone(const GxExtent3d& a, const GxExtent3d& b, GxVector3d* axis, double* halfAngle) {
  const GxVector3d h = 0.5 * (a.m_oMax - a.m_oMin);
  GxExtent3d grown;
  grown.m_oMin = b.m_oMin - h;
  grown.m_oMax = b.m_oMax + h;
  const GxVector3d c = 0.5 * (grown.m_oMin + grown.m_oMax);
  const double r = 0.5 * (grown.m_oMax - grown.m_oMin).Length();
  const GxVector3d d = c - 0.5 * (a.m_oMin + a.m_oMax);
  const double dist = d.Length();
  const double eps = (std::max({std::fabs(c.x), std::fabs(c.y), std::fabs(c.z)}) + 1.0) * 1e-12;
  // eps is at least 1e-12, so coinciding centres enter here and the division below gets a positive
  // dist.
  if (eps + r > dist) {
    *halfAngle = std::numbers::pi;
    *axis = {0.0, 0.0, 1.0};
    if (d.SquaredLength() > eps) {
      GxVector3d n = d;
      if (n.Normalize() != kGxSuccess) return kGxBadArgument;
      *axis = n;
    }
    return kGxSuccess;
  }
  *halfAngle = std::asin(std::clamp(r / dist, -1.0, 1.0));
  *axis = d;
  return kGxSuccess;
}
