#include "markup/QmRichText.h"

#include <algorithm>
#include <cmath>

#include "markup/QmLinesRichText.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmSymbolRunServices.h"

QmRichText::QmRichText(const QmString& text, const QmFontKey& fontKey, bool fontKeyGiven, float size, float sizeFactor,
                       uint32_t colour, uint8_t verticalPosition, float textAngle, float characterScale,
                       float characterSpacing, uint32_t justification, int32_t leftIndent, int32_t rightIndent,
                       int32_t firstLineIndent)
    : QmBaseRichText(fontKey, fontKeyGiven, sizeFactor, colour, textAngle, justification, characterSpacing, leftIndent,
                     rightIndent, firstLineIndent),
      m_sText(text),
      m_ucVerticalPosition(verticalPosition),
      m_fCharacterScale(characterScale) {
  m_fSize = size;
}

QmRichText::~QmRichText() = default;

bool QmRichText::IsBlank() const {
  const char16_t* t = m_sText.GetText();
  if (t == nullptr) return true;
  for (; *t != 0; ++t)
    if (*t != u' ') return false;
  return true;
}

// A run of a line of a lines block overflows when the line already holds
// something and the run would make it wider than the wrap width (at the
// parameters' scale) less the line's indents; a wrap width of 0 never
// breaks a line.
bool QmRichText::Overflows(const QmMarkupTessParam& parameters, const QmRichTextLayoutState& state) const {
  const double wrap = parameters.m_fWrapWidth * parameters.GetEffectiveScale();
  if (state.m_ucBreaksAtWrapWidth == 0 || std::fabs(wrap) < 1e-12 || std::fabs(state.m_fLineWidth) < 1e-12)
    return false;
  const int32_t lead = state.m_ucParagraphLine != 0 ? m_iFirstLineIndent : m_iLeftIndent;
  const double indent = (static_cast<double>(lead) + m_iRightIndent) / 1000.0;
  return wrap - indent < static_cast<double>(state.m_fLineWidth) + m_fWidth;
}

// The font height h in model units is the block's font height over the
// key's font scale; the advance in font units times the font scale is the
// width at the key's size, brought to h. Ascent and descent are the
// font's per unit of height, times h.
float QmRichText::LayoutOwn(const QmMarkupTessParam& parameters, QmRichTextLayoutState& state) {
  m_oLayoutKey = m_oFontKey;
  const double scale = m_oLayoutKey.GetFontScale();
  if (scale <= 0.0) {
    m_fWidth = 0.0f;
    m_fAscent = m_fDescent = 0.0f;
    return 0.0f;
  }
  const double h = ComputeFontHeight(m_fSize, parameters, m_oLayoutKey) / scale;
  bool fallback = false;
  const double advance = CreateTextOutline(parameters, m_sText, m_oLayoutKey, fallback);
  const double keySize = m_oLayoutKey.GetFontSize() != 0 ? m_oLayoutKey.GetFontSize() : 1.0;
  const double perUnit = m_oLayoutKey.GetFontScale() / keySize;
  const int length = m_sText.IsNull() ? 0 : m_sText.GetLength();
  m_fWidth = static_cast<float>(advance * perUnit * h * m_fCharacterScale + m_fCharacterSpacing * h * length);
  // A run in a symbol font is as wide as its glyphs and the font text
  // between them are drawn.
  if (auto* measure = SymbolRunServices().measureSymbolRun) {
    const double textSize = ComputeFontHeight(m_fSize, parameters, m_oLayoutKey);
    double width = 0.0;
    if (measure(m_oLayoutKey, m_sFontName, m_sText, textSize / keySize, textSize, m_fCharacterScale,
                m_fCharacterSpacing, width))
      m_fWidth = static_cast<float>(width);
  }
  if (Overflows(parameters, state)) {
    state.m_ucOverflow = 1;
    return 0.0f;
  }
  m_fAscent = static_cast<float>(m_oLayoutKey.GetFontAscent(true) * h);
  m_fDescent = static_cast<float>(m_oLayoutKey.GetFontDescent(true) * h);
  state.Raise(m_fAscent, m_fDescent, m_fAscent + m_fDescent);
  if (state.m_fDefaultLineSpacing < static_cast<float>(h)) state.m_fDefaultLineSpacing = static_cast<float>(h);
  return m_fWidth;
}

namespace {

float ReferenceHeightAt(const QmBaseRichText& text, const QmMarkupTessParam& parameters, int depth) {
  float size = 0.0f;
  for (const QmBaseRichText* b = &text; b != nullptr; b = b->GetNext()) {
    size = std::max(size, b->m_fSize);
    if (const auto* run = dynamic_cast<const QmRichText*>(b)) {
      const double scale = run->m_oLayoutKey.GetFontScale();
      if (scale > 0.0)
        size = std::max(size, static_cast<float>(run->ComputeFontHeight(run->m_fSize, parameters, run->m_oLayoutKey) /
                                                 scale));
    } else if (const auto* lines = dynamic_cast<const QmLinesRichText*>(b); lines != nullptr && depth < 8) {
      for (uint32_t i = 0; i < lines->GetLineCount(); ++i)
        if (const QmBaseRichText* line = lines->GetLine(i))
          size = std::max(size, ReferenceHeightAt(*line, parameters, depth + 1));
    }
  }
  return size;
}

}  // namespace

float GetRichTextReferenceHeight(const QmBaseRichText& text, const QmMarkupTessParam& parameters) {
  return ReferenceHeightAt(text, parameters, 0);
}
