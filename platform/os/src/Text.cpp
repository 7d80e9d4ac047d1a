/*
 * Provides C-style functions for zero-terminated UTF-16 strings, character mapping, and conversion
 * between UTF-8 and UTF-16. Case mapping goes through MapUnit one 16-bit unit at a time, with
 * ctype locales created once and kept for the life of the process, so later setlocale calls do not
 * change results. The public converters wrap EncodeUtf8 and DecodeUtf8, which append to their
 * output and return false on malformed input; the wrappers drop that flag and return the repaired
 * text.
 */
#include "qmos/Text.h"

#include "Utf8Detail.h"

#include <clocale>
#include <cwctype>
#include <locale.h>
#include <wctype.h>

namespace qmos {

namespace {

// The "C.UTF-8" ctype (present on every Debian system), or null when the
// machine has none; then only ASCII letters map.
locale_t UnicodeCtype() {
  static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return loc;
}

// The ctype used for locale upper-casing: "en_US.utf8" when installed,
// else "C.UTF-8", else the user's default locale.
locale_t UpperCaseCtype() {
  static const locale_t loc = [] {
    for (const char* name : {"en_US.utf8", "C.UTF-8", ""}) {
      locale_t l = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0));
      if (l != static_cast<locale_t>(0)) return l;
    }
    return static_cast<locale_t>(0);
  }();
  return loc;
}

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Maps one unit; a result outside the BMP or in the surrogate range keeps
// the unit as it was.
char16_t MapUnit(char16_t c, locale_t loc, bool upper) {
  // A surrogate is half of a character and has no case of its own, so characters above U+FFFF pass
  // through unchanged.
  if (IsSurrogate(c)) return c;
  wint_t r;
  if (loc == static_cast<locale_t>(0)) {
    if (upper) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  }
  r = upper ? towupper_l(static_cast<wint_t>(c), loc) : towlower_l(static_cast<wint_t>(c), loc);
  if (r > 0xFFFF || (r >= 0xD800 && r <= 0xDFFF)) return c;
  return static_cast<char16_t>(r);
}

}  // namespace

std::size_t U16Len(const char16_t* s) {
  if (s == nullptr) return 0;
  const char16_t* p = s;
  while (*p != 0) ++p;
  return static_cast<std::size_t>(p - s);
}

// Orders by unsigned unit value, not by code point: U+10000, stored as D800 DC00, sorts before
// U+E000. Both strings must be non-null and terminated.
int U16Cmp(const char16_t* a, const char16_t* b) {
  for (;; ++a, ++b) {
    const uint16_t ua = *a, ub = *b;
    if (ua != ub) return ua < ub ? -1 : 1;
    if (ua == 0) return 0;
  }
}

int U16NCmp(const char16_t* a, const char16_t* b, std::size_t n) {
  for (; n > 0; --n, ++a, ++b) {
    const uint16_t ua = *a, ub = *b;
    if (ua != ub) return ua < ub ? -1 : 1;
    if (ua == 0) return 0;
  }
  return 0;
}

const char16_t* U16Str(const char16_t* hay, const char16_t* needle) {
  // An empty needle matches at the start, even in an empty string.
  if (*needle == 0) return hay;
  const std::size_t n = U16Len(needle);
  for (const char16_t* p = hay; *p != 0; ++p) {
    if (*p == *needle && U16NCmp(p, needle, n) == 0) return p;
  }
  return nullptr;
}

const char16_t* U16Chr(const char16_t* s, char16_t c) {
  for (;; ++s) {
    // Testing for c before the end lets a search for 0 return the terminator's position.
    if (*s == c) return s;
    if (*s == 0) return nullptr;
  }
}

// Writes exactly n units, padding with zeros. A source of n or more units leaves dst without a
// terminator.
char16_t* U16NCpy(char16_t* dst, const char16_t* src, std::size_t n) {
  std::size_t i = 0;
  for (; i < n && src[i] != 0; ++i) dst[i] = src[i];
  for (; i < n; ++i) dst[i] = 0;
  return dst;
}

// Appends at most n units and then a terminator, so dst needs room for its own length plus n + 1
// units.
char16_t* U16NCat(char16_t* dst, const char16_t* src, std::size_t n) {
  char16_t* end = dst + U16Len(dst);
  std::size_t i = 0;
  for (; i < n && src[i] != 0; ++i) end[i] = src[i];
  end[i] = 0;
  return dst;
}

char16_t U16ToUpper(char16_t c) { return MapUnit(c, UnicodeCtype(), true); }
char16_t U16ToLower(char16_t c) { return MapUnit(c, UnicodeCtype(), false); }

bool U16IsSpace(char16_t c) {
  const locale_t loc = UnicodeCtype();
  if (loc == static_cast<locale_t>(0)) return c == u' ' || (c >= u'\t' && c <= u'\r');
  if (IsSurrogate(c)) return false;
  return iswspace_l(static_cast<wint_t>(c), loc) != 0;
}

char16_t U16ToUpperLocale(char16_t c) { return MapUnit(c, UpperCaseCtype(), true); }

std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  detail::EncodeUtf8(s, out);
  return out;
}

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  detail::DecodeUtf8(s, out);
  return out;
}

std::u16string Widen(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  // Each byte becomes the unit of the same value, with no UTF-8 decoding. The cast prevents sign
  // extension: byte 0xE9 gives U+00E9, not U+FFE9.
  for (char c : s) out.push_back(static_cast<unsigned char>(c));
  return out;
}

namespace detail {

// Does not check cp, so callers pass at most 0x10FFFF and no surrogates. U+20AC takes the
// three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool EncodeUtf8(std::u16string_view s, std::string& out) {
  bool ok = true;
  out.reserve(out.size() + s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    uint32_t cp = s[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00u);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // An unpaired surrogate becomes U+FFFD and uses up one unit, so the unit after it is still
      // read normally.
      cp = 0xFFFD;
      ok = false;
    }
    AppendUtf8(out, cp);
  }
  return ok;
}

bool DecodeUtf8(std::string_view s, std::u16string& out, const char16_t* fallback) {
  bool ok = true;
  // One reservation is enough, as no UTF-8 sequence yields more units than it has bytes.
  out.reserve(out.size() + s.size());
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    int extra = 0;
    uint32_t cp = 0;
    uint32_t minimum = 0;
    // C0 and C1 could only start overlong forms and F5 upwards would pass 0x10FFFF. These, like
    // stray continuation bytes, leave extra at 0 and count as invalid.
    if (b >= 0xC2 && b <= 0xDF) {
      extra = 1, cp = b & 0x1F, minimum = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2, cp = b & 0x0F, minimum = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3, cp = b & 0x07, minimum = 0x10000;
    }
    std::size_t j = i + 1;
    bool valid = extra > 0;
    for (int got = 0; valid && got < extra; ++got, ++j) {
      if (j >= n || (static_cast<unsigned char>(s[j]) & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      cp = (cp << 6) | (static_cast<unsigned char>(s[j]) & 0x3F);
    }
    // The minimum rejects overlong forms: E0 80 AF decodes to 0x2F, below the 0x800 that three
    // bytes require.
    if (valid && (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) valid = false;
    if (!valid) {
      ok = false;
      // The table is indexed by the raw byte, 0x80 to 0xFF here, so it must reach index 255.
      if (fallback != nullptr) {
        // Only the lead byte is taken through the table; what follows is
        // decoded again from the next byte on.
        out.push_back(fallback[b]);
        ++i;
      } else {
        // One replacement for the broken sequence read so far.
        out.push_back(0xFFFD);
        // j rests on the byte that broke the sequence, which is then decoded afresh: E2 82 41
        // gives one U+FFFD followed by "A".
        i = (j > i + 1) ? j : i + 1;
      }
      continue;
    }
    if (cp >= 0x10000) {
      // Removing the offset leaves twenty bits to split: 0x1F600 becomes 0xF600, giving D83D and
      // DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 | (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 | (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i = j;
  }
  return ok;
}

}  // namespace detail

}  // namespace qmos
