#pragma once
// QmBaseRichText: the root of the rich-text parts of a markup text: its
// parent part, its font key, its text, its options, font size and kind,
// its scales and its visibility. No type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "qmfontmgr/QmFontKey.h"

class QM_KERNEL_API QmBaseRichText : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmBaseRichText)

 public:
  // Kind 0, font size 0.
  QmBaseRichText() : QmBaseRichText(0, 0.0f) {}
  // No parent, a default font key, a null text, options 0 and 1, the font
  // size and kind given, ratio and scales 1.0, visible, index -1.
  QmBaseRichText(int32_t kind, float fontSize);
  QmBaseRichText(const QmBaseRichText&) = default;
  ~QmBaseRichText() override;

  QmBaseRichText* m_pParent = nullptr;
  QmFontKey m_oFontKey;
  QmString m_sText;
  uint8_t m_ucFirstOption = 0;
  uint8_t m_ucSecondOption = 1;
  uint32_t m_uiValue = 0;
  float m_fFontSize = 0.0f;
  int32_t m_iKind = 0;
  float m_fWidthRatio = 1.0f;
  float m_fScale = 1.0f;
  uint32_t m_uiScaleMode = 0;
  bool m_bIsVisible = true;
  uint64_t m_uiReserved = 0;
  uint32_t m_uiLineValue = 0;
  int32_t m_iIndex = -1;
};
