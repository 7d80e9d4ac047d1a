/*
 * Hands each usable item's tessellation to a T-junction repair and counts the items for the
 * report. The status of the repair is dropped, so Apply returns 0 once a repair has been tried.
 */
#include "tools/repair/tessellation/tjunction/ToolRepairTJunctions.h"

#include "accessor/visitor/ZRVQVisitorRiExtractor.h"
#include "base/TValue.h"
#include "tools/metric/tessellation/TessellationToolInput.h"
#include "tools/repair/tessellation/tjunction/RepairTJunction.h"

namespace QmKernelTools::Repair::Tessellation {

using QmKernel::Accessor::ReportNode;

namespace {

constexpr char16_t kSource[] = u"tools/repair/tessellation/tjunction/tool_repair_tjunctions";

}  // namespace

uint32_t ToolRepairTJunctions::Apply(const QmExtractedItem& item) {
  Metric::Tessellation::TessellationToolInput input;
  const uint32_t status = Metric::Tessellation::ReadTessellationToolInput(item, false, false, kSource, input);
  if (status != 0 || input.m_pTessData == nullptr) return status;
  {
    // A new object is made per item because its lists, queue and split count describe a single
    // tessellation.
    RepairTJunction repair(*input.m_pTessData, item.m_mTransformation, GetOverlappingTolerance()->GetTolerance(item),
                           kAngularTolerance);
    repair.Run();  // traced inside; a failed repair leaves the item as it was
  }
  // Reached whatever Run returned, so the total stands for attempts, not successes.
  ++m_ullTreatedItems;
  return 0;
}

ReportNode ToolRepairTJunctions::GetReport() const {
  ReportNode root;
  root.AddChild(ReportNode("NumberOfTreatedRIs", TValue(static_cast<int64_t>(m_ullTreatedItems))));
  root.AddChild(ReportNode("OverlappingTolerance", TValue(GetOverlappingTolerance()->GetBaseTolerance())));
  return root;
}

}  // namespace QmKernelTools::Repair::Tessellation
