#pragma once
// QmMarkupText: a plain text markup. Type id 1000611, PRC type 502.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkup.h"

#include <vector>

#include "base/QmString.h"
#include "core/QmCstPtr.h"

#include "markup/QmMarkupTextPosition.h"
#include "markup/QmMarkupTextProperties.h"

class QM_KERNEL_API QmMarkupText : public QmMarkup {
  QM_IDENTITY(QmMarkupText)

 public:
  QmMarkupText() = default;
  // The QmMarkup copy; a text position of its own, the text properties
  // shared.
  QmMarkupText(const QmMarkupText& other);
  QmMarkupText& operator=(const QmMarkupText&) = delete;
  ~QmMarkupText() override;

  // A copy of the same kind (count 0).
  QmMarkup* Clone() const override { return new QmMarkupText(*this); }

  std::vector<QmString> m_aLines;
  // Held by this markup alone; may be null.
  QmCstPtr<QmMarkupTextPosition> m_pTextPosition;
  // Shared with other markups; may be null.
  QmCstPtr<QmMarkupTextProperties> m_pTextProperties;
  std::vector<QmString> m_aSecondLines;
  double m_dTextDouble = 0.0;
  uint32_t m_uiFirstTextValue = 0;
  uint32_t m_uiSecondTextValue = 0;
};
