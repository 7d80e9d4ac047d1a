/*
 * Checks how symbol characters map to Unicode code points and to RTF escapes. Fixed pairs pin down
 * the lookups, while the escapes are compared as text and then parsed back with QmTextRTF, so
 * writer and reader must agree on one form.
 */
#include "markup/QmGdtSymbols.h"

#include <gtest/gtest.h>

#include "markup/QmTextRTF.h"
#include "support/QmStringText.h"

namespace {

using qm::test::Text;

TEST(QmGdtSymbols, SymbolFontCodesAndCodePoints) {
  const std::pair<uint16_t, uint16_t> fromCode[] = {
      {97, 0x2220}, {110, 0x2300}, {65, u'?'}, {63, 0xE400}, {0, 0xF104}, {35, 0x00B1}, {172, 0xE425}};
  for (const auto& row : fromCode) EXPECT_EQ(GetUnicodeFromSymbolCharacter(row.first), row.second) << row.first;
  EXPECT_EQ(IsSymbolCodePoint(0xF10F), 0xF10F);
  EXPECT_EQ(IsSymbolCodePoint(0xF113), 0xF113);
  EXPECT_EQ(IsSymbolCodePoint(0x0041), 0xFFFF);
}

TEST(QmGdtSymbols, RtfTextOfASymbolReadsBackAsIt) {
  EXPECT_EQ(Text(GetSymbolRtfText(0x2300)), u"\\u8960?");
  // 0xE401 is 58369 in decimal; its text holds that code and 58370, and 0xE402 gives the same pair
  // in reverse. Neither could pass the one-character round trip below.
  EXPECT_EQ(Text(GetSymbolRtfText(0xE401)), u"\\u58369?\\u58370?");
  EXPECT_EQ(Text(GetSymbolRtfText(0xE402)), u"\\u58370?\\u58369?");
  EXPECT_EQ(Text(GetSymbolRtfText(0x0041)), u"?");
  for (uint16_t code : {uint16_t(0x2300), uint16_t(0x00B1), uint16_t(0x24C2), uint16_t(0xF10F)}) {
    const std::u16string rtf = u"{" + Text(GetSymbolRtfText(code)) + u"}";
    QmTextRTF reader;
    ASSERT_EQ(reader.Parse(rtf.c_str()), QmTextRTF::kOk);
    ASSERT_EQ(reader.GetRunCount(), 1u);
    QmString text;
    QmRtfRunInfo info;
    reader.GetRun(0, text, info);
    EXPECT_EQ(Text(text), std::u16string(1, char16_t(code)));
  }
  uint8_t flag = 7;
  GetSymbolFontName(&flag);
  EXPECT_EQ(flag, 0);
}

}  // namespace
