// The value text of a dimension: its symbol texts and how the value line
// is measured from its blocks, with the spacing of the tolerance formats.
#include <gtest/gtest.h>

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
