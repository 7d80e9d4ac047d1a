/*
 * Builds, measures and places the cells of a feature control frame row, and collects the values of
 * a size row. Measure turns the source texts and the symbol into blocks with metrics; LayOutCells
 * works from those metrics, so they must be up to date before it runs. Text cells are placed from
 * 0, then shifted right by the symbol width, and indicator cells follow at the end. The measures
 * passed in are shared between rows: a row starts from the heights and symbol width it is given
 * and may change them, so the order of rows matters.
 */
#include "markup/QmKTolerance.h"

#include <algorithm>
#include <cmath>

#include "base/QmStrongAssertFailed.h"
#include "base/QmStringWithFont.h"
#include "markup/QmDrwDatum.h"
#include "markup/QmFCFDftIndicator.h"
#include "markup/QmFCFIndicator.h"
#include "markup/QmKRiDimValue.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmRtfTextHelpers.h"
#include "markup/QmSeparatorRichText.h"

namespace {

bool IsZero(float v) { return std::fabs(v) < 1e-12f; }

// The symbol of a frame indicator's characteristic code; 0 none.
uint16_t IndicatorSymbol(uint32_t code) {
  switch (code) {
    case 1: return 0x2220;
    case 2: return 0x27C2;
    case 3: return 0x2225;
    case 4: return 0x232F;
    case 5: return 0x2197;
    default: return 0;
  }
}

// The forced text height of the parameters and their colour word; the
// rows read them for their indicator compartments.
float ForcedTextHeight(const QmMarkupTessParam&) { return 0.0f; }
uint32_t IndicatorColour(const QmMarkupTessParam&) { return 0xFFFFFFFFu; }

}  // namespace

// The cast keeps the low 16 bits, so the code point must fit one UTF-16 unit, as 0x2330 does.
QmString FormatSymbolPlaceholder(uint32_t codePoint) {
  const char16_t text[2] = {static_cast<char16_t>(codePoint), 0};
  QmString out;
  SymbolsToPlaceholders(QmString(text), out);
  return out;
}

QmKTolerance::~QmKTolerance() = default;

void QmKTolerance::AddRichText(QmCstPtr<QmBaseRichText>) {}

QmKFeatureControleFrame::QmKFeatureControleFrame(int32_t type)
    : m_iToleranceType(type), m_usSymbol(GetCharacteristicSymbol(type)) {}

QmKFeatureControleFrame::~QmKFeatureControleFrame() = default;

uint16_t QmKFeatureControleFrame::GetCharacteristicSymbol(int32_t type) {
  static const uint16_t kSymbols[15] = {0x0020, 0x23E4, 0x23E5, 0x25EF, 0x232D, 0x2312, 0x2313, 0x2220,
                                        0x27C2, 0x2225, 0x2316, 0x25CE, 0x232F, 0x2197, 0x2330};
  // Type 0 and types out of range give 0x0020, the value 32 for which Measure builds no symbol
  // block; type 10 gives 0x2316.
  return type >= 0 && type <= 14 ? kSymbols[type] : 0x0020;
}

// LayOutCells multiplies this by the text height in symbol mode 2: type 2 at height 3.5 gives a
// cell about 10.73 wide. A factor of 0 leaves no width, and the layout then falls back on the
// width of the block itself.
float QmKFeatureControleFrame::GetSymbolWidthFactor(int32_t type) {
  switch (type) {
    case 1: case 4: case 5: case 6: case 8: case 12: return 3.0f;
    case 2: return 3.0657141f;
    case 3: return 2.0f;
    case 7: case 10: case 11: case 13: return 2.5f;
    case 9: return 2.4485714f;
    case 14: return 3.6000001f;
    default: return 0.0f;
  }
}

// LayOutCells uses this factor for the width of the symbol cell too, in symbol mode 3: type 14 at
// height 2 gives 5.12.
float QmKFeatureControleFrame::GetSymbolHeightFactor(int32_t type) {
  if (type == 9) return 2.4428573f;
  if (type == 13) return 1.8285714f;
  if (type >= 1 && type <= 14) return 2.56f;
  return 0.0f;
}

void QmKFeatureControleFrame::AddRichText(QmCstPtr<QmBaseRichText> text) {
  // Cuts off the indicator cells that an earlier layout appended, so that the new block directly
  // follows the other given blocks. The next layout appends the indicator cells again.
  m_aCellTexts.resize(m_uiRichTextCells);
  m_aCellMetrics.resize(m_uiRichTextCells);
  m_aCellPositions.m_uiCount = std::min<uint32_t>(m_aCellPositions.GetCount(), static_cast<uint32_t>(m_uiRichTextCells));
  m_aCellTexts.push_back(text);
  m_aCellMetrics.emplace_back();
  m_aCellPositions.Append(0.0f);
  m_aRawTextFlags.Append(1);
  ++m_uiRichTextCells;
}

void QmKFeatureControleFrame::AddText(const QmString& text, bool datum, uint8_t raw) {
  // Taken before the text is stored, so the size is the index the text will get: after one
  // tolerance value the first datum has index 1. Later datums leave it alone.
  if (datum && m_cFirstDatumIndex == -1) m_cFirstDatumIndex = static_cast<int8_t>(m_aTexts.size() & 0xFF);
  m_aTexts.push_back(text);
  m_aRawTextFlags.Append(raw);
  m_aCellPositions.Append(0.0f);
}

bool QmKFeatureControleFrame::GetText(int32_t index, QmString& text, float& position) const {
  // Must come before the cast to size_t, where -1 would turn into a huge index and be answered
  // with a plain false.
  if (index < 0) ThrowStrongAssertFailed();
  if (static_cast<size_t>(index) >= m_aTexts.size()) return false;
  text = m_aTexts[index];
  // Until a layout has run, this is the 0 that AddText appended.
  position = static_cast<uint32_t>(index) < m_aCellPositions.GetCount() ? m_aCellPositions[index] : 0.0f;
  return true;
}

void QmKFeatureControleFrame::SetSymbolRichText(QmCstPtr<QmBaseRichText> text) { m_pSymbolText = text; }

void QmKFeatureControleFrame::Measure(const QmMarkupTessParam& parameters, QmToleranceRowMeasures& m,
                                      bool richTextMode, bool continued, bool squareSymbol, int32_t symbolMode) {
  if (richTextMode) {
    // The given blocks are kept; only indicator cells left by an earlier layout go, so that
    // measuring again does not take them for text cells.
    m_aCellTexts.resize(m_uiRichTextCells);
    m_aCellMetrics.resize(m_uiRichTextCells);
  } else {
    // One cell per source text; the blocks are made again at the text
    // height in force when each cell is reached.
    const size_t n = m_aTexts.size();
    m_aCellTexts.resize(n);
    m_aCellMetrics.resize(n);
    while (m_aCellPositions.GetCount() < n) m_aCellPositions.Append(0.0f);
    m_aCellPositions.m_uiCount = static_cast<uint32_t>(n);
    m_aRawTextFlags.m_uiCount = std::min<uint32_t>(m_aRawTextFlags.GetCount(), static_cast<uint32_t>(n));
  }
  for (size_t i = 0; i < m_aCellTexts.size(); ++i) {
    if (!richTextMode) {
      m_aCellTexts[i] = QmCstPtr<QmBaseRichText>();
      m_aCellMetrics[i] = QmRichTextMetrics{};
      const QmString& text = m_aTexts[i];
      // An empty text keeps its cell with a null block, so that cell and text indices stay in
      // step; the layout gives it a position but no width.
      if (text.IsEmpty()) continue;
      const bool raw = i < m_aRawTextFlags.GetCount() && m_aRawTextFlags[static_cast<uint32_t>(i)] != 0;
      // The first cell may set the text height that the later ones use.
      float size = m.m_fTextHeight;
      // With no text height in force, the first earlier cell with a nonzero reference height
      // supplies it; if none has one, 0 is passed on.
      if (size == 0.0f && i > 0) {
        for (size_t j = 0; j < i && size == 0.0f; ++j) size = m_aCellMetrics[j].m_fReferenceHeight;
      }
      m_aCellTexts[i] = raw ? SplitMarkupRichText(text, parameters)
                            : MakeMarkupRichText(QmStringWithFont(text, QmString(u"")), parameters, 1.0f, size);
    }
    if (m_aCellTexts[i].Get() != nullptr) m_aCellMetrics[i] = MeasureMarkupRichText(m_aCellTexts[i].Get(), parameters);
  }
  if (!richTextMode) {
    // The symbol is built after the cells because, without a shared text height, it takes its size
    // from theirs. Old block and metrics are cleared first, so a row without a symbol keeps
    // nothing of an earlier one.
    m_pSymbolText = QmCstPtr<QmBaseRichText>();
    m_oSymbolMetrics = QmRichTextMetrics{};
    if (m_usSymbol != 32) {
      float size = m.m_fTextHeight;
      for (size_t j = 0; j < m_aCellMetrics.size() && size == 0.0f; ++j) size = m_aCellMetrics[j].m_fReferenceHeight;
      m_pSymbolText = MakeMarkupRichText(QmStringWithFont(FormatSymbolPlaceholder(m_usSymbol), QmString(u"")),
                                         parameters, 1.0f, size);
    }
  }
  // In rich-text mode the block is the one given through SetSymbolRichText; it is measured here
  // but not built again.
  if (m_pSymbolText.Get() != nullptr) m_oSymbolMetrics = MeasureMarkupRichText(m_pSymbolText.Get(), parameters);
  LayOutCells(parameters, m, richTextMode, continued, squareSymbol, symbolMode);
}

void QmKFeatureControleFrame::LayOutCells(const QmMarkupTessParam& parameters, QmToleranceRowMeasures& m,
                                          bool richTextMode, bool continued, bool squareSymbol,
                                          int32_t symbolMode) {
  m_bContinued = continued ? 1 : 0;
  float& T = m.m_fTextHeight;
  float& H = m.m_fRowHeight;
  float& D = m.m_fDescent;
  float& A = m.m_fAscent;
  // Only a row that arrives with no row height may set one; rows measured after it with the same
  // measures keep that height.
  bool firstCellRule = H == 0.0f;
  // The first measured block with a text height fixes the row height at
  // twice that height and the descent at half of it.
  auto applyFirstCellRule = [&](const QmRichTextMetrics& metrics) {
    if (!firstCellRule) return;
    if (T == 0.0f) {
      // Without a text height the block's own height stands in, and the rule stays open for the
      // next block.
      H = std::max(H, metrics.m_fHeight);
    } else {
      // A text height of 3.5 gives a row height of 7 and a descent of 1.75. The descent is
      // overwritten here, not raised, but blocks handled later can still raise it.
      H = 2.0f * T;
      D = T * 0.5f;
      firstCellRule = false;
    }
  };

  // Only the text cells take part; the indicator cells of an earlier
  // layout are dropped and appended again below.
  const size_t cellCount = richTextMode ? m_uiRichTextCells : m_aTexts.size();
  m_aCellTexts.resize(cellCount);
  m_aCellMetrics.resize(cellCount);
  m_aCellPositions.m_uiCount = std::min<uint32_t>(m_aCellPositions.GetCount(), static_cast<uint32_t>(cellCount));
  while (m_aCellPositions.GetCount() < cellCount) m_aCellPositions.Append(0.0f);
  // The indicator cells append their ranges anew; ranges left from an earlier layout would open
  // the borders in the wrong places.
  m_aOpenBorderRanges.m_uiCount = 0;

  m_fWidth = 0.0f;
  for (size_t i = 0; i < cellCount; ++i) {
    // Set before the null test, so an empty cell gets the same position as the cell after it.
    m_aCellPositions[static_cast<uint32_t>(i)] = m_fWidth;
    if (m_aCellTexts[i].Get() == nullptr) continue;
    const QmRichTextMetrics& c = m_aCellMetrics[i];
    D = std::max(D, c.m_fLastLineDescent);
    A = std::max(A, c.m_fFirstLineAscent);
    if (T == 0.0f) T = c.m_fReferenceHeight;
    applyFirstCellRule(c);
    // The extra text height becomes the side padding once DrawTexts centres the block: a chain of
    // 10 at height 3.5 gives a cell of 13.5, with 1.75 on each side.
    m_fWidth += c.m_fChainWidth + T;
  }

  if (m_pSymbolText.Get() != nullptr) {
    const QmRichTextMetrics& s = m_oSymbolMetrics;
    // This inherited width lasts only in a nonzero symbol mode, and there only in rich-text mode
    // or without a text height; the other paths compute W anew.
    float W = squareSymbol ? m.m_fSymbolWidth : 0.0f;
    if (symbolMode != 0) {
      if (!richTextMode && std::fabs(T) >= 1e-12f) {
        float f = 1.0f;
        if (symbolMode == 1) f = 2.0f;
        else if (symbolMode == 2) f = GetSymbolWidthFactor(m_iToleranceType);
        else if (symbolMode == 3) f = GetSymbolHeightFactor(m_iToleranceType);
        W = f * T;
      }
      const float chain = s.m_fChainWidth;
      // The symbol is shrunk to the cell, not the cell widened: a width of 7 and a chain of 10
      // give a scale of 0.7, which DrawTexts applies. A width of 0 gives scale 0, which DrawTexts
      // reads as unscaled.
      if (std::fabs(chain) >= 1e-12f && W < chain) m_fSymbolScale = W / chain;
    } else {
      // The chain gets one reference height of padding, like a text cell. A lone symbol character
      // uses a fixed ratio instead: at height 3.5, 12.6 for 0x2330 and about 10.73 for others.
      W = s.m_fReferenceHeight + s.m_fChainWidth;
      if (s.m_bSingleSymbolCharacter)
        W = s.m_fReferenceHeight * (m_usSymbol == 0x2330 ? 3.6f : 3.065714285714286f);
    }
    // Remembered before the fallback, because only a cell that had no width of its own is widened
    // below.
    const bool zero = IsZero(W);
    if (zero) W = s.m_fChainWidth;
    if (T == 0.0f) T = s.m_fReferenceHeight;
    applyFirstCellRule(s);
    // With a row height of 7 and a text height of 3.5 the least width is 3.5 + 7.315 = 10.815.
    if (squareSymbol && std::fabs(H) >= 1e-12f && zero) W = std::max(W, (H - T) + T * 2.09f);
    if (zero && H > W) W = H;
    D = std::max(D, s.m_fLastLineDescent);
    A = std::max(A, s.m_fFirstLineAscent);
    // Makes room for the symbol cell. Afterwards the first position equals the symbol width, and
    // both drawing methods read it as the right edge of that cell.
    for (uint32_t i = 0; i < m_aCellPositions.GetCount(); ++i) m_aCellPositions[i] += W;
    m_fWidth += W;
    m.m_fSymbolWidth = W;
  }
  // Has to come after the shift, since indicator cells start at the row width, which by now
  // includes the symbol cell.
  AppendIndicatorCells(parameters, m);
}

void QmKFeatureControleFrame::AppendCell(QmCstPtr<QmBaseRichText> text, const QmRichTextMetrics& metrics,
                                         float position) {
  // Block, metrics and position are appended together so that one index serves all three lists.
  m_aCellTexts.push_back(text);
  m_aCellMetrics.push_back(metrics);
  m_aCellPositions.Append(position);
}

void QmKFeatureControleFrame::AppendSeparatorCell(float height, int32_t kind, uint32_t colour) {
  QmCstPtr<QmBaseRichText> separator(new QmSeparatorRichText(colour, height, kind));
  QmRichTextMetrics metrics;
  metrics.m_fChainWidth = metrics.m_fBoxWidth = height;
  metrics.m_fBoxHeight = metrics.m_fHeight = height;
  const float start = m_fWidth;
  AppendCell(separator, metrics, start);
  m_fWidth += height;
  // Start and end go in as a pair; DrawFrame relies on an even count and leaves the borders open
  // between them.
  m_aOpenBorderRanges.Append(start);
  m_aOpenBorderRanges.Append(m_fWidth);
}

void QmKFeatureControleFrame::AppendTextCell(const QmString& text, const QmMarkupTessParam& parameters,
                                             QmToleranceRowMeasures& m, bool openRange, bool& extendable) {
  QmCstPtr<QmBaseRichText> block =
      MakeMarkupRichText(QmStringWithFont(text, QmString(u"")), parameters, 1.0f, m.m_fTextHeight);
  const QmRichTextMetrics metrics = MeasureMarkupRichText(block.Get(), parameters);
  m.m_fDescent = std::max(m.m_fDescent, metrics.m_fLastLineDescent);
  m.m_fAscent = std::max(m.m_fAscent, metrics.m_fFirstLineAscent);
  const float start = m_fWidth;
  AppendCell(block, metrics, start);
  // Unlike the cells of LayOutCells there is no padding, but the cell is at least as wide as the
  // row is high: at height 7, a chain of 5 gives 7 and one of 12 gives 12.
  m_fWidth += std::max(m.m_fRowHeight, metrics.m_fChainWidth);
  if (!openRange) return;
  const uint32_t n = m_aOpenBorderRanges.GetCount();
  if (extendable && n >= 2) {
    // Joins the text to the range before it: a separator from 20 to 27 and a text 12 wide give one
    // range from 20 to 39. The line at 27 then lies inside the range, and DrawFrame omits it.
    m_aOpenBorderRanges[n - 1] = m_fWidth;
  } else {
    m_aOpenBorderRanges.Append(start);
    m_aOpenBorderRanges.Append(m_fWidth);
  }
}

void QmKFeatureControleFrame::AppendIndicatorCells(const QmMarkupTessParam& parameters, QmToleranceRowMeasures& m) {
  if (m.m_fTextHeight == 0.0f) m.m_fTextHeight = ForcedTextHeight(parameters);
  const float H = m.m_fRowHeight;
  const uint32_t noColour = 0xFFFFFFFFu;
  bool extendable = false;
  for (const QmCstPtr<QmFCFIndicator>& entry : m_aFrameIndicators) {
    if (entry.Get() == nullptr || entry->m_ucFlag != 0) continue;
    const uint32_t kind = entry->m_uiFirstCode;
    // Kind 5 is text without a separator. It extends the last range if the flag is on, otherwise
    // opens its own, and leaves the flag as it was.
    if (kind == 5) {
      AppendTextCell(entry->m_sText, parameters, m, true, extendable);
      continue;
    }
    AppendSeparatorCell(H, kind >= 1 && kind <= 4 ? static_cast<int32_t>(kind) : 0, noColour);
    // The characteristic symbol, one square cell.
    const uint16_t symbol = IndicatorSymbol(entry->m_uiSecondCode);
    QmCstPtr<QmBaseRichText> symbolText;
    if (symbol != 0)
      symbolText = MakeMarkupRichText(QmStringWithFont(FormatSymbolPlaceholder(symbol), QmString(u"")), parameters,
                                      1.0f, m.m_fTextHeight);
    AppendCell(symbolText, MeasureMarkupRichText(symbolText.Get(), parameters), m_fWidth);
    // The cell keeps its width of one row height even when the code has no symbol.
    m_fWidth += H;
    // The datum cell.
    const QmDrwDatum* datum = entry->m_pDatum.Get();
    if (datum != nullptr && !datum->m_sLabel.IsEmpty()) {
      bool noRange = false;
      AppendTextCell(datum->m_sLabel, parameters, m, false, noRange);
    } else {
      AppendCell(QmCstPtr<QmBaseRichText>(), QmRichTextMetrics{}, m_fWidth);
      // A missing or unlabelled datum still takes a narrow blank cell: 2.5 at a row height of 7.5.
      m_fWidth += H / 3.0f;
    }
    if (kind == 4) {
      AppendSeparatorCell(H, 5, IndicatorColour(parameters));
      // Stays on past the end of this loop, so a kind 5 row indicator below can extend the range
      // of the closing separator.
      extendable = true;
    } else {
      extendable = false;
    }
  }
  for (const QmCstPtr<QmFCFDftIndicator>& entry : m_aRowIndicators) {
    if (entry.Get() == nullptr) continue;
    const uint32_t kind = entry->m_uiCode;
    if (kind == 5) {
      for (const QmStringWithFont& text : entry->m_asTexts) AppendTextCell(text, parameters, m, true, extendable);
      continue;
    }
    AppendSeparatorCell(H, kind >= 1 && kind <= 4 ? static_cast<int32_t>(kind) : 0, noColour);
    extendable = true;
  }
}

void QmKFeatureControleFrame::Scale(float factor) {
  const float width = m_fWidth * factor;
  const uint32_t n = m_aCellPositions.GetCount();
  if (n != 0) {
    const float p0 = m_aCellPositions[0];
    // A row whose first cell starts at its end has nothing to spread.
    if (m_fWidth - p0 != 0.0f) {
      // The first cell, and so the symbol width, stays put, and the rest takes up the whole
      // change. With positions 10 and 20, width 30 and factor 1.5, the width becomes 45, k is 35 /
      // 20 = 1.75 and 20 moves to 27.5.
      const float k = (width - p0) / (m_fWidth - p0);
      for (uint32_t i = 1; i < n; ++i) m_aCellPositions[i] = (m_aCellPositions[i] - p0) * k + p0;
    }
  }
  m_fWidth = width;
}

QmKToleranceSize::~QmKToleranceSize() = default;

void QmKToleranceSize::AddValue(double number, QmCstPtr<QmKRiDimValue> value, QmCstPtr<QmKRiDimValue> second) {
  // The three lists grow together so that one index pairs them; a null value keeps its place and
  // is passed over when measuring and drawing.
  m_aNumbers.push_back(number);
  m_aValues.push_back(value);
  m_aSecondValues.push_back(second);
}
