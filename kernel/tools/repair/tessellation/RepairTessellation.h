#pragma once
// RepairTessellation: the tessellation repair driver. It creates the
// repairs the options select (duplicated vertices first, then T-junctions),
// runs them over every representation item of a model file, changing the
// stored tessellations in place, and reports under "RepairTessellation":
// one child per tool, then the number of items of the last run and of
// tools. The tools' counts accumulate over runs.
#include <cstdint>
#include <memory>
#include <vector>

#include "accessor/DataProvider.h"
#include "accessor/RIBrowser.h"
#include "accessor/ToolsInterface.h"
#include "accessor/adapter/Tolerance3DWithTransfo.h"
#include "base/QmKernelExport.h"
#include "tools/repair/tessellation/RepairTessellationOptions.h"

class QmModelFile;

namespace QmKernelTools::Repair::Tessellation {

class QM_KERNEL_API RepairTessellation : public QmKernel::Accessor::DataProvider {
 public:
  explicit RepairTessellation(const RepairTessellationOptions& options);
  ~RepairTessellation() override;
  RepairTessellation(const RepairTessellation&) = delete;
  RepairTessellation& operator=(const RepairTessellation&) = delete;

  // The first failure of a tool on an item (traced), else 0.
  uint32_t Run(QmModelFile& model);
  QmKernel::Accessor::ReportNode GetReport() const override;

 private:
  QmKernel::Accessor::RIBrowser m_oBrowser;
  RepairTessellationOptions m_oOptions;
  std::vector<std::unique_ptr<QmKernel::Accessor::ToolsInterface>> m_aTools;
  QmKernel::Accessor::Adapter::Tolerance3DWithTransfo m_oTolerance;
};

}  // namespace QmKernelTools::Repair::Tessellation
