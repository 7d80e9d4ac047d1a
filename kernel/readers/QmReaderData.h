#pragma once
// QmReaderData: what identifies one reader: its class prefix (the key of
// every lookup by name and the stem of its module's entry function), the
// file of the module that implements it, the message resource library it
// is to use (replaced at every load), whether it has loaded that library
// already, and its reader format id (0 for the null reader).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"

class QM_KERNEL_API QmReaderData {
 public:
  // Three null strings, format id 0.
  QmReaderData() = default;
  // The three strings shared.
  QmReaderData(const QmString& prefix, const QmString& moduleFile, const QmString& resourceLibrary,
               uint32_t formatId = 0);
  QmReaderData(const QmReaderData&) = default;
  QmReaderData& operator=(const QmReaderData&) = default;
  virtual ~QmReaderData();

  QmString m_oPrefix;
  QmString m_oModuleFile;
  QmString m_oResourceLibrary;
  bool m_bResourcesLoaded = false;
  uint32_t m_uiFormatId = 0;
};
