/*
 * Translates symbol codes to Unicode code points and writes code points as RTF text, all from one
 * table of pairs. The lookups scan the table from the start, so the first matching pair wins, and
 * a value not found gives a question mark or 0xFFFF.
 */
#include "markup/QmGdtSymbols.h"

#include <string>

#include "qmfontmgr/QmFontMgr.h"

namespace {

struct SymbolPair {
  uint16_t codePoint;
  uint16_t symbolCode;
};

constexpr SymbolPair kSymbols[] = {
#define QM_GDT_SYMBOL(codePoint, symbolCode) {codePoint, symbolCode},
#include "markup/QmGdtSymbolCharacters.def"
#undef QM_GDT_SYMBOL
};
// Stops the build when a pair is added to or lost from the included list without this count being
// changed.
static_assert(sizeof(kSymbols) / sizeof(kSymbols[0]) == 97, "the symbol table has 97 pairs");

bool IsKnown(uint16_t codePoint) {
  for (const SymbolPair& pair : kSymbols)
    if (pair.codePoint == codePoint) return true;
  return false;
}

std::u16string Escape(uint16_t codePoint) {
  const std::string text = "\\u" + std::to_string(codePoint) + "?";
  return std::u16string(text.begin(), text.end());
}

}  // namespace

uint16_t GetUnicodeFromSymbolCharacter(uint16_t code) {
  for (const SymbolPair& pair : kSymbols)
    if (pair.symbolCode == code) return pair.codePoint;
  return u'?';
}

// The result is not a truth value: 0xFFFF, which is also non-zero, means the code point is not in
// the table.
uint16_t IsSymbolCodePoint(uint16_t codePoint) { return IsKnown(codePoint) ? codePoint : 0xFFFF; }

QmString GetSymbolRtfText(uint16_t codePoint) {
  if (!IsKnown(codePoint)) return QmString(u"?");
  std::u16string text = Escape(codePoint);
  // These two code points are written as a pair, the requested one first, so either of them yields
  // both escapes.
  if (codePoint == 0xE401) text += Escape(0xE402);
  if (codePoint == 0xE402) text += Escape(0xE401);
  return QmString(text.c_str());
}

const char16_t* GetSymbolFontName(uint8_t* flag) {
  if (flag != nullptr) *flag = 0;
  return FontLibGetSymbolFontName().c_str();
}
