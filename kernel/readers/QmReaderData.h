#pragma once
// QmReaderData: what identifies one reader module: its name, its file
// extensions and the name of its library, a value given by its handler and
// an enabled flag (true when new).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"

class QM_KERNEL_API QmReaderData {
 public:
  // Three null strings, value 0.
  QmReaderData() = default;
  // The three strings shared, the value kept.
  QmReaderData(const QmString& name, const QmString& extensions, const QmString& library, uint32_t value = 0);
  QmReaderData(const QmReaderData&) = default;
  QmReaderData& operator=(const QmReaderData&) = default;
  virtual ~QmReaderData();

  QmString m_oName;
  QmString m_oExtensions;
  QmString m_oLibrary;
  uint32_t m_uiState = 0;
  uint32_t m_uiValue = 0;
  bool m_bEnabled = true;
  // The message resource library the reader is to use (empty: none), and
  // whether the reader has loaded it already (it loads it once).
  QmString m_oResourceLibrary;
  bool m_bResourcesLoaded = false;
};
