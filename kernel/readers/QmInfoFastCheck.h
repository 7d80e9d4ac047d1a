#pragma once
// QmInfoFastCheck: the answer of a reader's fast file check (is this file
// one of mine, and which version), and its PDF form, which adds a value.
#include <cstdint>

#include "base/QmKernelExport.h"

class QM_KERNEL_API QmInfoFastCheck {
 public:
  QmInfoFastCheck() = default;
  QmInfoFastCheck(const QmInfoFastCheck&) = default;
  QmInfoFastCheck& operator=(const QmInfoFastCheck&) = default;
  virtual ~QmInfoFastCheck();

  uint32_t m_uiFormat = 0;
  uint32_t m_uiVersion = 0;
};

class QM_KERNEL_API QmPDFInfoFastCheck : public QmInfoFastCheck {
 public:
  QmPDFInfoFastCheck() = default;
  ~QmPDFInfoFastCheck() override;

  uint64_t m_ullValue = 0;
};
