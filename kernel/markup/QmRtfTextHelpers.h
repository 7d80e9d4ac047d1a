#pragma once
// Small text helpers around the RTF of markup texts: escaping non-ASCII
// text for RTF output, RTF to plain text with symbol placeholders, and the
// remapping of symbol code points.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"

class QmStringWithFont;

// The RTF text's runs one after the other (a run in the symbol font, one
// whose symbol index is negative, as placeholders: SymbolsToPlaceholders);
// true. When the text does not parse
// as RTF, out is the input text and the result false.
QM_KERNEL_API bool RtfToPlainText(const QmStringWithFont& text, QmString& out);
// Every unit up to 127 copied; from 128 on, the code point there (a
// surrogate pair read as one) written as "\u<decimal>?". False only for an
// empty text (out then empty).
QM_KERNEL_API bool EncodeForRtf(const QmString& text, QmString& out);
// Each character c of the text becomes the placeholder "<!c!>".
QM_KERNEL_API void SymbolsToPlaceholders(const QmString& text, QmString& out);
// The code points of the symbol font that travel under other values:
// 8869 -> 10178, 9022 -> 9678, 9472 -> 9188, 61440 -> 9189,
// 61525 -> 58368, 61526 -> 8596; any other code keeps its low 16 bits.
QM_KERNEL_API char16_t MapSymbolCodePoint(uint32_t code);
