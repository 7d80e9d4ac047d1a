/*
 * Merges vertices item by item and keeps running totals for the report. Apply reads the item's
 * tessellation, asks for the tolerance that holds for that item, and adds to the three counters
 * after the merge has run. GetReport reads those counters, so it shows the totals so far.
 */
#include "tools/repair/tessellation/remove_duplicated_vertices/ToolRemoveDuplicatedVertices.h"

#include "base/TValue.h"
#include "tessellation/Qm3DTessData.h"
#include "tools/metric/tessellation/TessellationToolInput.h"

namespace QmKernelTools::Repair::Tessellation {

using QmKernel::Accessor::ReportNode;

namespace {

constexpr char16_t kSource[] = u"tools/repair/tessellation/remove_duplicated_vertices/tool_remove_duplicated_vertices";

}  // namespace

uint32_t ToolRemoveDuplicatedVertices::Apply(const QmExtractedItem& item) {
  Metric::Tessellation::TessellationToolInput input;
  const uint32_t status = Metric::Tessellation::ReadTessellationToolInput(item, false, false, kSource, input);
  if (status != 0 || input.m_pTessData == nullptr) return status;
  Qm3DTessData& tessellation = *input.m_pTessData;
  const double tolerance = GetOverlappingTolerance()->GetTolerance(item);
  // Coordinates are counted as floats, three to a point, and the count has to be taken before the
  // merge shrinks the array: 300 floats before and 270 after are 100 and 90 points, so 10 were
  // removed.
  const uint64_t before = tessellation.GetNumberOfCoordinates() / 3;
  tessellation.RemoveDuplicatedVertices(static_cast<float>(tolerance), false);
  const uint64_t after = tessellation.GetNumberOfCoordinates() / 3;
  m_ullInitialVertices += before;
  m_ullRemovedVertices += before - after;
  ++m_ullTreatedItems;
  return 0;
}

ReportNode ToolRemoveDuplicatedVertices::GetReport() const {
  ReportNode root;
  // The base value is reported because the tolerance applied can differ from item to item.
  root.AddChild(ReportNode("OverlapTolerance", TValue(GetOverlappingTolerance()->GetBaseTolerance())));
  root.AddChild(ReportNode("TreatedRIs", TValue(static_cast<int64_t>(m_ullTreatedItems))));
  root.AddChild(ReportNode("InitialVertices", TValue(static_cast<int64_t>(m_ullInitialVertices))));
  root.AddChild(ReportNode("RemovedVertices", TValue(static_cast<int64_t>(m_ullRemovedVertices))));
  return root;
}

}  // namespace QmKernelTools::Repair::Tessellation
