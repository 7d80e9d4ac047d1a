// The value text of a dimension: its symbol texts and how the value line
// is measured from its blocks, with the spacing of the tolerance formats.
#include <gtest/gtest.h>

#include <vector>

#include "markup/QmKRiDimValue.h"
#include "markup/QmKTolerance.h"
#include "markup/QmSimpleToleranceFormat.h"

namespace {

QmRichTextMetrics Box(float w, float h, float ascent, float reference) {
  QmRichTextMetrics m;
  m.m_fBoxWidth = m.m_fChainWidth = w;
  m.m_fBoxHeight = m.m_fHeight = h;
  m.m_fFirstLineAscent = ascent;
  m.m_fReferenceHeight = reference;
  return m;
}

void Give(QmKRiDimValue& value, QmKRiDimValue::Block b, const QmRichTextMetrics& m) {
  value.m_aBlocks[b] = new QmBaseRichText;
  value.m_aBlockMetrics[b] = m;
}

TEST(QmKRiDimValue, SymbolTexts) {
  EXPECT_TRUE(QmKRiDimValue::GetSymbolText(32).IsEmpty());
  EXPECT_EQ(QmKRiDimValue::GetSymbolText(1).Compare(u"SR"), 0);
  EXPECT_EQ(QmKRiDimValue::GetSymbolText(2).Compare(u"CR"), 0);
  QmString sDiameter(u"S");
  const QmString diameter = FormatSymbolPlaceholder(0x2300);
  sDiameter.ConcatInPlace(diameter.GetLength(), diameter.GetText());
  EXPECT_EQ(QmKRiDimValue::GetSymbolText(3).Compare(sDiameter.GetText()), 0);
  EXPECT_EQ(QmKRiDimValue::GetSymbolText(0x2300).Compare(diameter.GetText()), 0);
}

// A value 6 wide with a symbol 2 wide and stacked tolerances (4 the wider)
// laid out with a format that puts the value line in the middle of the
// stack.
TEST(QmKRiDimValue, ValueLineWithStackedTolerances) {
  struct Case {
    const char* name;
    int32_t kind;
    uint8_t symmetric;
    int32_t stack1, stack2;
    float spacing, gap, shift;
  } cases[] = {
      {"stacked (kind 4): no spacing", 4, 0, 0, 0, 0.0f, 0.5f, 0.5f},
      {"deviation (kind 2) stacked by its codes", 2, 0, 8, 2, 1.25f, 0.5f, 0.5f},
      {"deviation (kind 2) on the line", 2, 0, 0, 0, 1.25f, 0.5f, 0.0f},
      {"symmetric deviation: spacing only", 2, 1, 8, 2, 1.25f, 0.0f, 0.0f},
      {"limits (kind 3): no spacing", 3, 0, 8, 2, 0.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    QmKRiDimValue value(0.6, QmStringWithFont(QmString(u"12")), 0, 0, 0.1, -0.1, 0, 0,
                        QmStringWithFont(QmString(u"+0.1")), QmStringWithFont(QmString(u"-0.1")),
                        QmStringWithFont(), QmStringWithFont(), QmStringWithFont(), QmStringWithFont(), c.symmetric);
    Give(value, QmKRiDimValue::kSymbol, Box(2.0f, 3.0f, 2.5f, 2.5f));
    Give(value, QmKRiDimValue::kValue, Box(6.0f, 3.0f, 2.5f, 2.5f));
    Give(value, QmKRiDimValue::kUpperTolerance, Box(3.0f, 1.5f, 1.2f, 1.2f));
    Give(value, QmKRiDimValue::kLowerTolerance, Box(4.0f, 1.5f, 1.2f, 1.2f));
    QmSimpleToleranceFormat format;
    format.m_iKind = c.kind;
    format.m_aiValues[7] = c.stack1;
    format.m_aiValues[8] = c.stack2;
    format.m_adValues[2] = 0.2;  // gap factor
    format.m_adValues[3] = 0.5;  // spacing factor
    float textHeight = 0.0f, valueHeight = 0.0f;
    const float total = value.MeasureBlocks(textHeight, valueHeight, &format);
    EXPECT_FLOAT_EQ(value.m_fToleranceSpacing, c.spacing) << c.name;
    EXPECT_FLOAT_EQ(value.m_fToleranceGap, c.gap) << c.name;
    EXPECT_FLOAT_EQ(value.m_fBaselineShift, c.shift) << c.name;
    EXPECT_FLOAT_EQ(total, 2.0f + 6.0f + 4.0f + c.spacing) << c.name;
    EXPECT_FLOAT_EQ(value.m_fHeight, 3.0f) << c.name;
    EXPECT_FLOAT_EQ(valueHeight, 3.0f) << c.name;
    EXPECT_FLOAT_EQ(textHeight, 2.5f) << c.name;
  }
}

TEST(QmKRiDimValue, EmptyValueMeasuresToNothing) {
  QmKRiDimValue value;
  float textHeight = 7.0f, valueHeight = 7.0f;
  EXPECT_EQ(value.MeasureBlocks(textHeight, valueHeight, nullptr), 0.0f);
  EXPECT_EQ(valueHeight, 0.0f);
  EXPECT_EQ(textHeight, 7.0f);  // no block to take it from
}

}  // namespace

#include <cmath>

#include "MarkupDrawingProbe.h"
#include "markup/QmKRiFrame.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupTessParam.h"
#include "tessellation/QmMarkupTessData.h"

namespace {

// A framed value 6 wide and 3 high at text height 2.5: the frame is the
// value's box grown by a quarter of the text height on every side.
TEST(QmKRiDimValue, FramedValueAndItsBox) {
  QmKRiDimValue value(1.0, QmStringWithFont(QmString(u"12")), 0, 0, 0.0, 0.0, 0, 0, QmStringWithFont(),
                      QmStringWithFont(), QmStringWithFont(), QmStringWithFont(), QmStringWithFont(),
                      QmStringWithFont(), 0);
  value.m_uiFrameType = 1;
  Give(value, QmKRiDimValue::kValue, Box(6.0f, 3.0f, 2.5f, 2.5f));
  float textHeight = 0.0f, valueHeight = 0.0f;
  value.MeasureBlocks(textHeight, valueHeight, nullptr);
  QmMarkupTessParam parameters;
  QmMarkupTessData tess;
  QmMarkupDrawingState state;
  QmKRiFrame frame;
  QmDimValueDrawing drawing;
  drawing.m_ucAlignment = 0;
  drawing.m_fTextHeight = 2.5f;
  EXPECT_FLOAT_EQ(value.Draw(tess, parameters, state, drawing, frame), 6.0f);
  EXPECT_EQ(state.GetMatrixDepth(), 1u);
  const auto d = markup_probe::Read(tess);
  ASSERT_FALSE(d.polylines.empty());
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (const auto& line : d.polylines)
    for (const auto& p : line) {
      minX = std::min(minX, p[0]);
      maxX = std::max(maxX, p[0]);
      minY = std::min(minY, p[1]);
      maxY = std::max(maxY, p[1]);
    }
  EXPECT_NEAR(minX, -0.625, 1e-5);
  EXPECT_NEAR(maxX, 6.625, 1e-5);
  EXPECT_NEAR(minY, -0.625, 1e-5);
  EXPECT_NEAR(maxY, 3.625, 1e-5);
  // The frame now holds the box of the whole value, the text inside it.
  EXPECT_LE(frame.m_fX, 0.0f);
  EXPECT_GE(frame.m_fX + frame.m_fWidth, 6.0f);
  EXPECT_LE(frame.m_fY, 0.0f);
  EXPECT_GE(frame.m_fY + frame.m_fHeight, 3.0f);
}

// A dual value stacked under the main one, 6 wide and 3 high, between
// brackets 1.2 x 3 high (no separator height in the standard) and h/4 wide,
// or after a slash tan(35) x h wide (35 in radians); the closing bracket
// or slash stands h/2 before the end of the value.
TEST(QmKRiDimValue, StackedDualValueBetweenBracketsOrAfterASlash) {
  const double h = 3.6, slash = 3.6 * 0.47381473;
  struct Case {
    int32_t kind;
    std::vector<markup_probe::Line> expected;
  } cases[] = {
      {1,
       {{{1.8, -3.3, 0.0}, {0.9, -3.3, 0.0}, {0.9, 0.3, 0.0}, {1.8, 0.3, 0.0}},
        {{5.1, -3.3, 0.0}, {6.0, -3.3, 0.0}, {6.0, 0.3, 0.0}, {5.1, 0.3, 0.0}}}},
      {2,
       {{{0.9, -3.3, 0.0}, {0.9 + slash, 0.3, 0.0}},
        {{slash + 6.0 - h / 2, -3.3, 0.0}, {2.0 * slash + 6.0 - h / 2, 0.3, 0.0}}}},
      {0, {}},
  };
  for (const Case& c : cases) {
    QmKRiDimValue value(1.0, QmStringWithFont(QmString(u"12")), -1, 0, 0.0, 0.0, 0, 0, QmStringWithFont(),
                        QmStringWithFont(), QmStringWithFont(), QmStringWithFont(), QmStringWithFont(),
                        QmStringWithFont(), 0);
    Give(value, QmKRiDimValue::kValue, Box(6.0f, 3.0f, 2.5f, 2.5f));
    float textHeight = 0.0f, valueHeight = 0.0f;
    value.MeasureBlocks(textHeight, valueHeight, nullptr);
    QmMarkupTessParam parameters;
    QmMarkupTessData tess;
    QmMarkupDrawingState state;
    QmKRiFrame frame;
    QmDimValueDrawing drawing;
    drawing.m_ucAlignment = 0;
    drawing.m_bOnLine = false;
    drawing.m_iSeparatorKind = c.kind;
    value.Draw(tess, parameters, state, drawing, frame);
    const auto d = markup_probe::Read(tess);
    ASSERT_EQ(d.polylines.size(), c.expected.size()) << c.kind;
    for (size_t i = 0; i < c.expected.size(); ++i) {
      ASSERT_EQ(d.polylines[i].size(), c.expected[i].size()) << c.kind;
      for (size_t k = 0; k < c.expected[i].size(); ++k)
        EXPECT_TRUE(markup_probe::Near(d.polylines[i][k], c.expected[i][k][0], c.expected[i][k][1], 0.0, 1e-4))
            << c.kind << " line " << i << " point " << k << ": " << d.polylines[i][k][0] << ", "
            << d.polylines[i][k][1];
    }
  }
}

// Two tolerance signs of other advances: the narrower one's line moves
// right by the difference; equal signs move nothing.
TEST(QmKRiDimValue, SignOffsetsLineUpTheDigits) {
  struct Case {
    float upperAdvance, lowerAdvance, upper, lower;
  } cases[] = {{5.0f, 3.0f, 0.0f, 2.0f}, {2.0f, 6.0f, 4.0f, 0.0f}, {4.0f, 4.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 3.0f, 0.0f}};
  for (const Case& c : cases) {
    float upper = -1.0f, lower = -1.0f;
    QmKRiDimValue::ComputeSignOffsets(c.upperAdvance, c.lowerAdvance, upper, lower);
    EXPECT_EQ(upper, c.upper);
    EXPECT_EQ(lower, c.lower);
  }
}

TEST(QmKRiDimValue, RectangleScoreLineAndArc) {
  QmMarkupTessParam parameters;
  // Display mode 1: the rectangle alone, also for an empty value.
  {
    QmKRiDimValue value;
    value.m_fTotalWidth = 4.0f;
    value.m_fTextHeight = 2.0f;
    QmMarkupTessData tess;
    QmMarkupDrawingState state;
    QmKRiFrame frame;
    QmDimValueDrawing drawing;
    drawing.m_ucAlignment = 0;
    drawing.m_iDisplayMode = 1;
    value.Draw(tess, parameters, state, drawing, frame);
    const auto d = markup_probe::Read(tess);
    ASSERT_EQ(d.polylines.size(), 1u);
    ASSERT_EQ(d.polylines[0].size(), 5u);
    EXPECT_TRUE(markup_probe::Near(d.polylines[0][2], 4.0, 2.0));
  }
  // A curvilinear value with a score line at the text height: the arc of
  // radius sqrt(5) T over the value.
  {
    QmKRiDimValue value(1.0, QmStringWithFont(QmString(u"7")), -1, 1, 0.0, 0.0, 0, 0, QmStringWithFont(),
                        QmStringWithFont(), QmStringWithFont(), QmStringWithFont(), QmStringWithFont(),
                        QmStringWithFont(), 0);
    value.m_uiDimensionType = 3;
    Give(value, QmKRiDimValue::kValue, Box(4.0f, 2.0f, 2.0f, 2.0f));
    float th = 0.0f, vh = 0.0f;
    value.MeasureBlocks(th, vh, nullptr);
    QmMarkupTessData tess;
    QmMarkupDrawingState state;
    QmKRiFrame frame;
    QmDimValueDrawing drawing;
    drawing.m_ucAlignment = 0;
    drawing.m_fTextHeight = 2.0f;
    drawing.m_iScoreHeightMode = 3;
    value.Draw(tess, parameters, state, drawing, frame);
    const auto d = markup_probe::Read(tess);
    ASSERT_EQ(d.polylines.size(), 2u);
    // The curvilinear value is framed from its start, so the value, the
    // score line and the arc stand half a text height in.
    EXPECT_TRUE(markup_probe::Near(d.polylines[0][0], 1.0, 2.0));  // score line at T
    EXPECT_TRUE(markup_probe::Near(d.polylines[0][1], 5.0, 2.0));
    const double r = std::sqrt(5.0) * 2.0;
    for (const auto& p : d.polylines[1]) EXPECT_NEAR(std::hypot(p[0] - 3.0, p[1] + 2.0), r, 1e-4);
  }
}

}  // namespace
