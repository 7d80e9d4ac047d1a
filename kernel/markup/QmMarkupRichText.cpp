/*
 * Copies rich text markups and replaces their bytes.
 */
#include "markup/QmMarkupRichText.h"

#include "markup/QmMarkupTextPosition.h"

QM_CHECK_IDENTITY(QmMarkupRichText, QmMarkup);

QmMarkupRichText::QmMarkupRichText(const QmMarkupRichText& other)
    : QmMarkup(other),
      m_aRichText(other.m_aRichText),
      m_uiRichTextValue(other.m_uiRichTextValue),
      m_aSecondLines(other.m_aSecondLines),
      m_dTextDouble(other.m_dTextDouble),
      m_uiFirstTextValue(other.m_uiFirstTextValue) {
  // Duplicated because assigning the pointer would share one position between both markups.
  if (other.m_pTextPosition) m_pTextPosition = other.m_pTextPosition->Duplicate();
}

QmMarkupRichText::~QmMarkupRichText() = default;

void QmMarkupRichText::SetRawText(const uint8_t* bytes, int32_t length) {
  // Going on would add a second zero when the kept length is passed back.
  if (bytes != nullptr && !m_aRichText.empty() && bytes == m_aRichText.data()) return;
  if (bytes == nullptr || length <= 0) {
    m_aRichText.clear();
    return;
  }
  // Built apart because bytes may point inside m_aRichText; "abc" with length 3 is kept as 4
  // bytes.
  std::vector<uint8_t> text(bytes, bytes + length);
  text.push_back(0);
  m_aRichText = std::move(text);
}
