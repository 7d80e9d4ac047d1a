#pragma once
// ToolRemoveDuplicatedVertices: merges the points (and normals) of each
// item's tessellation that lie closer than the driver's tolerance, scaled
// by the item's placement, and counts the items treated, the points met
// and the points removed over all runs.
#include <cstdint>
#include <string>

#include "accessor/ToolsInterface.h"
#include "accessor/adapter/Tolerance3DWithTransfo.h"
#include "base/QmKernelExport.h"

namespace QmKernelTools::Repair::Tessellation {

class QM_KERNEL_API ToolRemoveDuplicatedVertices : public QmKernel::Accessor::ToolsInterface,
                                                   public QmKernel::Accessor::Adapter::OverlappingTolerance {
 public:
  explicit ToolRemoveDuplicatedVertices(const QmKernel::Accessor::Adapter::Tolerance3DWithTransfo* tolerance)
      : OverlappingTolerance(tolerance) {}

  std::string GetName() const override { return "RemoveDuplicatedVertices"; }
  // 200 (traced) for no item or a model without a usable 3D tessellation;
  // 0, nothing counted, for items of other kinds.
  uint32_t Apply(const QmExtractedItem& item) override;
  // "OverlapTolerance", "TreatedRIs", "InitialVertices", "RemovedVertices".
  QmKernel::Accessor::ReportNode GetReport() const override;

  uint64_t m_ullTreatedItems = 0;
  uint64_t m_ullInitialVertices = 0;
  uint64_t m_ullRemovedVertices = 0;
};

}  // namespace QmKernelTools::Repair::Tessellation
