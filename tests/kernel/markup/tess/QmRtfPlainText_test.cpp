// RTF markup texts read as one plain string with the font, size, style
// and colour of their runs; symbol-font runs become placeholders.
#include <gtest/gtest.h>

#include <string>

#include "markup/tess/QmRtfPlainText.h"
#include "product/QmKernelStart.h"

namespace {

// A null GetText() reads as an empty string, because building a std::u16string from a null pointer
// is undefined.
std::u16string Text(const QmString& s) { return s.GetText() != nullptr ? std::u16string(s.GetText()) : u""; }

TEST(RtfPlainText, RunsJoinWithSymbolRunsAsPlaceholdersAndTheLastStyleWins) {
  QmKernelStarter kernel;
  struct Case {
    const char16_t* rtf;
    const char16_t* text;
    const char16_t* font;
    float size;
    // Red sits in the lowest byte: 10 + 20 * 256 + 30 * 65536 = 1971210. The type is signed so
    // that -1 can stand for no colour.
    int32_t colour;  // -1: none found
    uint8_t bold;
  };
  const Case cases[] = {
      // A symbol-font run of two letters, then ordinary text.
      {u"{{\\fonttbl{\\f1 symbol_iso;}{\\f2 DejaVu Sans;}}{\\f1 ab}{\\f2 cd}}", u"<!a!><!b!>cd", u"DejaVu Sans", 0.0f,
       -1, 0},
      // Two ordinary fonts: the second run's font; its size, bold and colour.
      {u"{{\\fonttbl{\\f1 Alpha;}{\\f2 Beta;}}{\\colortbl{\\red10\\green20\\blue30;}}{\\f1 x}{\\f2\\fs12000\\b\\cf1 y}}",
       u"xy", u"Beta", 12.0f, 10 + 20 * 256 + 30 * 65536, 1},
      // The reader's symbol index marks a run as symbols too.
      {u"{text {\\dsindex-1 ab}}", u"text <!a!><!b!>", u"TTF UNKNOWN", 0.0f, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    QmString text(u"old"), font(u"kept");
    float size = 0.0f;
    // The outputs start at values the checks would reject: a bold of 9 fails unless the parser
    // writes 0 or 1, and found starts true so that runs without a colour must clear it.
    uint8_t s1 = 9, s2 = 9, s3 = 9;
    uint32_t colour = 0xFFFFFFFFu;
    bool found = true;
    ASSERT_EQ(ParseRtfText(QmString(c.rtf), text, font, size, s1, s2, s3, colour, found), 0);
    EXPECT_EQ(Text(text), c.text);
    EXPECT_EQ(Text(font), c.font);
    EXPECT_FLOAT_EQ(size, c.size);
    EXPECT_EQ(found, c.colour != -1);
    if (c.colour != -1) {
      EXPECT_EQ(colour, static_cast<uint32_t>(c.colour));
    }
    EXPECT_EQ(s1, c.bold);

    QmRtfTextStyle style;
    // A parsed size of 0 means none was given, so the preset 7 stays; only the \fs12000 case
    // replaces it, with 12.
    style.m_fSize = 7.0f;
    ASSERT_EQ(ExtractTextAndFontFromRtf(QmString(c.rtf), text, style), 0);
    EXPECT_EQ(Text(style.m_sFontName), c.font);
    EXPECT_FLOAT_EQ(style.m_fSize, c.size != 0.0f ? c.size : 7.0f);
    EXPECT_EQ(style.m_iRed, c.colour != -1 ? 10 : -1);
    EXPECT_EQ(style.m_iBlue, c.colour != -1 ? 30 : -1);
  }
}

TEST(RtfPlainText, EmptyOrBrokenRtfFailsAndLeavesTheStyle) {
  QmKernelStarter kernel;
  // Empty input, then one closing brace too many, then one too few.
  for (const char16_t* rtf : {u"", u"{\\rtf1 a}}", u"{\\rtf1 {a}"}) {
    QmString text(u"old"), font(u"kept");
    float size = 3.0f;
    uint8_t s1 = 1, s2 = 1, s3 = 1;
    uint32_t colour = 5;
    bool found = false;
    EXPECT_EQ(ParseRtfText(QmString(rtf), text, font, size, s1, s2, s3, colour, found), -1);
    EXPECT_EQ(Text(font), u"kept");
    EXPECT_EQ(size, 3.0f);
    EXPECT_EQ(colour, 5u);
    // Broken input clears the text although font, size and colour keep their values; for empty
    // input the text is left unchecked.
    if (rtf[0] != u'\0') {
      EXPECT_EQ(Text(text), u"");
    }
    QmRtfTextStyle style;
    style.m_sFontName = QmString(u"mine");
    style.m_iRed = 4;
    EXPECT_EQ(ExtractTextAndFontFromRtf(QmString(rtf), text, style), -1);
    EXPECT_EQ(Text(style.m_sFontName), u"mine");
    EXPECT_EQ(style.m_iRed, 4);
  }
}

TEST(RtfPlainText, PlaceholdersKeepLineBreaks) {
  QmString out(u"dropped");
  // Despite its name the call replaces what the output held: "dropped" is gone afterwards, and an
  // empty input leaves an empty string.
  AppendSymbolPlaceholders(QmString(u"a\nb\r"), out);
  EXPECT_EQ(Text(out), u"<!a!>\n<!b!>\r");
  AppendSymbolPlaceholders(QmString(u""), out);
  EXPECT_EQ(Text(out), u"");
}

}  // namespace
