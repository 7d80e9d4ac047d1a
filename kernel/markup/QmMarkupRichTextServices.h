#pragma once
// The rich-text layout that the markup items use to build, measure and
// draw their text blocks. The dimension and tolerance items use the first
// four entries (text blocks of any kind, measured into QmRichTextMetrics),
// the other items the item entries (laid-out lines blocks, measured into
// QmRichTextMeasures). The rich-text layout registers its entries here; a
// null entry makes an item build no text block, measure nothing and draw
// its lines, frames and figures without texts.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmBaseRichText;
class QmLinesRichText;
class QmMarkupDrawingState;
class QmMarkupTessData;
class QmMarkupTessParam;
class QmString;
class QmStringWithFont;

// The measures of a text block (a chain of rich-text blocks) once laid out.
struct QmRichTextMetrics {
  float m_fChainWidth = 0.0f;      // width of the whole chain
  float m_fBoxWidth = 0.0f;        // width and height of its box
  float m_fBoxHeight = 0.0f;
  float m_fHeight = 0.0f;          // height of its lines
  float m_fReferenceHeight = 0.0f; // height of a capital of its font
  float m_fFirstLineAscent = 0.0f;
  float m_fLastLineDescent = 0.0f;
  float m_fDescent = 0.0f;
  // One character of a symbol font.
  bool m_bSingleSymbolCharacter = false;
};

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
  // A text block for the text (rich-text coded or plain) at the size
  // (0: the parameters' text height) times factor; null when none can be
  // made.
  QmCstPtr<QmBaseRichText> (*makeRichText)(const QmStringWithFont& text, const QmMarkupTessParam& parameters,
                                           float factor, float size) = nullptr;
  // A text block of a markup text with font switches.
  QmCstPtr<QmBaseRichText> (*splitByFont)(const QmString& text, const QmMarkupTessParam& parameters,
                                          int32_t flags) = nullptr;
  // Lays the block out and answers its measures.
  void (*measure)(QmBaseRichText& text, const QmMarkupTessParam& parameters, QmRichTextMetrics& out) = nullptr;
  // Draws the chain with its origin at the state's local origin.
  void (*draw)(QmBaseRichText& text, QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
               QmMarkupDrawingState& state) = nullptr;

  // ---- the item entries ----
  // A new block (count 0, the caller deletes it) of the text with its
  // font, sizes multiplied by sizeFactor; null when the text gives none.
  QmLinesRichText* (*makeItemRichText)(const QmStringWithFont& text, const QmMarkupTessParam& parameters,
                                   float sizeFactor) = nullptr;
  // The same for an RTF or font-coded text, split into runs by font.
  QmLinesRichText* (*splitTextByFont)(const QmString& text, const QmMarkupTessParam& parameters,
                                      bool symbolsInText) = nullptr;
  void (*measureItem)(const QmLinesRichText& block, QmRichTextMeasures& out) = nullptr;
  // A fixed requested width (the block is laid out again to it).
  void (*setRequestedWidth)(QmLinesRichText& block, float width) = nullptr;
  // Draws the block at the origin of the state's current matrix.
  void (*drawItem)(QmLinesRichText& block, QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
               QmMarkupDrawingState& state, uint8_t first, uint8_t second, uint32_t mode) = nullptr;
};

// The process-wide table (null entries until the markup tessellation
// registers).
QM_KERNEL_API QmMarkupRichTextServices& MarkupRichTextServices();

// The services' calls, each doing nothing (null, zero measures) while its
// entry is missing.
QM_KERNEL_API QmCstPtr<QmBaseRichText> MakeMarkupRichText(const QmStringWithFont& text,
                                                          const QmMarkupTessParam& parameters, float factor,
                                                          float size);
QM_KERNEL_API QmCstPtr<QmBaseRichText> SplitMarkupRichText(const QmString& text, const QmMarkupTessParam& parameters);
QM_KERNEL_API QmRichTextMetrics MeasureMarkupRichText(QmBaseRichText* text, const QmMarkupTessParam& parameters);
QM_KERNEL_API void DrawMarkupRichText(QmBaseRichText* text, QmMarkupTessData& tess,
                                      const QmMarkupTessParam& parameters, QmMarkupDrawingState& state);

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
