#pragma once
// The shape measures of single triangles, each a per-triangle metric tool
// (ToolTriangles): the triangle count, the aspect ratio (shortest over
// longest side), the skewness ratio (smallest over largest sine of the
// corner angles) and the element quality (4 sqrt(3) area over the sum of
// the squared sides). Each measure is 1 for an equilateral triangle and 0
// for a triangle with two coincident corners; none fails.
#include <cstdint>
#include <string>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector3d.h"
#include "tools/metric/tessellation/ToolTriangles.h"

namespace QmKernelTools::Metric::Tessellation {

// The measures on three points.
QM_KERNEL_API double ComputeTriangleAspectRatio(const QmgVector3d points[3]);
QM_KERNEL_API double ComputeTriangleSkewnessRatio(const QmgVector3d points[3]);
QM_KERNEL_API double ComputeTriangleElementQuality(const QmgVector3d points[3]);

// Counts the triangles: its report is one count leaf per key ("Global":
// all of them), without errors or measures.
class QM_KERNEL_API ToolMetricNumberOfTriangles : public ToolTriangles {
 public:
  std::string GetName() const override { return "NumberOfTriangles"; }
  uint32_t ComputeTriangleValue(const TriangleOnTessDataWithTopo&, double&) override { return 0; }
  QmKernel::Accessor::ReportNode GetReport() const override;
};

class QM_KERNEL_API ToolMetricAspectRatio : public ToolTriangles {
 public:
  std::string GetName() const override { return "AspectRatio"; }
  uint32_t ComputeTriangleValue(const TriangleOnTessDataWithTopo& triangle, double& value) override;
};

class QM_KERNEL_API ToolMetricSkewnessTriangleRatio : public ToolTriangles {
 public:
  std::string GetName() const override { return "SkewnessTriangleRatio"; }
  uint32_t ComputeTriangleValue(const TriangleOnTessDataWithTopo& triangle, double& value) override;
};

class QM_KERNEL_API ToolMetricElementQuality : public ToolTriangles {
 public:
  std::string GetName() const override { return "ElementQuality"; }
  uint32_t ComputeTriangleValue(const TriangleOnTessDataWithTopo& triangle, double& value) override;
};

}  // namespace QmKernelTools::Metric::Tessellation
