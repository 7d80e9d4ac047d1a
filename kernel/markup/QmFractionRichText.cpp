/*
 * Lays out a fraction from two chains of text blocks, numerator and denominator. Blocks are added
 * to either chain first; LayoutOwn then lays out both, scales their widths by the fraction kind
 * and raises the line's ascent and descent to make room.
 */
#include "markup/QmFractionRichText.h"

#include <algorithm>

QmFractionRichText::QmFractionRichText(const QmFontKey& fontKey, bool fontKeyGiven, float sizeFactor, uint32_t colour,
                                       uint32_t fractionKind, float textAngle, float characterSpacing)
    : QmBaseRichText(fontKey, fontKeyGiven, sizeFactor, colour, textAngle, 0, characterSpacing, 0, 0, 0),
      m_uiFractionKind(fractionKind) {}

QmFractionRichText::~QmFractionRichText() {
  ReleaseChain(m_pNumerator);
  ReleaseChain(m_pDenominator);
}

void QmFractionRichText::AddToFraction(QmBaseRichText* block, bool numerator) {
  QmCstPtr<QmBaseRichText>& head = numerator ? m_pNumerator : m_pDenominator;
  // The first block becomes the head of its chain, and later ones are appended behind it.
  if (head.Get() == nullptr)
    head = block;
  else
    head->AppendToChain(block);
}

float QmFractionRichText::GetTextAngle() const {
  float angle = m_fTextAngle;
  for (const QmBaseRichText* part : {m_pNumerator.Get(), m_pDenominator.Get(), GetNext()})
    if (part != nullptr) angle = std::max(angle, part->GetTextAngle());
  return angle;
}

// Taken from the chains as they stand, without the 0.7 factor that LayoutOwn applies for kinds 1
// and 3.
float QmFractionRichText::GetOwnWidth() const {
  const float n = m_pNumerator ? m_pNumerator->GetChainWidth() : 0.0f;
  const float d = m_pDenominator ? m_pDenominator->GetChainWidth() : 0.0f;
  if (m_pNumerator && !m_pDenominator) return n;
  if (!m_pNumerator && m_pDenominator) return d;
  return std::max(n, d);
}

uint32_t QmFractionRichText::GetJustification() const {
  if (m_pNumerator) return m_pNumerator->GetJustification();
  if (m_pDenominator) return m_pDenominator->GetJustification();
  return 0;
}

float QmFractionRichText::LayoutOwn(const QmMarkupTessParam& parameters, QmRichTextLayoutState& state) {
  // With a part missing the width is 0 and the line state is left untouched.
  if (!m_pNumerator || !m_pDenominator) {
    m_fWidth = 0.0f;
    return 0.0f;
  }
  QmFontKey key;
  ResolveFontKey(parameters, key);
  // The parts get a state of their own, so their heights do not raise the line directly; only the
  // Raise call below does.
  QmRichTextLayoutState parts;
  m_fNumeratorWidth = m_pNumerator->Layout(parameters, parts);
  m_fDenominatorWidth = m_pDenominator->Layout(parameters, parts);
  m_fNumeratorSize = m_pNumerator->GetMaxSize();
  m_fDenominatorSize = m_pDenominator->GetMaxSize();

  const uint32_t kind = m_uiFractionKind;
  const float k = (kind == 1 || kind == 3) ? 0.7f : 1.0f;
  const double scale = key.GetFontScale();
  // A font scale of zero or less gives height 0 rather than a division by it.
  const float hN = scale > 0.0 ? static_cast<float>(ComputeFontHeight(m_fNumeratorSize, parameters, key) / scale) : 0.0f;
  state.m_fDefaultLineSpacing = hN;
  // For kinds 1 and 3 the factor enters here and again in the ascent and descent. With hN = 10, d
  // is 7: kind 1 gives ascent 9.8 and descent 4.9, kind 3 gives 7.35 and 2.45. Other kinds keep k
  // at 1 and get 20 and 10.
  const float d = hN * k;
  m_fNumeratorWidth *= k;
  m_fDenominatorWidth *= k;

  float ascent = 2 * d, descent = d;
  if (kind == 1) {
    ascent = 2 * d * k;
    descent = d * k;
  } else if (kind == 3) {
    ascent = 1.5f * d * k;
    descent = 0.5f * d * k;
  }
  state.Raise(ascent, descent, ascent + descent);
  // The slanted kind sets the parts side by side with a gap of 0.75 hN: hN = 10 and scaled widths
  // 14 and 21 give 42.5, where a stacked kind would give 21.
  m_fWidth = kind == 3 ? 0.75f * hN + m_fNumeratorWidth + m_fDenominatorWidth
                       : std::max(m_fNumeratorWidth, m_fDenominatorWidth);
  return m_fWidth;
}
