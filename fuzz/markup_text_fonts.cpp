// Markup texts come from files and readers: any text, plain or RTF, must
// become laid-out rich text or nothing, in time linear in its length,
// with fonts from the font manager (the DejaVu fonts of the system). The
// first input byte picks the path and a few parameters (wrap width, the
// symbol-only fonts, sizes in model units, a "CATIA Symbols" default
// font); the rest is read as UTF-8. Seeds: fuzz/seeds/markup_text_fonts.
#include <cstdint>
#include <cstring>
#include <string>

#include "base/QmString.h"
#include "base/QmStringWithFont.h"
#include "markup/QmLinesRichText.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmRichTextBuilder.h"
#include "qmfontmgr/QmFontMgr.h"

namespace {

// Walks what was built, as a drawing would.
void Touch(const QmLinesRichText& lines) {
  float width = 0, height = 0;
  lines.GetLaidOutSize(width, height);
  for (uint32_t i = 0; i < lines.GetLineCount(); ++i) {
    lines.GetLineWidth(i);
    lines.GetLineHeight(i, true);
    for (const QmBaseRichText* b = lines.GetLine(i); b != nullptr; b = b->GetNext()) b->GetColor(QmMarkupTessParam());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool fonts = (FontLibCreateFontMgr(nullptr), FontLibLoadFonts());
  (void)fonts;
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  QmString text;
  Utf8ToQmString(bytes.c_str(), text);

  QmMarkupTessParam parameters;
  parameters.m_usDefaultTextSize = 10;
  parameters.m_sDefaultFontName = QmString((mode & 0x10) != 0 ? u"CATIA Symbols (ps)" : u"DejaVu Sans");
  parameters.m_sSecondFontName = QmString(u"DejaVu Serif");
  if ((mode & 0x02) != 0) parameters.m_fWrapWidth = 50.0f;
  if ((mode & 0x04) != 0) parameters.m_uiTextFlags |= kQmTextSymbolOnlyFonts;
  if ((mode & 0x08) != 0) parameters.m_uiTextFlags |= kQmTextSizesInModelUnits | kQmTextTrimming;
  parameters.m_uiLineSpacingMode = (mode >> 5) % 3;

  const QmStringWithFont withFont(text, QmString((mode & 0x01) != 0 ? u"TTF_RTF_CODE" : u"DejaVu Sans"));
  QmCstPtr<QmLinesRichText> lines = MakeRichTextFromString(withFont, parameters, 1.0f, 2.5f);
  if (lines) {
    Touch(*lines);
    lines->AppendText(withFont, parameters, 0.5f);
    Touch(*lines);
  }
  return 0;
}
