#pragma once
// QmReadLogManager: the log of a read: the counters of QmLogManager, the
// per-kind entity records behind the read report and the state of the
// current message.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmTArray.h"
#include "core/QmTypeIdentity.h"
#include "util/QmLogManager.h"

// One line of the read report: an entity kind and how many were read.
struct QmReadLogRecord {
  uint32_t m_uiKind = 0;
  uint32_t m_uiCount = 0;
};

class QmDeserialization;
class QmStep;

class QM_KERNEL_API QmReadLogManager : public QmLogManager {
  QM_WITHOUT_IDENTITY(QmReadLogManager)

 public:
  QmReadLogManager() = default;
  // Releases every message file the process has loaded (the report's
  // texts are not needed after the read), then the records.
  ~QmReadLogManager() override;

  // Counts one representation item read, by kind: solids 0 and shells 1
  // (B-rep and poly B-rep models; a B-rep model adds its faces), surfaces
  // 2 (B-rep models), any other item 3.
  static constexpr uint32_t kSolidItems = 0;
  static constexpr uint32_t kShellItems = 1;
  static constexpr uint32_t kSurfaceItems = 2;
  static constexpr uint32_t kOtherItems = 3;
  void CountReadItem(const QmStep& item);
  // The same in the read log of the reader's status record, when the
  // reader has a status record and read data; nothing otherwise (nor for
  // a null item).
  static void CountReadItem(const QmDeserialization& reader, const QmStep* item);

  // Takes the other log's counting tables, report switches, records, file
  // entries and current message: a read through a reader module works on a
  // copy of its caller's log and hands it back.
  void AssignLog(const QmReadLogManager& other);

  uint8_t m_ucReportEnabled = 0;
  uint64_t m_aullValues[2] = {0, 0};
  int32_t m_iCurrentMessage = -1;
  uint8_t m_ucFlags = 0;
  QmTArray<QmReadLogRecord> m_aRecords;
  // The progress entry of a PRC read: how many were started, and whether
  // the last one is still open (a read that failed leaves it open).
  uint32_t m_uiProgressEntries = 0;
  uint8_t m_ucProgressEntryOpen = 0;

  // The files an older PRC file refers to, one sub-entry each in the
  // order they are met: the file's name, its state and the reader's
  // answer (0 when it was not called).
  static constexpr int32_t kFileOpen = -1;      // being read, or the read was stopped
  static constexpr int32_t kFileNotFound = 0;   // no path resolved
  static constexpr int32_t kFileRead = 1;
  static constexpr int32_t kFileNotRead = 2;    // the reader answered a status
  struct FileEntry {
    QmString m_oName;
    int32_t m_iState = kFileOpen;
    int32_t m_iResult = 0;
  };
  // Opens a sub-entry for the name; its position.
  uint32_t OpenFileEntry(const QmString& name);
  // Closes the sub-entry of the position (nothing outside the list).
  void CloseFileEntry(uint32_t position, int32_t state, int32_t result = 0);
  std::vector<FileEntry> m_aFileEntries;
};
