#pragma once
// QmDimValue: the value of a dimension. Type id 1000632.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "base/QmStringWithFont.h"
#include <optional>
#include "core/QmCstPtr.h"
#include "core/QmExclusivePtr.h"
#include "markup/QmDimValueFormat.h"
#include "markup/QmToleranceFormat.h"

class QM_KERNEL_API QmDimValue : public QmMemoryManageableObject {
  QM_IDENTITY(QmDimValue)

 public:
  QmDimValue() = default;
  // Copies every field; the nested value is copied, not shared.
  QmDimValue(const QmDimValue& other);
  QmDimValue& operator=(const QmDimValue&) = delete;
  ~QmDimValue() override;
  // What the value shows and how it is formatted (formats shared by counted references).
  int32_t m_iValueCode = 0;
  uint8_t m_ucValueFlag = 1;
  double m_dValue = 0.1;
  std::optional<double> m_oOptionalReal;
  QmStringWithFont m_sMainText{QmString(u"Fake")};
  double m_dFirstReal = 0.0;
  double m_dSecondReal = 0.0;
  QmString m_sFirstString;
  QmString m_sSecondString;
  // The second to fifth texts.
  QmStringWithFont m_asTexts[4];
  uint16_t m_usValueWord = 1;
  QmCstPtr<QmDimValueFormat> m_pValueFormat;
  QmCstPtr<QmToleranceFormat> m_pToleranceFormat;
  // Held by this value alone; a copy copies it.
  QmExclusivePtr<QmDimValue> m_pNestedValue;
  uint16_t m_usSecondWord = 0;
  double m_dTrailingReal = 0.0;
};
