/*
 * Measures a dimension value whose line can end in an extra text, working from reference heights
 * and from distances looked up by name in the parameters. MeasureText builds the blocks,
 * MeasureBlocks sums them into a line width, a box width and heights, and
 * ApplyToleranceFormatSpacing adds the shifts that centre value and tolerances on one another.
 * These fields are what Draw later places the blocks by, so measuring comes before drawing. The
 * spacing getters tell how much room the texts above and below the line need.
 */
#include "markup/QmKRiDimValueCV5.h"

#include <algorithm>
#include <utility>

#include "markup/QmMarkupTessParam.h"
#include "markup/QmSimpleToleranceFormat.h"

QmKRiDimValueCV5::QmKRiDimValueCV5(double toleranceFactor, const QmStringWithFont& value, int8_t frameExtent,
                                   uint8_t scoreExtent, double upperDeviation, double lowerDeviation,
                                   uint16_t openingChar, uint16_t closingChar, QmStringWithFont upperTolerance,
                                   QmStringWithFont lowerTolerance, QmStringWithFont before, QmStringWithFont after,
                                   QmStringWithFont upperText, QmStringWithFont lowerText, QmStringWithFont extraText,
                                   uint8_t symmetric)
    : QmDimValueTexts(toleranceFactor, value, frameExtent, scoreExtent, upperDeviation, lowerDeviation, openingChar,
                      closingChar, std::move(upperTolerance), std::move(lowerTolerance), std::move(before),
                      std::move(after), std::move(upperText), std::move(lowerText), symmetric) {
  // The extra text is an inherited field that the shared constructor has no parameter for, so it
  // is assigned in the body.
  m_sExtraText = std::move(extraText);
}

QmKRiDimValueCV5::~QmKRiDimValueCV5() = default;

double QmKRiDimValueCV5::GetDistanceFactor(const QmMarkupTessParam& parameters) {
  // With a symbol factor of 1, a scale of 2 and a unit factor of 4, one distance unit is 0.5. The
  // unit factor must not be 0.
  return parameters.m_dSymbolFactor * parameters.GetEffectiveScale() / parameters.GetEffectiveUnitFactor();
}

float QmKRiDimValueCV5::MeasureText(const QmMarkupTessParam& parameters, uint16_t symbol, uint8_t /*symbolAfter*/,
                                    float& textHeight, float& valueHeight, const QmToleranceFormat* format) {
  // The side texts go in without an added blank, unlike in QmKRiDimValue; their distance is added
  // to their widths in MeasureBlocks.
  BuildBlocks(parameters, symbol, m_sBeforeText, m_sAfterText);
  return MeasureBlocks(parameters, textHeight, valueHeight, format);
}

float QmKRiDimValueCV5::MeasureBlocks(const QmMarkupTessParam& parameters, float& textHeight, float& valueHeight,
                                      const QmToleranceFormat* format) {
  const QmRichTextMetrics* m = m_aBlockMetrics;
  const double f = GetDistanceFactor(parameters);
  auto distance = [&](const char* name) {
    double v = 0.0;
    // A distance the parameters do not hold counts as 0.
    return parameters.GetRawParameter(name, v) ? static_cast<float>(v * f) : 0.0f;
  };
  m_fSymbolWidth = m_fValueWidth = m_fToleranceWidth = m_fOpeningWidth = m_fClosingWidth = 0.0f;
  m_fAfterWidth = m_fExtraWidth = m_fTextHeight = m_fHeight = m_fBeforeWidth = 0.0f;
  m_fBaselineShift = m_fSingleToleranceShift = 0.0f;
  valueHeight = 0.0f;
  float symbolHeight = 0.0f, symbolAscent = 0.0f, reference = 0.0f;
  if (Has(kSymbol)) {
    m_fSymbolWidth = m[kSymbol].m_fBoxWidth;
    symbolHeight = symbolAscent = m[kSymbol].m_fFirstLineAscent;
  }
  if (Has(kValue)) {
    m_fValueWidth = m[kValue].m_fBoxWidth;
    valueHeight = reference = m[kValue].m_fReferenceHeight;
    m_fTextHeight = std::max(m_fTextHeight, reference);
    textHeight = reference;
  }
  m_fTextHeight = std::max(m_fTextHeight, symbolHeight);
  textHeight = std::max(textHeight, symbolAscent);
  float upperWidth = 0.0f, lowerWidth = 0.0f, upperHeight = 0.0f, lowerHeight = 0.0f;
  if (Has(kUpperText)) {
    upperWidth = m[kUpperText].m_fChainWidth;
    upperHeight = textHeight = m[kUpperText].m_fReferenceHeight;
  }
  if (Has(kLowerText)) {
    lowerWidth = m[kLowerText].m_fChainWidth;
    lowerHeight = textHeight = m[kLowerText].m_fReferenceHeight;
  }
  for (Block b : {kBefore, kAfter, kExtra}) {
    if (!Has(b)) continue;
    float& width = b == kBefore ? m_fBeforeWidth : b == kAfter ? m_fAfterWidth : m_fExtraWidth;
    width = m[b].m_fBoxWidth;
    // The standard's distance becomes part of the width of the before and after texts, so Draw
    // must not advance by it a second time. The extra text has none.
    if (b != kExtra) width += static_cast<float>(parameters.GetASTXDist(b == kBefore));
    m_fTextHeight = std::max(m_fTextHeight, m[b].m_fReferenceHeight);
    textHeight = m[b].m_fReferenceHeight;
  }
  m_fHeight = m_fTextHeight;
  float stack = 0.0f;
  for (Block b : {kUpperTolerance, kLowerTolerance}) {
    if (!Has(b)) continue;
    if (reference == 0.0f) reference = m[b].m_fReferenceHeight;
    m_fToleranceWidth = std::max(m_fToleranceWidth, m[b].m_fBoxWidth);
    stack += m[b].m_fReferenceHeight;
  }
  // Half the value's height is kept free in front of the tolerances: a stack 6 wide beside a value
  // 3.5 high takes 7.75. Draw shifts the tolerances by the same half, so the two must change
  // together.
  if (Has(kValue) && m_fToleranceWidth > 1e-12f) m_fToleranceWidth += m[kValue].m_fReferenceHeight / 2.0f;
  const float T = reference != 0.0f ? reference : textHeight;
  ForEachSimpleFormat(format, [&](const QmSimpleToleranceFormat& simple) { ApplyToleranceFormatSpacing(T, simple); });
  m_fHeight += stack + m_fToleranceGap;
  // This replaces the value block's height stored above: the caller gets the height with the upper
  // and lower texts and their distances.
  valueHeight = m_fHeight + upperHeight + lowerHeight + (Has(kUpperText) ? distance("ASTUpperYDist") : 0.0f) +
                (Has(kLowerText) ? distance("ASTLowerYDist") : 0.0f);
  if (Has(kOpening)) m_fOpeningWidth = m[kOpening].m_fBoxWidth;
  if (Has(kClosing)) m_fClosingWidth = m[kClosing].m_fBoxWidth;
  m_fTotalWidth = m_fAfterWidth + m_fSymbolWidth + m_fValueWidth + m_fBeforeWidth + m_fOpeningWidth +
                  m_fClosingWidth + m_fToleranceWidth + m_fExtraWidth;
  // The wider side text counts twice, which keeps the box symmetric about the value core. With a
  // before text of 4, an after text of 10 and a core of 20, the line is 34 wide but the box 40.
  m_fBoxWidth = 2.0f * std::max(m_fBeforeWidth, m_fAfterWidth) + m_fOpeningWidth + m_fValueWidth + m_fClosingWidth +
                m_fToleranceWidth + m_fSymbolWidth + m_fExtraWidth;
  m_fBoxWidth = std::max({m_fBoxWidth, lowerWidth, upperWidth});
  return m_fTotalWidth;
}

void QmKRiDimValueCV5::ApplyToleranceFormatSpacing(float T, const QmSimpleToleranceFormat& format) {
  const int32_t k = format.m_iKind;
  const int32_t stackFirst = format.m_aiValues[7], stackSecond = format.m_aiValues[8];
  const double gapFactor = format.m_adValues[2];
  const bool stacked = k == 4 || k == 7 || (k == 2 && m_bSymmetricTolerance == 0);
  if (!stacked) {
    // A tolerance that is not stacked is centred on the value's height: T = 3.5 and a factor of
    // 0.6 give (3.5 - 2.1) / 2 = 0.7, less the lower tolerance's descent if it has a block.
    m_fSingleToleranceShift = static_cast<float>((T - T * m_dToleranceFactor) / 2.0);
    if (Has(kLowerTolerance)) m_fSingleToleranceShift -= m_aBlockMetrics[kLowerTolerance].m_fLastLineDescent;
    return;
  }
  m_fToleranceGap = static_cast<float>(T * gapFactor);
  // Half of what the stack exceeds the value by: T = 3.5, a factor of 0.6 and a gap of 0.7 give
  // (4.2 + 0.7 - 3.5) / 2 = 0.7. Kind 4 applies it whatever the stacking codes are.
  const double v = (2.0 * m_dToleranceFactor * T + m_fToleranceGap - T) / 2.0;
  if (k == 4) {
    m_fBaselineShift = static_cast<float>(v);
  } else if (stackFirst == 8 && stackSecond == 2) {
    // With a lower tolerance the value is lifted; without one the tolerance is moved instead, in
    // the same example by 2.1 - 0.7 = 1.4.
    if (!m_sLowerTolerance.IsEmpty())
      m_fBaselineShift = static_cast<float>(v);
    else
      m_fSingleToleranceShift = static_cast<float>(m_dToleranceFactor * T - v);
  } else {
    m_fBaselineShift = m_fSingleToleranceShift = 0.0f;
  }
}

namespace {

// The room a text above or below a value of frame extent 0 or 1 takes:
// its height plus two distance units; 0 otherwise or without it.
float SpacingFor(const QmKRiDimValueCV5& value, QmDimValueTexts::Block text, const QmMarkupTessParam& parameters) {
  // The cast turns a frame extent of -1 into 255, so it gets no room, just like extent 2.
  if (!value.Has(text) || static_cast<uint8_t>(value.m_cFrameExtent) >= 2) return 0.0f;
  return static_cast<float>(value.m_aBlockMetrics[text].m_fHeight +
                            2.0 * QmKRiDimValueCV5::GetDistanceFactor(parameters));
}

}  // namespace

// Draw moves a value that is stacked under another one down by this room, to make place for its
// upper text.
float QmKRiDimValueCV5::GetSpacingBelow(const QmMarkupTessParam& parameters) const {
  return SpacingFor(*this, kUpperText, parameters);
}

// Draw moves a value on the line up by this room when m_bHideLowerText is set.
float QmKRiDimValueCV5::GetSpacingAbove(const QmMarkupTessParam& parameters) const {
  return SpacingFor(*this, kLowerText, parameters);
}

float QmKRiDimValueCV5::GetHeight() const {
  return Has(kValue) ? m_aBlockMetrics[kValue].m_fReferenceHeight : m_fHeight;
}

