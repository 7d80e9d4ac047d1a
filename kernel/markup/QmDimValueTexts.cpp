/*
 * Turns the texts of a dimension value into laid-out blocks with their measures, and offers the
 * placement and drawing helpers that the value layouts share. BuildBlocks clears the old blocks
 * and then builds one for each text that is not empty; a missing block is a null pointer, which
 * Has tests. The alignment helper reads widths that are not computed here, so they must be set
 * before it is called.
 */
#include "markup/QmDimValueTexts.h"

#include <algorithm>

#include "markup/QmCombinateToleranceFormat.h"
#include "markup/QmKTolerance.h"
#include "markup/QmMarkupDrawingPrimitives.h"
#include "markup/QmSimpleToleranceFormat.h"

void QmDimValueTexts::ClearBlocks() {
  for (auto& block : m_aBlocks) block = QmCstPtr<QmBaseRichText>();
  for (auto& metrics : m_aBlockMetrics) metrics = QmRichTextMetrics{};
}

// An empty text returns before touching the slot, so an older block would survive here;
// BuildBlocks therefore clears all the slots first.
void QmDimValueTexts::BuildBlock(Block b, const QmStringWithFont& text, const QmMarkupTessParam& parameters,
                                 float size) {
  if (text.IsEmpty()) return;
  m_aBlocks[b] = MakeMarkupRichText(text, parameters, size, 0.0f);
  m_aBlockMetrics[b] = MeasureMarkupRichText(m_aBlocks[b].Get(), parameters);
}

QmString QmDimValueTexts::GetSymbolText(uint16_t code) {
  switch (code) {
    case 32: return QmString(u"");
    case 1: return QmString(u"SR");
    case 2: return QmString(u"CR");
    case 3: {
      QmString text(u"S");
      const QmString diameter = FormatSymbolPlaceholder(0x2300);
      text.ConcatInPlace(diameter.GetLength(), diameter.GetText());
      return text;
    }
    default: return FormatSymbolPlaceholder(code);
  }
}

// The side texts come from the arguments, not from m_sBeforeText and m_sAfterText, so the caller
// decides what is shown beside the value.
void QmDimValueTexts::BuildBlocks(const QmMarkupTessParam& parameters, uint16_t symbol,
                                  const QmStringWithFont& before, const QmStringWithFont& after) {
  ClearBlocks();
  const auto plain = [](const QmString& text) { return QmStringWithFont(text, QmString(u"")); };
  if (symbol != 32) BuildBlock(kSymbol, plain(GetSymbolText(symbol)), parameters, 1.0f);
  BuildBlock(kValue, m_sValueText, parameters, 1.0f);
  BuildBlock(kUpperText, m_sUpperText, parameters, 1.0f);
  BuildBlock(kLowerText, m_sLowerText, parameters, 1.0f);
  BuildBlock(kBefore, before, parameters, 1.0f);
  BuildBlock(kAfter, after, parameters, 1.0f);
  BuildBlock(kExtra, m_sExtraText, parameters, 1.0f);
  const float factor = static_cast<float>(m_dToleranceFactor);
  BuildBlock(kUpperTolerance, m_sUpperTolerance, parameters, factor);
  BuildBlock(kLowerTolerance, m_sLowerTolerance, parameters, factor);
  // The brackets grow with the stack they enclose: at a factor of 0.6, two tolerances give 1.2,
  // one gives 0.6 and none falls back to 1.
  float size = (m_sUpperTolerance.IsEmpty() ? 0.0f : factor) + (m_sLowerTolerance.IsEmpty() ? 0.0f : factor);
  if (size == 0.0f) size = 1.0f;
  const char16_t opening[2] = {static_cast<char16_t>(m_usOpeningChar), 0};
  const char16_t closing[2] = {static_cast<char16_t>(m_usClosingChar), 0};
  if (m_usOpeningChar != 0) BuildBlock(kOpening, plain(QmString(opening)), parameters, size);
  if (m_usClosingChar != 0) BuildBlock(kClosing, plain(QmString(closing)), parameters, size);
}

float QmDimValueTexts::GetChainTextAngle(const QmBaseRichText* block) {
  float angle = -99999.0f;
  // A chain is walked to its end, at most this many blocks.
  constexpr uint32_t kMaxBlocks = 1u << 20;
  for (uint32_t i = 0; block != nullptr && i < kMaxBlocks; ++i, block = block->m_pNext.Get())
    angle = std::max(angle, block->GetTextAngle());
  return angle;
}

// Returns an angle in degrees, despite its name. Starting from 0 hides the -99999 that an empty
// slot yields.
float QmDimValueTexts::GetMaxSizeValue() const {
  float angle = 0.0f;
  for (const auto& block : m_aBlocks) angle = std::max(angle, GetChainTextAngle(block.Get()));
  return angle;
}

// A null format fails both casts and gives two nulls. Combined formats are opened one level deep:
// a part that is itself combined gives null.
std::array<const QmSimpleToleranceFormat*, 2> QmDimValueTexts::GetSimpleFormats(const QmToleranceFormat* format) {
  if (const auto* simple = dynamic_cast<const QmSimpleToleranceFormat*>(format)) return {simple, nullptr};
  if (const auto* combined = dynamic_cast<const QmCombinateToleranceFormat*>(format))
    return {dynamic_cast<const QmSimpleToleranceFormat*>(combined->m_pFirst.Get()),
            dynamic_cast<const QmSimpleToleranceFormat*>(combined->m_pSecond.Get())};
  return {nullptr, nullptr};
}

// With a total width of 10, a before text of 2 and an after text of 1, centring about 0 without
// the side texts uses W = 7 and gives -3.5, then -5.5 once the before text is put to the left.
// With the side texts counted, W = 10 gives -5.
double QmDimValueTexts::GetAlignedStart(double x, uint8_t alignment) const {
  const double W = m_fTotalWidth - (m_bAlignWithSideTexts == 0 ? m_fBeforeWidth + m_fAfterWidth : 0.0f);
  if (alignment == 1) x -= W / 2.0;
  if (alignment == 2) x -= W;
  if (m_bAlignWithSideTexts == 0) x -= m_fBeforeWidth;
  return x;
}

// Slots without a block count as 0, so a negative descent cannot win when one of the two is
// absent.
double QmDimValueTexts::GetValueDescent() const {
  return std::max(Has(kSymbol) ? m_aBlockMetrics[kSymbol].m_fLastLineDescent : 0.0f,
                  Has(kValue) ? m_aBlockMetrics[kValue].m_fLastLineDescent : 0.0f);
}

void QmDimValueTexts::DrawScoreLine(QmMarkupTessData& tess, QmMarkupDrawingState& state, double T, int32_t heightMode,
                                    double start, double length) {
  const double s = heightMode == 2 ? T / 2.0 : heightMode == 3 ? T : 0.0;
  AddSegment2d(tess, state, start, s, start + length, s);
}

void QmDimValueTexts::DrawCurvilinearArc(QmMarkupTessData& tess, QmMarkupDrawingState& state, double x, double T) {
  // Both ends lie at the distance T times the square root of 5 from this centre, so they share one
  // circle.
  const double c[2] = {x + T, -T};
  const double from[2] = {x + 2.0 * T, T}, to[2] = {x, T};
  AddArcSteps(tess, state, c, from, to, true, false, 2.0);
}
