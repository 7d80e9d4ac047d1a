#pragma once
// The rich-text layout that the markup items use to build, measure and
// draw their text blocks, which the markup tessellation registers. Until
// then the entries are null: an item then builds no text block, measures
// nothing and draws its lines and frames without texts.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmBaseRichText;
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
