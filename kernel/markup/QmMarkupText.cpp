/*
 * Copies a text markup without letting two markups share one text position.
 */
#include "markup/QmMarkupText.h"

#include "markup/QmMarkupTextPosition.h"
#include "markup/QmMarkupTextProperties.h"

QM_CHECK_IDENTITY(QmMarkupText, QmMarkup);

QmMarkupText::QmMarkupText(const QmMarkupText& other)
    : QmMarkup(other),
      m_aLines(other.m_aLines),
      m_pTextProperties(other.m_pTextProperties),
      m_aSecondLines(other.m_aSecondLines),
      m_dTextDouble(other.m_dTextDouble),
      m_uiFirstTextValue(other.m_uiFirstTextValue),
      m_uiSecondTextValue(other.m_uiSecondTextValue) {
  // Duplicate is virtual, so a QmMarkupTextPosition3d keeps its origin, direction and normal; a
  // null position stays null.
  if (other.m_pTextPosition) m_pTextPosition = other.m_pTextPosition->Duplicate();
}

QmMarkupText::~QmMarkupText() = default;
