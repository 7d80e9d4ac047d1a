#pragma once
// ToolRepairTJunctions: runs one T-junction repair on each item's
// tessellation, with the driver's tolerance scaled by the item's placement
// and an angular tolerance of 0.1 degree, and counts the items treated (a
// repair that fails leaves its item unchanged and still counts).
#include <cstdint>
#include <string>

#include "accessor/ToolsInterface.h"
#include "accessor/adapter/Tolerance3DWithTransfo.h"
#include "base/QmKernelExport.h"

namespace QmKernelTools::Repair::Tessellation {

class QM_KERNEL_API ToolRepairTJunctions : public QmKernel::Accessor::ToolsInterface,
                                           public QmKernel::Accessor::Adapter::OverlappingTolerance {
 public:
  static constexpr double kAngularTolerance = 0.0017453292519943296;

  explicit ToolRepairTJunctions(const QmKernel::Accessor::Adapter::Tolerance3DWithTransfo* tolerance)
      : OverlappingTolerance(tolerance) {}

  std::string GetName() const override { return "RepairTJunctions"; }
  // 200 (traced) for no item or a model without a usable 3D tessellation;
  // 0, nothing counted, for items of other kinds.
  uint32_t Apply(const QmExtractedItem& item) override;
  // "NumberOfTreatedRIs", "OverlappingTolerance".
  QmKernel::Accessor::ReportNode GetReport() const override;

  uint64_t m_ullTreatedItems = 0;
};

}  // namespace QmKernelTools::Repair::Tessellation
