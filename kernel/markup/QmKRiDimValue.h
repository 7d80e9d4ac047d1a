#pragma once
// QmKRiDimValue: the value text of a dimension in its drawn form: the
// formatted value, an optional dimension symbol before or after it, texts
// before and after it on its line, texts above and below the line, and up
// to two tolerance texts stacked after the value between an opening and a
// closing character. It turns the texts into text blocks, measures them
// and lays them out left to right. No type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmStringWithFont.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmBaseRichText.h"
#include "markup/QmDimValueTexts.h"
#include "markup/QmMarkupRichTextServices.h"

class QmKRiFrame;
class QmMarkupDrawingState;
class QmMarkupTessData;
class QmMarkupTessParam;
class QmSimpleToleranceFormat;
class QmToleranceFormat;

// How a value is drawn: its alignment (0 left, 1 centred, 2 right) about
// the origin (x, y), on the dimension line or stacked under another value,
// the text height T, the score line's height mode and the display mode (1
// a rectangle only, 3 no value and tolerances).
struct QmDimValueDrawing {
  uint8_t m_ucAlignment = 1;
  bool m_bHideLowerText = false;
  bool m_bOnLine = true;
  bool m_bSymbolAfter = false;
  float m_fTextHeight = 0.0f;
  float m_fY = 0.0f;
  float m_fX = 0.0f;
  int32_t m_iScoreHeightMode = 0;
  int32_t m_iDisplayMode = 0;
  bool m_bBaseline = false;
  // Underline the value as identified (second family only).
  bool m_bIdentify = false;
  // A dual value stacked under the main one between brackets (1) or after
  // a slash (2); 0 none.
  int32_t m_iSeparatorKind = 0;
};

class QM_KERNEL_API QmKRiDimValue : public QmMemoryManageableObject, public QmDimValueTexts {
  QM_WITHOUT_IDENTITY(QmKRiDimValue)

 public:
  // An empty value (factor 1, no frame, no score line).
  QmKRiDimValue();
  // The texts and settings of the shared part.
  using QmDimValueTexts::QmDimValueTexts;
  QmKRiDimValue(const QmKRiDimValue&) = default;
  ~QmKRiDimValue() override;

  // Builds the blocks of the texts (through the rich-text layout), measures
  // them and lays the line out (MeasureBlocks); the total width.
  float MeasureText(const QmMarkupTessParam& parameters, uint16_t symbol, float& textHeight, float& valueHeight,
                    const QmToleranceFormat* format);
  // Lays out the blocks already built from their measures: widths, heights,
  // tolerance spacing and baseline shift; the total width.
  float MeasureBlocks(float& textHeight, float& valueHeight, const QmToleranceFormat* format);
  // The spacing, gap and baseline shift a simple tolerance format asks for
  // at text height T.
  void ApplyToleranceFormatSpacing(float T, const QmSimpleToleranceFormat& format);
  uint32_t GetFrameType() const { return m_uiFrameType; }
  // The offsets (in font units) that line up the digits of two tolerances
  // whose signs have these advances: the narrower sign's tolerance moves
  // right by the difference, the other not.
  static void ComputeSignOffsets(float upperAdvance, float lowerAdvance, float& upperOffset, float& lowerOffset);
  // Draws the value; frame receives the box of the whole value (and draws
  // the value frame when the value has one). The total width.
  float Draw(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
             const QmDimValueDrawing& drawing, QmKRiFrame& frame);

  int32_t m_iSideTextAlignment = -1;
  float m_fToleranceSpacing = 0.0f;
  float m_fLowerTextWidth = 0.0f;
  float m_fUpperTextWidth = 0.0f;
};
