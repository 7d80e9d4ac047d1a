#include "qmos/Format.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "Cp1252.h"
#include "Utf8Detail.h"

namespace qmos {

namespace {

enum class Length { None, HH, H, L, LL, Size, IntMax, PtrDiff, Int32 };

struct Spec {
  std::string flags;  // as given, for the rebuilt narrow conversion
  bool left = false;
  int width = 0;
  int precision = -1;  // -1: none
  Length length = Length::None;
  bool forceNarrow = false;  // 'h'
  bool forceWide = false;    // 'l' or 'w'
};

// Narrow text of the kernel is UTF-8; bytes that are not valid UTF-8 are
// taken as Windows-1252, so legacy 8-bit text still shows.
void NarrowToUnits(std::string_view s, std::u16string& out) {
  detail::DecodeUtf8(s, out, detail::kCp1252ToUnicode.data());
}

void AppendAscii(std::u16string& out, std::string_view s) {
  for (char c : s) out.push_back(static_cast<unsigned char>(c));
}
void AppendAscii(std::string& out, std::string_view s) { out.append(s); }

template <typename Ch>
void Pad(std::basic_string<Ch>& out, std::size_t n, Ch c) {
  out.append(n, c);
}

template <typename Ch>
void AppendPadded(std::basic_string<Ch>& out, const std::basic_string<Ch>& body, const Spec& spec) {
  const std::size_t w = spec.width > 0 ? static_cast<std::size_t>(spec.width) : 0;
  if (!spec.left && body.size() < w) Pad(out, w - body.size(), static_cast<Ch>(' '));
  out.append(body);
  if (spec.left && body.size() < w) Pad(out, w - body.size(), static_cast<Ch>(' '));
}

// Whether a string or character conversion takes wide (char16_t)
// arguments: in a wide format %s and %c are wide and %S and %C narrow; in
// a narrow format the other way round. 'h' forces narrow, 'l'/'w' wide.
template <typename Ch>
bool TakesWide(char conv, const Spec& spec) {
  if (spec.forceNarrow) return false;
  if (spec.forceWide) return true;
  const bool upper = conv == 'S' || conv == 'C';
  constexpr bool wideFormat = sizeof(Ch) == 2;
  return wideFormat ? !upper : upper;
}

// Converts a string argument, reading at most maxRead source units, and
// cuts the result to maxOut units (at a character boundary).
void StringBody(std::u16string& body, const char16_t* w, const char* n, std::size_t maxRead,
                std::size_t maxOut) {
  if (w != nullptr) {
    std::size_t len = 0;
    while (len < maxRead && w[len] != 0) ++len;
    body.assign(w, len);
  } else {
    std::size_t len = 0;
    while (len < maxRead && n[len] != 0) ++len;
    NarrowToUnits(std::string_view(n, len), body);
  }
  if (body.size() > maxOut) body.resize(maxOut);
}

void StringBody(std::string& body, const char16_t* w, const char* n, std::size_t maxRead,
                std::size_t maxOut) {
  if (n != nullptr) {
    std::size_t len = 0;
    while (len < maxRead && n[len] != 0) ++len;
    body.assign(n, len);
    if (body.size() > maxOut) body.resize(maxOut);
    return;
  }
  std::size_t len = 0;
  while (len < maxRead && w[len] != 0) ++len;
  detail::EncodeUtf8(std::u16string_view(w, len), body);
  if (body.size() > maxOut) {
    // Cut before a continuation byte so that no sequence is broken.
    std::size_t cut = maxOut;
    while (cut > 0 && (static_cast<unsigned char>(body[cut]) & 0xC0) == 0x80) --cut;
    body.resize(cut);
  }
}

void UnitBody(std::u16string& body, bool wide, int value) {
  if (wide) {
    body.push_back(static_cast<char16_t>(value));
  } else {
    body.push_back(detail::Cp1252ToUnit(static_cast<unsigned char>(value)));
  }
}

void UnitBody(std::string& body, bool wide, int value) {
  if (!wide) {
    body.push_back(static_cast<char>(value));
    return;
  }
  const char16_t u = static_cast<char16_t>(value);
  if (u >= 0xD800 && u <= 0xDFFF) {
    body.push_back('?');
  } else {
    detail::AppendUtf8(body, u);
  }
}

// Renders a narrow printf conversion with one value through the C
// library; false when the library refuses it.
template <typename T>
bool Render(std::string& out, const std::string& spec, T value) {
  char small[128];
  const int n = std::snprintf(small, sizeof small, spec.c_str(), value);
  if (n < 0) return false;
  if (static_cast<std::size_t>(n) < sizeof small) {
    out.assign(small, static_cast<std::size_t>(n));
    return true;
  }
  out.assign(static_cast<std::size_t>(n) + 1, '\0');
  if (std::snprintf(out.data(), out.size(), spec.c_str(), value) != n) return false;
  out.resize(static_cast<std::size_t>(n));
  return true;
}

std::string NarrowSpec(const Spec& spec, const char* length, char conv) {
  std::string s = "%";
  s += spec.flags;
  if (spec.width > 0) s += std::to_string(spec.width);
  if (spec.precision >= 0) {
    s += '.';
    s += std::to_string(spec.precision);
  }
  s += length;
  s += conv;
  return s;
}

bool IsConversion(int c) {
  return c != 0 && std::strchr("diouxXeEfFgGaAcCsSpn%", c) != nullptr;
}

// Reads a decimal number; false when it exceeds INT_MAX.
template <typename Ch>
bool ReadNumber(const Ch*& p, int& value) {
  long long v = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + (*p - '0');
    if (v > INT_MAX) return false;
    ++p;
  }
  value = static_cast<int>(v);
  return true;
}

// The formatter. Returns false for an invalid format (out then holds what
// was produced up to there).
template <typename Ch>
bool FormatCore(std::basic_string<Ch>& out, const Ch* fmt, va_list args) {
  if (fmt == nullptr) return false;
  va_list ap;
  va_copy(ap, args);
  bool ok = true;
  const Ch* p = fmt;
  while (*p != 0) {
    if (*p != '%') {
      out.push_back(*p++);
      continue;
    }
    ++p;
    Spec spec;
    // Flags.
    for (;; ++p) {
      const Ch c = *p;
      if (c == '-') {
        spec.left = true;
      } else if (c != '+' && c != ' ' && c != '#' && c != '0') {
        break;
      }
      if (spec.flags.find(static_cast<char>(c)) == std::string::npos) {
        spec.flags.push_back(static_cast<char>(c));
      }
    }
    // Width.
    if (*p == '*') {
      ++p;
      int w = va_arg(ap, int);
      if (w < 0) {
        if (w == INT_MIN) {
          ok = false;
          break;
        }
        w = -w;
        spec.left = true;
        if (spec.flags.find('-') == std::string::npos) spec.flags.push_back('-');
      }
      spec.width = w;
    } else if (!ReadNumber(p, spec.width)) {
      ok = false;
      break;
    }
    // Precision.
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        ++p;
        const int pr = va_arg(ap, int);
        spec.precision = pr < 0 ? -1 : pr;
      } else if (!ReadNumber(p, spec.precision)) {
        ok = false;
        break;
      }
    }
    // Size prefixes.
    for (bool more = true; more;) {
      const Ch c = *p;
      if (c == 'I' && p[1] == '6' && p[2] == '4') {
        spec.length = Length::LL, p += 3;
      } else if (c == 'I' && p[1] == '3' && p[2] == '2') {
        spec.length = Length::Int32, p += 3;
      } else if (c == 'I') {
        spec.length = Length::Size, ++p;
      } else if (c == 'h' && p[1] == 'h') {
        spec.length = Length::HH, spec.forceNarrow = true, p += 2;
      } else if (c == 'h') {
        spec.length = Length::H, spec.forceNarrow = true, ++p;
      } else if (c == 'l' && p[1] == 'l') {
        spec.length = Length::LL, p += 2;
      } else if (c == 'l') {
        spec.length = Length::L, spec.forceWide = true, ++p;
      } else if (c == 'w') {
        spec.forceWide = true, ++p;
      } else if (c == 'z') {
        spec.length = Length::Size, ++p;
      } else if (c == 'j') {
        spec.length = Length::IntMax, ++p;
      } else if (c == 't') {
        spec.length = Length::PtrDiff, ++p;
      } else if (c == 'L' || ((c == 'F' || c == 'N') && IsConversion(p[1]))) {
        ++p;  // ignored: floating values are doubles, pointers are flat
      } else {
        more = false;
      }
    }
    const Ch conv = *p;
    if (conv == 0 || conv > 0x7F) {
      ok = false;
      break;
    }
    ++p;
    std::string narrow;
    std::basic_string<Ch> body;
    switch (static_cast<char>(conv)) {
      case '%':
        out.push_back('%');
        break;
      case 'c':
      case 'C': {
        const bool wide = TakesWide<Ch>(static_cast<char>(conv), spec);
        UnitBody(body, wide, va_arg(ap, int));
        AppendPadded(out, body, spec);
        break;
      }
      case 's':
      case 'S': {
        const bool wide = TakesWide<Ch>(static_cast<char>(conv), spec);
        const void* arg = va_arg(ap, const void*);
        const std::size_t limit =
            spec.precision >= 0 ? static_cast<std::size_t>(spec.precision) : SIZE_MAX;
        if (arg == nullptr) {
          StringBody(body, nullptr, "(null)", SIZE_MAX, limit);
        } else if (wide) {
          StringBody(body, static_cast<const char16_t*>(arg), nullptr, limit, limit);
        } else {
          StringBody(body, nullptr, static_cast<const char*>(arg), limit, limit);
        }
        AppendPadded(out, body, spec);
        break;
      }
      case 'd':
      case 'i': {
        long long v = 0;
        switch (spec.length) {
          case Length::HH: v = static_cast<signed char>(va_arg(ap, int)); break;
          case Length::H: v = static_cast<short>(va_arg(ap, int)); break;
          case Length::L: v = va_arg(ap, long); break;
          case Length::LL: v = va_arg(ap, long long); break;
          case Length::Size: v = static_cast<long long>(va_arg(ap, std::size_t)); break;
          case Length::IntMax: v = static_cast<long long>(va_arg(ap, intmax_t)); break;
          case Length::PtrDiff: v = static_cast<long long>(va_arg(ap, ptrdiff_t)); break;
          default: v = va_arg(ap, int); break;
        }
        if (!Render(narrow, NarrowSpec(spec, "ll", static_cast<char>(conv)), v)) ok = false;
        AppendAscii(out, narrow);
        break;
      }
      case 'o':
      case 'u':
      case 'x':
      case 'X': {
        unsigned long long v = 0;
        switch (spec.length) {
          case Length::HH: v = static_cast<unsigned char>(va_arg(ap, unsigned)); break;
          case Length::H: v = static_cast<unsigned short>(va_arg(ap, unsigned)); break;
          case Length::L: v = va_arg(ap, unsigned long); break;
          case Length::LL: v = va_arg(ap, unsigned long long); break;
          case Length::Size: v = va_arg(ap, std::size_t); break;
          case Length::IntMax: v = static_cast<unsigned long long>(va_arg(ap, uintmax_t)); break;
          case Length::PtrDiff: v = static_cast<unsigned long long>(va_arg(ap, ptrdiff_t)); break;
          default: v = va_arg(ap, unsigned); break;
        }
        if (!Render(narrow, NarrowSpec(spec, "ll", static_cast<char>(conv)), v)) ok = false;
        AppendAscii(out, narrow);
        break;
      }
      case 'e':
      case 'E':
      case 'f':
      case 'F':
      case 'g':
      case 'G':
      case 'a':
      case 'A': {
        const double v = va_arg(ap, double);
        if (!Render(narrow, NarrowSpec(spec, "", static_cast<char>(conv)), v)) ok = false;
        AppendAscii(out, narrow);
        break;
      }
      case 'p': {
        const void* v = va_arg(ap, const void*);
        char digits[24];
        std::snprintf(digits, sizeof digits, "%016llX",
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(v)));
        AppendAscii(body, digits);
        AppendPadded(out, body, spec);
        break;
      }
      case 'n': {
        const std::size_t count = out.size();
        switch (spec.length) {
          case Length::HH: *va_arg(ap, signed char*) = static_cast<signed char>(count); break;
          case Length::H: *va_arg(ap, short*) = static_cast<short>(count); break;
          case Length::L: *va_arg(ap, long*) = static_cast<long>(count); break;
          case Length::LL: *va_arg(ap, long long*) = static_cast<long long>(count); break;
          case Length::Size: *va_arg(ap, std::size_t*) = count; break;
          default: *va_arg(ap, int*) = static_cast<int>(count); break;
        }
        break;
      }
      default:
        ok = false;
        break;
    }
    if (!ok) break;
  }
  va_end(ap);
  return ok;
}

template <typename Ch>
int FormatInto(Ch* out, std::size_t cap, const Ch* fmt, va_list args) {
  std::basic_string<Ch> s;
  const bool ok = FormatCore(s, fmt, args);
  if (cap > 0 && out != nullptr) {
    const std::size_t n = s.size() < cap ? s.size() : cap - 1;
    std::memcpy(out, s.data(), n * sizeof(Ch));
    out[n] = 0;
  }
  if (!ok || s.size() > static_cast<std::size_t>(INT_MAX)) return -1;
  if (cap > 0 && s.size() >= cap) return -1;
  return static_cast<int>(s.size());
}

}  // namespace

int VFormatU16(char16_t* out, std::size_t cap, const char16_t* fmt, va_list args) {
  return FormatInto(out, cap, fmt, args);
}

int FormatU16(char16_t* out, std::size_t cap, const char16_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const int r = VFormatU16(out, cap, fmt, args);
  va_end(args);
  return r;
}

std::u16string VFormatU16String(const char16_t* fmt, va_list args) {
  std::u16string s;
  FormatCore(s, fmt, args);
  return s;
}

std::u16string FormatU16String(const char16_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::u16string s = VFormatU16String(fmt, args);
  va_end(args);
  return s;
}

int VFormatNarrow(char* out, std::size_t cap, const char* fmt, va_list args) {
  return FormatInto(out, cap, fmt, args);
}

int FormatNarrow(char* out, std::size_t cap, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const int r = VFormatNarrow(out, cap, fmt, args);
  va_end(args);
  return r;
}

std::string VFormatNarrowString(const char* fmt, va_list args) {
  std::string s;
  FormatCore(s, fmt, args);
  return s;
}

std::string FormatNarrowString(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string s = VFormatNarrowString(fmt, args);
  va_end(args);
  return s;
}

bool ParsePointer(const char* text, void** out) {
  if (text == nullptr || out == nullptr) return false;
  const char* p = text;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
  uint64_t v = 0;
  int digits = 0;
  for (; *p != 0; ++p, ++digits) {
    int d;
    if (*p >= '0' && *p <= '9') {
      d = *p - '0';
    } else if (*p >= 'a' && *p <= 'f') {
      d = *p - 'a' + 10;
    } else if (*p >= 'A' && *p <= 'F') {
      d = *p - 'A' + 10;
    } else {
      return false;
    }
    if (digits == 16) return false;
    v = (v << 4) | static_cast<uint64_t>(d);
  }
  if (digits == 0) return false;
  *out = reinterpret_cast<void*>(static_cast<uintptr_t>(v));
  return true;
}

}  // namespace qmos
