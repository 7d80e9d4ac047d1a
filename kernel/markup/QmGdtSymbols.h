#pragma once
// The GD&T and drafting symbols of markup texts: the table relating their
// Unicode code points to the codes that draw them in the symbol font
// (markup/QmGdtSymbolCharacters.def), and the helpers that turn a
// symbol-font code into Unicode, test whether a code point is a known
// symbol and write a symbol as RTF text.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"

// The code point of the first symbol drawn by the symbol-font code; 63
// (the question mark) when no symbol is.
QM_KERNEL_API uint16_t GetUnicodeFromSymbolCharacter(uint16_t code);
// The code point itself when it is a known symbol, 0xFFFF otherwise.
QM_KERNEL_API uint16_t IsSymbolCodePoint(uint16_t codePoint);
// The RTF form of one symbol: "\u<decimal>?"; the two halves U+E401 and
// U+E402 of a composed symbol are written together, the given one first;
// "?" for a code point that is not a known symbol.
QM_KERNEL_API QmString GetSymbolRtfText(uint16_t codePoint);
// The name of the font manager's symbol font (empty without a font
// manager); clears the flag when one is given.
QM_KERNEL_API const char16_t* GetSymbolFontName(uint8_t* flag);
