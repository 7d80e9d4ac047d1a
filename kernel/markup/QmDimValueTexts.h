#pragma once
// QmDimValueTexts: the texts, blocks and measures both dimension families'
// values share: the formatted value, a dimension symbol, texts before and
// after it, texts above and below the line, two stacked tolerances between
// an opening and a closing character, and an extra text last on the line
// (which only the second family fills). The values lay these out each by
// its own rules.
#include <array>
#include <cstdint>
#include <utility>

#include "base/QmKernelExport.h"
#include "base/QmStringWithFont.h"
#include "core/QmCstPtr.h"
#include "markup/QmBaseRichText.h"
#include "markup/QmMarkupRichTextServices.h"

class QmMarkupDrawingState;
class QmMarkupTessData;
class QmMarkupTessParam;
class QmSimpleToleranceFormat;
class QmToleranceFormat;

struct QM_KERNEL_API QmDimValueTexts {
  // The text blocks, in member order.
  enum Block {
    kSymbol,
    kValue,
    kBefore,
    kAfter,
    kUpperText,
    kLowerText,
    kUpperTolerance,
    kLowerTolerance,
    kOpening,
    kClosing,
    kExtra,
    kBlockCount
  };

  QmDimValueTexts() = default;
  QmDimValueTexts(double toleranceFactor, const QmStringWithFont& value, int8_t frameExtent, uint8_t scoreExtent,
                  double upperDeviation, double lowerDeviation, uint16_t openingChar, uint16_t closingChar,
                  QmStringWithFont upperTolerance, QmStringWithFont lowerTolerance, QmStringWithFont before,
                  QmStringWithFont after, QmStringWithFont upperText, QmStringWithFont lowerText, uint8_t symmetric)
      : m_dUpperDeviation(upperDeviation),
        m_dLowerDeviation(lowerDeviation),
        m_bSymmetricTolerance(symmetric),
        m_dToleranceFactor(toleranceFactor),
        m_sUpperTolerance(std::move(upperTolerance)),
        m_sLowerTolerance(std::move(lowerTolerance)),
        m_usOpeningChar(openingChar),
        m_usClosingChar(closingChar),
        m_sBeforeText(std::move(before)),
        m_sAfterText(std::move(after)),
        m_sUpperText(std::move(upperText)),
        m_sLowerText(std::move(lowerText)),
        m_sValueText(value),
        m_cFrameExtent(frameExtent),
        m_cScoreExtent(scoreExtent) {}

  bool Has(Block b) const { return m_aBlocks[b].Get() != nullptr; }
  // Forgets the blocks and their measures.
  void ClearBlocks();
  // The block of a text (none for an empty one) laid out at the size
  // factor, and its measures.
  void BuildBlock(Block b, const QmStringWithFont& text, const QmMarkupTessParam& parameters, float size);
  // The blocks of every text of the value, each laid out when not empty,
  // the earlier ones forgotten: the symbol's text (none for code 32), the
  // value, the upper and lower texts, the side texts as given, the extra
  // text at size 1; the tolerances at the tolerance factor; the opening
  // and closing characters at the factor summed over the tolerance texts
  // given (1 without any).
  void BuildBlocks(const QmMarkupTessParam& parameters, uint16_t symbol, const QmStringWithFont& before,
                   const QmStringWithFont& after);
  // The text of a dimension symbol code: none for 32, "SR" for 1, "CR" for
  // 2, "S" and the diameter sign for 3, the code point's placeholder
  // otherwise.
  static QmString GetSymbolText(uint16_t code);
  // Where the value line starts for an alignment (0 left, 1 centred, 2
  // right) about x: the side texts count unless the value aligns without
  // them, and then the before text stands left of that start.
  double GetAlignedStart(double x, uint8_t alignment) const;
  // The descent the value and symbol sit on: the larger of their last
  // lines' descents (0 without either).
  double GetValueDescent() const;
  // The score line from start over length, at the text height T's middle
  // (height mode 2), top (3) or base (other modes).
  static void DrawScoreLine(QmMarkupTessData& tess, QmMarkupDrawingState& state, double T, int32_t heightMode,
                            double start, double length);
  // The arc of a curvilinear value: from (x + 2T, T) to (x, T) about
  // (x + T, -T), x the arc's left end.
  static void DrawCurvilinearArc(QmMarkupTessData& tess, QmMarkupDrawingState& state, double x, double T);
  // The largest text angle (degrees) of the blocks, at least 0: the turn
  // the dimension gives its values.
  float GetMaxSizeValue() const;
  // The largest text angle of a chain of blocks (-99999 for none).
  static float GetChainTextAngle(const QmBaseRichText* block);
  // The simple formats whose spacing a tolerance format asks for: the
  // format itself, or the two parts of a combined one (null where there is
  // none).
  static std::array<const QmSimpleToleranceFormat*, 2> GetSimpleFormats(const QmToleranceFormat* format);
  // Each simple format of a tolerance format handed to apply (with the
  // height T), first then second.
  template <class Apply>
  static void ForEachSimpleFormat(const QmToleranceFormat* format, Apply&& apply) {
    for (const QmSimpleToleranceFormat* simple : GetSimpleFormats(format))
      if (simple != nullptr) apply(*simple);
  }

  double m_dUpperDeviation = 0.0;
  double m_dLowerDeviation = 0.0;
  uint8_t m_bSymmetricTolerance = 0;
  double m_dToleranceFactor = 1.0;
  QmStringWithFont m_sUpperTolerance;
  QmStringWithFont m_sLowerTolerance;
  QmCstPtr<QmBaseRichText> m_aBlocks[kBlockCount];
  QmRichTextMetrics m_aBlockMetrics[kBlockCount];
  uint16_t m_usOpeningChar = 0;
  uint16_t m_usClosingChar = 0;
  QmStringWithFont m_sBeforeText;
  QmStringWithFont m_sAfterText;
  QmStringWithFont m_sUpperText;
  QmStringWithFont m_sLowerText;
  QmStringWithFont m_sValueText;
  QmStringWithFont m_sExtraText;
  float m_fBaselineShift = 0.0f;
  float m_fToleranceGap = 0.0f;
  float m_fSymbolWidth = 0.0f;
  float m_fValueWidth = 0.0f;
  float m_fToleranceWidth = 0.0f;
  float m_fOpeningWidth = 0.0f;
  float m_fClosingWidth = 0.0f;
  float m_fAfterWidth = 0.0f;
  float m_fTextHeight = 0.0f;
  float m_fHeight = 0.0f;
  float m_fBeforeWidth = 0.0f;
  float m_fTotalWidth = 0.0f;
  int8_t m_cFrameExtent = -1;
  uint8_t m_cScoreExtent = 0;
  uint32_t m_uiDimensionType = 0;
  uint32_t m_uiFrameType = 0;
  uint8_t m_bAlignWithSideTexts = 1;
};
