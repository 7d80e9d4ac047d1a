#pragma once
// QmReadLogManager: the log of a read: the counters of QmLogManager, the
// per-kind entity records behind the read report and the state of the
// current message.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmTypeIdentity.h"
#include "util/QmLogManager.h"

// One line of the read report: an entity kind and how many were read.
struct QmReadLogRecord {
  uint32_t m_uiKind = 0;
  uint32_t m_uiCount = 0;
};

class QM_KERNEL_API QmReadLogManager : public QmLogManager {
  QM_WITHOUT_IDENTITY(QmReadLogManager)

 public:
  QmReadLogManager() = default;
  // Releases every message file the process has loaded (the report's
  // texts are not needed after the read), then the records.
  ~QmReadLogManager() override;

  uint8_t m_ucReportEnabled = 0;
  uint64_t m_aullValues[2] = {0, 0};
  int32_t m_iCurrentMessage = -1;
  uint8_t m_ucFlags = 0;
  QmTArray<QmReadLogRecord> m_aRecords;
  // The progress entry of a PRC read: how many were started, and whether
  // the last one is still open (a read that failed leaves it open).
  uint32_t m_uiProgressEntries = 0;
  uint8_t m_ucProgressEntryOpen = 0;
};
