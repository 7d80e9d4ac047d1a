/*
 * Builds the selected repair tools once, in the constructor, and lets the browser run them over a
 * model. The tools share the one tolerance held here, and the report is the browser's own, renamed
 * and with two counts added.
 */
#include "tools/repair/tessellation/RepairTessellation.h"

#include "base/TValue.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tools/repair/tessellation/remove_duplicated_vertices/ToolRemoveDuplicatedVertices.h"
#include "tools/repair/tessellation/tjunction/ToolRepairTJunctions.h"

namespace QmKernelTools::Repair::Tessellation {

using QmKernel::Accessor::ReportNode;

namespace {

constexpr char16_t kSource[] = u"tools/repair/tessellation/repair_tessellation";

}  // namespace

RepairTessellation::RepairTessellation(const RepairTessellationOptions& options) : m_oOptions(options) {
  m_oTolerance.SetModelUnit(1.0);
  m_oTolerance.SetTolerance(m_oOptions.GetTolerance());
  if (m_oOptions.GetRemoveDuplicatedVertices())
    m_aTools.push_back(std::make_unique<ToolRemoveDuplicatedVertices>(&m_oTolerance));
  if (m_oOptions.GetRepairTJunctions()) m_aTools.push_back(std::make_unique<ToolRepairTJunctions>(&m_oTolerance));
  // The browser gets plain pointers; m_aTools keeps the ownership.
  for (const auto& tool : m_aTools) m_oBrowser.AddTool(tool.get());
}

RepairTessellation::~RepairTessellation() {
  // Members are destroyed in reverse order of declaration, so m_oTolerance would go before the
  // tools that were given its address; clearing the tools here ends them first.
  m_aTools.clear();
}

uint32_t RepairTessellation::Run(QmModelFile& model) {
  const uint32_t status = m_oBrowser.Run(model);
  if (status != 0) QmKGeomTraceError(status, kSource, __LINE__, 0);
  return status;
}

ReportNode RepairTessellation::GetReport() const {
  ReportNode report = m_oBrowser.GetReport();
  report.SetName("RepairTessellation");
  report.AddChild(ReportNode("NbRis", TValue(static_cast<int64_t>(m_oBrowser.GetNumberOfItems()))));
  // From 0 to 2, depending on the options.
  report.AddChild(ReportNode("NbTools", TValue(static_cast<int64_t>(m_aTools.size()))));
  return report;
}

}  // namespace QmKernelTools::Repair::Tessellation
