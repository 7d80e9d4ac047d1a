#pragma once
// QmWriteLogManager: the log of a write; the counters of QmLogManager.
#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "util/QmLogManager.h"

class QM_KERNEL_API QmWriteLogManager : public QmLogManager {
  QM_WITHOUT_IDENTITY(QmWriteLogManager)

 public:
  QmWriteLogManager() = default;
  ~QmWriteLogManager() override;
};
