/*
 * Finds a symbol glyph, works out its scale and draws its outline chain into the tessellation.
 * DrawSymbolGlyph looks the entry up and hands it to DrawSymbolGlyphEntry, which fills a draw
 * context with a copy of the matrix, scales that copy for unnamed entries and starts the chain at
 * its head node.
 */
#include "markup/tess/QmSymbolGlyphDrawing.h"

#include <cmath>

#include "qmfontmgr/QmFontKey.h"
#include "tessellation/QmMarkupTessData.h"

int32_t GetSymbolFontKind(const QmFontKey& fontKey, const std::u16string& fontName) {
  // The names win over the font key: a TrueType symbol font named "symbol_iso" gives 2, not 1.
  if (fontName == u"symbol_asme") return 4;
  if (fontName == u"symbol_iso") return 2;
  if (fontName == u"custom_symbol (ps)") return 8;
  return fontKey.IsTTFSymbols() ? 1 : 0;
}

float GetSymbolGlyphScale(const SymbolGlyph& glyph, const QmSymbolGlyphScaleInputs& inputs, double textSize) {
  if (!glyph.m_sName.empty()) return static_cast<float>(glyph.m_dUnit * glyph.m_dAdvance);
  const float unit = static_cast<float>(glyph.m_dUnit);
  double height = 10.0;
  // The tolerance treats a tiny size as 0, while a negative one is used with its sign. With the
  // size asked for but 0, no text height, unit factor 2 and an applied scale of 3, the height is
  // 10 / 2 * 3 = 15. The unit factor must not be 0 on that path.
  if (inputs.m_bUseTextSize && std::fabs(textSize) >= 1e-12)
    height = textSize;
  else if (inputs.m_fTextHeight > 0.0f)
    height = inputs.m_fTextHeight;
  else if (inputs.m_bUseTextSize)
    height = 10.0 / inputs.m_dUnitFactor * (inputs.m_bApplyScale ? inputs.m_dScale : 1.0);
  return static_cast<float>(unit * height);
}

bool DrawSymbolGlyphEntry(const SymbolGlyph& glyph, QmMarkupTessData& tessellation,
                          const QmSymbolGlyphScaleInputs& inputs, const double matrix[16], double textSize,
                          float horizontalFactor, float verticalFactor, bool italic, bool bold) {
  if (glyph.m_pHead.Get() == nullptr) return false;
  const float scale = GetSymbolGlyphScale(glyph, inputs, textSize);
  QmSymbolDrawContext context;
  context.m_pTessellation = &tessellation;
  for (int i = 0; i < 16; ++i) context.m_aMatrix[i] = matrix[i];
  context.m_dTextSize = textSize;
  context.m_bItalic = italic;
  context.m_bBold = bold;
  context.m_dScale = scale;
  if (glyph.m_sName.empty()) {
    // Scale the glyph's own copy of the matrix: the x and y rows.
    double sx = static_cast<double>(horizontalFactor * scale);
    double sy = static_cast<double>(verticalFactor * scale);
    if (sx == 0.0) sx = 1.0;
    if (sy == 0.0) sy = 1.0;
    // Elements 12 to 15, the translation, stay as they are, so the glyph grows about its origin.
    for (int i = 0; i < 4; ++i) {
      context.m_aMatrix[i] *= sx;
      context.m_aMatrix[4 + i] *= sy;
    }
  }
  glyph.m_pHead->DrawChain(context);
  return true;
}

bool DrawSymbolGlyph(QmMarkupTessData& tessellation, const QmSymbolGlyphScaleInputs& inputs, const double matrix[16],
                     double& advance, double textSize, float horizontalFactor, float verticalFactor, bool italic,
                     bool bold, int32_t code, int32_t fontKind) {
  SymbolGlyph glyph;
  if (!FindSymbolGlyph(code, fontKind, glyph)) return false;
  if (!DrawSymbolGlyphEntry(glyph, tessellation, inputs, matrix, textSize, horizontalFactor, verticalFactor, italic,
                            bold))
    return false;
  // The advance uses textSize itself, not the height chosen for the scale, and leaves out
  // horizontalFactor. An entry without outlines has returned above, before this write.
  advance = glyph.m_dAdvance * textSize;
  return true;
}

bool HasSymbolGlyph(int32_t code, int32_t fontKind, double* advance) {
  SymbolGlyph glyph;
  const bool found = FindSymbolGlyph(code, fontKind, glyph);
  if (advance != nullptr) *advance = found ? glyph.m_dAdvance : 0.0;
  return found;
}
