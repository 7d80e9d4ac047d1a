#pragma once
// QmMarkupRichText: a rich text markup. Type id 1000612, PRC type 502.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkup.h"

#include <vector>

#include "base/QmString.h"
#include "core/QmCstPtr.h"

#include "markup/QmMarkupTextPosition.h"

class QM_KERNEL_API QmMarkupRichText : public QmMarkup {
  QM_IDENTITY(QmMarkupRichText)

 public:
  QmMarkupRichText() = default;
  // The QmMarkup copy; a text position of its own.
  QmMarkupRichText(const QmMarkupRichText& other);
  QmMarkupRichText& operator=(const QmMarkupRichText&) = delete;
  ~QmMarkupRichText() override;

  // A copy of the same kind (count 0).
  QmMarkup* Clone() const override { return new QmMarkupRichText(*this); }

  // Replaces the rich text by length bytes and a terminating zero (the
  // length kept counts it); a null text or a length not above 0 leaves it
  // empty. The markup's own bytes change nothing.
  void SetRawText(const uint8_t* bytes, int32_t length);
  uint32_t GetRawTextLength() const { return static_cast<uint32_t>(m_aRichText.size()); }

  // The rich text as its bytes.
  std::vector<uint8_t> m_aRichText;
  QmCstPtr<QmMarkupTextPosition> m_pTextPosition;
  uint32_t m_uiRichTextValue = 0;
  std::vector<QmString> m_aSecondLines;
  double m_dTextDouble = 0.0;
  uint32_t m_uiFirstTextValue = 0;
};
