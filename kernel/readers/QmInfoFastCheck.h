#pragma once
// QmInfoFastCheck: the answer of a reader's fast file check (is this file
// one of mine, and which version) for the file at its path, with the
// status the check gives (0 for a file of the reader's format, else a read
// status such as -1002, -1003, -1004 or -1016), and its PDF form, which
// adds a value.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"

class QM_KERNEL_API QmInfoFastCheck {
 public:
  QmInfoFastCheck() = default;
  // The record of the file at path (the text is shared).
  explicit QmInfoFastCheck(const QmString& path) : m_oPath(path) {}
  QmInfoFastCheck(const QmInfoFastCheck&) = default;
  QmInfoFastCheck& operator=(const QmInfoFastCheck&) = default;
  virtual ~QmInfoFastCheck();

  const QmString& GetPath() const { return m_oPath; }
  void SetStatus(int32_t status) { m_iStatus = status; }
  int32_t GetStatus() const { return m_iStatus; }

  uint32_t m_uiFormat = 0;
  uint32_t m_uiVersion = 0;
  QmString m_oPath;
  int32_t m_iStatus = 0;
};

class QM_KERNEL_API QmPDFInfoFastCheck : public QmInfoFastCheck {
 public:
  QmPDFInfoFastCheck() = default;
  ~QmPDFInfoFastCheck() override;

  uint64_t m_ullValue = 0;
};
