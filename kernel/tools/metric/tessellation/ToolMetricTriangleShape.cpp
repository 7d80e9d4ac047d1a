/*
 * Turns the corner points of a triangle into one number between degenerate and equilateral, using
 * side lengths, corner sines or area. The tools pass their measure as a function pointer to
 * Measure, which reads the points, calls it and reports success. Each measure guards its own
 * division, so a collapsed triangle enters the statistics as 0 and not as an error.
 */
#include "tools/metric/tessellation/ToolMetricTriangleShape.h"

#include <algorithm>
#include <cmath>

#include "base/TValue.h"
#include "qmkgeom/QmKGeomLineRoutines.h"

namespace QmKernelTools::Metric::Tessellation {

using QmKernel::Accessor::ReportNode;

namespace {

double Length(const QmgVector3d& v) { return std::sqrt(v.SquaredLength()); }

// The points of the triangle; the input check has made every index valid.
void ReadPoints(const TriangleOnTessDataWithTopo& triangle, QmgVector3d points[3]) {
  // Three equal points make each measure give 0, so unreadable points end as the worst value and
  // leave no corner unset.
  if (!triangle.GetPoints(points))
    for (int k = 0; k < 3; ++k) points[k] = QmgVector3d(0, 0, 0);
}

uint32_t Measure(const TriangleOnTessDataWithTopo& triangle, double (*measure)(const QmgVector3d[3]), double& value) {
  QmgVector3d points[3];
  ReadPoints(triangle, points);
  value = measure(points);
  return 0;
}

}  // namespace

double ComputeTriangleAspectRatio(const QmgVector3d points[3]) {
  const double l0 = Length(points[1] - points[0]);
  const double l1 = Length(points[2] - points[1]);
  const double l2 = Length(points[0] - points[2]);
  const double longest = std::max({l0, l1, l2});
  // Sides 3, 4 and 5 give 3 / 5 = 0.6.
  return longest == 0.0 ? 0.0 : std::min({l0, l1, l2}) / longest;
}

double ComputeTriangleSkewnessRatio(const QmgVector3d points[3]) {
  const QmgVector3d e0 = points[1] - points[0];
  const QmgVector3d e1 = points[2] - points[1];
  const QmgVector3d e2 = points[0] - points[2];
  const double l0 = Length(e0), l1 = Length(e1), l2 = Length(e2);
  // Each length is a divisor below, so one zero side has to end the calculation here.
  if (l0 == 0.0 || l1 == 0.0 || l2 == 0.0) return 0.0;
  // The length of a cross product over both side lengths is the sine of the corner between them;
  // the sides' directions do not matter. Sides 3, 4 and 5 give sines 0.6, 0.8 and 1, hence 0.6.
  const double s0 = Length(e2.Cross(e0)) / (l2 * l0);
  const double s1 = Length(e0.Cross(e1)) / (l0 * l1);
  const double s2 = Length(e1.Cross(e2)) / (l1 * l2);
  const double largest = std::max({s0, s1, s2});
  // Three distinct corners on one line pass the length check but can have three zero sines.
  return largest == 0.0 ? 0.0 : std::min({s0, s1, s2}) / largest;
}

double ComputeTriangleElementQuality(const QmgVector3d points[3]) {
  const double squares = (points[1] - points[0]).SquaredLength() + (points[2] - points[1]).SquaredLength() +
                         (points[0] - points[2]).SquaredLength();
  if (squares == 0.0) return 0.0;
  // The factor scales the equilateral triangle to 1: with side 1 the area is sqrt(3) / 4, so 3 /
  // 3. Sides 3, 4 and 5 give about 41.57 / 50 = 0.83.
  return 4.0 * std::sqrt(3.0) * QmKGeomTriangleArea(points[0], points[1], points[2]) / squares;
}

ReportNode ToolMetricNumberOfTriangles::GetReport() const {
  ReportNode root("root");
  for (const auto& [key, statistics] : m_mStatistics)
    root.AddChild(ReportNode(key, TValue(static_cast<int64_t>(statistics.m_ullCount))));
  return root;
}

uint32_t ToolMetricAspectRatio::ComputeTriangleValue(const TriangleOnTessDataWithTopo& triangle, double& value) {
  return Measure(triangle, &ComputeTriangleAspectRatio, value);
}

uint32_t ToolMetricSkewnessTriangleRatio::ComputeTriangleValue(const TriangleOnTessDataWithTopo& triangle,
                                                               double& value) {
  return Measure(triangle, &ComputeTriangleSkewnessRatio, value);
}

uint32_t ToolMetricElementQuality::ComputeTriangleValue(const TriangleOnTessDataWithTopo& triangle, double& value) {
  return Measure(triangle, &ComputeTriangleElementQuality, value);
}

}  // namespace QmKernelTools::Metric::Tessellation
