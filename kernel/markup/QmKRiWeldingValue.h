#pragma once
// QmKRiWeldingValue: the values of a welding symbol: its kind and options,
// five texts with their fonts (fixed places) and a further text. No type
// identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmStringWithFont.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmKRiWeldingValue : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmKRiWeldingValue)

 public:
  // Zeros, five null texts, then the empty text "" (not a null one).
  QmKRiWeldingValue();
  // The texts shared, the values copied.
  QmKRiWeldingValue(const QmKRiWeldingValue&) = default;
  // Releases the texts, the last first.
  ~QmKRiWeldingValue() override;

  uint64_t m_uiKind = 0;
  uint8_t m_ucOption = 0;
  uint32_t m_uiValue = 0;
  QmStringWithFont m_asTexts[5];
  QmString m_sText;
};
