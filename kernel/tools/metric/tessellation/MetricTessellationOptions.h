#pragma once
// MetricTessellationOptions: which metrics the tessellation metric driver
// runs, one flag per metric tool, all off after construction. The flag
// order is the order of the tools and of their reports.
#include <cstdint>

#include "base/QmKernelExport.h"

namespace QmKernelTools::Metric::Tessellation {

class QM_KERNEL_API MetricTessellationOptions {
 public:
#define QM_METRIC_OPTION(Name, Tool) \
  void Set##Name(bool on) { m_bFlags[k##Name] = on; } \
  bool Get##Name() const { return m_bFlags[k##Name]; }
#include "tools/metric/tessellation/MetricTessellationTools.def"
#undef QM_METRIC_OPTION

  enum Flag : uint32_t {
#define QM_METRIC_OPTION(Name, Tool) k##Name,
#include "tools/metric/tessellation/MetricTessellationTools.def"
#undef QM_METRIC_OPTION
    kFlagCount
  };

  bool Get(Flag flag) const { return m_bFlags[flag]; }

 private:
  bool m_bFlags[kFlagCount] = {};
};

}  // namespace QmKernelTools::Metric::Tessellation
