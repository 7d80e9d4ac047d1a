#pragma once
// An RTF markup text read as one plain string with its font, size, style
// bytes and colour, for items that draw a single text run. The characters
// of runs in a symbol font become symbol placeholders ("<!c!>"), the form
// in which the rich-text layout finds symbols again; line breaks inside
// such runs stay line breaks.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"

// The font, colour (-1 each when none), size and the bold, italic and
// underline bytes of a text.
struct QmRtfTextStyle {
  QmString m_sFontName{u""};
  int32_t m_iRed = -1;
  int32_t m_iGreen = -1;
  int32_t m_iBlue = -1;
  float m_fSize = 0.0f;
  uint8_t m_aucStyle[3] = {0, 0, 0};
};

// target: the characters of text, each in placeholder form (line feeds
// and carriage returns as they are).
QM_KERNEL_API void AppendSymbolPlaceholders(const QmString& text, QmString& target);

// Reads the RTF source: text becomes its runs' texts one after the other.
// Font name (of the last run not in a symbol font), size (the last
// non-zero one), style bytes (the last run's) and colour (the last run's
// that has one, packed r + g * 256 + b * 65536; colourFound then set)
// are written as found. 0; -1 for an empty source or one that does not
// parse (text then empty, the rest unchanged).
QM_KERNEL_API int32_t ParseRtfText(const QmString& source, QmString& text, QmString& fontName, float& size,
                                   uint8_t& style1, uint8_t& style2, uint8_t& style3, uint32_t& colour,
                                   bool& colourFound);

// The same into a style record: a font name found and a non-zero size
// replace the record's, the style bytes are copied and the colour set (or
// -1 when none was found). On failure the record is unchanged.
QM_KERNEL_API int32_t ExtractTextAndFontFromRtf(const QmString& source, QmString& text, QmRtfTextStyle& style);
