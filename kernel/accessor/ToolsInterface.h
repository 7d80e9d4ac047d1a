#pragma once
// ToolsInterface: a tessellation tool that the representation-item browser
// runs on every extracted item: CheckInput, Apply, then Finish for each
// item, and a report with the tool's name at the end. CheckInput and Finish
// answer 0 unless a tool overrides them.
#include <cstdint>
#include <string>

#include "accessor/ReportNode.h"
#include "base/QmKernelExport.h"

struct QmExtractedItem;

namespace QmKernel::Accessor {

class QM_KERNEL_API ToolsInterface {
 public:
  virtual ~ToolsInterface() = default;

  virtual void GetReport(ReportNode& out) const = 0;
  virtual uint32_t CheckInput(const QmExtractedItem&) { return 0; }
  virtual uint32_t Apply(const QmExtractedItem& item) = 0;
  virtual uint32_t Finish(const QmExtractedItem&) { return 0; }
  virtual void GetName(std::string& out) const = 0;
};

}  // namespace QmKernel::Accessor
