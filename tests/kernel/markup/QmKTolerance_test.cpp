// Rows of GD&T annotations: the characteristic tables, how a frame row
// places its cells after the symbol cell, its indicator compartments and
// its scaling.
#include <gtest/gtest.h>

#include "markup/QmDrwDatum.h"
#include "markup/QmFCFDftIndicator.h"
#include "markup/QmFCFIndicator.h"
#include "markup/QmKTolerance.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmSeparatorRichText.h"
#include "WithoutRichTextLayout.h"

namespace {

QmRichTextMetrics Metrics(float chain, float reference, float height, float ascent, float descent) {
  QmRichTextMetrics m;
  m.m_fChainWidth = chain;
  m.m_fReferenceHeight = reference;
  m.m_fHeight = height;
  m.m_fFirstLineAscent = ascent;
  m.m_fLastLineDescent = descent;
  return m;
}

// A row whose cells carry the given measures (as the rich-text layout
// would give them).
void GiveCells(QmKFeatureControleFrame& row, const std::vector<QmRichTextMetrics>& cells,
               const QmRichTextMetrics* symbol) {
  row.m_aCellTexts.clear();
  row.m_aCellMetrics.clear();
  for (const auto& c : cells) {
    row.m_aCellTexts.emplace_back(new QmBaseRichText);
    row.m_aCellMetrics.push_back(c);
  }
  if (symbol != nullptr) {
    row.m_pSymbolText = new QmBaseRichText;
    row.m_oSymbolMetrics = *symbol;
  }
}

TEST(QmKTolerance, CharacteristicTables) {
  struct Case {
    int32_t type;
    uint16_t symbol;
    float width, height;
  } cases[] = {
      {0, 0x20, 0.0f, 0.0f},          {1, 0x23E4, 3.0f, 2.56f},     {2, 0x23E5, 3.0657141f, 2.56f},
      {9, 0x2225, 2.4485714f, 2.4428573f}, {13, 0x2197, 2.5f, 1.8285714f}, {14, 0x2330, 3.6000001f, 2.56f},
      {15, 0x20, 0.0f, 0.0f},         {-3, 0x20, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QmKFeatureControleFrame(c.type).m_usSymbol, c.symbol) << c.type;
    EXPECT_EQ(QmKFeatureControleFrame::GetSymbolWidthFactor(c.type), c.width) << c.type;
    EXPECT_EQ(QmKFeatureControleFrame::GetSymbolHeightFactor(c.type), c.height) << c.type;
  }
}

TEST(QmKTolerance, TextsRememberTheFirstDatum) {
  QmKFeatureControleFrame row(10);
  row.AddText(QmString(u"0.1"), false, 0);
  row.AddText(QmString(u"A"), true, 0);
  row.AddText(QmString(u"B"), true, 0);
  EXPECT_EQ(row.GetFirstDatumIndex(), 1);
  EXPECT_EQ(row.GetRowCount(), 3u);
  QmString text;
  float position = -1.0f;
  EXPECT_TRUE(row.GetText(2, text, position));
  EXPECT_EQ(text.Compare(u"B"), 0);
  EXPECT_FALSE(row.GetText(3, text, position));
}

// Two rows of a composite frame (position, then a second position row):
// the first cell fixes the row height at twice the text height, every cell
// is padded by one text height, and the symbol cell comes first.
TEST(QmKTolerance, FrameRowsPlaceTheirCellsAfterTheSymbol) {
  const QmMarkupTessParam parameters;
  QmToleranceRowMeasures m;
  m.m_fTextHeight = 2.5f;
  const QmRichTextMetrics symbol = Metrics(3.0f, 2.5f, 3.0f, 2.5f, 0.5f);

  QmKFeatureControleFrame first(10);
  first.AddText(QmString(u"0.1"), false, 0);
  first.AddText(QmString(u"A"), true, 0);
  GiveCells(first, {Metrics(6.0f, 2.5f, 3.0f, 2.5f, 0.5f), Metrics(2.0f, 2.5f, 3.0f, 2.6f, 0.5f)}, &symbol);
  first.LayOutCells(parameters, m, false, true, false, 0);
  EXPECT_FLOAT_EQ(m.m_fRowHeight, 5.0f);
  EXPECT_FLOAT_EQ(m.m_fDescent, 1.25f);
  EXPECT_FLOAT_EQ(m.m_fAscent, 2.6f);
  EXPECT_FLOAT_EQ(m.m_fSymbolWidth, 5.5f);  // reference height + chain width
  ASSERT_EQ(first.m_aCellPositions.GetCount(), 2u);
  EXPECT_FLOAT_EQ(first.m_aCellPositions[0], 5.5f);
  EXPECT_FLOAT_EQ(first.m_aCellPositions[1], 14.0f);  // 5.5 + 6 + 2.5
  EXPECT_FLOAT_EQ(first.GetWidth(), 18.5f);           // + 2 + 2.5
  EXPECT_TRUE(first.m_bContinued);

  // The second row comes with the row height set: no first-cell rule, and
  // a deeper cell raises the shared descent only.
  QmKFeatureControleFrame second(10);
  second.AddText(QmString(u"0.05"), false, 0);
  GiveCells(second, {Metrics(7.0f, 2.5f, 4.0f, 2.5f, 1.5f)}, &symbol);
  second.LayOutCells(parameters, m, false, false, false, 0);
  EXPECT_FLOAT_EQ(m.m_fRowHeight, 5.0f);
  EXPECT_FLOAT_EQ(m.m_fDescent, 1.5f);
  EXPECT_FLOAT_EQ(second.GetWidth(), 5.5f + 7.0f + 2.5f);

  // Laying out again gives the same places (nothing accumulates).
  second.LayOutCells(parameters, m, false, false, false, 0);
  EXPECT_FLOAT_EQ(second.GetWidth(), 15.0f);
  EXPECT_EQ(second.m_aCellPositions.GetCount(), 1u);
}

TEST(QmKTolerance, SymbolWidthRules) {
  const QmMarkupTessParam parameters;
  struct Case {
    const char* name;
    int32_t type;
    int32_t mode;
    QmRichTextMetrics symbol;
    bool square;
    float rowHeight;
    float expectedWidth;
    float expectedScale;
  } cases[] = {
      {"mode 0: reference + chain", 10, 0, Metrics(3.0f, 2.0f, 3.0f, 2.0f, 0.5f), false, 4.0f, 5.0f, 0.0f},
      {"mode 1: twice the text height", 10, 1, Metrics(3.0f, 2.0f, 3.0f, 2.0f, 0.5f), false, 4.0f, 2.0f,
       2.0f / 3.0f},
      {"mode 2: width factor of parallelism", 9, 2, Metrics(3.0f, 2.0f, 3.0f, 2.0f, 0.5f), false, 4.0f,
       2.4485714f, 2.4485714f / 3.0f},
      {"mode 3: height factor of runout", 13, 3, Metrics(1.0f, 2.0f, 3.0f, 2.0f, 0.5f), false, 4.0f, 1.8285714f,
       0.0f},
      {"nothing measured, square: row height + 1.09 T", 10, 0, Metrics(0.0f, 0.0f, 0.0f, 0.0f, 0.0f), true, 4.0f,
       4.0f - 1.0f + 2.09f, 0.0f},
  };
  for (const Case& c : cases) {
    QmKFeatureControleFrame row(c.type);
    GiveCells(row, {}, &c.symbol);
    QmToleranceRowMeasures m;
    m.m_fTextHeight = 1.0f;
    m.m_fRowHeight = c.rowHeight;
    row.LayOutCells(parameters, m, false, false, c.square, c.mode);
    EXPECT_FLOAT_EQ(m.m_fSymbolWidth, c.expectedWidth) << c.name;
    EXPECT_FLOAT_EQ(row.GetWidth(), c.expectedWidth) << c.name;
    EXPECT_FLOAT_EQ(row.m_fSymbolScale, c.expectedScale) << c.name;
  }
  // A single symbol-font character is 3.0657 reference heights wide (3.6
  // for total runout).
  for (int32_t type : {10, 14}) {
    QmKFeatureControleFrame row(type);
    QmRichTextMetrics s = Metrics(1.0f, 2.0f, 3.0f, 2.0f, 0.5f);
    s.m_bSingleSymbolCharacter = true;
    GiveCells(row, {}, &s);
    QmToleranceRowMeasures m;
    m.m_fTextHeight = 1.0f;
    m.m_fRowHeight = 2.0f;
    row.LayOutCells(parameters, m, false, false, false, 0);
    EXPECT_FLOAT_EQ(m.m_fSymbolWidth, 2.0f * (type == 14 ? 3.6f : 3.065714285714286f)) << type;
  }
}

// A frame indicator (separator, characteristic symbol, datum) and row
// indicators (a closing separator, then free texts that widen its open
// border range).
TEST(QmKTolerance, IndicatorCompartments) {
  const QmMarkupTessParam parameters;
  QmKFeatureControleFrame row(0);
  QmCstPtr<QmFCFIndicator> frame(new QmFCFIndicator);
  frame->m_uiFirstCode = 1;
  frame->m_uiSecondCode = 3;
  row.m_aFrameIndicators.push_back(frame);
  QmCstPtr<QmFCFIndicator> skipped(new QmFCFIndicator);
  skipped->m_uiFirstCode = 2;
  skipped->m_ucFlag = 1;
  row.m_aFrameIndicators.push_back(skipped);
  QmCstPtr<QmFCFDftIndicator> closing(new QmFCFDftIndicator);
  closing->m_uiCode = 4;
  row.m_aRowIndicators.push_back(closing);
  QmCstPtr<QmFCFDftIndicator> texts(new QmFCFDftIndicator);
  texts->m_uiCode = 5;
  texts->m_asTexts.emplace_back(QmString(u"X"));
  texts->m_asTexts.emplace_back(QmString(u"Y"));
  row.m_aRowIndicators.push_back(texts);

  QmToleranceRowMeasures m;
  m.m_fTextHeight = 2.0f;
  m.m_fRowHeight = 3.0f;
  row.LayOutCells(parameters, m, false, false, false, 0);
  // separator 3, symbol 3, empty datum 1; separator 3; two texts of 3 each.
  EXPECT_FLOAT_EQ(row.GetWidth(), 3.0f + 3.0f + 1.0f + 3.0f + 6.0f);
  ASSERT_EQ(row.GetCellCount(), 6u);
  const float expectedPositions[] = {0.0f, 3.0f, 6.0f, 7.0f, 10.0f, 13.0f};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(row.m_aCellPositions[i], expectedPositions[i]) << i;
  auto* separator = dynamic_cast<QmSeparatorRichText*>(row.m_aCellTexts[0].Get());
  ASSERT_NE(separator, nullptr);
  EXPECT_EQ(separator->m_iSeparatorKind, 1);
  EXPECT_FLOAT_EQ(separator->m_fWidth, 3.0f);
  EXPECT_TRUE(separator->HasShape());
  ASSERT_EQ(row.m_aOpenBorderRanges.GetCount(), 4u);
  EXPECT_FLOAT_EQ(row.m_aOpenBorderRanges[0], 0.0f);
  EXPECT_FLOAT_EQ(row.m_aOpenBorderRanges[1], 3.0f);
  EXPECT_FLOAT_EQ(row.m_aOpenBorderRanges[2], 7.0f);
  EXPECT_FLOAT_EQ(row.m_aOpenBorderRanges[3], 16.0f);  // the texts widen the separator's range

  // Measured again: the same cells, not twice as many.
  row.LayOutCells(parameters, m, false, false, false, 0);
  EXPECT_EQ(row.GetCellCount(), 6u);
  EXPECT_EQ(row.m_aOpenBorderRanges.GetCount(), 4u);
}

TEST(QmKTolerance, ScaleSpreadsTheCellsAfterTheFirst) {
  QmKFeatureControleFrame row(1);
  row.AddText(QmString(u"a"), false, 0);
  row.AddText(QmString(u"b"), false, 0);
  row.m_aCellPositions[0] = 5.5f;
  row.m_aCellPositions[1] = 14.0f;
  row.m_fWidth = 18.5f;
  row.Scale(1.0f);
  EXPECT_FLOAT_EQ(row.m_aCellPositions[1], 14.0f);
  row.Scale(2.0f);
  EXPECT_FLOAT_EQ(row.GetWidth(), 37.0f);
  EXPECT_FLOAT_EQ(row.m_aCellPositions[0], 5.5f);
  EXPECT_FLOAT_EQ(row.m_aCellPositions[1], 8.5f * (31.5f / 13.0f) + 5.5f);

  // A row whose first cell starts at its end: positions stay finite.
  QmKFeatureControleFrame flat(1);
  flat.AddText(QmString(u"a"), false, 0);
  flat.AddText(QmString(u"b"), false, 0);
  flat.m_aCellPositions[0] = 4.0f;
  flat.m_aCellPositions[1] = 4.0f;
  flat.m_fWidth = 4.0f;
  flat.Scale(3.0f);
  EXPECT_FLOAT_EQ(flat.m_aCellPositions[1], 4.0f);
  EXPECT_FLOAT_EQ(flat.GetWidth(), 12.0f);
}

TEST(QmKTolerance, MeasureWithoutTheRichTextLayoutKeepsEmptyCells) {
  // Without the text layout the cells stay without blocks, keep their
  // places and add no width; the row measures to nothing but stays sound.
  const WithoutRichTextLayout noLayout;
  const QmMarkupTessParam parameters;
  QmKFeatureControleFrame row(10);
  row.AddText(QmString(u"0.1"), false, 0);
  row.AddText(QmString(u""), true, 0);
  QmToleranceRowMeasures m;
  row.Measure(parameters, m, false, false, false, 0);
  EXPECT_EQ(row.GetCellCount(), 2u);
  EXPECT_EQ(row.GetWidth(), 0.0f);
  EXPECT_EQ(row.m_pSymbolText.Get(), nullptr);
}

}  // namespace
