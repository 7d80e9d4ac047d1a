#pragma once
// printf-style formatting with the rules of the original platform's C
// runtime, for wide (char16_t) and narrow formats:
//  - wide format:   %s, %ls, %ws = char16_t string; %S, %hs = narrow string;
//                   %c, %lc = UTF-16 unit; %C, %hc = narrow char
//  - narrow format: %s, %hs = narrow string; %S, %ls, %ws = char16_t string;
//                   %c = narrow char; %C, %lc = UTF-16 unit
//  - %I64d/%I64u/%I64x and %lld/%llu: 64-bit; %I32d: 32-bit; %zu, %hd, %hhu
//  - %p: 16 upper-case hex digits, no "0x"
//  - %n is accepted and stores the count of units written so far
// Numeric conversions are rendered through the C library with a rebuilt
// narrow conversion, so digits match glibc's printf. 'L', 'F' and 'N'
// prefixes are ignored (floating arguments are doubles); 'l' is the
// native long. A null string argument prints "(null)".
// Narrow text is taken as UTF-8 (bytes that are not valid UTF-8 as
// Windows-1252, so 8-bit legacy text still shows); char16_t text in a
// narrow result is written as UTF-8. Precision bounds how many units of a
// string argument are read and written.
#include <cstdarg>
#include <cstddef>
#include <string>

#include "qmos/Export.h"

namespace qmos {

// Formats into out (capacity cap units, terminator included). Returns the
// number of units written without the terminator, or -1 when the result
// did not fit (out then holds the first cap - 1 units and a terminator) or
// the format is invalid. cap 0 writes nothing and returns the full length.
QMOS_API int VFormatU16(char16_t* out, std::size_t cap, const char16_t* fmt, va_list args);
QMOS_API int FormatU16(char16_t* out, std::size_t cap, const char16_t* fmt, ...);
// Same, into a growing string (never truncates).
QMOS_API std::u16string VFormatU16String(const char16_t* fmt, va_list args);
QMOS_API std::u16string FormatU16String(const char16_t* fmt, ...);

// Narrow twins: %S means a char16_t string.
QMOS_API int VFormatNarrow(char* out, std::size_t cap, const char* fmt, va_list args);
QMOS_API int FormatNarrow(char* out, std::size_t cap, const char* fmt, ...);
QMOS_API std::string VFormatNarrowString(const char* fmt, va_list args);
QMOS_API std::string FormatNarrowString(const char* fmt, ...);

// Parses a pointer written by %p (16 hex digits, with or without "0x").
QMOS_API bool ParsePointer(const char* text, void** out);

}  // namespace qmos
