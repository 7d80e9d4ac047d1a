#pragma once
// QmDrwValue: a value of a drawing tolerance. Type id 1000654.
// Its content comes with the markup model.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "base/QmString.h"

class QM_KERNEL_API QmDrwValue : public QmMemoryManageableObject {
  QM_IDENTITY(QmDrwValue)

 public:
  QmDrwValue() = default;
  // An empty text, the value, flag 0.
  explicit QmDrwValue(double value) : m_dValue(value) {}
  QmDrwValue(const QmDrwValue&) = default;
  ~QmDrwValue() override;
  // The value text, value and flag.
  QmString m_sText;
  double m_dValue = 0.0;
  uint8_t m_ucFlag = 0;
};
