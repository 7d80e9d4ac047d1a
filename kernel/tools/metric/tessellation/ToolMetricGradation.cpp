/*
 * Compares a triangle's area with the areas of its edge neighbours, taken from the index that
 * PreApply fills in the base class, so that step has to come before the measuring.
 */
#include "tools/metric/tessellation/ToolMetricGradation.h"

#include <algorithm>

#include "qmkgeom/QmKGeomLineRoutines.h"

namespace QmKernelTools::Metric::Tessellation {

namespace {

constexpr uint32_t kFailed = 0xFFFFFFFFu;

double AreaOf(const TriangleOnTessDataWithTopo& triangle) {
  QmgVector3d points[3];
  if (!triangle.GetPoints(points)) return 0.0;
  return QmKGeomTriangleArea(points[0], points[1], points[2]);
}

}  // namespace

uint32_t ToolMetricGradation::ComputeTriangleValue(const TriangleOnTessDataWithTopo& triangle, double& value) {
  const double area = AreaOf(triangle);
  if (area < 1e-12) return kFailed;
  double gradation = 1.0;
  for (const TriangleOnTessDataWithTopo* neighbour : GetNeighbourData().GetNeighbours(triangle)) {
    double ratio = AreaOf(*neighbour) / area;
    // Growing and shrinking count alike: areas 2 and 8 give 4, folded to 0.25. A neighbour of area
    // 0 gives 0 and is not inverted.
    if (ratio > 1.0) ratio = 1.0 / ratio;
    gradation = std::min(ratio, gradation);
  }
  value = gradation;
  return 0;
}

}  // namespace QmKernelTools::Metric::Tessellation
