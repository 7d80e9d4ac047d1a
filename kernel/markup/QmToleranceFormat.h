#pragma once
// QmToleranceFormat: how a tolerance value is written. Type id 1000637.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "base/QmString.h"

class QM_KERNEL_API QmToleranceFormat : public QmMemoryManageableObject {
  QM_IDENTITY(QmToleranceFormat)

 public:
  QmToleranceFormat() = default;
  QmToleranceFormat(const QmToleranceFormat&) = default;
  ~QmToleranceFormat() override;
  // The format name and kind.
  QmString m_sName;
  // 0 to 7.
  int32_t m_iKind = 0;
};
