#pragma once
// QmTransformationPrimitive: a primitive that transforms: a flag byte and
// a 32-bit value. Type id 1000125.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmCsgPrimitive.h"

class QM_KERNEL_API QmTransformationPrimitive : public QmCsgPrimitive {
  QM_IDENTITY(QmTransformationPrimitive)
  QM_BOOLEAN_OPERAND_CLONE(QmTransformationPrimitive)

 public:
  // Flag 0, value 7.
  QmTransformationPrimitive();
  QmTransformationPrimitive(const QmTransformationPrimitive&) = default;
  ~QmTransformationPrimitive() override;

  virtual uint8_t GetFlag() const { return m_ucFlag; }
  virtual uint32_t GetValue() const { return m_uiValue; }

  // The two values given (the mirror primitive starts with 0 and 0).
  QmTransformationPrimitive(uint8_t flag, uint32_t value);

  uint8_t m_ucFlag = 0;
  uint32_t m_uiValue = 7;
};
