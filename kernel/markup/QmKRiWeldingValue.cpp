/*
 * Stores the five texts of a welding symbol, turning blank ones into a uniform empty text, and
 * maps finishing codes to letters.
 */
#include "markup/QmKRiWeldingValue.h"

QmKRiWeldingValue::QmKRiWeldingValue() { m_sText = QmString(u""); }

QmKRiWeldingValue::~QmKRiWeldingValue() = default;

bool QmKRiWeldingValue::SetText(uint32_t index, const QmStringWithFont& text) {
  if (index >= 5) return false;
  // Only U+0020 counts as blank, so a tab keeps the text; "  M " is stored whole, outer spaces and
  // font included.
  bool blank = true;
  if (!text.IsEmpty())
    for (const char16_t* c = text.GetText(); *c != 0; ++c)
      if (*c != u' ') {
        blank = false;
        break;
      }
  m_asTexts[index] = blank ? QmStringWithFont(QmString(u""), QmString(u"")) : text;
  return true;
}

QmString QmKRiWeldingValue::FinishingLetter(uint32_t code) {
  switch (code) {
    // Codes 8 to 12 repeat the letters of 1 and 3 to 6, so a letter does not give its code back.
    case 1: case 8: return QmString(u"C");
    case 2: return QmString(u"F");
    case 3: case 9: return QmString(u"G");
    case 4: case 10: return QmString(u"H");
    case 5: case 11: return QmString(u"M");
    case 6: case 12: return QmString(u"R");
    case 7: return QmString(u"U");
    case 13: return QmString(u"P");
    default: return QmString(u"");
  }
}
