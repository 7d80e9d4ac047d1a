// Rich-text blocks: chains, their layout and line breaks, fractions, the
// lines block's placement of lines, colours and font heights; measured
// with the real fonts of the font manager.
#include <gtest/gtest.h>

#include <cmath>

#include "markup/QmBaseRichText.h"
#include "markup/QmFractionRichText.h"
#include "markup/QmGDTRichText.h"
#include "markup/QmLinesRichText.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmRichText.h"
#include "markup/QmSeparatorRichText.h"
#include "qmfontmgr/QmFontMgr.h"
#include "support/FontManagerTest.h"

namespace {

// A blank block of a fixed width that does not fit its line: it asks for
// a break, so the line ends before it.
class BreakingBlock : public QmBaseRichText {
 public:
  explicit BreakingBlock(float width) { m_fWidth = width; }
  float GetOwnWidth() const override { return m_fWidth; }
  // Being blank, the block is itself among those dropped at the break it asks for.
  bool IsBlank() const override { return true; }

 protected:
  float LayoutOwn(const QmMarkupTessParam&, QmRichTextLayoutState&) override { return m_fWidth; }
  void LayoutAfterChain(const QmMarkupTessParam&, QmRichTextLayoutState& state) override {
    // Only the request is made here. Cutting the chain and starting the new line is left to the
    // lines block that runs the layout.
    state.m_ucBreakRequested = 1;
  }
};

// With this flag the size given to a run is its height. Without it the run's size is passed over
// for the text height or the key's size, as FontHeightFollowsTheSizeRules shows, and the measures
// below would not follow the sizes.
QmMarkupTessParam ModelUnits() {
  QmMarkupTessParam p;
  p.m_uiTextFlags = kQmTextSizesInModelUnits;
  return p;
}

class RichTextFonts : public FontManagerTest {
 protected:
  void SetUp() override {
    // The base class comes first, since the key is looked up in the font manager it prepares. If
    // the font is not found, the ASSERT fails in SetUp and the test body is not run.
    FontManagerTest::SetUp();
    ASSERT_TRUE(FontLibFindFontKey(u"DejaVu Sans", 10, 0, m_oKey, kFontCharSetUnset));
  }
  // Returns a bare pointer to a new block; the caller must hand it on at once to a line, a chain,
  // a fraction or a counted pointer.
  QmRichText* Run(const char16_t* text, float size) const {
    return new QmRichText(QmString(text), m_oKey, false, size, 1.0f, kQmNoColour, 0, 0.0f, 1.0f, 0.0f, 0, 0, 0, 0);
  }
  // Looked up at size 10, which is the height used when neither the block nor the parameters give
  // one.
  QmFontKey m_oKey;
};

TEST(RichTextChain, ChainWidthSumsOwnWidthsTimesHorizontalScales) {
  QmCstPtr<QmBaseRichText> head = new QmSeparatorRichText(kQmNoColour, 2.0f, 1);
  auto* second = new QmSeparatorRichText(kQmNoColour, 3.0f, 1);
  head->AppendToChain(second);
  head->AppendToChain(new QmSeparatorRichText(kQmNoColour, 5.0f, 0));  // kind 0: no width
  second->m_fHorizontalScale = 0.5f;
  EXPECT_FLOAT_EQ(head->GetChainWidth(), 2.0f + 1.5f);
  // Replaces the second block's 0.5 instead of multiplying it: (2 + 3) x 2 = 10.
  head->SetHorizontalScale(2.0f);  // on every block of the chain
  EXPECT_FLOAT_EQ(head->GetChainWidth(), 10.0f);
  QmRichTextLayoutState state;
  EXPECT_FLOAT_EQ(head->Layout(QmMarkupTessParam(), state), 5.0f);  // a layout sums the unscaled widths
  EXPECT_FALSE(head->HasGDTFrame());
  // Called on the second block, yet the new one goes to the end of the chain, behind the block of
  // kind 0. The head then finds it, so HasGDTFrame looks through the whole chain.
  head->GetNext()->AppendToChain(new QmGDTRichText);
  EXPECT_TRUE(head->HasGDTFrame());
  EXPECT_FALSE(second->GetNext()->GetNext()->GetNext() != nullptr);
}

// A chain as long as a text makes is laid out and released without one
// stack frame per block.
TEST(RichTextChain, LongChainsLayOutAndReleaseWithoutRecursion) {
  QmCstPtr<QmBaseRichText> head = new QmSeparatorRichText(kQmNoColour, 1.0f, 1);
  QmBaseRichText* last = head.Get();
  for (int i = 1; i < 300000; ++i) {
    auto* b = new QmSeparatorRichText(kQmNoColour, 1.0f, 1);
    // Links at the known last block, so building the chain does not walk it again for each new
    // block.
    last->SetNext(b);
    last = b;
  }
  QmRichTextLayoutState state;
  // Exact in spite of the float: whole numbers up to 2^24 have no rounding, so adding 1 this many
  // times loses nothing.
  EXPECT_FLOAT_EQ(head->Layout(QmMarkupTessParam(), state), 300000.0f);
  EXPECT_FLOAT_EQ(head->GetChainWidth(), 300000.0f);
  // Dropping the head must release the blocks in a loop. If each block released its successor from
  // its own destructor, 300000 nested calls could exhaust the stack.
  head = nullptr;  // the leak checker sees any block left
}

TEST_F(RichTextFonts, ABreakDropsTheBlankRunsAndStartsANewLine) {
  QmCstPtr<QmLinesRichText> lines = new QmLinesRichText;
  QmBaseRichText* first = Run(u"A", 2.0f);
  lines->AddLine(first);
  // The chain becomes "A", the breaking block, two spaces, an empty run, "C" and "D". The break
  // ends the line after "A", and everything blank up to "C" is dropped.
  first->AppendToChain(new BreakingBlock(1.0f));
  first->AppendToChain(Run(u"  ", 2.0f));
  first->AppendToChain(Run(u"", 2.0f));
  QmBaseRichText* next = Run(u"C", 2.0f);
  first->AppendToChain(next);
  next->AppendToChain(Run(u"D", 2.0f));
  lines->Layout(ModelUnits());
  ASSERT_EQ(lines->GetLineCount(), 2u);
  EXPECT_TRUE(lines->GetLine(0)->GetNext() == nullptr);  // "A"; the blanks after it gone
  // The very same block, not a copy: the rest of the chain is cut off and becomes the new line,
  // with "D" still behind "C".
  EXPECT_EQ(lines->GetLine(1), next);
  // Only a line given to AddLine starts a paragraph; one made by a break continues the paragraph
  // before it.
  EXPECT_FALSE(next->IsParagraphStart());
  EXPECT_TRUE(first->IsParagraphStart());
  EXPECT_GT(lines->GetLineAscent(1), 0.0f);
}

TEST_F(RichTextFonts, TextRunsMeasureWithTheFontAtTheirHeight) {
  const QmMarkupTessParam p = ModelUnits();
  QmCstPtr<QmRichText> small = Run(u"HHHH", 1.0f);
  QmCstPtr<QmRichText> large = Run(u"HHHH", 3.0f);
  // Each layout has its own state, because the height, ascent and descent of the run are reported
  // there and not returned.
  QmRichTextLayoutState s1, s2;
  const float w1 = small->Layout(p, s1);
  const float w3 = large->Layout(p, s2);
  EXPECT_GT(w1, 0.0f);
  EXPECT_NEAR(w3, 3 * w1, 1e-4);
  EXPECT_NEAR(s2.m_fHeight, 3 * s1.m_fHeight, 1e-4);
  EXPECT_GT(s1.m_fAscent, s1.m_fDescent);
}

// Kinds 1 to 4 with a numerator and a denominator of equal width.
TEST_F(RichTextFonts, FractionsOfEveryKind) {
  const QmMarkupTessParam p = ModelUnits();
  // Measured with the real font, so the expected widths below hold without a fixed number for the
  // width of a digit.
  QmCstPtr<QmRichText> probe = Run(u"1", 2.0f);
  QmRichTextLayoutState probeState;
  const float w = probe->Layout(p, probeState);
  const float hN = 2.0f;  // the size, in model units
  struct Row {
    uint32_t kind;
    float k, ascent, descent, width;
  };
  // Kinds 1 and 3 are reduced: the widths of the digits take 0.7 once, the heights twice. For kind
  // 1 the ascent is 2 x 2 x 0.49 = 1.96 and the descent 0.98. Kind 3 sets the parts side by side,
  // so both widths count, plus 0.75 x 2 = 1.5 between them. Kinds 2 and 4 keep the full size, with
  // 4, 2 and w.
  const Row rows[] = {
      {1, 0.7f, 2 * hN * 0.7f * 0.7f, hN * 0.7f * 0.7f, w * 0.7f},
      {2, 1.0f, 2 * hN, hN, w},
      {3, 0.7f, 1.5f * hN * 0.7f * 0.7f, 0.5f * hN * 0.7f * 0.7f, 0.75f * hN + 2 * w * 0.7f},
      {4, 1.0f, 2 * hN, hN, w},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    QmCstPtr<QmFractionRichText> f = new QmFractionRichText(m_oKey, true, 1.0f, kQmNoColour, row.kind, 0.0f, 0.0f);
    // The name is needed besides the key: a block without a font name does not resolve its key, as
    // FontNamesAndTheKeyTheyAccept shows.
    f->m_sFontName = QmString(u"DejaVu Sans");
    // The flag chooses the part: true for the numerator, false for the denominator.
    f->AddToFraction(Run(u"1", 2.0f), true);
    f->AddToFraction(Run(u"2", 2.0f), false);
    QmRichTextLayoutState state;
    EXPECT_NEAR(f->Layout(p, state), row.width, 1e-4);
    EXPECT_NEAR(state.m_fAscent, row.ascent, 1e-4);
    EXPECT_NEAR(state.m_fDescent, row.descent, 1e-4);
    // The line spacing stays that of the full size even for the reduced kinds.
    EXPECT_NEAR(state.m_fDefaultLineSpacing, hN, 1e-4);
    EXPECT_NEAR(f->m_fNumeratorWidth, f->m_fDenominatorWidth, 1e-3);
  }
  // Without a denominator the fraction is an empty block.
  QmCstPtr<QmFractionRichText> half = new QmFractionRichText(m_oKey, true, 1.0f, kQmNoColour, 2, 0.0f, 0.0f);
  half->AddToFraction(Run(u"1", 2.0f), true);
  QmRichTextLayoutState state;
  EXPECT_EQ(half->Layout(p, state), 0.0f);
  EXPECT_EQ(state.m_fAscent, 0.0f);
}

TEST_F(RichTextFonts, FontHeightFollowsTheSizeRules) {
  // The third argument, 1.5, is the block's own factor, which appears in each expected height
  // below.
  QmBaseRichText block(m_oKey, false, 1.5f, kQmNoColour, 0.0f, 0, 0.0f, 0, 0, 0);
  const double scale = m_oKey.GetFontScale();
  QmMarkupTessParam model = ModelUnits();
  EXPECT_NEAR(block.ComputeFontHeight(2.0f, model, m_oKey), scale * 2.0 * 1.5, 1e-6);
  // Size 0 means not given. With no text height in the parameters either, the key's size 10 is
  // used.
  EXPECT_NEAR(block.ComputeFontHeight(0.0f, model, m_oKey), scale * 10.0 * 1.5, 1e-6);  // 10 at scale 1
  model.m_fTextHeight = 4.0f;
  EXPECT_NEAR(block.ComputeFontHeight(0.0f, model, m_oKey), scale * 4.0 * 1.5, 1e-6);
  model.m_fTextHeight = 0.0f;
  model.m_dScale = 2.0;
  model.m_bScaleSet = true;
  model.m_dUnitFactor = 3.0;
  model.m_bUnitFactorSet = true;
  // 10 x 3 / 2 = 15: the key's size is multiplied by the unit factor and divided by the scale.
  EXPECT_NEAR(block.ComputeFontHeight(0.0f, model, m_oKey), scale * 15.0 * 1.5, 1e-6);
  model.m_uiTextFlags |= kQmTextOutputPixels;
  // A given size of 2 is turned into pixels by the resolution, with 25.4 millimetres to the inch.
  // The scale and the unit factor are still set but do not enter, since they act only on the key's
  // size.
  EXPECT_NEAR(block.ComputeFontHeight(2.0f, model, m_oKey),
              scale * 2.0 * FontLibGetResolution() / 25.4 * m_oKey.GetFontScalePixel() * 1.5, 1e-4);
  QmMarkupTessParam plain;  // sizes not in model units: the text height, else the key's size
  EXPECT_NEAR(block.ComputeFontHeight(2.0f, plain, m_oKey), scale * 10.0 * 1.5, 1e-6);
  plain.m_fTextHeight = 7.0f;
  EXPECT_NEAR(block.ComputeFontHeight(2.0f, plain, m_oKey), scale * 7.0 * 1.5, 1e-6);
}

TEST(RichTextColour, OverrideThenBlockThenMarkupThenDefault) {
  QmBaseRichText coloured(0x0000FFu, 0.0f);
  QmBaseRichText plain;
  QmMarkupTessParam p;
  p.m_aucDefaultColour[0] = 1;
  p.m_aucDefaultColour[1] = 2;
  p.m_aucDefaultColour[2] = 3;
  // Red is the lowest byte: the default colour bytes 1, 2, 3 become 0x030201. The block's 0x0000FF
  // is therefore red, not blue.
  EXPECT_EQ(plain.GetColor(p), 0x030201u);
  EXPECT_EQ(coloured.GetColor(p), 0x0000FFu);
  p.m_uiMarkupColor = 0x00FF00u;
  EXPECT_EQ(plain.GetColor(p), 0x00FF00u);
  EXPECT_EQ(coloured.GetColor(p), 0x0000FFu);
  p.m_uiOverrideColour = 0xFF0000u;
  EXPECT_EQ(coloured.GetColor(p), 0xFF0000u);
}

TEST_F(RichTextFonts, FontNamesAndTheKeyTheyAccept) {
  QmBaseRichText block(m_oKey, false, 1.0f, kQmNoColour, 0.0f, 0, 0.0f, 0, 0, 0);
  QmFontKey out;
  EXPECT_FALSE(block.ResolveFontKey(QmMarkupTessParam(), out));  // no name
  block.SetFontName(QmString(u"DejaVu Sans"));
  EXPECT_EQ(block.m_eFontType, FontLibGetTypeFontFromName(u"DejaVu Sans"));
  EXPECT_TRUE(block.ResolveFontKey(QmMarkupTessParam(), out));
  EXPECT_EQ(out, m_oKey);
  // Neither this name nor the empty one below is taken over, so the single check after them covers
  // both.
  block.SetFontName(QmString(u"TTF UNKNOWN"));  // an undefined font number never replaces the name
  block.SetFontName(QmString(u""));
  EXPECT_EQ(block.m_sFontName.Compare(u"DejaVu Sans"), 0);
  block.SetFontName(QmString(u"DejaVu Serif"));
  EXPECT_FALSE(block.ResolveFontKey(QmMarkupTessParam(), out));  // the key is another family's
  // Marks the key as given on purpose, which lets it through although its family differs from the
  // font name.
  block.m_ucFontKeyGiven = 1;
  EXPECT_TRUE(block.ResolveFontKey(QmMarkupTessParam(), out));
}

TEST_F(RichTextFonts, MissingGlyphsTakeTheFallbackFont) {
  QmBaseRichText block;
  QmMarkupTessParam p;
  QmFontKey key = m_oKey;
  // Starts as true to show that the call clears it when the font has every glyph.
  bool fallback = true;
  EXPECT_GT(block.CreateTextOutline(p, QmString(u"abc"), key, fallback), 0.0f);
  EXPECT_FALSE(fallback);
  p.m_sSecondFontName = QmString(u"DejaVu Serif");
  // U+E0FF lies in the Unicode private use area, which has no standard characters. The test relies
  // on the first font having no glyph for it; the ordinary "a" before it does not prevent the
  // fallback.
  const QmString missing(u"a\xE0FF");
  block.CreateTextOutline(p, missing, key, fallback);
  EXPECT_TRUE(fallback);
  // The key is both input and output: after a fallback it names the second font, so a caller that
  // still needs the first key must keep its own copy.
  EXPECT_EQ(key.GetFontFamilyName(), u"DejaVu Serif");
}

TEST_F(RichTextFonts, LinesScaleToARequestedWidthAndTrimTheLastDescent) {
  QmMarkupTessParam p = ModelUnits();
  QmCstPtr<QmLinesRichText> lines = new QmLinesRichText;
  EXPECT_EQ(lines->GetHeight(), 0.0f);  // nothing before the layout
  lines->AddLine(Run(u"short", 2.0f));
  lines->AddLine(Run(u"a longer line", 2.0f));
  // Layout returns the width of the widest line, here the second.
  const float natural = lines->Layout(p);
  const float height = lines->GetHeight();
  EXPECT_NEAR(lines->GetLineWidth(1), natural, 1e-4);
  EXPECT_GT(height, 0.0f);
  // There are two lines, so index 2 is past the end and gives -1.
  EXPECT_EQ(lines->GetLineJustification(2), -1);

  QmCstPtr<QmLinesRichText> scaled = new QmLinesRichText;
  scaled->AddLine(Run(u"short", 2.0f));
  scaled->AddLine(Run(u"a longer line", 2.0f));
  scaled->SetRequestedWidth(natural / 2);
  EXPECT_NEAR(scaled->Layout(p), natural / 2, 1e-4);
  EXPECT_NEAR(scaled->GetLine(1)->GetChainWidth(), natural / 2, 1e-3);
  // The factor that fits the widest line, 0.5, is applied to the short line as well, so the
  // proportions between the lines stay the same.
  EXPECT_FLOAT_EQ(scaled->GetLine(0)->m_fHorizontalScale, 0.5f);

  QmCstPtr<QmLinesRichText> trimmed = new QmLinesRichText;
  trimmed->AddLine(Run(u"short", 2.0f));
  trimmed->AddLine(Run(u"a longer line", 2.0f));
  // Added to the flags and not assigned, which would lose the model units and change every height
  // compared below.
  p.m_uiTextFlags |= kQmTextTrimming;
  trimmed->Layout(p);
  EXPECT_NEAR(trimmed->GetTrailingDescent(), trimmed->GetLineDescent(1), 1e-6);
  EXPECT_NEAR(trimmed->GetHeight(), height - trimmed->GetLineDescent(1), 1e-4);
}

TEST_F(RichTextFonts, ALinePitchPlacesEveryLineButTheLast) {
  QmCstPtr<QmLinesRichText> lines = new QmLinesRichText;
  for (int i = 0; i < 3; ++i) lines->AddLine(Run(u"X", 2.0f));
  lines->SetLineSpacingLayout(5.0f, 1.0f, 0);
  lines->Layout(ModelUnits());
  // The last line's offset is its height alone, which makes it the measure for the others. Each of
  // the first two adds the pitch of 5, so the total is 3 heights + 2 x 5.
  const float lineHeight = lines->GetLineOffset(2);
  EXPECT_NEAR(lines->GetLineOffset(0), lineHeight + 5.0f, 1e-4);
  EXPECT_NEAR(lines->GetLineOffset(1), lineHeight + 5.0f, 1e-4);
  EXPECT_NEAR(lines->GetHeight(), 3 * lineHeight + 10.0f, 1e-4);
}

TEST(RichTextLines, LineSpacingModeAndParameters) {
  QmLinesRichText lines;
  float pitch = 1, factor = 1, height = 1;
  // Fails until a spacing has been set. Setting one with neither pitch nor factor is enough to
  // make it succeed, but in mode 1 instead of 0.
  EXPECT_FALSE(lines.GetLineSpacingParams(pitch, factor, height));
  lines.SetLineSpacingLayout(0.0f, 0.0f, 0);  // nothing given: mode 1
  EXPECT_EQ(lines.m_uiLineSpacingMode, 1u);
  EXPECT_TRUE(lines.GetLineSpacingParams(pitch, factor, height));
  lines.SetLineSpacingLayout(0.0f, 1.2f, 0);
  EXPECT_EQ(lines.m_uiLineSpacingMode, 0u);
  lines.SetLineSpacingLayout(2.0f, 0.0f, 0);
  EXPECT_EQ(lines.m_uiLineSpacingMode, 0u);
}

TEST(RichTextAnchor, OffsetsOfTheBoxAnchorCodes) {
  struct Row {
    uint32_t code;
    float x, y;
  };
  // For a box 10 wide and 4 high. The units digit moves x by 0, half or all of the width, the tens
  // digit moves y by all, half or none of the height: 12 gives (-10, -2). Codes outside this
  // pattern, such as 23, give no offset.
  const Row rows[] = {{0, 0, -4}, {1, -5, -4}, {2, -10, -4}, {10, 0, -2}, {11, -5, -2},
                      {12, -10, -2}, {21, -5, 0}, {22, -10, 0}, {20, 0, 0}, {23, 0, 0}, {0xFFFFFFFFu, 0, 0}};
  for (const Row& r : rows) {
    // Starts at 1 so that the expected zeros prove both values are written, even for an unknown
    // code.
    float x = 1, y = 1;
    GetRichTextAnchorOffset(r.code, 10.0f, 4.0f, x, y);
    EXPECT_EQ(x, r.x) << r.code;
    EXPECT_EQ(y, r.y) << r.code;
  }
}

TEST(RichTextFrame, FrameCellsAndRows) {
  QmCstPtr<QmGDTRichText> frame = new QmGDTRichText(0x10u, 0x20u);
  EXPECT_EQ(frame->m_pFrame->m_uiFrameLineColour, 0x20u);
  EXPECT_EQ(frame->m_pFrame->m_bRichTextMode, 1);
  EXPECT_EQ(frame->AppendFrameText(nullptr), -1);
  // Set before the text is appended; the append then leaves the flag at 1 in the frame.
  frame->SetFrameFlag(1);
  EXPECT_EQ(frame->AppendFrameText(new QmSeparatorRichText(kQmNoColour, 1.0f, 1)), 0);
  EXPECT_EQ(frame->m_pFrame->m_ucRichTextFlag, 1);
  // The append above made cell 0, so it can be replaced. With a single cell, neither 1 nor -1 is a
  // valid index, and both are refused.
  EXPECT_TRUE(frame->SetFrameCell(0, new QmSeparatorRichText(kQmNoColour, 1.0f, 1)));
  EXPECT_FALSE(frame->SetFrameCell(1, nullptr));
  EXPECT_FALSE(frame->SetFrameCell(-1, nullptr));
  EXPECT_EQ(frame->m_pFrame->GetFrameHeight(), 0.0f);  // no row yet
  frame->NextFrameRow();
  ASSERT_EQ(frame->m_pFrame->m_aRowEnds.size(), 1u);
  // A row's end is the index just past its last cell, so one cell gives 1.
  EXPECT_EQ(frame->m_pFrame->m_aRowEnds[0], 1);
  // Overrides the plain block behaviour by passing the scale on to the frame, which keeps its own
  // copy.
  frame->SetHorizontalScale(0.5f);
  EXPECT_EQ(frame->m_pFrame->m_fFrameHorizontalScale, 0.5f);
}

}  // namespace
