#pragma once
// One loaded font: the bytes of its file (read through the OS layer), the
// FreeType face over them, and what the manager looks fonts up by. The
// built-in symbol fonts are faces without outlines, drawn by the kernel.
#include <cstdint>
#include <string>
#include <vector>

#include "qmfontmgr/QmFontKey.h"

class QmFontFace {
 public:
  QmFontFace() = default;
  QmFontFace(const QmFontFace&) = delete;
  QmFontFace& operator=(const QmFontFace&) = delete;
  ~QmFontFace();

  // A face of the font file's bytes (face 0 of a collection); null when
  // FreeType does not read them or the face is not scalable.
  static QmFontFace* Open(void* library, std::vector<uint8_t> bytes, const std::u16string& path);
  // A built-in face without outlines.
  static QmFontFace* Internal(const std::u16string& name);

  const std::u16string& GetFamily() const { return m_sFamily; }
  const std::u16string& GetFullName() const { return m_sFullName; }
  const std::u16string& GetPath() const { return m_sPath; }
  bool IsBold() const { return m_bBold; }
  bool IsItalic() const { return m_bItalic; }
  // Whether the style names nothing but the regular, bold or italic face
  // (no light, condensed or other variant).
  bool IsPlainStyle() const { return m_bPlainStyle; }
  bool IsSymbolMap() const { return m_bSymbolMap; }
  EFontType GetType() const { return m_eType; }
  double GetUnitsPerEm() const { return m_dUnitsPerEm; }
  double GetAscender() const { return m_dAscender; }
  double GetDescender() const { return m_dDescender; }  // positive

  // Whether the character has a glyph.
  bool HasGlyph(char32_t c) const;
  // Advance of the character in font units (the missing-glyph advance when
  // it has no glyph).
  double Advance(char32_t c) const;
  // Contours of the character in font units; false without glyph.
  bool Contours(char32_t c, QmFontContours& out) const;

 private:
  uint32_t GlyphIndex(char32_t c) const;

  std::vector<uint8_t> m_aBytes;  // FreeType reads from here while the face lives
  void* m_pFace = nullptr;
  std::u16string m_sFamily;
  std::u16string m_sFullName;
  std::u16string m_sPath;
  bool m_bBold = false;
  bool m_bItalic = false;
  bool m_bPlainStyle = true;
  bool m_bSymbolMap = false;
  EFontType m_eType = kFontTypeNone;
  double m_dUnitsPerEm = 1000.0;
  double m_dAscender = 800.0;
  double m_dDescender = 200.0;
};

// UTF-16 text to code points (an unpaired surrogate becomes U+FFFD).
std::u32string QmFontCodePoints(const char16_t* text);
// ASCII case-insensitive comparison of two names.
bool QmFontNamesEqual(const std::u16string& a, const std::u16string& b);
