#pragma once
// QmLogManager: the counters of a read or write log (entities, errors,
// warnings), the base of QmReadLogManager and QmWriteLogManager.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmLogManager : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmLogManager)

 public:
  QmLogManager() = default;
  QmLogManager(const QmLogManager&) = delete;
  QmLogManager& operator=(const QmLogManager&) = delete;
  ~QmLogManager() override;

  uint32_t m_uiEntityCount = 0;
  uint32_t m_uiErrorCount = 0;
  uint32_t m_uiWarningCount = 0;
  uint8_t m_ucEnabled = 0;
};
