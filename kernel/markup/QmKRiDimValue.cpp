/*
 * Turns the texts of a dimension value into measured blocks and adds their widths up into one
 * line. MeasureText builds the blocks and hands over to MeasureBlocks, which reads
 * m_aBlockMetrics, so the blocks have to exist before it runs. MeasureBlocks then lets
 * ApplyToleranceFormatSpacing derive the tolerance spacing, gap and baseline shift from a
 * reference text height. The results stay in the object's fields, and the total width is returned.
 */
#include "markup/QmKRiDimValue.h"

#include <algorithm>
#include <utility>

#include "markup/QmKTolerance.h"
#include "markup/QmSimpleToleranceFormat.h"

QmKRiDimValue::QmKRiDimValue() = default;

QmKRiDimValue::~QmKRiDimValue() = default;

void QmKRiDimValue::ComputeSignOffsets(float upperAdvance, float lowerAdvance, float& upperOffset,
                                       float& lowerOffset) {
  // With advances of 3 above and 5 below, the upper tolerance moves by 2 and the lower by 0; equal
  // advances leave both at 0.
  upperOffset = lowerOffset = 0.0f;
  if (upperAdvance < lowerAdvance) upperOffset = lowerAdvance - upperAdvance;
  if (lowerAdvance < upperAdvance) lowerOffset = upperAdvance - lowerAdvance;
}

namespace {

// The text with one blank before or after it, unless it is rich-text coded.
QmStringWithFont WithBlank(const QmStringWithFont& text, bool before) {
  if (text.IsRtf()) return text;
  QmString out(before ? u" " : u"");
  out.ConcatInPlace(text.GetLength(), text.GetText());
  if (!before) out.ConcatInPlace(1, u" ");
  return QmStringWithFont(out, text.GetFontName());
}

}  // namespace

// An empty side text goes in as it is, since adding the blank would turn it into a text of one
// character.
float QmKRiDimValue::MeasureText(const QmMarkupTessParam& parameters, uint16_t symbol, float& textHeight,
                                 float& valueHeight, const QmToleranceFormat* format) {
  // The side texts stand one blank off the value.
  BuildBlocks(parameters, symbol, m_sBeforeText.IsEmpty() ? m_sBeforeText : WithBlank(m_sBeforeText, false),
              m_sAfterText.IsEmpty() ? m_sAfterText : WithBlank(m_sAfterText, true));
  return MeasureBlocks(textHeight, valueHeight, format);
}

// textHeight is read as well as written: without a value block the caller's number enters the
// maximum with the symbol's ascent, so it must be initialised. Later blocks overwrite it, and the
// after text has the last word.
float QmKRiDimValue::MeasureBlocks(float& textHeight, float& valueHeight, const QmToleranceFormat* format) {
  const QmRichTextMetrics* m = m_aBlockMetrics;
  m_fSymbolWidth = m_fValueWidth = m_fHeight = m_fBeforeWidth = m_fClosingWidth = m_fAfterWidth = 0.0f;
  m_fToleranceWidth = m_fOpeningWidth = m_fTextHeight = m_fBaselineShift = 0.0f;
  m_fUpperTextWidth = m_fLowerTextWidth = 0.0f;
  valueHeight = 0.0f;
  float symbolHeight = 0.0f, symbolAscent = 0.0f, reference = 0.0f;
  if (Has(kSymbol)) {
    m_fSymbolWidth = m[kSymbol].m_fBoxWidth;
    symbolHeight = m[kSymbol].m_fBoxHeight;
    symbolAscent = m[kSymbol].m_fFirstLineAscent;
  }
  if (Has(kValue)) {
    m_fValueWidth = m[kValue].m_fBoxWidth;
    valueHeight = m[kValue].m_fBoxHeight;
    m_fTextHeight = std::max(m_fTextHeight, valueHeight);
    textHeight = m[kValue].m_fFirstLineAscent;
    reference = m[kValue].m_fReferenceHeight;
  }
  m_fTextHeight = std::max(m_fTextHeight, symbolHeight);
  textHeight = std::max(textHeight, symbolAscent);
  if (Has(kUpperText)) {
    m_fUpperTextWidth = m[kUpperText].m_fChainWidth;
    textHeight = m[kUpperText].m_fFirstLineAscent;
  }
  if (Has(kLowerText)) {
    m_fLowerTextWidth = m[kLowerText].m_fChainWidth;
    textHeight = m[kLowerText].m_fFirstLineAscent;
  }
  for (Block b : {kBefore, kAfter}) {
    if (!Has(b)) continue;
    (b == kBefore ? m_fBeforeWidth : m_fAfterWidth) = m[b].m_fBoxWidth;
    m_fTextHeight = std::max(m_fTextHeight, m[b].m_fBoxHeight);
    textHeight = m[b].m_fFirstLineAscent;
  }
  m_fHeight = m_fTextHeight;
  if (!Has(kUpperTolerance) && !Has(kLowerTolerance)) m_fToleranceSpacing = 0.0f;
  float stacked = 0.0f;
  for (Block b : {kUpperTolerance, kLowerTolerance}) {
    if (!Has(b)) continue;
    // Without a value, the first tolerance present supplies the reference height.
    if (reference == 0.0f) reference = m[b].m_fReferenceHeight;
    m_fToleranceWidth = std::max(m_fToleranceWidth, m[b].m_fBoxWidth);
    stacked += m[b].m_fBoxHeight;
  }
  // Tolerances stacked 2.5 + 2.5 high beside a text 3.5 high give a line height of 5, while
  // m_fTextHeight stays 3.5.
  m_fHeight = std::max(m_fHeight, stacked);
  if (Has(kOpening)) m_fOpeningWidth = m[kOpening].m_fBoxWidth;
  if (Has(kClosing)) m_fClosingWidth = m[kClosing].m_fBoxWidth;
  const float T = reference != 0.0f ? reference : textHeight;
  // This has to run before the total is summed, because it may set m_fToleranceSpacing.
  ForEachSimpleFormat(format, [&](const QmSimpleToleranceFormat& simple) { ApplyToleranceFormatSpacing(T, simple); });
  m_fTotalWidth = m_fAfterWidth + m_fSymbolWidth + m_fValueWidth + m_fBeforeWidth + m_fOpeningWidth +
                  m_fClosingWidth + m_fToleranceWidth + m_fToleranceSpacing;
  return m_fTotalWidth;
}

void QmKRiDimValue::ApplyToleranceFormatSpacing(float T, const QmSimpleToleranceFormat& format) {
  // The stacking codes and the gap and spacing factors of the format.
  const int32_t k = format.m_iKind;
  const int32_t stackFirst = format.m_aiValues[7], stackSecond = format.m_aiValues[8];
  const double gapFactor = format.m_adValues[2], spacingFactor = format.m_adValues[3];
  if (k != 3 && k != 4) m_fToleranceSpacing = static_cast<float>(T * spacingFactor);
  if (k == 2 && m_bSymmetricTolerance != 0) return;
  if (k != 2 && k != 4 && k != 7) return;
  m_fToleranceGap = static_cast<float>(T * gapFactor);
  // H is the height of two tolerances and their gap. With T = 3.5, a tolerance factor of 0.7 and a
  // gap of 0.7, H is 4.9 + 0.7 = 5.6, and the value rises by (5.6 - 3.5) / 2 = 1.05 to sit at
  // mid-stack.
  const double H = 2.0 * m_dToleranceFactor * T + m_fToleranceGap;
  if (k != 4) {
    if (!(stackFirst == 8 && stackSecond == 2)) {
      m_fBaselineShift = 0.0f;
      return;
    }
    // The shift keeps its present value here; MeasureBlocks has reset it to 0 beforehand.
    if (m_sLowerTolerance.IsEmpty()) return;
  }
  m_fBaselineShift = static_cast<float>((H - T) / 2.0);
}
