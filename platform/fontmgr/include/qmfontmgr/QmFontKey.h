#pragma once
// A font key: which font, at which size, with which attributes. Keys are
// 16 bytes, four 32-bit words: the font index, the size, the scale and the
// attributes with the character set. A default key names no font.
#include <cstdint>

#include "qmfontmgr/QmFontMgrExport.h"

class QMFONTMGR_API QmFontKey {
 public:
  QmFontKey() = default;
  QmFontKey(const QmFontKey&) = default;
  QmFontKey& operator=(const QmFontKey&) = default;

  bool IsValid() const { return m_iFontIndex >= 0; }

  int32_t GetFontIndex() const { return m_iFontIndex; }
  uint32_t GetFontSize() const { return m_uiSize; }
  uint32_t GetAttributes() const { return m_uiAttributes & 0xFFFFu; }
  uint32_t GetCharSet() const { return m_uiCharSet; }

 private:
  int32_t m_iFontIndex = -1;
  uint32_t m_uiSize = 0;
  uint32_t m_uiAttributes = 0;
  uint32_t m_uiCharSet = 0;
};

static_assert(sizeof(QmFontKey) == 16, "a font key is 16 bytes");
