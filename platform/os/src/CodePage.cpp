/*
 * Converts text between code pages and UTF-16 and finds the code page that a locale name implies.
 * Both public conversions check their arguments, build the whole result in a string through Decode
 * or Encode, and copy it out only if it fits, so a failed call leaves the caller's buffer
 * untouched. Single-byte Western pages, UTF-8 and UTF-16LE are handled directly; other pages open
 * an iconv descriptor for the one call, so no conversion state is kept between calls. Locale names
 * take a separate path, through a numeric suffix, the system's locale data or the character-set
 * table.
 */
#include "qmos/CodePage.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "Cp1252.h"
#include "Utf8Detail.h"

namespace qmos {

namespace {

// Code pages with an iconv name other than "CP<n>", and the code pages
// that locale character sets resolve to.
struct CodePageName {
  uint32_t codePage;
  const char* iconvName;
};
constexpr CodePageName kCodePageNames[] = {
    {1201, "UTF-16BE"},     {12000, "UTF-32LE"},    {12001, "UTF-32BE"},
    {20127, "ASCII"},       {20866, "KOI8-R"},      {21866, "KOI8-U"},
    {20932, "EUC-JP"},      {51932, "EUC-JP"},      {51936, "EUC-CN"},
    {51949, "EUC-KR"},      {54936, "GB18030"},     {65000, "UTF-7"},
    {28592, "ISO-8859-2"},  {28593, "ISO-8859-3"},  {28594, "ISO-8859-4"},
    {28595, "ISO-8859-5"},  {28596, "ISO-8859-6"},  {28597, "ISO-8859-7"},
    {28598, "ISO-8859-8"},  {28599, "ISO-8859-9"},  {28603, "ISO-8859-13"},
    {28605, "ISO-8859-15"},
};

// Character-set names (as nl_langinfo gives them or as they follow the
// dot of a locale name), compared after dropping '-' and '_' and case.
struct CharsetName {
  const char* name;
  uint32_t codePage;
};
// The names must be stored in the form NormaliseCharset gives, lower case without '-' or '_', or
// they never match. The dot stays, hence "ansix3.41968" for "ANSI_X3.4-1968". Several names may
// share a code page.
constexpr CharsetName kCharsetNames[] = {
    {"utf8", 65001},       {"iso88591", 28591},   {"latin1", 28591},  {"ansix3.41968", 20127},
    {"ascii", 20127},      {"usascii", 20127},    {"iso88592", 28592}, {"iso88593", 28593},
    {"iso88594", 28594},   {"iso88595", 28595},   {"iso88596", 28596}, {"iso88597", 28597},
    {"iso88598", 28598},   {"iso88599", 28599},   {"iso885913", 28603}, {"iso885915", 28605},
    {"koi8r", 20866},      {"koi8u", 21866},      {"eucjp", 20932},    {"euckr", 51949},
    {"euccn", 51936},      {"gb2312", 936},       {"gbk", 936},        {"gb18030", 54936},
    {"big5", 950},         {"sjis", 932},         {"shiftjis", 932},   {"windows31j", 932},
    {"utf16le", 1200},     {"utf16be", 1201},
};

// The table is searched first, so 28592 gives "ISO-8859-2", while 1251 is not listed and becomes
// "CP1251".
std::string IconvName(uint32_t codePage) {
  for (const auto& e : kCodePageNames) {
    if (e.codePage == codePage) return e.iconvName;
  }
  // "CP", at most ten digits and the terminator need 13 bytes.
  char name[24];
  std::snprintf(name, sizeof name, "CP%u", codePage);
  return name;
}

// The pages that Decode and Encode convert without iconv; a page given its own branch there
// belongs in this list too.
bool IsOwnCodePage(uint32_t cp) {
  return cp == kCodePageAnsi || cp == kCodePageThreadAnsi || cp == 1252 || cp == 28591 ||
         cp == kCodePageUtf8 || cp == kCodePageUtf16Le;
}

bool IsAnsi(uint32_t cp) { return cp == kCodePageAnsi || cp == kCodePageThreadAnsi || cp == 1252; }

// Owns one iconv descriptor for the length of a scope. Callers must test ok() before using get().
// Copying is disabled because two owners would close the same descriptor.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  // iconv_open reports failure as (iconv_t)-1, not as null.
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// Runs iconv over the whole input into out. onInvalid is called with the
// remaining input on EILSEQ or EINVAL and returns how many input bytes to
// skip (0 stops with failure) after appending its replacement to out.
template <typename OnInvalid>
bool RunIconv(iconv_t cd, const char* in, std::size_t inBytes, std::string& out,
              OnInvalid onInvalid) {
  // iconv takes a non-const pointer to its input but only advances it; the bytes are not changed.
  char* src = const_cast<char*>(in);
  std::size_t left = inBytes;
  char buf[1024];
  while (true) {
    char* dst = buf;
    std::size_t room = sizeof buf;
    const std::size_t r = iconv(cd, left > 0 ? &src : nullptr, left > 0 ? &left : nullptr, &dst,
                                &room);
    // Output is saved before the result is looked at, because iconv may have converted part of the
    // input before it stopped with an error.
    out.append(buf, static_cast<std::size_t>(dst - buf));
    if (r != static_cast<std::size_t>(-1)) {
      if (left == 0) {
        // Flush the shift state of stateful encodings.
        dst = buf;
        room = sizeof buf;
        iconv(cd, nullptr, nullptr, &dst, &room);
        out.append(buf, static_cast<std::size_t>(dst - buf));
        return true;
      }
      continue;
    }
    // The buffer was full. It has just been emptied and src and left already point past the
    // converted part, so the next round goes on from there.
    if (errno == E2BIG) continue;
    if (errno == EILSEQ || errno == EINVAL) {
      // EILSEQ is a sequence that cannot be converted, EINVAL one cut off at the end of the input.
      // Both are left at src, so the callback sees the offending bytes first.
      const std::size_t skip = onInvalid(std::string_view(src, left), out);
      if (skip == 0 || skip > left) return false;
      src += skip;
      left -= skip;
      // Puts the descriptor back in its initial shift state, so that the bytes after the skipped
      // ones are read afresh.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      if (left == 0) return true;
      continue;
    }
    return false;
  }
}

// Bytes to UTF-16; false when the code page is unknown, or when invalid
// input was met with failOnInvalid.
bool Decode(uint32_t cp, bool failOnInvalid, const char* in, std::size_t n, std::u16string& out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(in);
  if (IsAnsi(cp)) {
    // Each byte gives exactly one unit, and failOnInvalid has no effect on this path or on
    // Latin-1.
    for (std::size_t i = 0; i < n; ++i) out.push_back(detail::Cp1252ToUnit(bytes[i]));
    return true;
  }
  if (cp == 28591) {
    for (std::size_t i = 0; i < n; ++i) out.push_back(bytes[i]);
    return true;
  }
  if (cp == kCodePageUtf8) {
    const bool ok = detail::DecodeUtf8(std::string_view(in, n), out);
    return ok || !failOnInvalid;
  }
  if (cp == kCodePageUtf16Le) {
    for (std::size_t i = 0; i + 1 < n; i += 2) {
      out.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    // A last odd byte is half a unit: 41 00 42 gives 'A' and then U+FFFD, or fails when
    // failOnInvalid is set.
    if (n % 2 != 0) {
      if (failOnInvalid) return false;
      out.push_back(0xFFFD);
    }
    return true;
  }
  Iconv cd("UTF-16LE", IconvName(cp).c_str());
  if (!cd.ok()) return false;
  std::string raw;
  // Returning 0 makes RunIconv fail. Otherwise one byte is skipped for each U+FFFD, so a bad
  // sequence of several bytes may give several replacements.
  const bool ok = RunIconv(cd.get(), in, n, raw, [&](std::string_view, std::string& o) {
    if (failOnInvalid) return std::size_t{0};
    o.append("\xFD\xFF", 2);  // U+FFFD, little-endian
    return std::size_t{1};
  });
  if (!ok) return false;
  // Joins the little-endian byte pairs by hand, so the result does not depend on the machine's
  // byte order.
  for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
    out.push_back(static_cast<char16_t>(static_cast<unsigned char>(raw[i]) |
                                        (static_cast<unsigned char>(raw[i + 1]) << 8)));
  }
  return true;
}

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// UTF-16 to bytes; unmappable characters become '?'. False only for an
// unknown code page.
bool Encode(uint32_t cp, const char16_t* in, std::size_t n, std::string& out) {
  if (IsAnsi(cp) || cp == 28591) {
    for (std::size_t i = 0; i < n; ++i) {
      const char16_t u = in[i];
      // -1 stands for a character without a byte in the page; Latin-1 holds just the units below
      // 0x100.
      int b = IsAnsi(cp) ? detail::UnitToCp1252(u) : (u < 0x100 ? static_cast<int>(u) : -1);
      if (b < 0) {
        b = '?';
        // For U+1F600 (D83D DE00) this steps over the low half, so one '?' is written instead of
        // two.
        if (IsHigh(u) && i + 1 < n && IsLow(in[i + 1])) ++i;  // one '?' per character
      }
      out.push_back(static_cast<char>(b));
    }
    return true;
  }
  if (cp == kCodePageUtf8) {
    detail::EncodeUtf8(std::u16string_view(in, n), out);
    return true;
  }
  if (cp == kCodePageUtf16Le) {
    for (std::size_t i = 0; i < n; ++i) {
      out.push_back(static_cast<char>(in[i] & 0xFF));
      out.push_back(static_cast<char>(in[i] >> 8));
    }
    return true;
  }
  // Naming the byte order explicitly matches the bytes written below, low byte first, and needs no
  // byte order mark.
  Iconv cd(IconvName(cp).c_str(), "UTF-16LE");
  if (!cd.ok()) return false;
  std::string raw;
  raw.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    raw.push_back(static_cast<char>(in[i] & 0xFF));
    raw.push_back(static_cast<char>(in[i] >> 8));
  }
  // Skips a whole character for each '?': 4 bytes for a surrogate pair, 2 for any other unit. The
  // skip is never 0 here, so an unmappable character cannot stop the conversion.
  return RunIconv(cd.get(), raw.data(), raw.size(), out, [](std::string_view rest, std::string& o) {
    o.push_back('?');
    if (rest.size() >= 4) {
      const char16_t a = static_cast<char16_t>(static_cast<unsigned char>(rest[0]) |
                                               (static_cast<unsigned char>(rest[1]) << 8));
      const char16_t b = static_cast<char16_t>(static_cast<unsigned char>(rest[2]) |
                                               (static_cast<unsigned char>(rest[3]) << 8));
      if (IsHigh(a) && IsLow(b)) return std::size_t{4};
    }
    return rest.size() >= 2 ? std::size_t{2} : rest.size();
  });
}

// Case is folded for ASCII letters only, without the C locale: "ISO-8859-15" becomes "iso885915".
std::string NormaliseCharset(std::string_view name) {
  std::string s;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    s.push_back((c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return s;
}

// The code page of a character-set name: a table entry, "CP<n>",
// "WINDOWS-<n>" or "IBM<n>".
bool CodePageOfCharset(std::string_view name, uint32_t* codePage) {
  const std::string n = NormaliseCharset(name);
  for (const auto& e : kCharsetNames) {
    if (n == e.name) {
      *codePage = e.codePage;
      return true;
    }
  }
  for (const char* prefix : {"windows", "cp", "ibm"}) {
    const std::size_t len = std::strlen(prefix);
    if (n.size() > len && n.compare(0, len, prefix) == 0) {
      uint32_t v = 0;
      std::size_t i = len;
      // The bound on v stops the loop after a value of six digits at most, long before 32 bits
      // overflow; digits left over then fail the test for the end of the name.
      for (; i < n.size() && n[i] >= '0' && n[i] <= '9' && v < 100000; ++i) {
        v = v * 10 + static_cast<uint32_t>(n[i] - '0');
      }
      if (i == n.size() && v > 0) {
        *codePage = v;
        return true;
      }
    }
  }
  return false;
}

}  // namespace

int MultiByteToWide(uint32_t codePage, uint32_t flags, const char* in, int inLen, char16_t* out,
                    int outCap) {
  // 0 is the failure result, so an empty input counts as a failure too. Of the negative lengths
  // only -1 has a meaning.
  if (in == nullptr || inLen == 0 || inLen < -1 || outCap < 0) return 0;
  if (outCap > 0 && out == nullptr) return 0;
  // With -1 the terminator is converted as well: "abc" is 4 bytes and gives 4 units. With an
  // explicit length no terminator is added.
  const std::size_t n =
      inLen == -1 ? std::strlen(in) + 1 : static_cast<std::size_t>(inLen);
  std::u16string wide;
  if (!Decode(codePage, (flags & kFlagErrInvalidChars) != 0, in, n, wide)) return 0;
  // The count is returned as an int, so a longer result must fail before the cast.
  if (wide.size() > 0x7FFFFFFF) return 0;
  const int count = static_cast<int>(wide.size());
  if (outCap == 0) return count;
  if (count > outCap) return 0;
  std::memcpy(out, wide.data(), wide.size() * sizeof(char16_t));
  return count;
}

int WideToMultiByte(uint32_t codePage, uint32_t /*flags*/, const char16_t* in, int inLen,
                    char* out, int outCap) {
  if (in == nullptr || inLen == 0 || inLen < -1 || outCap < 0) return 0;
  if (outCap > 0 && out == nullptr) return 0;
  std::size_t n = 0;
  // Counts the units up to and including the terminating zero, as strlen + 1 does for bytes.
  if (inLen == -1) {
    while (in[n] != 0) ++n;
    ++n;
  } else {
    n = static_cast<std::size_t>(inLen);
  }
  std::string bytes;
  if (!Encode(codePage, in, n, bytes)) return 0;
  if (bytes.size() > 0x7FFFFFFF) return 0;
  const int count = static_cast<int>(bytes.size());
  if (outCap == 0) return count;
  if (count > outCap) return 0;
  std::memcpy(out, bytes.data(), bytes.size());
  return count;
}

bool CodePageOfLocale(const char* localeName, uint32_t* codePage) {
  if (localeName == nullptr || codePage == nullptr) return false;
  const std::string_view name(localeName);
  // "C" and "POSIX" use the ANSI code page, as the original runtime does.
  if (name == "C" || name == "POSIX") {
    *codePage = kCodePageAnsi;
    return true;
  }
  // The last dot counts: "French_France.1252" has the tail "1252" and gives 1252 without asking
  // the system.
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    const std::string_view tail = name.substr(dot + 1);
    // Windows form "<language>_<country>.<code page>" or ".<code page>".
    bool digits = !tail.empty() && tail.size() <= 5;
    uint32_t v = 0;
    for (char c : tail) {
      if (c < '0' || c > '9') {
        digits = false;
        break;
      }
      // A tail of more than five characters may wrap v, but digits is already false then and v is
      // not used.
      v = v * 10 + static_cast<uint32_t>(c - '0');
    }
    if (digits) {
      *codePage = v;
      return true;
    }
  }
  // A locale the system knows: its character set.
  locale_t loc = newlocale(LC_CTYPE_MASK, localeName, static_cast<locale_t>(0));
  if (loc != static_cast<locale_t>(0)) {
    const char* codeset = nl_langinfo_l(CODESET, loc);
    // Copied before freelocale, because the text may belong to the locale object.
    const std::string cs = codeset != nullptr ? codeset : "";
    freelocale(loc);
    // The plain character set of the "C" locale is the ANSI code page.
    if (cs == "ANSI_X3.4-1968") {
      *codePage = kCodePageAnsi;
      return true;
    }
    // The installed locale's own character set decides; if it is not recognised, the name after
    // the dot is not tried.
    return CodePageOfCharset(cs, codePage);
  }
  // A locale not installed here whose name still tells the character set
  // ("de_DE.UTF-8").
  if (dot != std::string_view::npos) {
    std::string_view tail = name.substr(dot + 1);
    // Cuts off a modifier: "de_DE.ISO-8859-15@euro" leaves "ISO-8859-15", which gives 28605.
    const std::size_t at = tail.find('@');
    if (at != std::string_view::npos) tail = tail.substr(0, at);
    return CodePageOfCharset(tail, codePage);
  }
  return false;
}

bool IsCodePageSupported(uint32_t codePage) {
  if (IsOwnCodePage(codePage)) return true;
  // Opens and closes a descriptor just to learn whether iconv knows the name; only the direction
  // to UTF-16 is tried.
  Iconv cd("UTF-16LE", IconvName(codePage).c_str());
  return cd.ok();
}

}  // namespace qmos
