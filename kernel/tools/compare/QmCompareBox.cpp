/*
 * Grows, tests and places axis-aligned boxes for the comparison. The two growing functions treat
 * an empty box as having no extent, so a box can be built up from nothing; TransformBox relies on
 * this when it empties its box and adds the placed corners one by one.
 */
#include "tools/compare/QmCompareBox.h"

namespace QmKernelTools::Compare {

void AddPointToCompareBox(QmgBox& box, const QmgVector3d& point) {
  if (!box.IsValid()) {
    box.m_min = point;
    box.m_max = point;
    return;
  }
  double* minimum[3] = {&box.m_min.m_dX, &box.m_min.m_dY, &box.m_min.m_dZ};
  double* maximum[3] = {&box.m_max.m_dX, &box.m_max.m_dY, &box.m_max.m_dZ};
  const double p[3] = {point.m_dX, point.m_dY, point.m_dZ};
  for (int a = 0; a < 3; ++a) {
    // In a valid box the minimum does not exceed the maximum, so a coordinate can pass at most one
    // of them and the second test may be skipped.
    if (*minimum[a] > p[a])
      *minimum[a] = p[a];
    else if (p[a] > *maximum[a])
      *maximum[a] = p[a];
  }
}

void AddBoxToCompareBox(QmgBox& box, const QmgBox& other) {
  const bool valid = box.IsValid();
  const bool otherValid = other.IsValid();
  if (valid && otherValid) {
    if (other.m_min.m_dX < box.m_min.m_dX) box.m_min.m_dX = other.m_min.m_dX;
    if (other.m_min.m_dY < box.m_min.m_dY) box.m_min.m_dY = other.m_min.m_dY;
    if (other.m_min.m_dZ < box.m_min.m_dZ) box.m_min.m_dZ = other.m_min.m_dZ;
    if (other.m_max.m_dX > box.m_max.m_dX) box.m_max.m_dX = other.m_max.m_dX;
    if (other.m_max.m_dY > box.m_max.m_dY) box.m_max.m_dY = other.m_max.m_dY;
    if (other.m_max.m_dZ > box.m_max.m_dZ) box.m_max.m_dZ = other.m_max.m_dZ;
  } else if (!valid) {
    if (otherValid)
      box = other;
    else
      box.SetEmpty();
  }
}

bool IsPointInCompareBox(const QmgBox& box, const QmgVector3d& point, double margin) {
  if (!box.IsValid()) return false;
  // Points exactly on the widened border count as inside: for x from 0 to 2 and a margin of 0.5,
  // 2.5 is in and 2.6 is out.
  return !(point.m_dX < box.m_min.m_dX - margin || point.m_dX > box.m_max.m_dX + margin ||
           point.m_dY < box.m_min.m_dY - margin || point.m_dY > box.m_max.m_dY + margin ||
           point.m_dZ < box.m_min.m_dZ - margin || point.m_dZ > box.m_max.m_dZ + margin);
}

int32_t TransformBox(QmgBox& box, const QmgAxis2Placement& placement, const double* scale) {
  // The corners are read from a copy because the box itself is emptied and regrown.
  const QmgBox input = box;
  box.SetEmpty();
  const QmgVector3d& xAxis = placement.m_xAxis;
  const QmgVector3d& yAxis = placement.m_yAxis;
  const QmgVector3d& zAxis = placement.m_zAxis;
  const QmgVector3d& origin = placement.m_origin;
  for (int corner = 0; corner < 8; ++corner) {
    // The bits of corner choose maximum or minimum per axis: corner 5 (binary 101) takes maximum
    // x, minimum y and maximum z.
    double x = (corner & 4) ? input.m_max.m_dX : input.m_min.m_dX;
    double y = (corner & 2) ? input.m_max.m_dY : input.m_min.m_dY;
    double z = (corner & 1) ? input.m_max.m_dZ : input.m_min.m_dZ;
    if (scale != nullptr) {
      x *= scale[0];
      y *= scale[1];
      z *= scale[2];
    }
    const QmgVector3d p(origin.m_dX + x * xAxis.m_dX + y * yAxis.m_dX + z * zAxis.m_dX,
                        origin.m_dY + x * xAxis.m_dY + y * yAxis.m_dY + z * zAxis.m_dY,
                        origin.m_dZ + x * xAxis.m_dZ + y * yAxis.m_dZ + z * zAxis.m_dZ);
    AddPointToCompareBox(box, p);
  }
  return 0;
}

}  // namespace QmKernelTools::Compare
