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
  QmString m_sFirstText;
  QmString m_sSecondText;
  uint8_t m_ucDatumFlag = 0;
  int32_t m_iDatumMode = 0;
  uint8_t m_ucSecondFlag = 0;
  QmCstPtr<QmMarkupTextProperties> m_pTextProperties;
  double m_dThirdReal = 0.0;
  int32_t m_iDatumCode = 0;
  double m_dFirstReal = 0.0;
  double m_dSecondReal = 0.0;
  // The third to sixth strings.
  QmString m_asStrings[4];
};
