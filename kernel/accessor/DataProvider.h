#pragma once
// DataProvider: the root of the accessor tools and of the drivers that own
// them: something that answers with a report tree, computed on demand from
// its current state.
#include "accessor/ReportNode.h"
#include "base/QmKernelExport.h"

namespace QmKernel::Accessor {

class QM_KERNEL_API DataProvider {
 public:
  virtual ~DataProvider() = default;
  virtual ReportNode GetReport() const = 0;
};

}  // namespace QmKernel::Accessor
