#pragma once
// The drawing of laid-out rich text into a markup drawing: a chain of
// blocks is drawn block after block at a text cursor that each text run
// moves on by its width. Text runs write their colour, font and text
// (scaled to their font height, lowered or raised at half size for
// subscripts and superscripts); a lines block draws its lines from the
// last to the first (the first ends on top), each aligned in the block's
// width (left with its indent, centred, right, or justified by widening
// the spaces or every character); runs in a symbol font draw the built-in
// glyphs, custom-symbol runs the symbol they name; a separator draws its shape in a square
// of its height. A lines block also draws the rules under its lines and
// its frame box when it has them. A chain is drawn as laid out: lay it
// out first.
//
// Lines blocks nested deeper than kQmMaxRichTextDrawDepth are not drawn.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBaseRichText;
class QmFontKey;
class QmString;
class QmMarkupDrawingState;
class QmMarkupTessData;
class QmMarkupTessParam;

inline constexpr uint32_t kQmMaxRichTextDrawDepth = 64;

struct QmTextCursor {
  float m_fX = 0.0f;
  float m_fY = 0.0f;
  // The descent of the lines block being drawn.
  float m_fLinesDescent = 0.0f;
  // A lines block does not draw its lines' text.
  bool m_bSkipText = false;
  // Extra advance after a run that is a single space, and after every
  // character (justification).
  float m_fSpaceAdvance = 0.0f;
  float m_fCharacterAdvance = 0.0f;
  // What a lines block draws: 0 its lines, their rules and its frame; 1
  // its lines and its frame; 2 only the rules under its lines.
  uint32_t m_uiDrawMode = 0;
};

// Draws the block and the blocks after it at the cursor.
QM_KERNEL_API void DrawRichTextChain(const QmBaseRichText* chain, QmMarkupTessData& tess,
                                     const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
                                     QmTextCursor& cursor);
// The same from the state's local origin.
QM_KERNEL_API void DrawRichTextChainFromOrigin(const QmBaseRichText* chain, QmMarkupTessData& tess,
                                               const QmMarkupTessParam& parameters, QmMarkupDrawingState& state);
// The width a run of the text in a symbol font is laid out at: the glyphs
// at their advances, the other characters as font text at unit x
// character scale, each such text followed by the character spacing x
// text size; a custom-symbol run, its symbol's advance at the run's
// height. False for a font without built-in glyphs and for a custom symbol
// that is not registered.
QM_KERNEL_API bool MeasureSymbolRun(const QmFontKey& key, const QmString& fontName, const QmString& text,
                                    double unit, double textSize, float characterScale, float characterSpacing,
                                    double& width);
