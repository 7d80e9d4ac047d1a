#pragma once
// QmInfoLoadFile: the state of one file load: the file name, the status
// (-1001 until the load ends; then the load's status, 0 on success, or the
// precise cause of a failure), the files and messages found (m_oMessage:
// the text of the status, base/QmStatusText.h), the index of the
// configuration read, the read log and a pointer to the read parameters in
// force (the process-wide ones; never released here).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmTArray.h"
#include "readers/QmReadLogManager.h"

class QmReadParameters;

class QM_KERNEL_API QmInfoLoadFile {
 public:
  static constexpr int32_t kStatusNotLoaded = -1001;

  // Points at the current process-wide read parameters.
  QmInfoLoadFile();
  QmInfoLoadFile(const QmInfoLoadFile&) = delete;
  QmInfoLoadFile& operator=(const QmInfoLoadFile&) = delete;
  // Releases the read log (and with it the loaded message files), the
  // second text, the records, the file list and the file name; the read
  // parameters are not released.
  virtual ~QmInfoLoadFile();

  QmString m_oFileName;
  int32_t m_iStatus = kStatusNotLoaded;
  QmArrayBase<QmString> m_aFiles;
  QmTArray<uint32_t> m_aRecords;
  int32_t m_iConfigurationIndex = -1;
  QmString m_oMessage;
  QmReadParameters* m_pReadParameters = nullptr;  // not owned
  QmReadLogManager m_oReadLog;
  // 0 when the file is read from its path; else a value the caller hands
  // the reader unchanged, with its size.
  uint64_t m_ullSourceData = 0;
  uint32_t m_uiSourceSize = 0;
  uint64_t m_ullValue = 0;
};
