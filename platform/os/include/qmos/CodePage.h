#pragma once
// Code-page conversions in the manner of MultiByteToWideChar and
// WideCharToMultiByte. Code page 0 (ANSI) and 3 (thread ANSI) are
// Windows-1252 through our own table, so results never depend on the
// machine's locale; 65001 (UTF-8), 1252 and 28591 (Latin-1) are our own
// code; other code pages go through iconv under the name "CP<n>" (932 is
// "CP932"; a few, such as 28592 or 20127, under their iconv character-set
// names).
#include <cstddef>
#include <cstdint>

#include "qmos/Export.h"

namespace qmos {

inline constexpr uint32_t kCodePageAnsi = 0;
inline constexpr uint32_t kCodePageThreadAnsi = 3;
inline constexpr uint32_t kCodePageUtf16Le = 1200;
inline constexpr uint32_t kCodePageUtf8 = 65001;
inline constexpr uint32_t kFlagErrInvalidChars = 8;  // MB_ERR_INVALID_CHARS

// MultiByteToWideChar: in of inLen bytes (-1: zero-terminated, terminator
// included in the count). With outCap 0, returns the number of units
// needed; otherwise converts into out and returns the units written, or 0
// on failure (invalid input with kFlagErrInvalidChars, output too small,
// unknown code page). Without the flag invalid input is replaced by U+FFFD.
QMOS_API int MultiByteToWide(uint32_t codePage, uint32_t flags, const char* in, int inLen,
                             char16_t* out, int outCap);

// WideCharToMultiByte: unmappable characters become '?' (one per
// character, a surrogate pair included), never a failure; for 65001 an
// unpaired surrogate becomes U+FFFD.
// Returns bytes needed (outCap 0) or written, 0 on failure.
QMOS_API int WideToMultiByte(uint32_t codePage, uint32_t flags, const char16_t* in, int inLen,
                             char* out, int outCap);

// Code page of a C-runtime locale name ("French_France.1252", ".932",
// "fr_FR.UTF-8", "C"): a trailing ".NNNN" gives NNNN; "C" and "POSIX"
// (and a locale whose codeset is plain ASCII) give the ANSI code page 0;
// otherwise the codeset of the installed locale, or, for a locale not
// installed here, the character set named after its dot. Returns false
// when neither tells a code page.
QMOS_API bool CodePageOfLocale(const char* localeName, uint32_t* codePage);

// Whether a code page can be converted here.
QMOS_API bool IsCodePageSupported(uint32_t codePage);

}  // namespace qmos
