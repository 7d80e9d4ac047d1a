#pragma once
// The corner-angle tools: the smallest and the largest corner angle of each
// triangle, in radians. A corner with a side shorter than 1e-12
// has no angle: when two corners have none they share what the third
// leaves of pi; when one or all three have none the triangle fails (-1).
#include <cstdint>
#include <string>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector3d.h"
#include "tools/metric/tessellation/ToolTriangles.h"

namespace QmKernelTools::Metric::Tessellation {

// The three corner angles of the points: 0, or -1 when they cannot be
// given (angles unchanged).
QM_KERNEL_API uint32_t ComputeTriangleCornerAngles(const QmgVector3d points[3], double angles[3]);

class QM_KERNEL_API ToolMetricCornerAngle : public ToolTriangles {
 public:
  uint32_t ComputeTriangleValue(const TriangleOnTessDataWithTopo& triangle, double& value) override;

 protected:
  // The angle kept of the three.
  virtual double Select(const double angles[3]) const = 0;
};

class QM_KERNEL_API ToolMetricMinCornerAngle : public ToolMetricCornerAngle {
 public:
  std::string GetName() const override { return "MinCornerAngle"; }

 protected:
  double Select(const double angles[3]) const override;
};

class QM_KERNEL_API ToolMetricMaxCornerAngle : public ToolMetricCornerAngle {
 public:
  std::string GetName() const override { return "MaxCornerAngle"; }

 protected:
  double Select(const double angles[3]) const override;
};

}  // namespace QmKernelTools::Metric::Tessellation
