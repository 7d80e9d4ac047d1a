#include "markup/QmTextRTF.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "base/QmStringWithFont.h"
#include "markup/QmRtfTextHelpers.h"
#include "support/FontManagerTest.h"
#include "support/QmStringText.h"

namespace {

using qm::test::Text;

struct ParsedRun {
  std::u16string text;
  QmRtfRunInfo info;
};

// Parses the text and gives its runs (with the parse's status).
std::vector<ParsedRun> Runs(const char16_t* rtf, int32_t* status = nullptr, uint32_t defaultColour = 0xFFFFFFFFu) {
  QmTextRTF reader(defaultColour);
  const int32_t result = reader.Parse(rtf);
  if (status != nullptr) *status = result;
  std::vector<ParsedRun> runs;
  for (uint32_t i = 0; i < reader.GetRunCount(); ++i) {
    QmString text;
    ParsedRun run;
    EXPECT_TRUE(reader.GetRun(i, text, run.info));
    run.text = Text(text);
    runs.push_back(run);
  }
  return runs;
}

std::u16string Joined(const std::vector<ParsedRun>& runs) {
  std::u16string all;
  for (const ParsedRun& run : runs) all += run.text;
  return all;
}

TEST(QmTextRTF, StatusesOfMalformedTexts) {
  const struct {
    const char16_t* text;
    int32_t status;
  } rows[] = {
      {u"{plain}", QmTextRTF::kOk},
      {u"plain", QmTextRTF::kNotRtf},
      {u"", QmTextRTF::kNotRtf},
      {u"{open {group}", QmTextRTF::kGroupsOpen},
      {u"{a}}", QmTextRTF::kUnmatchedGroupEnd},
      {u"{a\\", QmTextRTF::kEndInControlWord},
      {u"{a\\b-", QmTextRTF::kEndInControlWord},
  };
  for (const auto& row : rows) {
    int32_t status = -1;
    Runs(row.text, &status);
    EXPECT_EQ(status, row.status) << std::string(row.text, row.text + std::char_traits<char16_t>::length(row.text));
  }
  // An unclosed group keeps no run for its last text.
  int32_t status = 0;
  EXPECT_TRUE(Runs(u"{{\\b text", &status).empty());
  EXPECT_EQ(status, QmTextRTF::kGroupsOpen);
}

TEST(QmTextRTF, ColourTableSelectsEntriesAndTheDefaultColour) {
  const char16_t* rtf =
      u"{{\\colortbl{\\red255\\green0\\blue0;}{\\red0\\green0\\blue255;}}"
      u"{\\cf1 red}{\\cf2 blue}{\\cf0 plain}{\\cf3 none}}";
  std::vector<ParsedRun> runs = Runs(rtf);
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].text, u"red");
  EXPECT_EQ((std::vector<int>{runs[0].info.m_iRed, runs[0].info.m_iGreen, runs[0].info.m_iBlue}),
            (std::vector<int>{255, 0, 0}));
  EXPECT_EQ((std::vector<int>{runs[1].info.m_iRed, runs[1].info.m_iGreen, runs[1].info.m_iBlue}),
            (std::vector<int>{0, 0, 255}));
  // Index 0 with a colour table: the reader's default colour (black here).
  EXPECT_EQ((std::vector<int>{runs[2].info.m_iRed, runs[2].info.m_iGreen, runs[2].info.m_iBlue}),
            (std::vector<int>{0, 0, 0}));
  EXPECT_EQ((std::vector<int>{runs[3].info.m_iRed, runs[3].info.m_iGreen, runs[3].info.m_iBlue}),
            (std::vector<int>{-1, -1, -1}));
  // With a default colour the index-0 run takes it.
  runs = Runs(rtf, nullptr, 0x00302010u);
  EXPECT_EQ((std::vector<int>{runs[2].info.m_iRed, runs[2].info.m_iGreen, runs[2].info.m_iBlue}),
            (std::vector<int>{0x10, 0x20, 0x30}));
  // The last colour chosen is left for the item that parsed the text.
  Runs(u"{{\\colortbl;\\red0\\green128\\blue0;}\\cf2 x}");
  EXPECT_EQ(GetRtfLastTextColour(), 0x008000u);
}

TEST(QmTextRTF, ColourComponentsWithoutParameterAndKeptFromThePreviousEntry) {
  const std::vector<ParsedRun> runs = Runs(u"{{\\colortbl\\red\\blue;\\green7;}{\\cf1 a}{\\cf2 b}}");
  ASSERT_EQ(runs.size(), 2u);
  // "red" alone is 210, "blue" 255, green not written: 0.
  EXPECT_EQ((std::vector<int>{runs[0].info.m_iRed, runs[0].info.m_iGreen, runs[0].info.m_iBlue}),
            (std::vector<int>{210, 0, 255}));
  // The second entry writes only green: red and blue stay.
  EXPECT_EQ((std::vector<int>{runs[1].info.m_iRed, runs[1].info.m_iGreen, runs[1].info.m_iBlue}),
            (std::vector<int>{210, 7, 255}));
}

TEST(QmTextRTF, EscapesGiveTheirCharacters) {
  const struct {
    const char16_t* rtf;
    std::u16string text;
  } rows[] = {
      {u"{\\u8364?}", u"\u20AC"},
      {u"{\\u-4064?}", u"\uF020"},
      {u"{caf\\'e9}", u"caf\u00E9"},
      // The fallback after "\u" is skipped when it is given in hex too.
      {u"{caf\\u233\\'e9}", u"caf\u00E9"},
      {u"{caf\\u233\\'e9\\'e9}", u"caf\u00E9\u00E9"},
      {u"{a\\{b\\}c\\\\d}", u"a{b}c\\d"},
      {u"{\\ldblquote x\\rdblquote}", u"\"x\""},
      {u"{a\\tab b}", u"a b"},
      {u"{one\\par two\\framelinereturn three}", u"one\r\ntwo\r\nthree"},
      {u"{a\\frameseparator b}", u"a\\frameseparator b"},
      {u"{line\r\nbreaks\nignored}", u"linebreaksignored"},
      // A code point beyond 16 bits, as the encoder writes it.
      {u"{\\u128512?}", u"\U0001F600"},
  };
  for (const auto& row : rows) EXPECT_EQ(Joined(Runs(row.rtf)), row.text);
}

TEST(QmTextRTF, SkippedDestinationsDropTheirText) {
  EXPECT_EQ(Joined(Runs(u"{keep{\\*\\unknownword dropped}kept}")), u"keepkept");
  EXPECT_EQ(Joined(Runs(u"{keep{\\unknownword not dropped}}")), u"keepnot dropped");
  EXPECT_EQ(Joined(Runs(u"{a{\\info{\\title T}{\\author A}}b}")), u"ab");
  // A destination whose word ends in a digit.
  EXPECT_EQ(Joined(Runs(u"{a{\\private1 hidden}b}")), u"ab");
  // The digits of any other word stay its parameter.
  EXPECT_EQ(Joined(Runs(u"{a{\\private2 kept}b}")), u"akeptb");
  // Binary data is consumed by its count, whatever it holds.
  EXPECT_EQ(Joined(Runs(u"{a{\\pict\\bin4 }{}\\}b}")), u"ab");
  // "*" marks only the next control word: a later unknown word is ignored.
  EXPECT_EQ(Joined(Runs(u"{{\\*\\fonttbl{\\f1 Arial;}}\\zzz text}")), u"text");
}

TEST(QmTextRTF, PropertyChangeEndsARunAndGroupsRestore) {
  std::vector<ParsedRun> runs = Runs(u"{first \\b second}");
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, u"first ");
  EXPECT_EQ(runs[0].info.m_ucBold, 0);
  EXPECT_EQ(runs[1].text, u"second");
  EXPECT_EQ(runs[1].info.m_ucBold, 1);

  runs = Runs(u"{{\\i\\ul\\strike in}out\\b0}");
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].info.m_ucItalic, 1);
  EXPECT_EQ(runs[0].info.m_ucUnderline, 1);
  EXPECT_EQ(runs[0].info.m_ucStrike, 1);
  EXPECT_EQ(runs[1].text, u"out");
  EXPECT_EQ(runs[1].info.m_ucItalic, 0);
  EXPECT_EQ(runs[1].info.m_ucUnderline, 0);
}

TEST(QmTextRTF, SizesAndParagraphs) {
  std::vector<ParsedRun> runs = Runs(u"{\\fs3500 big}");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].info.m_uiSize, 3500u);
  EXPECT_FLOAT_EQ(runs[0].info.m_fSize, 3.5f);
  EXPECT_FLOAT_EQ(GetRtfLastTextSize(), 3.5f);

  const struct {
    const char16_t* rtf;
    uint8_t justification;
  } rows[] = {{u"{\\ql x}", 0}, {u"{\\qc x}", 1}, {u"{\\qr x}", 2}, {u"{\\qj x}", 3}, {u"{\\qd x}", 4}};
  for (const auto& row : rows) {
    runs = Runs(row.rtf);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].info.m_ucJustification, row.justification);
  }
  runs = Runs(u"{\\li100\\ri-50\\fi20\\qm\\sub\\textangle45\\linespacing1500 x}");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].info.m_iLeftIndent, 100);
  EXPECT_EQ(runs[0].info.m_iRightIndent, -50);
  EXPECT_EQ(runs[0].info.m_iFirstLineIndent, 20);
  EXPECT_EQ(runs[0].info.m_ucVerticalAlignment, 1);
  EXPECT_EQ(runs[0].info.m_ucVerticalPosition, 1);
  EXPECT_EQ(runs[0].info.m_iTextAngle, 45);
  EXPECT_EQ(runs[0].info.m_iLineSpacing, 1500);
  // A parameter too long for 32 bits saturates instead of wrapping.
  runs = Runs(u"{\\li123456789012345678901234 x}");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].info.m_iLeftIndent, 2147483647);
}

// A paragraph property is the paragraph's: the paragraphs ended before it
// keep theirs, the text of its own paragraph before it takes it.
TEST(QmTextRTF, ParagraphPropertiesStayWithTheirParagraph) {
  struct Run {
    std::u16string text;
    int justification;
    bool operator==(const Run&) const = default;
  };
  const struct {
    const char16_t* rtf;
    std::vector<Run> runs;
  } rows[] = {
      {u"{one\\par\\pard\\qc two}", {{u"one\r\n", 0}, {u"two", 1}}},
      {u"{one\\par two\\qr}", {{u"one\r\n", 0}, {u"two", 2}}},
      {u"{one\\qc}", {{u"one", 1}}},
      {u"{\\qc one\\par two}", {{u"one\r\ntwo", 1}}},
      {u"{a\\par b\\par\\li100 c}", {{u"a\r\nb\r\n", 0}, {u"c", 0}}},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    std::vector<Run> runs;
    for (const ParsedRun& run : Runs(rows[i].rtf)) runs.push_back({run.text, run.info.m_ucJustification});
    EXPECT_EQ(runs, rows[i].runs);
  }
  const std::vector<ParsedRun> indented = Runs(u"{a\\par b\\par\\li100 c}");
  ASSERT_EQ(indented.size(), 2u);
  EXPECT_EQ(indented[0].info.m_iLeftIndent, 0);
  EXPECT_EQ(indented[1].info.m_iLeftIndent, 100);
}

// "plain" returns the character formatting to its defaults; the text
// before it keeps what it was read with, and the table goes on.
TEST(QmTextRTF, PlainResetsTheCharacterFormatting) {
  QmTextRTF reader;
  ASSERT_EQ(reader.Parse(u"{{\\colortbl\\red255\\green0\\blue0;}\\trowd\\cellx500\\cellx1000"
                         u"\\b\\i\\ul\\strike\\super\\cf1 A\\plain B\\cell\\plain C\\row}"),
            QmTextRTF::kOk);
  ASSERT_EQ(reader.GetRunCount(), 3u);
  QmString text;
  QmRtfRunInfo a, b, c;
  ASSERT_TRUE(reader.GetRun(0, text, a));
  EXPECT_EQ(Text(text), u"A");
  ASSERT_TRUE(reader.GetRun(1, text, b));
  EXPECT_EQ(Text(text), u"B");
  ASSERT_TRUE(reader.GetRun(2, text, c));
  EXPECT_EQ(Text(text), u"C");
  EXPECT_EQ((std::vector<int>{a.m_ucBold, a.m_ucItalic, a.m_ucUnderline, a.m_ucStrike, a.m_ucVerticalPosition, a.m_iRed}),
            (std::vector<int>{1, 1, 1, 1, 2, 255}));
  for (const QmRtfRunInfo* info : {&b, &c}) {
    EXPECT_EQ((std::vector<int>{info->m_ucBold, info->m_ucItalic, info->m_ucUnderline, info->m_ucStrike,
                                info->m_ucVerticalPosition, info->m_iRed}),
              (std::vector<int>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(info->m_iRowCount, 1);
  }
  ASSERT_EQ(reader.GetTableRows().size(), 1u);
  EXPECT_EQ(reader.GetTableRows()[0].m_aCells.size(), 2u);
}

TEST(QmTextRTF, TableRowsKeepTheirCells) {
  QmTextRTF reader;
  ASSERT_EQ(reader.Parse(u"{\\trowd\\cellx500\\clvmgf\\cellx1000\\cellx1500\\plain a\\cell\\plain b\\cell\\plain c\\row}"),
            QmTextRTF::kOk);
  ASSERT_EQ(reader.GetTableRows().size(), 1u);
  const QmRtfTableRow& row = reader.GetTableRows()[0];
  // The first boundary stays absolute, the others become cell widths.
  ASSERT_EQ(row.m_aCells.size(), 3u);
  EXPECT_EQ(row.m_aCells[0], std::make_pair(500, 0));
  EXPECT_EQ(row.m_aCells[1], std::make_pair(500, 1));
  EXPECT_EQ(row.m_aCells[2], std::make_pair(500, 0));
  EXPECT_EQ(row.m_ucOpen, 0);
  std::u16string texts;
  for (uint32_t i = 0; i < reader.GetRunCount(); ++i) {
    QmString text;
    QmRtfRunInfo info;
    reader.GetRun(i, text, info);
    texts += Text(text) + u"|";
    EXPECT_EQ(info.m_iRowCount, 1);
  }
  EXPECT_EQ(texts, u"a|b|c|");
}

TEST(QmTextRTF, HostileNestingAndLongTextsEndInBoundedWork) {
  // 100,000 nested groups: refused past the depth bound.
  std::u16string deep(100000, u'{');
  deep += u"x";
  deep += std::u16string(100000, u'}');
  int32_t status = 0;
  Runs(deep.c_str(), &status);
  EXPECT_EQ(status, QmTextRTF::kTooManyGroups);
  // Many cell boundaries, each followed by a run, stay linear.
  std::u16string cells = u"{\\trowd";
  for (int i = 0; i < 20000; ++i) cells += u"\\cellx" + std::u16string(1, u'1') + u" a\\b ";
  cells += u"}";
  Runs(cells.c_str(), &status);
  EXPECT_EQ(status, QmTextRTF::kOk);
}

// A thousand nested groups of sixty cell boundaries each (about 420,000
// units of text) hold each boundary once: the memory of the parse stays
// linear in the text.
TEST(QmTextRTF, NestedCellBoundariesCostMemoryLinearInTheText) {
  std::u16string text = u"{";
  for (int group = 0; group < 1000; ++group) {
    text += u"{";
    for (int cell = 0; cell < 60; ++cell) text += u"\\cellx" + std::u16string(1, char16_t(u'1' + cell % 9));
  }
  text += std::u16string(1000, u'}') + u"x}";
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  int32_t status = -1;
  const std::vector<ParsedRun> runs = Runs(text.c_str(), &status);
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  EXPECT_EQ(status, QmTextRTF::kOk);
  EXPECT_EQ(Joined(runs), u"x");
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "peak memory grew (KiB)";
}

TEST(QmRtfTextHelpers, EncodeForRtfEscapesWhatIsNotAscii) {
  QmString out;
  ASSERT_TRUE(EncodeForRtf(QmString(u"A\u00E9"), out));
  EXPECT_EQ(Text(out), u"A\\u233?");
  ASSERT_TRUE(EncodeForRtf(QmString(u"\U0001F600!"), out));
  EXPECT_EQ(Text(out), u"\\u128512?!");
  EXPECT_FALSE(EncodeForRtf(QmString(u""), out));
  EXPECT_TRUE(out.IsEmpty());
}

TEST(QmRtfTextHelpers, EncodedTextReadsBackUnchanged) {
  const std::u16string texts[] = {u"plain", u"caf\u00E9 \u20AC 100", u"\u03B1\u03B2\u03B3", u"\U0001F600 smile",
                                  u"\u2300 \u00B1 0.05"};
  for (const std::u16string& text : texts) {
    QmString encoded;
    ASSERT_TRUE(EncodeForRtf(QmString(text.c_str()), encoded));
    const std::u16string rtf = u"{" + Text(encoded) + u"}";
    EXPECT_EQ(Joined(Runs(rtf.c_str())), text);
  }
}

TEST(QmRtfTextHelpers, SymbolCodePointsAndPlaceholders) {
  const std::pair<uint32_t, char16_t> rows[] = {{8869, 10178}, {9022, 9678}, {9472, 9188}, {61440, 9189},
                                                 {61525, 58368}, {61526, 8596}, {65, 65}, {0x12345, 0x2345}};
  for (const auto& row : rows) EXPECT_EQ(MapSymbolCodePoint(row.first), row.second) << row.first;
  QmString out;
  SymbolsToPlaceholders(QmString(u"ab"), out);
  EXPECT_EQ(Text(out), u"<!a!><!b!>");
  // A run in the symbol index maps its code points.
  EXPECT_EQ(Joined(Runs(u"{\\dsindex-1\\u8869?}")), std::u16string(1, char16_t(10178)));
}

using QmRtfFonts = FontManagerTest;

TEST_F(QmRtfFonts, FontTableNamesTheRunsAndRtfToPlainTextMarksSymbols) {
  std::vector<ParsedRun> runs =
      Runs(u"{{\\fonttbl{\\f1\\fswiss DejaVu Sans;}{\\f2 No Such Font;}}{\\f1 one}{\\f2 two}{\\f7 three}}");
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(Text(runs[0].info.m_oFontName), u"DejaVu Sans");
  EXPECT_EQ(Text(runs[1].info.m_oFontName), u"No Such Font");
  EXPECT_EQ(Text(runs[2].info.m_oFontName), u"TTF UNKNOWN");
  // A TrueType font ignores the character scale unless asked.
  runs = Runs(u"{{\\fonttbl{\\f1 DejaVu Sans;}}{\\f1\\charscalex500 a}{\\f1\\charscalex500\\applyscaletoTTF1 b}}");
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].info.m_uiCharacterScaleX, 1000u);
  EXPECT_EQ(runs[1].info.m_uiCharacterScaleX, 500u);
  // A table written without a group per font.
  QmTextRTF reader;
  ASSERT_EQ(reader.Parse(u"{{\\fonttbl\\f0 Alpha;\\f1 Beta;}x}"), QmTextRTF::kOk);
  ASSERT_EQ(reader.GetFontTable().size(), 2u);
  EXPECT_EQ(reader.GetFontTable()[1], std::make_pair(1, std::u16string(u"Beta")));

  QmString plain;
  ASSERT_TRUE(RtfToPlainText(QmStringWithFont(QmString(u"{text {\\dsindex-1 ab}}"), QmString(u"TTF_RTF_CODE")), plain));
  EXPECT_EQ(Text(plain), u"text <!a!><!b!>");
  // Not RTF: the text itself, and false.
  EXPECT_FALSE(RtfToPlainText(QmStringWithFont(QmString(u"not rtf")), plain));
  EXPECT_EQ(Text(plain), u"not rtf");
}

TEST(QmTextRTF, NewTextRTFAndGetRunAt) {
  QmTextRTF* reader = nullptr;
  EXPECT_EQ(NewTextRTF(QmString(u"{a\\b b}"), reader), 2u);
  ASSERT_NE(reader, nullptr);
  QmString text;
  QmRtfRunInfo info;
  EXPECT_EQ(GetRunAt(1, reader, text, info), 0u);
  EXPECT_EQ(Text(text), u"b");
  EXPECT_EQ(GetRunAt(2, reader, text, info), 0xFFFFFFFFu);
  EXPECT_EQ(GetRunAt(0, nullptr, text, info), 0xFFFFFFFFu);
  delete reader;
  EXPECT_EQ(NewTextRTF(QmString(u"no"), reader), 0u);
  EXPECT_EQ(reader, nullptr);
}

}  // namespace
