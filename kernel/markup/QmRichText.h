#pragma once
// QmRichText: a run of text in one font, the common block of a laid-out
// markup text. Its layout measures the text with the font manager (the
// parameters' fallback font takes the glyphs the font lacks) at the
// block's font height; ascent and descent come from the font's metrics.
// A run that would make a line holding something wider than the wrap
// width starts the next line. No type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmBaseRichText.h"

class QM_KERNEL_API QmRichText : public QmBaseRichText {
  QM_WITHOUT_IDENTITY(QmRichText)

 public:
  QmRichText() = default;
  // verticalPosition: 0 normal, 1 subscript, 2 superscript.
  QmRichText(const QmString& text, const QmFontKey& fontKey, bool fontKeyGiven, float size, float sizeFactor,
             uint32_t colour, uint8_t verticalPosition, float textAngle, float characterScale, float characterSpacing,
             uint32_t justification, int32_t leftIndent, int32_t rightIndent, int32_t firstLineIndent);
  ~QmRichText() override;

  const QmString& GetText() const { return m_sText; }
  bool IsTextRun() const override { return true; }
  // Empty, or spaces only.
  bool IsBlank() const override;
  float GetOwnWidth() const override { return m_fWidth; }
  float GetAscent() const override { return m_fAscent; }
  float GetDescent() const override { return m_fDescent; }

  QmString m_sText;
  uint8_t m_ucVerticalPosition = 0;
  float m_fCharacterScale = 1.0f;
  float m_fAscent = 0.0f;
  float m_fDescent = 0.0f;
  // The key the layout drew with (the fallback font's when it was used).
  QmFontKey m_oLayoutKey;

 protected:
  float LayoutOwn(const QmMarkupTessParam& parameters, QmRichTextLayoutState& state) override;

 private:
  bool Overflows(const QmMarkupTessParam& parameters, const QmRichTextLayoutState& state) const;
};

// The greatest laid-out font height of the chain's runs (a lines block
// holds its runs in its lines, looked into 8 deep; a run without a size of
// its own takes the parameters' text height, as its layout does): the
// height of the text's capitals.
QM_KERNEL_API float GetRichTextReferenceHeight(const QmBaseRichText& text, const QmMarkupTessParam& parameters);
