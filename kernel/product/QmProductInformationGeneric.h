#pragma once
// QmProductInformationGeneric: the format-independent product information:
// a mask telling which keyed values are defined, the six doubles of the
// keys 1 to 32 (unit, tolerances, scales, extent), the 16-bit value of key
// 64 and a text.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "product/QmProductInformation.h"

// The values of the generic product information, shared with its legacy
// form.
struct QmGenericProductValues {
  double m_adValues[6] = {0.001, 1e-6, 1.0, 1.0, 0.001, 10000.0};  // keys 1, 2, 4, 8, 16, 32
  uint16_t m_usValue = 3;                                            // key 64
};

class QM_KERNEL_API QmProductInformationGeneric : public QmProductInformation {
  QM_WITHOUT_IDENTITY(QmProductInformationGeneric)
  QM_PRODUCT_INFORMATION_CLONE(QmProductInformationGeneric)

 public:
  QmProductInformationGeneric() = default;
  QmProductInformationGeneric(const QmProductInformationGeneric&) = default;
  ~QmProductInformationGeneric() override;

  uint32_t m_uiDefinedKeys = 0;
  QmGenericProductValues m_oValues;
  QmString m_oText;
};
