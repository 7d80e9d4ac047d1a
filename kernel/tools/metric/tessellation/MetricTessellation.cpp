/*
 * Turns a set of options into tools, hands them to a browser that runs them over a model, and
 * returns the browser's report under its own name. Tools are made once, in the constructor, so the
 * options cannot be changed afterwards.
 */
#include "tools/metric/tessellation/MetricTessellation.h"

#include "qmkgeom/QmKGeomTrace.h"
#include "tools/metric/tessellation/ToolMetricCornerAngle.h"
#include "tools/metric/tessellation/ToolMetricGradation.h"
#include "tools/metric/tessellation/ToolMetricTriangleShape.h"
#include "tools/metric/tessellation/chord_height/ToolMetricChordHeight.h"
#include "tools/metric/tessellation/free_edges/ToolMetricFreeEdges.h"
#include "tools/metric/tessellation/self_intersection/ToolMetricSelfIntersection.h"

namespace QmKernelTools::Metric::Tessellation {

using QmKernel::Accessor::ReportNode;

namespace {

constexpr char16_t kSource[] = u"tools/metric/tessellation/metrictessellation";

}  // namespace

MetricTessellation::MetricTessellation(const MetricTessellationOptions& options) : m_oOptions(options) {
// The list file is expanded with this macro: an entry becomes one test of its flag and, when set,
// one new tool.
#define QM_METRIC_OPTION(Name, Tool) \
  if (m_oOptions.Get##Name()) m_aTools.push_back(std::make_unique<Tool>());
#include "tools/metric/tessellation/MetricTessellationTools.def"
#undef QM_METRIC_OPTION
  // The browser gets plain pointers; m_aTools keeps ownership and must hold the tools for as long
  // as the browser runs them.
  for (const auto& tool : m_aTools) m_oBrowser.AddTool(tool.get());
}

MetricTessellation::~MetricTessellation() = default;

uint32_t MetricTessellation::Run(QmModelFile& model) {
  const uint32_t status = m_oBrowser.Run(model);
  if (status != 0) QmKGeomTraceError(status, kSource, __LINE__, 0);
  return status;
}

ReportNode MetricTessellation::GetReport() const {
  ReportNode report = m_oBrowser.GetReport();
  report.SetName("MetricTessellation");
  return report;
}

}  // namespace QmKernelTools::Metric::Tessellation
