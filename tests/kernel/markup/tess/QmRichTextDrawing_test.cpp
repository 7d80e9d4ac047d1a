// The drawing of laid-out rich text: separators' shapes, the placement of
// the lines of a lines block by alignment and line step, text runs and
// the cursor they move, and the rich-text services the items reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../ItemTextTest.h"
#include "../MarkupDrawingProbe.h"
#include "base/QmStringWithFont.h"
#include "core/QmExclusivePtr.h"
#include "markup/QmKRiFrame.h"
#include "markup/QmLinesRichText.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupRichTextServices.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmRichText.h"
#include "markup/QmRichTextLayoutState.h"
#include "markup/QmSeparatorRichText.h"
#include "markup/tess/QmCustomSymbolTable.h"
#include "markup/tess/QmRichTextDrawing.h"
#include "markup/tess/QmSymbolGlyphDrawing.h"
#include "qmfontmgr/QmFontMgr.h"
#include "support/FontManagerTest.h"
#include "tessellation/QmMarkupTessData.h"

namespace {

using markup_probe::Near;
using markup_probe::Read;

struct SeparatorCase {
  int32_t kind;
  size_t polylines;
  size_t polygons;
  // The first point of the first entity, the separator 2 high at (1, 0).
  double x, y;
};

}  // namespace

TEST(RichTextDrawing, SeparatorsDrawTheirShapeAtTheCursor) {
  const SeparatorCase cases[] = {
      {0, 1, 0, 1.0, 0.0},        // a bar (1, 0)-(1, 2)
      {1, 0, 2, 2.0, 4.0 / 3.0},  // an arrow: head and shaft
      {2, 1, 0, 1.0 + 1.2 + 0.8, 1.0},  // a circle of radius 0.8 about (2.2, 1)
      {3, 2, 0, 3.0, 0.0},        // a chevron pointing left
      {5, 2, 0, 1.0, 0.0},        // a chevron pointing right
      {9, 1, 0, 1.0, 0.0},        // an unknown kind: a bar
  };
  const QmMarkupTessParam parameters;
  for (const SeparatorCase& c : cases) {
    QmCstPtr<QmSeparatorRichText> separator(new QmSeparatorRichText(0x0000FFu, 2.0f, c.kind));
    QmMarkupTessData tess;
    QmMarkupDrawingState state;
    QmTextCursor cursor;
    cursor.m_fX = 1.0f;
    DrawRichTextChain(separator.Get(), tess, parameters, state, cursor);
    const auto d = Read(tess);
    ASSERT_TRUE(d.walked) << c.kind;
    EXPECT_EQ(d.polylines.size(), c.polylines) << c.kind;
    EXPECT_EQ(d.polygons.size(), c.polygons) << c.kind;
    const auto& first = c.polygons != 0 ? d.polygons[0] : d.polylines[0];
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(Near(first[0], c.x, c.y)) << c.kind << ": " << first[0][0] << ", " << first[0][1];
    EXPECT_EQ(d.colours, 2) << c.kind;  // its blue, then the white the stack gives back
    EXPECT_EQ(cursor.m_fX, 1.0f) << c.kind;  // a separator does not move the cursor
  }
}

// Two lines with their steps and ascents set by hand: the first ends on
// top; a centred chevron (2 wide) sits in the middle of the 10 wide box,
// a bar aligned right at its right end.
TEST(RichTextDrawing, LinesArePlacedByAlignmentFromTheLastUp) {
  QmCstPtr<QmLinesRichText> lines(new QmLinesRichText);
  auto* chevron = new QmSeparatorRichText(kQmNoColour, 2.0f, 5);
  chevron->SetJustification(1);
  auto* bar = new QmSeparatorRichText(kQmNoColour, 2.0f, 0);
  bar->SetJustification(2);
  lines->AddLine(chevron);
  lines->AddLine(bar);
  lines->m_ucLaidOut = 1;
  lines->m_fLinesWidth = 10.0f;
  lines->m_aAscents = {2.0f, 2.0f};
  lines->m_aDescents = {1.0f, 1.0f};
  lines->m_aOffsets = {3.0f, 3.0f};
  const QmMarkupTessParam parameters;
  QmMarkupTessData tess;
  QmMarkupDrawingState state;
  QmTextCursor cursor;
  DrawRichTextChain(lines.Get(), tess, parameters, state, cursor);
  const auto d = Read(tess);
  ASSERT_EQ(d.polylines.size(), 3u);
  // The bar (last line) first: y = 3 - 2 = 1.
  EXPECT_TRUE(Near(d.polylines[0][0], 10.0, 1.0));
  EXPECT_TRUE(Near(d.polylines[0][1], 10.0, 3.0));
  // The chevron: y = 1 + 2 + (3 - 2) = 4, x = (10 - 2) / 2.
  EXPECT_TRUE(Near(d.polylines[1][0], 4.0, 4.0));
  EXPECT_TRUE(Near(d.polylines[1][1], 5.0, 5.0));
  EXPECT_EQ(cursor.m_fY, 0.0f);  // the cursor comes back to the block's base line
}

namespace {

// Two lines of arrows (2 and 4 wide, polygons only) in a 10 wide, 6 high
// box with a line spacing of 2, so that every polyline drawn is a rule or
// the frame.
QmCstPtr<QmLinesRichText> TwoLinesOfArrows() {
  QmCstPtr<QmLinesRichText> lines(new QmLinesRichText);
  lines->AddLine(new QmSeparatorRichText(kQmNoColour, 2.0f, 1));
  auto* second = new QmSeparatorRichText(kQmNoColour, 2.0f, 1);
  second->SetNext(new QmSeparatorRichText(kQmNoColour, 2.0f, 1));
  lines->AddLine(second);
  lines->m_ucLaidOut = 1;
  lines->m_fLinesWidth = 10.0f;
  lines->m_fHeight = 6.0f;
  lines->SetLineSpacing(2.0f);
  lines->m_aAscents = {2.0f, 2.0f};
  lines->m_aDescents = {1.0f, 1.0f};
  lines->m_aOffsets = {3.0f, 3.0f};
  return lines;
}

}  // namespace

// The rules go from the rule position's corner (1, -0.5), under the lines
// the rule mode names, as long as the line, the box, or (every line) the
// box; the draw mode picks lines and rules, rules alone, or lines alone.
TEST(RichTextDrawing, RulesUnderLinesFollowTheRuleAndDrawModes) {
  struct Rule {
    double y, length;
  };
  struct Case {
    const char* name;
    uint32_t ruleMode;
    uint32_t drawMode;
    uint8_t boxWidth;
    float ratio;
    uint32_t positionFrame;  // a frame shown at the rule position hides the rules
    std::vector<Rule> rules;  // in drawing order: the last line first
    size_t polygons;
  };
  const Case cases[] = {
      {"no rule mode", 0, 0, 0, 0.0f, 0, {}, 6},
      {"under the first line", 1, 0, 0, 0.0f, 0, {{-0.5, 2.0}}, 6},
      {"under the last line", 2, 0, 0, 0.0f, 0, {{-0.5, 4.0}}, 6},
      {"under the last line, box wide", 2, 0, 1, 0.0f, 0, {{-0.5, 10.0}}, 6},
      {"under every line", 3, 0, 0, 0.0f, 0, {{-0.5, 10.0}, {-0.5, 10.0}}, 6},
      {"the last one lowered by the ratio", 4, 0, 0, 0.5f, 0, {{-1.5, 10.0}, {-0.5, 10.0}}, 6},
      {"lines without rules", 3, 1, 0, 0.0f, 0, {}, 6},
      {"rules without lines", 3, 2, 0, 0.0f, 0, {{-0.5, 10.0}, {-0.5, 10.0}}, 0},
      {"a frame shown at the position", 3, 0, 0, 0.0f, 1, {}, 6},
  };
  const QmMarkupTessParam parameters;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmLinesRichText> lines = TwoLinesOfArrows();
    QmKRiFrame position;
    position.SetBox(1.0f, -0.5f, 3.0f, 3.0f);
    position.SetFrameType(c.positionFrame);
    lines->SetRules(c.ruleMode, position);
    lines->m_ucRuleBoxWidth = c.boxWidth;
    lines->m_fRuleRatio = c.ratio;
    QmMarkupTessData tess;
    QmMarkupDrawingState state;
    QmTextCursor cursor;
    cursor.m_uiDrawMode = c.drawMode;
    DrawRichTextChain(lines.Get(), tess, parameters, state, cursor);
    const auto d = Read(tess);
    ASSERT_TRUE(d.walked);
    EXPECT_EQ(d.polygons.size(), c.polygons);
    ASSERT_EQ(d.polylines.size(), c.rules.size());
    for (size_t i = 0; i < c.rules.size(); ++i) {
      ASSERT_EQ(d.polylines[i].size(), 2u);
      EXPECT_TRUE(Near(d.polylines[i][0], 1.0, c.rules[i].y)) << i;
      EXPECT_TRUE(Near(d.polylines[i][1], 1.0 + c.rules[i].length, c.rules[i].y)) << i;
    }
    EXPECT_EQ(cursor.m_fY, 0.0f);
  }
}

// A framed block draws its frame box around the box, grown by the line
// spacing times the margin factor, with its lines; not with the rules
// alone.
TEST(RichTextDrawing, AFramedBlockDrawsItsFrameBoxWithItsLines) {
  const QmMarkupTessParam parameters;
  for (uint32_t drawMode : {0u, 1u, 2u}) {
    SCOPED_TRACE(drawMode);
    QmCstPtr<QmLinesRichText> lines = TwoLinesOfArrows();
    lines->m_ucHasFrame = 1;
    lines->m_uiFrameType = 0;  // drawn as a rectangle
    lines->m_fFrameMarginFactor = 0.5f;
    QmMarkupTessData tess;
    QmMarkupDrawingState state;
    QmTextCursor cursor;
    cursor.m_fX = 2.0f;
    cursor.m_uiDrawMode = drawMode;
    DrawRichTextChain(lines.Get(), tess, parameters, state, cursor);
    const auto d = Read(tess);
    if (drawMode == 2) {
      EXPECT_TRUE(d.polylines.empty());
      continue;
    }
    ASSERT_EQ(d.polylines.size(), 1u);
    double xmin = 1e9, xmax = -1e9, ymin = 1e9, ymax = -1e9;
    for (const auto& p : d.polylines[0]) {
      xmin = std::min(xmin, p[0]);
      xmax = std::max(xmax, p[0]);
      ymin = std::min(ymin, p[1]);
      ymax = std::max(ymax, p[1]);
    }
    EXPECT_NEAR(xmin, 1.0, 1e-5);
    EXPECT_NEAR(xmax, 13.0, 1e-5);
    EXPECT_NEAR(ymin, -1.0, 1e-5);
    EXPECT_NEAR(ymax, 7.0, 1e-5);
  }
}

TEST(RichTextDrawing, NestingIsBounded) {
  QmCstPtr<QmLinesRichText> outer(new QmLinesRichText);
  QmLinesRichText* inner = outer.Get();
  for (uint32_t i = 0; i < 10 * kQmMaxRichTextDrawDepth; ++i) {
    auto* next = new QmLinesRichText;
    inner->AddLine(next);
    inner->m_ucLaidOut = 1;
    inner = next;
  }
  inner->AddLine(new QmSeparatorRichText(kQmNoColour, 1.0f, 0));
  inner->m_ucLaidOut = 1;
  const QmMarkupTessParam parameters;
  QmMarkupTessData tess;
  QmMarkupDrawingState state;
  DrawRichTextChainFromOrigin(outer.Get(), tess, parameters, state);
  EXPECT_EQ(Read(tess).polylines.size(), 0u);  // too deep: not drawn, and no overflow of the stack
}

class RichTextDrawingFonts : public FontManagerTest {
 protected:
  static QmMarkupTessParam Params() {
    QmMarkupTessParam p;
    p.m_uiTextFlags = kQmTextSizesInModelUnits;
    p.m_usDefaultTextSize = 10;
    p.m_sDefaultFontName = QmString(u"DejaVu Sans");
    return p;
  }
};

TEST_F(RichTextDrawingFonts, ARunIsDrawnAtTheCursorAndMovesItByItsWidth) {
  const QmMarkupTessParam parameters = Params();
  QmCstPtr<QmBaseRichText> text = MakeMarkupRichText(QmStringWithFont(QmString(u"AB")), parameters, 1.0f, 2.0f);
  ASSERT_NE(text.Get(), nullptr);
  const QmRichTextMetrics m = MeasureMarkupRichText(text.Get(), parameters);
  EXPECT_GT(m.m_fChainWidth, 0.0f);
  EXPECT_GT(m.m_fHeight, 0.0f);
  const auto* lines = static_cast<const QmLinesRichText*>(text.Get());
  ASSERT_EQ(lines->GetLineCount(), 1u);
  const QmBaseRichText* run = lines->GetLine(0);
  ASSERT_TRUE(run != nullptr && run->IsTextRun());

  QmMarkupTessData tess;
  QmMarkupDrawingState state;
  QmTextCursor cursor;
  cursor.m_fX = 5.0f;
  DrawRichTextChain(run, tess, parameters, state, cursor);
  const auto d = Read(tess);
  EXPECT_TRUE(d.walked);
  EXPECT_EQ(d.texts, 1);
  EXPECT_FLOAT_EQ(cursor.m_fX, 5.0f + run->GetOwnWidth());
  EXPECT_TRUE(markup_probe::AllFinite(tess));

  // Under justification a last run that is one space is neither drawn nor
  // advanced; without it, it is.
  QmCstPtr<QmBaseRichText> space =
      MakeMarkupRichText(QmStringWithFont(QmString(u" ")), parameters, 1.0f, 2.0f);
  ASSERT_NE(space.Get(), nullptr);
  MeasureMarkupRichText(space.Get(), parameters);
  const QmBaseRichText* blank = static_cast<const QmLinesRichText*>(space.Get())->GetLine(0);
  ASSERT_TRUE(blank != nullptr && blank->IsTextRun());
  QmMarkupTessData justified;
  QmTextCursor spread;
  spread.m_fSpaceAdvance = 1.0f;
  DrawRichTextChain(blank, justified, parameters, state, spread);
  EXPECT_EQ(Read(justified).texts, 0);
  EXPECT_EQ(spread.m_fX, 0.0f);
  QmMarkupTessData plain;
  QmTextCursor normal;
  DrawRichTextChain(blank, plain, parameters, state, normal);
  EXPECT_EQ(Read(plain).texts, 1);
  EXPECT_FLOAT_EQ(normal.m_fX, blank->GetOwnWidth());
}

// The text of a laid-out line, its trailing blanks left out.
std::u16string LineText(const QmLinesRichText& block, uint32_t line) {
  std::u16string text;
  for (const QmBaseRichText* b = block.GetLine(line); b != nullptr; b = b->GetNext())
    if (b->IsTextRun()) text += static_cast<const QmRichText*>(b)->GetText().GetText();
  while (!text.empty() && text.back() == u' ') text.pop_back();
  return text;
}

// A run that would make a line wider than the wrap width starts the next
// line; a line's first run is placed even when wider (one word a line);
// a wrap width of 0 never breaks.
TEST_F(RichTextDrawingFonts, LinesBreakAtTheWrapWidth) {
  QmMarkupTessParam parameters = Params();
  parameters.m_fTextHeight = 4.0f;
  const QmStringWithFont text(QmString(u"ALPHA BETA GAMMA DELTA"));
  const float oneLine = qm::test::TextSize(text, parameters).first;
  ASSERT_GT(oneLine, 40.0f);
  struct Case {
    float wrap;  // times the one-line width, or in model units when absolute
    bool absolute;
    std::vector<std::u16string> lines;
  } cases[] = {
      {0.0f, true, {u"ALPHA BETA GAMMA DELTA"}},
      {2.0f, false, {u"ALPHA BETA GAMMA DELTA"}},
      {0.55f, false, {u"ALPHA BETA", u"GAMMA DELTA"}},
      {0.3f, false, {u"ALPHA", u"BETA", u"GAMMA", u"DELTA"}},
      {0.5f, true, {u"ALPHA", u"BETA", u"GAMMA", u"DELTA"}},
  };
  for (const Case& c : cases) {
    parameters.m_fWrapWidth = c.absolute ? c.wrap : c.wrap * oneLine;
    SCOPED_TRACE(testing::Message() << "wrap width " << parameters.m_fWrapWidth);
    QmExclusivePtr<QmLinesRichText> block;
    block.Adopt(MakeItemRichText(text, parameters, 1.0f));
    ASSERT_NE(block.Get(), nullptr);
    const QmRichTextMeasures m = MeasureItemRichText(block.Get());
    ASSERT_EQ(m.m_uiLineCount, c.lines.size());
    float widest = 0.0f;
    for (uint32_t i = 0; i < m.m_uiLineCount; ++i) {
      EXPECT_TRUE(LineText(*block.Get(), i) == c.lines[i]) << "line " << i;
      const float w = block->GetLineWidth(i);
      widest = std::max(widest, w);
      if (c.lines[i].find(u' ') != std::u16string::npos && parameters.m_fWrapWidth > 0.0f) {
        EXPECT_LE(w, parameters.m_fWrapWidth) << "line " << i;
      }
    }
    EXPECT_FLOAT_EQ(m.m_fWidth, widest);
    EXPECT_GT(m.m_fBoxHeight, static_cast<float>(m.m_uiLineCount - 1) * 4.0f) << "every line takes its height";
  }
}

TEST_F(RichTextDrawingFonts, TheServicesDrawTheSameTextTheSameWayTwice) {
  const QmMarkupTessParam parameters = Params();
  QmCstPtr<QmBaseRichText> text = MakeMarkupRichText(
      QmStringWithFont(QmString(u"{{\\fonttbl{\\f1 DejaVu Sans;}}{\\f1\\qc one\\par two words\\par}}"), QmString(u"TTF_RTF_CODE")), parameters,
      1.0f, 0.0f);
  ASSERT_NE(text.Get(), nullptr);
  MeasureMarkupRichText(text.Get(), parameters);
  QmMarkupTessData first, second;
  QmMarkupDrawingState s1, s2;
  DrawMarkupRichText(text.Get(), first, parameters, s1);
  DrawMarkupRichText(text.Get(), second, parameters, s2);
  EXPECT_GE(Read(first).texts, 2);
  EXPECT_TRUE(markup_probe::AllFinite(first));
  ASSERT_EQ(first.GetCodeCount(), second.GetCodeCount());
  ASSERT_EQ(first.GetFloatCount(), second.GetFloatCount());
  for (uint32_t i = 0; i < first.GetCodeCount(); ++i) EXPECT_EQ(first.GetCodes()[i], second.GetCodes()[i]);
  for (uint32_t i = 0; i < first.GetFloatCount(); ++i) EXPECT_EQ(first.GetFloats()[i], second.GetFloats()[i]);
  EXPECT_EQ(SplitMarkupRichText(QmString(), parameters).Get(), nullptr);  // nothing to split: no block
}

// A custom symbol's texts are drawn by the rich-text layout at the
// symbol's place: its polyline, then its text.
TEST_F(RichTextDrawingFonts, ACustomSymbolDrawsItsTexts) {
  ClearCustomSymbols();
  ASSERT_TRUE(RegisterCustomSymbol("tagged", {{0, 0, 1, 1}},
                                   {{{u"{{\\fonttbl{\\f1 DejaVu Sans;}}{\\f1 A}}", {1, 2}}}}, 3.0, 0.25, nullptr));
  QmMarkupTessData tess;
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  QmSymbolGlyphScaleInputs inputs;
  double advance = 0.0;
  ASSERT_TRUE(DrawCustomSymbol(tess, inputs, identity, advance, 10, 1, 1, false, false, "tagged"));
  const auto d = Read(tess);
  EXPECT_TRUE(d.walked);
  EXPECT_EQ(d.polylines.size(), 1u);
  EXPECT_EQ(d.texts, 1);
  EXPECT_TRUE(markup_probe::AllFinite(tess));
  ClearCustomSymbols();
}

namespace {

// The one run of a laid-out text.
QmRichText* OnlyRun(const QmCstPtr<QmBaseRichText>& text) {
  const auto* lines = static_cast<const QmLinesRichText*>(text.Get());
  QmBaseRichText* run = lines != nullptr && lines->GetLineCount() == 1 ? lines->GetLine(0) : nullptr;
  return run != nullptr && run->IsTextRun() ? static_cast<QmRichText*>(run) : nullptr;
}

}  // namespace

// In a symbol font the characters that have a built-in glyph are drawn
// with it, the others as font text around them; in an ordinary font the
// same characters are font text.
TEST_F(RichTextDrawingFonts, SymbolRunsDrawTheBuiltInGlyphs) {
  const QmMarkupTessParam parameters = Params();
  struct Case {
    const char16_t* fontName;
    int texts;
    bool glyph;
  };
  for (const Case& c : {Case{u"symbol_iso", 2, true}, Case{u"symbol_asme", 2, true}, Case{nullptr, 1, false}}) {
    SCOPED_TRACE(c.fontName != nullptr ? "symbol font" : "ordinary font");
    QmCstPtr<QmBaseRichText> text = MakeMarkupRichText(QmStringWithFont(QmString(u"a\u03A9b")), parameters, 1.0f, 2.0f);
    QmRichText* run = OnlyRun(text);
    ASSERT_NE(run, nullptr);
    if (c.fontName != nullptr) run->m_sFontName = QmString(c.fontName);
    QmMarkupTessData tess;
    QmMarkupDrawingState state;
    QmTextCursor cursor;
    DrawRichTextChain(run, tess, parameters, state, cursor);
    const auto d = Read(tess);
    ASSERT_TRUE(d.walked);
    EXPECT_EQ(d.texts, c.texts);
    EXPECT_EQ(!d.polylines.empty() || !d.polygons.empty(), c.glyph);
    EXPECT_TRUE(markup_probe::AllFinite(tess));
    EXPECT_FLOAT_EQ(cursor.m_fX, run->GetOwnWidth());  // the measured width, whatever drew it
    EXPECT_EQ(state.GetMatrixDepth(), 1u);
  }
}

// A run in a symbol font is laid out at the width it is drawn at: its last
// text ("b", after the glyph) ends where the run's width ends, as the
// whole text does in an ordinary font, and the glyph's advance is not the
// font's.
TEST_F(RichTextDrawingFonts, SymbolRunsAreLaidOutAtTheirGlyphsAdvances) {
  const QmMarkupTessParam parameters = Params();
  std::vector<float> widths;
  for (const char16_t* fontName : {static_cast<const char16_t*>(nullptr), u"symbol_iso", u"symbol_asme"}) {
    SCOPED_TRACE(fontName != nullptr ? "symbol font" : "ordinary font");
    const char16_t* last = fontName != nullptr ? u"b" : u"a\u03A9b";
    QmCstPtr<QmBaseRichText> text = MakeMarkupRichText(QmStringWithFont(QmString(u"a\u03A9b")), parameters, 1.0f, 2.0f);
    QmRichText* run = OnlyRun(text);
    ASSERT_NE(run, nullptr);
    if (fontName != nullptr) {
      run->m_sFontName = QmString(fontName);
      QmRichTextLayoutState layout;
      run->Layout(parameters, layout);
    }
    QmMarkupTessData tess;
    QmMarkupDrawingState state;
    QmTextCursor cursor;
    DrawRichTextChain(run, tess, parameters, state, cursor);
    const auto origins = qm::test::TextOrigins(tess);
    ASSERT_FALSE(origins.empty());
    const QmFontKey& key = run->m_oLayoutKey;
    const double unit = run->ComputeFontHeight(run->m_fSize, parameters, key) / key.GetFontSize();
    EXPECT_NEAR(origins.back().x + key.GetFontAdvance(last, true) * unit * run->m_fCharacterScale,
                run->GetOwnWidth(), 1e-4);
    widths.push_back(run->GetOwnWidth());
  }
  EXPECT_NE(widths[1], widths[0]);
  EXPECT_FLOAT_EQ(widths[1], widths[2]);  // the same glyph advance in both symbol fonts
}

// A custom-symbol run draws the symbol its text names, laid out at the
// symbol's advance times the run's height; a name no symbol has is font
// text.
TEST_F(RichTextDrawingFonts, CustomSymbolRunsDrawTheirSymbol) {
  ClearCustomSymbols();
  ASSERT_TRUE(RegisterCustomSymbol("tagged", {{0, 0, 1, 1}}, {}, 3.0, 0.25, nullptr));
  const QmMarkupTessParam parameters = Params();
  struct Case {
    const char16_t* text;
    bool symbol;
  };
  for (const Case& c : {Case{u"tagged", true}, Case{u"untagged", false}}) {
    SCOPED_TRACE(c.symbol);
    QmCstPtr<QmBaseRichText> text = MakeMarkupRichText(QmStringWithFont(QmString(c.text)), parameters, 1.0f, 2.0f);
    QmRichText* run = OnlyRun(text);
    ASSERT_NE(run, nullptr);
    const float fontWidth = run->GetOwnWidth();
    run->m_sFontName = QmString(u"custom_symbol (ps)");
    QmRichTextLayoutState layout;
    run->Layout(parameters, layout);
    const QmFontKey& key = run->m_oLayoutKey;
    const double height = run->ComputeFontHeight(run->m_fSize, parameters, key) / key.GetFontScale();
    EXPECT_NEAR(run->GetOwnWidth(), c.symbol ? 3.0 * height : fontWidth, 1e-4);
    QmMarkupTessData tess;
    QmMarkupDrawingState state;
    QmTextCursor cursor;
    DrawRichTextChain(run, tess, parameters, state, cursor);
    const auto d = Read(tess);
    ASSERT_TRUE(d.walked);
    EXPECT_EQ(d.polylines.size(), c.symbol ? 1u : 0u);
    EXPECT_EQ(d.texts, c.symbol ? 0 : 1);
    EXPECT_FLOAT_EQ(cursor.m_fX, run->GetOwnWidth());
    EXPECT_EQ(state.GetMatrixDepth(), 1u);
  }
  ClearCustomSymbols();
}

// A run with a border is framed around its box: a tenth of its height
// across, a fifth along; a border past the known kinds draws no outline.
TEST_F(RichTextDrawingFonts, RunFramesFollowTheirBorder) {
  const QmMarkupTessParam parameters = Params();
  QmCstPtr<QmBaseRichText> text = MakeMarkupRichText(QmStringWithFont(QmString(u"AB")), parameters, 1.0f, 2.0f);
  QmRichText* run = OnlyRun(text);
  ASSERT_NE(run, nullptr);
  ASSERT_EQ(run->m_fSize, 2.0f);
  const double w = run->GetOwnWidth();
  struct Case {
    uint32_t border;
    size_t outlines;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{15, 1}, Case{18, 0}}) {
    SCOPED_TRACE(c.border);
    run->SetFrameBorder(c.border);
    QmMarkupTessData tess;
    QmMarkupDrawingState state;
    QmTextCursor cursor;
    cursor.m_fX = 3.0f;
    DrawRichTextChain(run, tess, parameters, state, cursor);
    const auto d = Read(tess);
    EXPECT_EQ(d.texts, 1);
    ASSERT_EQ(d.polylines.size(), c.outlines);
    if (c.border != 1) continue;  // the rectangle: its box is the frame
    double xmin = 1e9, xmax = -1e9, ymin = 1e9, ymax = -1e9;
    for (const auto& p : d.polylines[0]) {
      xmin = std::min(xmin, p[0]);
      xmax = std::max(xmax, p[0]);
      ymin = std::min(ymin, p[1]);
      ymax = std::max(ymax, p[1]);
    }
    EXPECT_NEAR(xmin, 3.0 - 0.2, 1e-4);
    EXPECT_NEAR(xmax, 3.0 + w + 0.2, 1e-4);
    EXPECT_NEAR(ymin, -0.4, 1e-4);
    EXPECT_NEAR(ymax, 2.4, 1e-4);
  }
}
