/*
 * Computes the three corner angles of a triangle from its side vectors and lets the derived tool
 * choose which one becomes the value. ComputeTriangleValue reads the points, and a failure there
 * or in the angles is returned before Select is called.
 */
#include "tools/metric/tessellation/ToolMetricCornerAngle.h"

#include <algorithm>
#include <cmath>

namespace QmKernelTools::Metric::Tessellation {

namespace {

constexpr uint32_t kFailed = 0xFFFFFFFFu;
constexpr double kPi = 3.14159265358979323846;

}  // namespace

uint32_t ComputeTriangleCornerAngles(const QmgVector3d points[3], double angles[3]) {
  double computed[3] = {0, 0, 0};
  bool failed[3] = {false, false, false};
  int failures = 0;
  for (int k = 0; k < 3; ++k) {
    const QmgVector3d a = points[(k + 1) % 3] - points[k];
    const QmgVector3d b = points[(k + 2) % 3] - points[k];
    const double aa = a.SquaredLength(), bb = b.SquaredLength();
    // Squared lengths are compared, so the limit is 1e-12 squared. One short side fails the
    // corners at both its ends; two short sides fail all three.
    if (aa < 1e-24 || bb < 1e-24) {
      failed[k] = true;
      ++failures;
      continue;
    }
    // Rounding can push the cosine slightly past 1 or -1, where acos gives NaN.
    computed[k] = std::acos(std::clamp(a.Dot(b) / std::sqrt(aa * bb), -1.0, 1.0));
  }
  if (failures == 1 || failures == 3) return kFailed;
  if (failures == 2) {
    // If points 0 and 1 coincide, the angle at 2 is 0 and the other two become pi / 2 each.
    const int good = !failed[0] ? 0 : (!failed[1] ? 1 : 2);
    for (int k = 0; k < 3; ++k)
      if (failed[k]) computed[k] = (kPi - computed[good]) / 2.0;
  }
  std::copy(computed, computed + 3, angles);
  return 0;
}

uint32_t ToolMetricCornerAngle::ComputeTriangleValue(const TriangleOnTessDataWithTopo& triangle, double& value) {
  QmgVector3d points[3];
  if (!triangle.GetPoints(points)) return kFailed;
  double angles[3];
  const uint32_t status = ComputeTriangleCornerAngles(points, angles);
  if (status != 0) return status;
  value = Select(angles);
  return 0;
}

double ToolMetricMinCornerAngle::Select(const double angles[3]) const { return std::min({angles[0], angles[1], angles[2]}); }

double ToolMetricMaxCornerAngle::Select(const double angles[3]) const { return std::max({angles[0], angles[1], angles[2]}); }

}  // namespace QmKernelTools::Metric::Tessellation
