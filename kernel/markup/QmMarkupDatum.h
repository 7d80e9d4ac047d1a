#pragma once
// QmMarkupDatum: a datum markup. Type id 1000614, PRC type 502.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkup.h"
#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "markup/QmMarkupTextProperties.h"

class QM_KERNEL_API QmMarkupDatum : public QmMarkup {
  QM_IDENTITY(QmMarkupDatum)

 public:
  QmMarkupDatum() = default;
  QmMarkupDatum(const QmMarkupDatum&) = default;
  ~QmMarkupDatum() override;

  // A copy of the same kind (count 0).
  QmMarkup* Clone() const override { return new QmMarkupDatum(*this); }
  // Text 0 to 3 of the four optional texts (a copy of its own); other
  // indexes do nothing.
  void SetText(uint32_t index, const char16_t* text) {
    if (index < 4) m_asStrings[index] = QmString(text);
  }
  // Marks the datum a target of that kind, with the second flag.
  void SetTarget(uint32_t kind, uint8_t flag) {
    m_ucDatumFlag = 1;
    m_iDatumMode = static_cast<int32_t>(kind);
    m_ucSecondFlag = flag;
  }
  void SetTargetFromByte(uint8_t kind, uint8_t flag) { SetTarget(kind, flag); }
  // PRC type 7; subtype 2 for a datum target, 1 for a datum identifier.
  uint32_t GetPRCTypeAndSubType(uint32_t& type, uint32_t& subtype) const override;

  QmString m_sFirstText;
  QmString m_sSecondText;
  uint8_t m_ucDatumFlag = 0;
  int32_t m_iDatumMode = 0;
  uint8_t m_ucSecondFlag = 0;
  QmCstPtr<QmMarkupTextProperties> m_pTextProperties;
  double m_dThirdReal = 0.0;
  int32_t m_iDatumCode = -1;
  double m_dFirstReal = 0.0;
  double m_dSecondReal = 0.0;
  // The third to sixth strings.
  QmString m_asStrings[4];
};
