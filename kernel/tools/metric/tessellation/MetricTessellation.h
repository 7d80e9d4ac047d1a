#pragma once
// MetricTessellation: the tessellation metric driver. It creates one tool
// per option set (in option order), runs them over every representation
// item of a model file and reports under "MetricTessellation", one child
// per tool. Results accumulate in the tools over successive runs.
#include <cstdint>
#include <memory>
#include <vector>

#include "accessor/DataProvider.h"
#include "accessor/RIBrowser.h"
#include "accessor/ToolsInterface.h"
#include "base/QmKernelExport.h"
#include "tools/metric/tessellation/MetricTessellationOptions.h"

class QmModelFile;

namespace QmKernelTools::Metric::Tessellation {

class QM_KERNEL_API MetricTessellation : public QmKernel::Accessor::DataProvider {
 public:
  explicit MetricTessellation(const MetricTessellationOptions& options);
  ~MetricTessellation() override;
  MetricTessellation(const MetricTessellation&) = delete;
  MetricTessellation& operator=(const MetricTessellation&) = delete;

  // The status of the run (traced when it fails): the first failure of a
  // tool on an item.
  uint32_t Run(QmModelFile& model);
  QmKernel::Accessor::ReportNode GetReport() const override;

 private:
  QmKernel::Accessor::RIBrowser m_oBrowser;
  MetricTessellationOptions m_oOptions;
  std::vector<std::unique_ptr<QmKernel::Accessor::ToolsInterface>> m_aTools;
};

}  // namespace QmKernelTools::Metric::Tessellation
