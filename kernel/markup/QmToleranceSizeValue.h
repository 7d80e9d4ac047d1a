#pragma once
// QmToleranceSizeValue: the value of a size tolerance. Type id 1000659.
// Its content comes with the markup model.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmDimValue.h"
#include "base/QmStringWithFont.h"
#include "core/QmCstPtr.h"

class QM_KERNEL_API QmToleranceSizeValue : public QmDimValue {
  QM_IDENTITY(QmToleranceSizeValue)

 public:
  QmToleranceSizeValue() = default;
  // The QmDimValue copy and the size fields; the inner value duplicated.
  QmToleranceSizeValue(const QmToleranceSizeValue& other);
  QmToleranceSizeValue& operator=(const QmToleranceSizeValue&) = delete;
  ~QmToleranceSizeValue() override;
  // The size code, real, inner value, text and closing code.
  uint32_t m_uiSizeCode = 0;
  double m_dSizeReal = 0.0;
  QmCstPtr<QmDimValue> m_pInnerValue;
  QmStringWithFont m_sSizeText;
  uint32_t m_uiClosingCode = 0;
};
