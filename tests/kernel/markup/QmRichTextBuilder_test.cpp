// Markup texts turned into laid-out rich text with real fonts: the
// cutting into lines, placeholders and segments, the symbol-font code
// maps, the plain and the RTF paths (fonts, symbol runs, fractions,
// frames, tables), and bad input in bounded time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/QmStringWithFont.h"
#include "markup/QmFractionRichText.h"
#include "markup/QmGDTRichText.h"
#include "markup/QmMarkupSymbolCodes.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmMarkupTextSegments.h"
#include "markup/QmRichText.h"
#include "markup/QmRichTextBuilder.h"
#include "markup/QmSeparatorRichText.h"
#include "markup/QmTableRichText.h"
#include "markup/QmTextRTF.h"
#include "qmfontmgr/QmFontMgr.h"
#include "support/FontManagerTest.h"

namespace {

std::vector<std::pair<std::u16string, int32_t>> Segments(std::u16string_view text, bool wordMode) {
  std::vector<std::pair<std::u16string, int32_t>> out;
  std::u16string segment;
  int32_t kind = 0;
  for (;;) {
    const int32_t n = NextTextSegment(segment, wordMode, kind, text);
    out.emplace_back(segment, kind);
    if (n == -1 || text.empty()) break;
  }
  return out;
}

TEST(MarkupTextSegments, SegmentsAndTheirBreaks) {
  using S = std::vector<std::pair<std::u16string, int32_t>>;
  EXPECT_EQ(Segments(u"one  two", true), (S{{u"one", 0}, {u"  ", 0}, {u"two", 0}}));
  EXPECT_EQ(Segments(u"one\r\ntwo", true), (S{{u"one", 1}, {u"two", 0}}));
  EXPECT_EQ(Segments(u"a\rb", true), (S{{u"a", 0}, {u"\r", 0}, {u"b", 0}}));  // a lone CR still moves on
  EXPECT_EQ(Segments(u"a\r\nb\\frameseparator c\\framelineend d", false),
            (S{{u"a", 1}, {u"b", 2}, {u"c", 3}, {u"d", 0}}));
  EXPECT_EQ(Segments(u"\u2300" u"5 x\u2300", false), (S{{u"\u2300", 5}, {u"5 x", 0}, {u"\u2300", 5}}));
  EXPECT_EQ(Segments(u"\\frameseparatorx", false), (S{{u"\\frameseparatorx", 0}}));  // no space: not a marker
  EXPECT_EQ(FindWordEnd(u"   x"), 3);
  EXPECT_EQ(FindWordEnd(u"word"), 4);
}

TEST(MarkupTextSegments, LinesAndPlaceholders) {
  std::vector<std::u16string> lines;
  EXPECT_FALSE(SplitLines(u"A\r\nB\r\nC", lines));
  EXPECT_EQ(lines, (std::vector<std::u16string>{u"A", u"B", u"C"}));
  lines.clear();
  EXPECT_TRUE(SplitLines(u"A\r\n", lines));
  EXPECT_EQ(lines, (std::vector<std::u16string>{u"A"}));

  std::u16string_view rest = u"A<!x!>B<!>";
  std::vector<std::pair<std::u16string, bool>> pieces;
  bool symbol = false;
  std::u16string head;
  while (SplitSymbolPlaceholder(symbol, head, rest)) pieces.emplace_back(head, symbol);
  EXPECT_EQ(pieces, (std::vector<std::pair<std::u16string, bool>>{{u"A", false}, {u"x", true}, {u"B<!>", false}}));
  std::u16string placeholder;
  FormatSymbolPlaceholder(u'x', placeholder);
  EXPECT_EQ(placeholder, u"<!x!>");
}

TEST(MarkupSymbolCodes, MapsOfTheSymbolFonts) {
  std::u16string ps = u"\u0394\u00B5a";
  EXPECT_TRUE(MapSymbolFontCodes(ps, true));
  EXPECT_EQ(ps, u"\u25B3\u00B5a");
  std::u16string plain = u"\u0394";
  EXPECT_FALSE(MapSymbolFontCodes(plain, false));  // 916 is not a code of the other form
  EXPECT_EQ(plain, u"\u0394");
  std::u16string codes = u"\xF0A1\xF0A6";
  EXPECT_TRUE(MapSymbolFontCodes(codes, false));
  EXPECT_EQ(codes, u"\u2104\u25B3");

  std::u16string symbols = u"a?z";
  MapSymbolCodesToUnicode(symbols);
  EXPECT_EQ(symbols[0], 0x2220);
  EXPECT_EQ(symbols[1], 0xE400);

  std::u16string gdt = u"\u2300\\word\u2300 \u2300";  // control words are kept as they are
  MapGDTToSymbolFontCodes(gdt);
  EXPECT_EQ(gdt, u"\xEA72\\word\u2300 \xEA72");
}

class MarkupTextFonts : public FontManagerTest {
 protected:
  static QmMarkupTessParam Params() {
    QmMarkupTessParam p;
    p.m_uiTextFlags = kQmTextSizesInModelUnits;
    p.m_usDefaultTextSize = 10;
    p.m_sDefaultFontName = QmString(u"DejaVu Sans");
    return p;
  }
  static QmCstPtr<QmLinesRichText> Rtf(const char16_t* text, const QmMarkupTessParam& p = Params()) {
    return MakeRichTextFromString(QmStringWithFont(QmString(text), QmString(u"TTF_RTF_CODE")), p, 1.0f, 0.0f);
  }
  static QmCstPtr<QmLinesRichText> Plain(const char16_t* text, const QmMarkupTessParam& p = Params()) {
    return MakeRichTextFromString(QmStringWithFont(QmString(text)), p, 1.0f, 2.0f);
  }
  static std::vector<const QmBaseRichText*> Line(const QmLinesRichText& lines, uint32_t i) {
    std::vector<const QmBaseRichText*> out;
    for (const QmBaseRichText* b = lines.GetLine(i); b != nullptr; b = b->GetNext()) out.push_back(b);
    return out;
  }
  static std::u16string TextOf(const QmBaseRichText* b) {
    return b->IsTextRun() ? std::u16string(static_cast<const QmRichText*>(b)->GetText().GetText()) : u"<block>";
  }
};

TEST_F(MarkupTextFonts, PlainTextRunsAndSymbolPlaceholders) {
  EXPECT_FALSE(Plain(u""));
  QmCstPtr<QmLinesRichText> lines = Plain(u"A<!x!>B");
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->GetLineCount(), 1u);
  const auto runs = Line(*lines, 0);
  ASSERT_EQ(runs.size(), 3u);
  QmFontKey symbolKey;
  ASSERT_TRUE(FontLibGetSymbolFontKey(symbolKey));
  EXPECT_EQ(TextOf(runs[1]), u"x");
  EXPECT_EQ(runs[1]->m_ucFontKeyGiven, 1);
  EXPECT_EQ(runs[0]->m_ucFontKeyGiven, 0);
  EXPECT_TRUE(runs[0]->m_oFontKey.IsValid());
  EXPECT_EQ(runs[1]->m_oFontKey.GetFontFamilyName(), symbolKey.GetFontFamilyName());
  EXPECT_TRUE(lines->IsLaidOut());
  EXPECT_GT(lines->GetChainWidth(), 0.0f);
  EXPECT_GT(lines->GetHeight(), 0.0f);

  EXPECT_EQ(Plain(u"A\r\nB\r\nC")->GetLineCount(), 3u);
  EXPECT_EQ(Plain(u"A\r\n")->GetLineCount(), 1u);  // no empty last line on the plain path

  QmMarkupTessParam symbols = Params();
  symbols.m_sDefaultFontName = QmString(u"CATIA Symbols (ps)");
  lines = Plain(u"\u0394", symbols);
  ASSERT_EQ(Line(*lines, 0).size(), 1u);
  EXPECT_EQ(TextOf(Line(*lines, 0)[0]), u"\u25B3");
  EXPECT_EQ(Line(*lines, 0)[0]->m_ucFontKeyGiven, 1);  // a recognised character makes a symbol piece
}

TEST_F(MarkupTextFonts, RtfRunsGiveTextBlocksWithTheirFontsAndColours) {
  QmCstPtr<QmLinesRichText> lines =
      Rtf(u"{{\\colortbl{\\red255\\green0\\blue0;}}{\\fonttbl{\\f1 DejaVu Serif;}}{\\f1\\cf1\\fs2000 red}"
          u"\\par{\\f1\\b bold}\\par}");
  ASSERT_TRUE(lines);
  // Each break is a run of its own that ends its line with an empty block;
  // the break at the end gives an empty last line.
  ASSERT_EQ(lines->GetLineCount(), 3u);
  const auto first = Line(*lines, 0);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(TextOf(first[0]), u"red");
  EXPECT_EQ(first[0]->m_uiColour, 0x0000FFu);
  EXPECT_EQ(first[0]->m_oFontKey.GetFontFamilyName(), u"DejaVu Serif");
  EXPECT_FLOAT_EQ(first[0]->m_fSize, 2.0f);
  EXPECT_GT(first[0]->GetOwnWidth(), 0.0f);
  EXPECT_EQ(TextOf(first[1]), u"");
  const auto second = Line(*lines, 1);
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(TextOf(second[0]), u"bold");
  EXPECT_TRUE(second[0]->m_oFontKey.IsBold());
  const auto last = Line(*lines, 2);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(TextOf(last[0]), u"");
  EXPECT_EQ(lines->GetSecondFontKey().GetFontFamilyName(), u"DejaVu Serif");

  // A font number the table does not define finds no font: the blocks
  // keep the default key.
  lines = Rtf(u"{{\\fonttbl{\\f1 DejaVu Serif;}}{\\f7 lost}}");
  ASSERT_TRUE(lines);
  EXPECT_FALSE(Line(*lines, 0)[0]->m_oFontKey.IsValid());
}

TEST_F(MarkupTextFonts, SymbolFontNamesAreRecognised) {
  QmFontKey symbolKey;
  ASSERT_TRUE(FontLibGetSymbolFontKey(symbolKey));
  // A "TTF SYMBOLS" run holds symbol-font codes: 97 is the angle.
  QmCstPtr<QmLinesRichText> lines = Rtf(u"{{\\fonttbl{\\f1 TTF SYMBOLS;}}{\\f1 a}}");
  ASSERT_TRUE(lines);
  auto runs = Line(*lines, 0);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(TextOf(runs[0]), u"\u2220");
  EXPECT_EQ(runs[0]->m_ucFontKeyGiven, 1);
  EXPECT_EQ(runs[0]->m_oFontKey.GetFontFamilyName(), symbolKey.GetFontFamilyName());

  // "CATIA Symbols (ps)": 916 becomes 9651 and the run the symbol font's,
  // still a text run; without "(ps)" 916 and the name stay.
  lines = Rtf(u"{{\\fonttbl{\\f1 CATIA Symbols (ps);}}{\\f1 \\u916?}}");
  runs = Line(*lines, 0);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(TextOf(runs[0]), u"\u25B3");
  EXPECT_EQ(runs[0]->m_ucFontKeyGiven, 0);
  EXPECT_EQ(std::u16string(runs[0]->m_sFontName.GetText()), FontLibGetSymbolFontName());
  lines = Rtf(u"{{\\fonttbl{\\f1 CATIA Symbols;}}{\\f1 \\u916?}}");
  runs = Line(*lines, 0);
  EXPECT_EQ(TextOf(runs[0]), u"\u0394");
  EXPECT_EQ(std::u16string(runs[0]->m_sFontName.GetText()), u"CATIA Symbols");

  // A diameter sign inside a run is a segment of its own, in the symbol font.
  lines = Rtf(u"{{\\fonttbl{\\f1 DejaVu Sans;}}\\f1 ab\\u8960?cd}");
  runs = Line(*lines, 0);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(TextOf(runs[1]), u"\u2300");
  EXPECT_EQ(runs[1]->m_oFontKey.GetFontFamilyName(), symbolKey.GetFontFamilyName());
}

TEST_F(MarkupTextFonts, FractionsAndFramesAndTables) {
  QmCstPtr<QmLinesRichText> lines = Rtf(u"{{\\fonttbl{\\f1 DejaVu Sans;}}\\f1 x{\\fractionnumerator2 1\\fractiondenominator 2\\fractionend }y}");
  ASSERT_TRUE(lines);
  auto blocks = Line(*lines, 0);
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(TextOf(blocks[0]), u"x");
  const auto* fraction = dynamic_cast<const QmFractionRichText*>(blocks[1]);
  ASSERT_NE(fraction, nullptr);
  EXPECT_EQ(fraction->m_uiFractionKind, 2u);
  EXPECT_EQ(TextOf(fraction->m_pNumerator.Get()), u"1");
  EXPECT_EQ(TextOf(fraction->m_pDenominator.Get()), u"2");
  EXPECT_GT(fraction->m_fWidth, 0.0f);
  EXPECT_EQ(TextOf(blocks[2]), u"y");

  // The lead text before the first separator stays in the line without a
  // separator; the next segment opens the frame and makes its first cell,
  // the following ones go to that cell until a line break asks for a new
  // one; two separators with nothing between add nothing; the frame line
  // end closes the frame.
  lines = Rtf(u"{{\\framesingleline lead\\frameseparator A\\frameseparator \\frameseparator B\\frameseparator "
              u"\\framelinereturn C\\frameseparator \\framelineend}after}");
  ASSERT_TRUE(lines);
  blocks = Line(*lines, 0);
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(TextOf(blocks[0]), u"lead");
  const auto* frame = dynamic_cast<const QmGDTRichText*>(blocks[1]);
  ASSERT_NE(frame, nullptr);
  const auto& cells = frame->m_pFrame->m_aRichTextCells;
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(TextOf(cells[0].m_pMadeFrom.Get()), u"A");
  ASSERT_EQ(cells[0].m_aTexts.size(), 1u);
  EXPECT_EQ(TextOf(cells[0].m_aTexts[0].Get()), u"B");
  EXPECT_EQ(TextOf(cells[1].m_pMadeFrom.Get()), u"C");
  EXPECT_EQ(frame->m_pFrame->m_aRowEnds.size(), 4u);  // opened, after A, after C, closed
  EXPECT_EQ(TextOf(blocks[2]), u"after");

  // A text made only of a table gives one line holding the table.
  lines = Rtf(u"{\\trowd\\cellx500\\cellx1000\\row}");
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->GetLineCount(), 1u);
  blocks = Line(*lines, 0);
  ASSERT_EQ(blocks.size(), 1u);
  const auto* table = dynamic_cast<const QmTableRichText*>(blocks[0]);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->GetRowCount(), 1u);
  EXPECT_EQ(table->GetRow(0)->GetCellCount(), 2u);

  lines = Rtf(u"{\\trowd\\cellx500\\clvmgf\\cellx1000\\plain a\\cell\\plain b\\cell\\row}");
  ASSERT_TRUE(lines);
  blocks = Line(*lines, 0);
  ASSERT_FALSE(blocks.empty());
  table = dynamic_cast<const QmTableRichText*>(blocks.back());
  ASSERT_NE(table, nullptr);
  const QmTableRowRichText* row = table->GetRow(0);
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->GetCellCount(), 2u);
  EXPECT_FLOAT_EQ(row->GetCell(0)->m_fWidth, 10.0f);
  EXPECT_EQ(row->GetCellMergeKind(1), 2u);
  ASSERT_TRUE(row->GetCell(0)->m_pContent);
  ASSERT_EQ(row->GetCell(0)->m_pContent->GetLineCount(), 1u);
  EXPECT_EQ(TextOf(row->GetCell(0)->m_pContent->GetLine(0)), u"a");
}

// Bad input ends in a null result or in a bounded chain, never a crash.
TEST_F(MarkupTextFonts, BadInputGivesNullOrABoundedResult) {
  EXPECT_FALSE(Rtf(u"{unbalanced"));
  std::u16string deep(100000, u'{');
  deep += u"x";
  deep += std::u16string(100000, u'}');
  EXPECT_FALSE(Rtf(deep.c_str()));
  EXPECT_FALSE(Rtf(u"{}"));  // no runs, no rows

  // Many segments, frame markers and diameter signs: one pass each.
  std::u16string many = u"{";
  for (int i = 0; i < 20000; ++i) many += u"a\\frameseparator \\u8960?\\par ";
  many += u"}";
  QmCstPtr<QmLinesRichText> lines = Rtf(many.c_str());
  ASSERT_TRUE(lines);
  EXPECT_GE(lines->GetLineCount(), 20000u);
  std::u16string frames = u"{\\framesingleline ";
  for (int i = 0; i < 20000; ++i) frames += u"x\\frameseparator ";
  frames += u"}";
  lines = Rtf(frames.c_str());
  ASSERT_TRUE(lines);
  // Many tables, each closed by text after its row end: each takes its
  // own rows only, and the text follows it.
  std::u16string tables = u"{";
  for (int i = 0; i < 20000; ++i) tables += u"\\trowd\\cellx100 a\\cell\\row x";
  tables += u"}";
  lines = Rtf(tables.c_str());
  ASSERT_TRUE(lines);
  uint32_t rows = 0, blocks = 0;
  for (uint32_t i = 0; i < lines->GetLineCount(); ++i)
    for (const QmBaseRichText* b : Line(*lines, i))
      if (const auto* table = dynamic_cast<const QmTableRichText*>(b)) {
        rows += table->GetRowCount();
        ++blocks;
      }
  EXPECT_EQ(blocks, 20000u);
  EXPECT_EQ(rows, 20000u);
  const auto first = Line(*lines, 0);
  ASSERT_GE(first.size(), 2u);
  EXPECT_NE(dynamic_cast<const QmTableRichText*>(first[0]), nullptr);
  EXPECT_EQ(TextOf(first[1]), u"x");
  std::u16string placeholders;
  for (int i = 0; i < 50000; ++i) placeholders += u"<!x!>a";
  lines = Plain(placeholders.c_str());
  ASSERT_TRUE(lines);
  EXPECT_EQ(Line(*lines, 0).size(), 100000u);
}

TEST(MarkupTextRuns, AttributesAndColoursOfARun) {
  QmRtfRunInfo info;
  EXPECT_EQ(GetRunAttributes(info), 0);
  info.m_ucBold = info.m_ucItalic = info.m_ucUnderline = info.m_ucOverline = info.m_ucStrike = 1;
  EXPECT_EQ(GetRunAttributes(info), 2 | 4 | 8 | 16 | 32);
  EXPECT_EQ(GetRunColor(info), kQmNoColour);
  info.m_iRed = 1;
  info.m_iGreen = 2;
  info.m_iBlue = 3;
  EXPECT_EQ(GetRunColor(info), 0x030201u);
  info.m_iFrameLineRed = 0;
  info.m_iFrameLineGreen = -1;
  EXPECT_EQ(GetRunLineColor(info), kQmNoColour);
}

TEST_F(MarkupTextFonts, RunFontKeysFollowTheParameters) {
  QmMarkupTessParam p = Params();
  QmFontKey key, symbol;
  EXPECT_TRUE(ResolveRunFontKeys(QmString(u"DejaVu Serif"), 2, p, key, symbol));
  EXPECT_EQ(key.GetFontFamilyName(), u"DejaVu Serif");
  EXPECT_TRUE(key.IsBold());
  EXPECT_EQ(key.GetFontSize(), 10u);
  EXPECT_TRUE(symbol.IsValid());
  EXPECT_TRUE(ResolveRunFontKeys(QmString(u""), 0, p, key, symbol));  // the default font
  EXPECT_EQ(key.GetFontFamilyName(), u"DejaVu Sans");
  p.m_sSecondFontName = QmString(u"DejaVu Sans Mono");
  p.m_ucForceSecondFont = 1;
  EXPECT_TRUE(ResolveRunFontKeys(QmString(u"DejaVu Serif"), 0, p, key, symbol));
  EXPECT_EQ(key.GetFontFamilyName(), u"DejaVu Sans Mono");
  p.m_ucForceSecondFont = 0;
  p.m_usTextSize = 24;
  EXPECT_FALSE(ResolveRunFontKeys(QmString(u"No Such Font At All"), 0, p, key, symbol));
  p.m_uiTextFlags |= kQmTextSymbolOnlyFonts;
  EXPECT_TRUE(ResolveRunFontKeys(QmString(u"DejaVu Serif"), 0, p, key, symbol));
  EXPECT_EQ(key.GetFontSize(), 24u);
}

}  // namespace
