#pragma once
// QmFractionRichText: a stacked or slanted fraction in the flow of a
// text: a numerator chain over a denominator chain. Kind 1 stacks both
// parts at 0.7 of the size with a bar, kind 2 at full size with a bar,
// kind 3 slants them at 0.7 (the denominator right of the numerator),
// kind 4 stacks them at full size without a bar. A fraction without both
// parts lays out as an empty block. No type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmBaseRichText.h"

class QM_KERNEL_API QmFractionRichText : public QmBaseRichText {
  QM_WITHOUT_IDENTITY(QmFractionRichText)

 public:
  QmFractionRichText() = default;
  QmFractionRichText(const QmFontKey& fontKey, bool fontKeyGiven, float sizeFactor, uint32_t colour,
                     uint32_t fractionKind, float textAngle, float characterSpacing);
  ~QmFractionRichText() override;

  // Appends to the numerator (true) or the denominator chain.
  void AddToFraction(QmBaseRichText* block, bool numerator);
  // The largest text angle of both parts and of the next block.
  float GetTextAngle() const override;
  // The wider part (the one present when only one is).
  float GetOwnWidth() const override;
  // The numerator's, else the denominator's, else 0.
  uint32_t GetJustification() const override;

  QmCstPtr<QmBaseRichText> m_pNumerator;
  QmCstPtr<QmBaseRichText> m_pDenominator;
  float m_fNumeratorWidth = 0.0f;
  float m_fNumeratorSize = 0.0f;
  float m_fDenominatorWidth = 0.0f;
  float m_fDenominatorSize = 0.0f;
  uint32_t m_uiFractionKind = 1;

 protected:
  float LayoutOwn(const QmMarkupTessParam& parameters, QmRichTextLayoutState& state) override;
};
