#pragma once
// UTF-16 helpers: the kernel's wide text is char16_t, never wchar_t. These
// are the char16_t forms of the wide C functions the kernel relies on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "qmos/Export.h"

namespace qmos {

QMOS_API std::size_t U16Len(const char16_t* s);
// Compares as unsigned 16-bit units, like wcscmp: <0, 0 or >0.
QMOS_API int U16Cmp(const char16_t* a, const char16_t* b);
QMOS_API int U16NCmp(const char16_t* a, const char16_t* b, std::size_t n);
// wcsstr: first occurrence of needle in hay, or null. An empty needle gives hay.
QMOS_API const char16_t* U16Str(const char16_t* hay, const char16_t* needle);
QMOS_API const char16_t* U16Chr(const char16_t* s, char16_t c);
// wcsncpy / wcsncat: bounded copies; wcsncpy pads with zeros as the C one does.
QMOS_API char16_t* U16NCpy(char16_t* dst, const char16_t* src, std::size_t n);
QMOS_API char16_t* U16NCat(char16_t* dst, const char16_t* src, std::size_t n);
// towupper / towlower / iswspace of one unit, in the "C.UTF-8" locale
// (so that non-ASCII letters map as in a Unicode locale), unit by unit.
QMOS_API char16_t U16ToUpper(char16_t c);
QMOS_API char16_t U16ToLower(char16_t c);
QMOS_API bool U16IsSpace(char16_t c);
// Upper-casing through the ctype of a named locale: "en_US.utf8" when the
// machine has it, else "C.UTF-8", else the user's default locale.
QMOS_API char16_t U16ToUpperLocale(char16_t c);

// Strict conversions used at the OS boundary (file names, environment,
// messages of the system). Unpaired surrogates and invalid bytes give U+FFFD.
QMOS_API std::string Utf16ToUtf8(std::u16string_view s);
QMOS_API std::u16string Utf8ToUtf16(std::string_view s);
// Narrow ASCII to UTF-16 (bytes above 0x7F taken as Latin-1).
QMOS_API std::u16string Widen(std::string_view s);

}  // namespace qmos
