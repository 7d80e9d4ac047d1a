#pragma once
// The rich-text layout that the markup items use for their texts: a text
// with its font becomes a laid-out block (QmLinesRichText), which the
// items measure, widen and draw. The rich-text layout registers its
// entries here; until then they are null, an item lays out no text block
// and draws only its figures and leaders.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmLinesRichText;
class QmMarkupDrawingState;
class QmMarkupTessData;
class QmMarkupTessParam;
class QmString;
class QmStringWithFont;

// The measures of a laid-out block, in model units.
struct QmRichTextMeasures {
  float m_fChainWidth = 0.0f;
  float m_fHeight = 0.0f;
  float m_fLineSpacing = 0.0f;
  float m_fFirstLineAscent = 0.0f;
  // The laid-out box.
  float m_fWidth = 0.0f;
  float m_fBoxHeight = 0.0f;
  // Degrees.
  float m_fTextAngle = 0.0f;
  uint32_t m_uiLineCount = 0;
};

struct QmMarkupRichTextServices {
  // A new block (count 0, the caller deletes it) of the text with its
  // font, sizes multiplied by sizeFactor; null when the text gives none.
  QmLinesRichText* (*makeRichText)(const QmStringWithFont& text, const QmMarkupTessParam& parameters,
                                   float sizeFactor) = nullptr;
  // The same for an RTF or font-coded text, split into runs by font.
  QmLinesRichText* (*splitTextByFont)(const QmString& text, const QmMarkupTessParam& parameters,
                                      bool symbolsInText) = nullptr;
  void (*measure)(const QmLinesRichText& block, QmRichTextMeasures& out) = nullptr;
  // A fixed requested width (the block is laid out again to it).
  void (*setRequestedWidth)(QmLinesRichText& block, float width) = nullptr;
  // Draws the block at the origin of the state's current matrix.
  void (*draw)(QmLinesRichText& block, QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
               QmMarkupDrawingState& state, uint8_t first, uint8_t second, uint32_t mode) = nullptr;
};

// The process-wide table (null until the rich-text layout registers).
QM_KERNEL_API QmMarkupRichTextServices& MarkupRichTextServices();

// The helpers the items call: null, zero measures or nothing while the
// layout is not registered.
QM_KERNEL_API QmLinesRichText* MakeItemRichText(const QmStringWithFont& text, const QmMarkupTessParam& parameters,
                                                float sizeFactor);
QM_KERNEL_API QmLinesRichText* SplitItemRichText(const QmString& text, const QmMarkupTessParam& parameters,
                                                 bool symbolsInText);
QM_KERNEL_API QmRichTextMeasures MeasureItemRichText(const QmLinesRichText* block);
QM_KERNEL_API void SetItemRichTextWidth(QmLinesRichText& block, float width);
QM_KERNEL_API void DrawItemRichText(QmLinesRichText& block, QmMarkupTessData& tess,
                                    const QmMarkupTessParam& parameters, QmMarkupDrawingState& state, uint8_t first,
                                    uint8_t second, uint32_t mode);
