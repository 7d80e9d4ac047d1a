#pragma once
// ToolTriangles: the base of the per-triangle metric tools. Apply walks the
// triangles of an item face by face, asks the concrete tool for each
// triangle's value and files it in the statistics under the class name of
// the face's surface (and "Global"); a triangle the tool cannot measure
// only counts as an error. The statistics accumulate over all items and
// runs of the tool.
#include <cstdint>

#include "accessor/ToolsInterface.h"
#include "base/QmKernelExport.h"
#include "tessellation/TriangleIndices.h"
#include "tools/metric/tessellation/DoubleStatisticsInterface.h"
#include "tools/metric/tessellation/TessellationToolInput.h"

class QmFace;

namespace QmKernelTools::Metric::Tessellation {

// A triangle of a tessellation with the face it lies on (null when no
// face is known).
class QM_KERNEL_API TriangleOnTessDataWithTopo : public QmKernel::Tessellation::TriangleOnTessData {
 public:
  TriangleOnTessDataWithTopo(uint32_t face, const QmBaseTessData* tessellation, QmFace* topology)
      : TriangleOnTessData(face, tessellation), m_pFace(topology) {}
  QmFace* GetFace() const { return m_pFace; }

 private:
  QmFace* m_pFace = nullptr;
};

class QM_KERNEL_API ToolTriangles : public QmKernel::Accessor::ToolsInterface, public DoubleStatisticsInterface {
 public:
  uint32_t Apply(const QmExtractedItem& item) override;
  QmKernel::Accessor::ReportNode GetReport() const override { return BuildReport(); }
  // value is 0 on entry; 0 when it holds the triangle's value.
  virtual uint32_t ComputeTriangleValue(const TriangleOnTessDataWithTopo& triangle, double& value) = 0;

 protected:
  // Measures every triangle of the input's tessellation.
  void MeasureTriangles(const TessellationToolInput& input);
};

}  // namespace QmKernelTools::Metric::Tessellation
