#pragma once
// A font key: which loaded font, in which style, at which size, with which
// attributes and character set. A key is 16 bytes, four 32-bit words:
//   word 0: the index of the font in the manager's font list (-1: none);
//   word 1: the style number (1 bold, 2 italic, 3 both), below 256;
//   word 2: the size, below 4096;
//   word 3: the attributes (low 16 bits) and the character-set code
//           (high 16 bits; 0x4000 stands for the unset set 0x40000000).
// Keys of one family order by word 1, then word 2, then the attribute
// byte. A markup drawing packs a key into two words (PackedWord1/2) and
// rebuilds it with FromPackedWords; word 1 and word 2 stay inside the bits
// that packing keeps. A default key names no font.
#include <cstdint>
#include <string>
#include <vector>

#include "qmfontmgr/QmFontMgrExport.h"

// The kinds of font the manager knows.
enum EFontType : int32_t {
  kFontTypeNone = -1,
  kFontTypeTrueType = 0,   // TrueType outlines
  kFontTypeOpenType = 1,   // CFF outlines
  kFontTypeOther = 2,      // other scalable formats FreeType reads
  kFontTypeFnxSymbol = 5,  // the built-in symbol fonts, drawn from the kernel's glyph tables
};

// Attribute bits of a key.
enum EFontAttributes : uint32_t {
  kFontAttributeNone = 0,
  kFontAttributeBold = 2,
  kFontAttributeItalic = 4,
  kFontAttributeUnderline = 8,
  kFontAttributeStrike = 16,
  kFontAttributeOverline = 32,
  kFontAttributeSubstituted = 64,  // the family found is not the one asked for
  kFontAttributeSuperscript = 0x80,
  kFontAttributeSubscript = 0x100,
};

// The character set every caller passes: no particular set.
inline constexpr uint32_t kFontCharSetUnset = 0x40000000u;

// Largest size and style number a key holds (the packed form keeps 12 and
// 8 bits).
inline constexpr uint32_t kFontKeyMaxSize = 4095;
inline constexpr uint32_t kFontKeyMaxStyle = 255;

// One contour of a glyph: x0, y0, x1, y1, ... ; closed (the last point
// equals the first).
using QmFontContour = std::vector<double>;
using QmFontContours = std::vector<QmFontContour>;

class QMFONTMGR_API QmFontKey {
 public:
  QmFontKey() = default;
  QmFontKey(const QmFontKey&) = default;
  QmFontKey& operator=(const QmFontKey&) = default;
  bool operator==(const QmFontKey&) const = default;

  // The key from its four words (word 1 and 2 clamped to what a key
  // holds).
  static QmFontKey FromWords(int32_t fontIndex, uint32_t style, uint32_t size, uint32_t word3);
  // The key a markup drawing carries as two words: word 1 is the key's
  // word 0; word 2 = (style << 24) + ((size & 0xFFF) << 12) + (attributes
  // & 0xFFF). The attributes come back through SetAttributes (low 8 bits).
  static QmFontKey FromPackedWords(uint32_t word1, uint32_t word2);
  uint32_t PackedWord1() const { return static_cast<uint32_t>(m_iFontIndex); }
  uint32_t PackedWord2() const {
    return (m_uiStyle << 24) + ((m_uiSize & 0xFFFu) << 12) + (GetAttributes() & 0xFFFu);
  }
  // Word i (0 to 3) of the key; 0 for any other i.
  uint32_t GetWord(uint32_t i) const;

  // A key of a font the manager has loaded.
  bool IsValid() const;

  int32_t GetFontIndex() const { return m_iFontIndex; }
  uint32_t GetStyle() const { return m_uiStyle; }
  uint32_t GetFontSize() const { return m_uiSize; }
  uint32_t GetAttributes() const { return m_uiWord3 & 0xFFFFu; }
  // Replaces the attributes by the low 8 bits of a.
  void SetAttributes(uint32_t a) { m_uiWord3 = (m_uiWord3 & 0xFFFF0000u) | (a & 0xFFu); }
  // Adds attribute bits (64, 0x80, 0x100 ...).
  void AddAttributes(uint32_t a) { m_uiWord3 |= (a & 0xFFFFu); }
  uint32_t GetCharSet() const;
  void SetCharSet(uint32_t charSet);

  // The font's kind; kFontTypeNone for a key without font.
  EFontType GetType() const;
  // The family name of the font found (which may be a substitute of the
  // name asked for); empty without font.
  std::u16string GetFontFamilyName() const;
  // The bold and italic attributes asked for.
  bool IsBold() const { return (GetAttributes() & kFontAttributeBold) != 0; }
  bool IsItalic() const { return (GetAttributes() & kFontAttributeItalic) != 0; }
  // A TrueType font with a symbol character map.
  bool IsTTFSymbols() const;
  // A built-in font, whose glyphs the kernel draws.
  bool IsInternal() const { return GetType() == kFontTypeFnxSymbol; }
  // Makes an internal font ready; true when the key is usable.
  bool LoadInternal() const { return IsValid(); }

  // Font units to the key's size, and to pixels at the manager's
  // resolution; 0 without font.
  double GetFontScale() const;
  double GetFontScalePixel() const;
  // Advance of a text in font units (fontUnits) or in the key's size; a
  // missing glyph advances by the font's missing-glyph advance. 0 without
  // font.
  float GetFontAdvance(const char16_t* text, bool fontUnits) const;
  // Ascent and descent (both positive) per unit of character height
  // (perUnit) or in font units.
  double GetFontAscent(bool perUnit) const;
  double GetFontDescent(bool perUnit) const;
  // The contours of one character in text units (textUnits: per unit of
  // character height) or in font units, curves flattened by a fixed
  // subdivision. False without font or glyph (contours empty); a space
  // gives true with no contour.
  bool GetFontContours(char32_t character, QmFontContours& contours, bool textUnits) const;
  // The box of a text at the key's size, pen at the origin: minimum x,
  // minimum y, maximum x, maximum y (x from 0 to the advance, y from minus
  // the descent to the ascent). False without font (box untouched).
  bool GetTextBox(const char16_t* text, double box[4]) const;

 private:
  int32_t m_iFontIndex = -1;
  uint32_t m_uiStyle = 0;
  uint32_t m_uiSize = 0;
  uint32_t m_uiWord3 = 0;
};

static_assert(sizeof(QmFontKey) == 16, "a font key is 16 bytes");

// Key order inside one family: word 1, then word 2 (signed), then the
// attribute byte (signed). Negative, 0 or positive.
QMFONTMGR_API int CompareFontKeys(const QmFontKey& a, const QmFontKey& b);
