#pragma once
// QmMarkupBalloon: a balloon markup with its upper and lower texts.
// Type id 1000613, PRC type 502.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmStringWithFont.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupTextProperties.h"

class QM_KERNEL_API QmMarkupBalloon : public QmMarkup {
  QM_IDENTITY(QmMarkupBalloon)

 public:
  // The QmMarkup defaults; two null texts.
  QmMarkupBalloon() = default;
  QmMarkupBalloon(const QmMarkupBalloon&) = default;
  // Releases the texts, the last first.
  ~QmMarkupBalloon() override;

  // A copy of the same kind (count 0).
  QmMarkup* Clone() const override { return new QmMarkupBalloon(*this); }

  QmStringWithFont m_sUpperText;
  QmStringWithFont m_sLowerText;
  uint32_t m_uiBalloonValue = 0;
  double m_dBalloonDouble = 0.0;
  // Shared with other markups; may be null.
  QmCstPtr<QmMarkupTextProperties> m_pTextProperties;
  std::vector<QmString> m_aBalloonTexts;
};
