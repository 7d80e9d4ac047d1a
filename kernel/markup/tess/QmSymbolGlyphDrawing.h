#pragma once
// Drawing symbol glyphs into a markup tessellation: the symbol font kind of
// a text, the drawing scale of a glyph, and the drawing of a built-in glyph
// at the current matrix's origin.
#include <cstdint>
#include <string>

#include "base/QmKernelExport.h"
#include "markup/tess/QmSymbolGlyphMap.h"

class QmFontKey;
class QmMarkupTessData;

// 4 for "symbol_asme", 2 for "symbol_iso", 8 for "custom_symbol (ps)"
// (whole name, case-sensitive, in that order), else 1 for a TrueType symbol
// font, else 0.
QM_KERNEL_API int32_t GetSymbolFontKind(const QmFontKey& fontKey, const std::u16string& fontName);

// The values of the markup parameters that the glyph scale reads.
struct QmSymbolGlyphScaleInputs {
  // The parameters ask for the text's own size (their flag bit 3).
  bool m_bUseTextSize = false;
  // The parameters' text height (used when above 0).
  float m_fTextHeight = 0.0f;
  double m_dUnitFactor = 1.0;
  bool m_bApplyScale = false;
  double m_dScale = 1.0;
};

// unit x advance for a named entry; otherwise unit x h, h the text size
// when asked for and not 0, else the parameters' text height when above 0,
// else 10 / unit factor x (scale when applied) when the size is asked for,
// else 10.
QM_KERNEL_API float GetSymbolGlyphScale(const SymbolGlyph& glyph, const QmSymbolGlyphScaleInputs& inputs,
                                        double textSize);

// Draws the entry at the origin of matrix (sixteen doubles, rows): a named
// entry unscaled, any other scaled by (horizontal x s, vertical x s), a
// product of 0 taken as 1. The caller's matrix is not changed. False for an
// entry without outlines (nothing drawn).
QM_KERNEL_API bool DrawSymbolGlyphEntry(const SymbolGlyph& glyph, QmMarkupTessData& tessellation,
                                        const QmSymbolGlyphScaleInputs& inputs, const double matrix[16],
                                        double textSize, float horizontalFactor, float verticalFactor, bool italic,
                                        bool bold);

// Looks (code, kind) up and draws it; on a hit advance = glyph advance x
// textSize and true; on a miss nothing is drawn and advance is untouched.
QM_KERNEL_API bool DrawSymbolGlyph(QmMarkupTessData& tessellation, const QmSymbolGlyphScaleInputs& inputs,
                                   const double matrix[16], double& advance, double textSize, float horizontalFactor,
                                   float verticalFactor, bool italic, bool bold, int32_t code, int32_t fontKind);

// Whether (code, kind) has a glyph; its advance (0 when none) through
// advance when given.
QM_KERNEL_API bool HasSymbolGlyph(int32_t code, int32_t fontKind, double* advance);
