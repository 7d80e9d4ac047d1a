/*
 * Flattens an RTF source into one string and one set of text attributes. ParseRtfText walks the
 * reader's runs in order, sends the text of symbol runs through AppendPlaceholders and appends
 * other text as it is, while later runs overwrite attributes gathered from earlier ones.
 * ExtractTextAndFontFromRtf calls it with local defaults and touches the style record only after
 * success.
 */
#include "markup/tess/QmRtfPlainText.h"

#include <string>

#include "markup/QmMarkupTextSegments.h"
#include "markup/QmTextRTF.h"
#include "qmfontmgr/QmFontMgr.h"

namespace {

std::u16string Units(const QmString& text) {
  // A std::u16string must not be built from a null pointer, so null becomes an empty string here.
  const char16_t* units = text.GetText();
  return units != nullptr ? std::u16string(units) : std::u16string();
}

void AppendPlaceholders(const std::u16string& text, std::u16string& out) {
  std::u16string placeholder;
  for (const char16_t c : text) {
    if (c == u'\n' || c == u'\r') {
      out.push_back(c);
      continue;
    }
    FormatSymbolPlaceholder(c, placeholder);
    out += placeholder;
  }
}

// A run in a symbol font: one the reader marks so, or one naming a symbol
// font of the font library (the library's symbol font only where it is not
// also the default font, which ordinary texts use).
bool IsSymbolRun(const QmRtfRunInfo& info, const QmString& fontName) {
  if (info.m_ucSymbolFont != 0) return true;
  const char16_t* name = fontName.GetText();
  if (name == nullptr || !FontLibIsSymbolFontName(name)) return false;
  return std::u16string(name) != FontLibGetDefaultFontName();
}

}  // namespace

void AppendSymbolPlaceholders(const QmString& text, QmString& target) {
  std::u16string out;
  AppendPlaceholders(Units(text), out);
  target = QmString(out.c_str());
}

int32_t ParseRtfText(const QmString& source, QmString& text, QmString& fontName, float& size, uint8_t& style1,
                     uint8_t& style2, uint8_t& style3, uint32_t& colour, bool& colourFound) {
  const std::u16string rtf = Units(source);
  // This return comes before any output is written; the parse failure below has already reset
  // colourFound and also empties text.
  if (rtf.empty()) return -1;
  QmTextRTF reader(0xFFFFFFFFu);
  colourFound = false;
  if (reader.Parse(rtf.c_str()) != QmTextRTF::kOk) {
    text = QmString(u"");
    return -1;
  }
  std::u16string plain;
  for (uint32_t i = 0; i < reader.GetRunCount(); ++i) {
    QmString run(u"");
    QmRtfRunInfo info;
    if (!reader.GetRun(i, run, info)) continue;
    const QmString& runFont = info.m_oFontName;
    const int32_t red = info.m_iRed, green = info.m_iGreen, blue = info.m_iBlue;
    const uint32_t thousandths = info.m_uiSize;
    // The style bytes are overwritten without a test: a bold run followed by a plain one ends with
    // style1 0. A size of 0 or a red of -1, in contrast, leaves the earlier run's value standing.
    style1 = info.m_ucBold;
    style2 = info.m_ucItalic;
    style3 = info.m_ucUnderline;
    if (IsSymbolRun(info, runFont)) {
      AppendPlaceholders(Units(run), plain);
    } else {
      plain += Units(run);
      fontName = runFont;
    }
    // Red alone tells whether the run has a colour. The masks keep a channel from spilling into
    // the next: 255, 128, 0 packs to 255 + 32768 + 0 = 33023.
    if (red != -1) {
      colourFound = true;
      colour = static_cast<uint32_t>(red & 0xFF) + (static_cast<uint32_t>(green & 0xFF) << 8) +
               (static_cast<uint32_t>(blue & 0xFF) << 16);
    }
    if (thousandths != 0) size = static_cast<float>(thousandths) / 1000.0f;
  }
  text = QmString(plain.c_str());
  return 0;
}

int32_t ExtractTextAndFontFromRtf(const QmString& source, QmString& text, QmRtfTextStyle& style) {
  // Locals take the results so that a failure cannot reach style; the empty name and the size 0
  // also serve below as marks for "not found".
  QmString fontName(u"");
  float size = 0.0f;
  uint8_t bytes[3] = {0, 0, 0};
  uint32_t colour = 0xFFFFFFFFu;
  bool found = false;
  const int32_t status = ParseRtfText(source, text, fontName, size, bytes[0], bytes[1], bytes[2], colour, found);
  if (status != 0) return status;
  const char16_t* name = fontName.GetText();
  if (name != nullptr && name[0] != u'\0') style.m_sFontName = fontName;
  if (size != 0.0f) style.m_fSize = size;
  for (int k = 0; k < 3; ++k) style.m_aucStyle[k] = bytes[k];
  style.m_iRed = found ? static_cast<int32_t>(colour & 0xFFu) : -1;
  style.m_iGreen = found ? static_cast<int32_t>((colour >> 8) & 0xFFu) : -1;
  style.m_iBlue = found ? static_cast<int32_t>((colour >> 16) & 0xFFu) : -1;
  return 0;
}
