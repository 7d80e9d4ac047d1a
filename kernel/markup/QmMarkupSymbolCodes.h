#pragma once
// The code maps of markup texts between the codes of the symbol fonts
// and Unicode (markup/QmMarkupSymbolCodes.def), applied in place on a
// text. Each visits every unit once.
#include <string>

#include "base/QmKernelExport.h"

// GD&T code points to the symbol font's codes; control words (from a "\"
// to the next space) are copied unchanged.
QM_KERNEL_API void MapGDTToSymbolFontCodes(std::u16string& text);
// The characters of a "CATIA Symbols" text (psFont: its "(ps)" form) to
// Unicode: whether any character was recognised.
QM_KERNEL_API bool MapSymbolFontCodes(std::u16string& text, bool psFont);
// Each unit taken as a symbol-font code; those the GD&T symbol table
// knows become its code point.
QM_KERNEL_API void MapSymbolCodesToUnicode(std::u16string& text);
