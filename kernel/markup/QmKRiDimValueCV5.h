#pragma once
// QmKRiDimValueCV5: the value text of a dimension of the second family: the
// texts of a first-family value (value, symbol, before and after texts,
// upper and lower texts, two stacked tolerances between an opening and a
// closing character) plus an extra text last on the line. It measures by
// reference heights, places its side texts by the drafting standard's
// "AST..." values, draws its own frames and may underline the value as
// identified. No type identity.
// The texts, blocks and drawing settings are those of the first family's
// value (QmDimValueTexts, QmDimValueDrawing).
#include "markup/QmKRiDimValue.h"

class QM_KERNEL_API QmKRiDimValueCV5 : public QmMemoryManageableObject, public QmDimValueTexts {
  QM_WITHOUT_IDENTITY(QmKRiDimValueCV5)

 public:
  // An empty value (factor 1, no frame, no score line).
  QmKRiDimValueCV5() = default;
  QmKRiDimValueCV5(double toleranceFactor, const QmStringWithFont& value, int8_t frameExtent, uint8_t scoreExtent,
                   double upperDeviation, double lowerDeviation, uint16_t openingChar, uint16_t closingChar,
                   QmStringWithFont upperTolerance, QmStringWithFont lowerTolerance, QmStringWithFont before,
                   QmStringWithFont after, QmStringWithFont upperText, QmStringWithFont lowerText,
                   QmStringWithFont extraText, uint8_t symmetric);
  QmKRiDimValueCV5(const QmKRiDimValueCV5&) = default;
  ~QmKRiDimValueCV5() override;

  // Builds the blocks of the texts (through the rich-text layout) and lays
  // the line out (MeasureBlocks); the total width. The symbol-after flag
  // does not change the measures.
  float MeasureText(const QmMarkupTessParam& parameters, uint16_t symbol, uint8_t symbolAfter, float& textHeight,
                    float& valueHeight, const QmToleranceFormat* format);
  // Lays the blocks already built out from their measures; the total width.
  float MeasureBlocks(const QmMarkupTessParam& parameters, float& textHeight, float& valueHeight,
                      const QmToleranceFormat* format);
  // The shifts and the gap a simple tolerance format asks for at height T.
  void ApplyToleranceFormatSpacing(float T, const QmSimpleToleranceFormat& format);
  // The room the upper text takes above a value of frame extent 0 or 1
  // (its height plus two distance units); 0 otherwise or without it.
  float GetSpacingBelow(const QmMarkupTessParam& parameters) const;
  // The same for the lower text.
  float GetSpacingAbove(const QmMarkupTessParam& parameters) const;
  // The value block's reference height, else the line height.
  float GetHeight() const;
  // Draws the value about the drawing's origin; frame receives the box of
  // the whole value and totalWidth the drawn width.
  void Draw(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
            const QmDimValueDrawing& drawing, QmKRiFrame& frame, float& totalWidth);

  // The distance unit of the parameters: standard scale x scale / unit
  // factor.
  static double GetDistanceFactor(const QmMarkupTessParam& parameters);

  float m_fSingleToleranceShift = 0.0f;
  float m_fExtraWidth = 0.0f;
  float m_fBoxWidth = 0.0f;
};
