/*
 * Packs a font choice into four words and measures text with it. A key holds an index, not a face:
 * each query asks the process-wide manager for the face again, so keys stop resolving once the
 * fonts are removed or the manager is deleted. Metrics come from the face in font units and are
 * scaled by the key's size over the units per em.
 */
#include "qmfontmgr/QmFontKey.h"

#include <algorithm>

#include "QmFontFace.h"
#include "qmfontmgr/QmFontMgr.h"

namespace {

// Null without manager or for an index outside the loaded list. The manager owns the face, so the
// pointer must not be kept across a removal of the fonts.
const QmFontFace* FaceOf(const QmFontKey& key) {
  const QmFontMgr* mgr = FontLibGetFontMgr();
  return mgr != nullptr ? mgr->GetFace(key.GetFontIndex()) : nullptr;
}

// Character sets other than the unset one are small codes.
constexpr uint32_t kUnsetCharSetCode = 0x4000u;

}  // namespace

// Style and size are clamped to their maximum, while word 3 is taken as given: attributes in the
// low 16 bits, character set code in the high 16.
QmFontKey QmFontKey::FromWords(int32_t fontIndex, uint32_t style, uint32_t size, uint32_t word3) {
  QmFontKey key;
  key.m_iFontIndex = fontIndex;
  key.m_uiStyle = std::min(style, kFontKeyMaxStyle);
  key.m_uiSize = std::min(size, kFontKeyMaxSize);
  key.m_uiWord3 = word3;
  return key;
}

// The second word holds style (8 bits), size (12) and attributes (12). 0x0100A002 splits into
// style 1, size 10 and attributes 2, before the clamping in FromWords.
QmFontKey QmFontKey::FromPackedWords(uint32_t word1, uint32_t word2) {
  QmFontKey key = FromWords(static_cast<int32_t>(word1), word2 >> 24, (word2 >> 12) & 0xFFFu, 0);
  key.SetCharSet(kFontCharSetUnset);
  key.SetAttributes(word2 & 0xFFFu);
  return key;
}

uint32_t QmFontKey::GetWord(uint32_t i) const {
  switch (i) {
    case 0: return static_cast<uint32_t>(m_iFontIndex);
    case 1: return m_uiStyle;
    case 2: return m_uiSize;
    case 3: return m_uiWord3;
    default: return 0;
  }
}

bool QmFontKey::IsValid() const { return FaceOf(*this) != nullptr; }

uint32_t QmFontKey::GetCharSet() const {
  const uint32_t code = m_uiWord3 >> 16;
  return code == kUnsetCharSetCode ? kFontCharSetUnset : code;
}

// Codes of 0x4000 and up are all stored as 0x4000 and read back as unset. Character set 134 with
// attributes 2 gives word 3 = 0x00860002.
void QmFontKey::SetCharSet(uint32_t charSet) {
  const uint32_t code = charSet < kUnsetCharSetCode ? charSet : kUnsetCharSetCode;
  m_uiWord3 = (m_uiWord3 & 0xFFFFu) | (code << 16);
}

EFontType QmFontKey::GetType() const {
  const QmFontFace* face = FaceOf(*this);
  return face != nullptr ? face->GetType() : kFontTypeNone;
}

std::u16string QmFontKey::GetFontFamilyName() const {
  const QmFontFace* face = FaceOf(*this);
  return face != nullptr ? face->GetFamily() : std::u16string();
}

bool QmFontKey::IsTTFSymbols() const {
  const QmFontFace* face = FaceOf(*this);
  return face != nullptr && face->GetType() == kFontTypeTrueType && face->IsSymbolMap();
}

// The division can not meet a zero: Open refuses such faces and built-in ones have 1000. Size 10
// on 2048 units gives about 0.00488.
double QmFontKey::GetFontScale() const {
  const QmFontFace* face = FaceOf(*this);
  return face != nullptr ? m_uiSize / face->GetUnitsPerEm() : 0.0;
}

double QmFontKey::GetFontScalePixel() const { return GetFontScale() * FontLibGetResolution() / 72.0; }

// Plain sum of the advances, without kerning; characters without glyph count with the advance the
// face gives them. A null text measures 0.
float QmFontKey::GetFontAdvance(const char16_t* text, bool fontUnits) const {
  const QmFontFace* face = FaceOf(*this);
  if (face == nullptr) return 0.0f;
  double pen = 0.0;
  for (char32_t c : QmFontCodePoints(text)) pen += face->Advance(c);
  return static_cast<float>(fontUnits ? pen : pen * GetFontScale());
}

// As a fraction of the em with perUnit, otherwise in font units; the key's size plays no part. A
// built-in face gives 0.8 or 800.
double QmFontKey::GetFontAscent(bool perUnit) const {
  const QmFontFace* face = FaceOf(*this);
  if (face == nullptr) return 0.0;
  return perUnit ? face->GetAscender() / face->GetUnitsPerEm() : face->GetAscender();
}

double QmFontKey::GetFontDescent(bool perUnit) const {
  const QmFontFace* face = FaceOf(*this);
  if (face == nullptr) return 0.0;
  return perUnit ? face->GetDescender() / face->GetUnitsPerEm() : face->GetDescender();
}

bool QmFontKey::GetFontContours(char32_t character, QmFontContours& contours, bool textUnits) const {
  contours.clear();
  const QmFontFace* face = FaceOf(*this);
  if (face == nullptr || !face->Contours(character, contours)) return false;
  if (textUnits) {
    // Makes the em 1 unit high, so the caller can multiply by any text size.
    const double unit = 1.0 / face->GetUnitsPerEm();
    for (QmFontContour& contour : contours)
      for (double& v : contour) v *= unit;
  }
  return true;
}

// Left, bottom, right and top relative to the baseline start, from font metrics and not from the
// drawn glyphs. Two characters of a built-in face at size 10 give 0, -2, 12, 8.
bool QmFontKey::GetTextBox(const char16_t* text, double box[4]) const {
  const QmFontFace* face = FaceOf(*this);
  if (face == nullptr || box == nullptr) return false;
  const double size = m_uiSize;
  box[0] = 0.0;
  box[1] = -GetFontDescent(true) * size;
  box[2] = GetFontAdvance(text, false);
  box[3] = GetFontAscent(true) * size;
  return true;
}

// Orders by style, size and then the low attribute byte; font index and character set take no
// part. That byte is compared as signed, so 0x80 sorts before 0.
int CompareFontKeys(const QmFontKey& a, const QmFontKey& b) {
  const int32_t a1 = static_cast<int32_t>(a.GetWord(1)), b1 = static_cast<int32_t>(b.GetWord(1));
  if (a1 != b1) return a1 < b1 ? -1 : 1;
  const int32_t a2 = static_cast<int32_t>(a.GetWord(2)), b2 = static_cast<int32_t>(b.GetWord(2));
  if (a2 != b2) return a2 < b2 ? -1 : 1;
  const int8_t aa = static_cast<int8_t>(a.GetAttributes() & 0xFFu), ba = static_cast<int8_t>(b.GetAttributes() & 0xFFu);
  if (aa != ba) return aa < ba ? -1 : 1;
  return 0;
}
