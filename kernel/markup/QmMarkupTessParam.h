#pragma once
// QmMarkupTessParam: the parameters of the tessellation of markups. The
// fields below are the ones the layout of rich text reads: scale and
// unit factor, the text flags, sizes, fonts, colours and spacing. No type
// identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

// Bits of QmMarkupTessParam::m_uiTextFlags.
enum : uint32_t {
  kQmTextSymbolOnlyFonts = 0x1u,   // fonts are the symbol font's at size 10
  kQmTextOutputKindMask = 0x6u,    // masked: 4 = output in pixels
  kQmTextOutputPixels = 0x4u,
  kQmTextSizesInModelUnits = 0x8u,
  kQmTextTrimming = 0x10u,         // the last line's descent is not part of the height
  kQmTextNoGdtLineTrimming = 0x20u,
  kQmTextKeepGap = 0x40u,
};

class QM_KERNEL_API QmMarkupTessParam : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmMarkupTessParam)

 public:
  QmMarkupTessParam() = default;
  QmMarkupTessParam(const QmMarkupTessParam&) = default;
  ~QmMarkupTessParam() override;

  void SetTextMode(uint32_t mode) { m_uiTextMode = mode; }
  uint32_t GetLineSpacingMode() const { return m_uiLineSpacingMode; }
  // The unit factor, 1.0 when none is set.
  double GetUnitFactor() const { return m_ucUnitFactorSet != 0 ? m_dUnitFactor : 1.0; }
  // The scale, 1.0 when none is set or when it is 0.
  double GetScale() const { return (m_ucScaleSet != 0 && m_dScale != 0.0) ? m_dScale : 1.0; }
  bool IsTrimming() const { return (m_uiTextFlags & (kQmTextTrimming | kQmTextNoGdtLineTrimming)) == kQmTextTrimming; }

  double m_dScale = 1.0;
  uint8_t m_ucScaleSet = 0;
  double m_dUnitFactor = 1.0;
  uint8_t m_ucUnitFactorSet = 0;
  // Default colour bytes R, G, B.
  uint8_t m_aucDefaultColour[3] = {0, 0, 0};
  // Packed R + (G << 8) + (B << 16); 0xFFFFFFFF = none.
  uint32_t m_uiOverrideColour = 0xFFFFFFFFu;
  uint32_t m_uiMarkupColour = 0xFFFFFFFFu;
  uint32_t m_uiTextFlags = 0;
  uint32_t m_uiTextMode = 0;
  // Text height in model units; 0 = none.
  float m_fTextHeight = 0.0f;
  float m_fDefaultCharacterSpacing = 0.0f;
  float m_fCharacterScale = 1.0f;
  float m_fWrapWidth = 0.0f;
  // 5 horizontal, 6 vertical, 7 both.
  uint32_t m_uiTextMirrorMode = 0;
  uint32_t m_uiFontIndex = 0xFFFFFFFFu;
  uint8_t m_ucFontIndexAttributes = 0;
  uint16_t m_usTextSize = 0;
  uint16_t m_usDefaultTextSize = 0;
  uint8_t m_aucDefaultAttributes[2] = {0, 0};
  QmString m_sDefaultFontName;
  // The forced font name (with m_ucForceSecondFont), the last choice of a
  // font name and the fallback for missing glyphs.
  QmString m_sSecondFontName;
  uint8_t m_ucForceSecondFont = 0;
  uint32_t m_uiLineSpacingMode = 0;
};
