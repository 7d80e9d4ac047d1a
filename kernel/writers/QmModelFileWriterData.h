#pragma once
// QmModelFileWriterData: the options of writing a model file through a
// writer module: the output paths and names (empty texts when new), the
// writer's log file, the callback table the writer reports through
// (the kernel's default functions when new) and the write log that
// counts and reports what was written (none when new).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/TPrintFunctions.h"
#include "core/QmCstPtr.h"
#include "util/QmLogManager.h"
#include "writers/QmWriterData.h"

class QM_KERNEL_API QmModelFileWriterData : public QmWriterData {
 public:
  QmModelFileWriterData();
  // A copy shares the texts' bodies and the counted objects (their counts
  // raised) and copies the callback table bytewise.
  QmModelFileWriterData(const QmModelFileWriterData& other);
  // Takes every member of other; assigning a block to itself changes
  // nothing.
  QmModelFileWriterData& operator=(const QmModelFileWriterData& other);
  // Releases the log manager first.
  ~QmModelFileWriterData() override;

  QmString m_oOutputPath;
  // Set by the writer's caller before use.
  uint64_t m_ullWriterValue = 0;
  QmString m_oOutputName;
  QmString m_oAuthor;
  QmString m_oApplication;
  uint64_t m_ullValue = 0;
  QmString m_oLogFile;
  TPrintFunctions m_oPrintFunctions;
  uint64_t m_aullReserved[2] = {0, 0};
  // The log of the write (shared, released first); a PRC write prints
  // its statistics into it when it is a write log.
  QmCstPtr<QmLogManager> m_pLogManager;
};
