#pragma once
// ToolMetricGradation: how abruptly triangle sizes change across the mesh:
// the value of a triangle is the smallest ratio, not above 1, between its
// area and that of a triangle sharing an edge with it (1 without
// neighbours). A triangle of area below 1e-12 fails (-1).
#include <cstdint>
#include <string>

#include "base/QmKernelExport.h"
#include "tools/metric/tessellation/ToolTrianglesWithNeighbors.h"

namespace QmKernelTools::Metric::Tessellation {

class QM_KERNEL_API ToolMetricGradation : public ToolTrianglesWithNeighbors {
 public:
  std::string GetName() const override { return "Gradation"; }
  uint32_t ComputeTriangleValue(const TriangleOnTessDataWithTopo& triangle, double& value) override;
};

}  // namespace QmKernelTools::Metric::Tessellation
