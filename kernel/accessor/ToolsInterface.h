#pragma once
// ToolsInterface: a tool that the representation-item browser runs on every
// extracted item: PreApply, Apply, then PostApply for each item (PostApply
// also when Apply failed), and a report under the tool's name at the end.
// PreApply and PostApply answer 0 unless a tool overrides them; Initialize
// is never called by the browser and answers 0.
#include <cstdint>
#include <string>

#include "accessor/DataProvider.h"
#include "base/QmKernelExport.h"

struct QmExtractedItem;

namespace QmKernel::Accessor {

class QM_KERNEL_API ToolsInterface : public DataProvider {
 public:
  virtual uint32_t Initialize() { return 0; }
  virtual uint32_t PreApply(const QmExtractedItem&) { return 0; }
  virtual uint32_t Apply(const QmExtractedItem& item) = 0;
  virtual uint32_t PostApply(const QmExtractedItem&) { return 0; }
  virtual std::string GetName() const = 0;
};

}  // namespace QmKernel::Accessor
