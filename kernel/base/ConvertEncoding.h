#pragma once
// Conversion of a byte buffer from one named encoding into another.
//
// Names resolve to code pages first, without regard to case:
// "UNICODELITTLE", "UTF-16", "UTF16", "UCS-2-INTERNAL", "WCHAR_T" -> 1200
// (UTF-16LE); "UTF-8", "UTF8" -> 65001; "ISO-8859-1" -> 28591;
// "SHIFT-JIS", "SHIFT_JIS", "SJIS" -> 932; "cp<n>", "windows-<n>", "CP<n>"
// -> n. Any other name is a locale name whose character set is used.
// The source "autodetect_utf8" keeps valid UTF-8 as it is and otherwise
// converts from Latin-1 or Shift-JIS, as the detection tests decide.
#include <cstdint>

#include "base/QmKernelExport.h"

// Converts byteCount bytes of source into target. Returns 0 with *out a
// new zero-padded heap block (free() it) and *outSize its length in units
// of the target (2-byte units for UTF-16); -1 when a name is unknown or
// the conversion fails (*out null, *outSize 0). Targets 1255 and 1256
// (right-to-left) receive the converted bytes but the last in reverse order.
QM_KERNEL_API int ConvertEncoding(const char* target, const char* source, const char* bytes,
                                  uint64_t byteCount, void** out, uint64_t* outSize);

// The detection tests of "autodetect_utf8", over count bytes.
// Valid UTF-8 of at most 4 bytes per character, without encoded
// surrogates; empty input passes.
QM_KERNEL_API bool EncodingLooksUtf8(const char* bytes, uint64_t count);
// Only the common accented letters of French and Spanish above 0x7F, at
// most two in a row; empty input passes.
QM_KERNEL_API bool EncodingLooksLatin1(const char* bytes, uint64_t count);
// Double-byte Shift-JIS with a run of at least two double-byte characters
// closed by a plain byte; empty input fails.
QM_KERNEL_API bool EncodingLooksShiftJis(const char* bytes, uint64_t count);

// The code page of an encoding name, or -1 when the name is not one of
// the code-page names above.
QM_KERNEL_API int32_t CodePageOfEncodingName(const char* name);
