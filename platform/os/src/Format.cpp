#include "qmos/Format.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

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

// Where formatted text goes: a caller's buffer that keeps a bounded number
// of units, or a growing string. It counts every unit of the full result,
// kept or not, so that a long result costs no more memory than its kept
// part.
template <typename Ch>
class Sink {
 public:
  // Keeps at most keep units in buffer, which has room for keep + 1 (the
  // terminator). A null buffer keeps nothing.
  Sink(Ch* buffer, std::size_t keep) : m_buffer(buffer), m_keep(buffer != nullptr ? keep : 0) {}
  explicit Sink(std::basic_string<Ch>& grow) : m_string(&grow) {}

  void Put(Ch c) { Append(&c, 1); }
  void Append(const Ch* s, std::size_t n) {
    m_total += n;
    if (m_string != nullptr) {
      m_string->append(s, n);
      return;
    }
    const std::size_t room = m_keep - m_kept;
    const std::size_t k = n < room ? n : room;
    if (k > 0) std::memcpy(m_buffer + m_kept, s, k * sizeof(Ch));
    m_kept += k;
  }
  void Append(const std::basic_string<Ch>& s) { Append(s.data(), s.size()); }
  void AppendAscii(const char* s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      if (m_string == nullptr && m_kept == m_keep) {
        m_total += n - i;
        return;
      }
      Put(static_cast<Ch>(static_cast<unsigned char>(s[i])));
    }
  }
  void Fill(std::size_t n, Ch c) {
    m_total += n;
    if (m_string != nullptr) {
      m_string->append(n, c);
      return;
    }
    const std::size_t room = m_keep - m_kept;
    const std::size_t k = n < room ? n : room;
    for (std::size_t i = 0; i < k; ++i) m_buffer[m_kept + i] = c;
    m_kept += k;
  }
  // Length of the full result so far.
  uint64_t Total() const { return m_total; }
  void Terminate() {
    if (m_buffer != nullptr) m_buffer[m_kept] = 0;
  }

 private:
  Ch* m_buffer = nullptr;
  std::size_t m_keep = 0;
  std::size_t m_kept = 0;
  std::basic_string<Ch>* m_string = nullptr;
  uint64_t m_total = 0;
};

template <typename Ch>
void AppendPadded(Sink<Ch>& out, const std::basic_string<Ch>& body, const Spec& spec) {
  const std::size_t w = spec.width > 0 ? static_cast<std::size_t>(spec.width) : 0;
  if (!spec.left && body.size() < w) out.Fill(w - body.size(), static_cast<Ch>(' '));
  out.Append(body);
  if (spec.left && body.size() < w) out.Fill(w - body.size(), static_cast<Ch>(' '));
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

// Widths up to this are given to the C library as they are. A wider field
// is padded here, so that its padding is counted, not built.
constexpr int kMaxRenderedWidth = 1024;
// More digits than any 64-bit value has (22 in octal): a greater integer
// precision only adds leading zeros.
constexpr int kMaxIntegerPrecision = 64;
// More digits than the exact decimal expansion of any double has (at most
// 1,074 after the point, 767 significant): a greater precision only adds
// trailing zeros.
constexpr int kMaxFloatPrecision = 1100;

bool IsIntegerConversion(char conv) { return std::strchr("diouxX", conv) != nullptr; }

// Writes text with n1 copies of c1 inserted at at1 and n2 copies of c2 at
// at2 (at1 <= at2 <= text size).
template <typename Ch>
void EmitWithInserts(Sink<Ch>& out, const std::string& text, std::size_t at1, std::size_t n1,
                     char c1, std::size_t at2, std::size_t n2, char c2) {
  out.AppendAscii(text.data(), at1);
  out.Fill(n1, static_cast<Ch>(c1));
  out.AppendAscii(text.data() + at1, at2 - at1);
  out.Fill(n2, static_cast<Ch>(c2));
  out.AppendAscii(text.data() + at2, text.size() - at2);
}

// Formats one numeric conversion. Fields the C library would have to
// build in full (a huge width or precision) are rendered at a bounded size
// and the missing padding and zeros are written through the sink, where
// they are counted once the caller's buffer is full.
template <typename Ch, typename T>
bool EmitNumber(Sink<Ch>& out, const Spec& spec, const char* length, char conv, T value) {
  Spec bounded = spec;
  std::size_t zeros = 0;
  const bool integer = IsIntegerConversion(conv);
  const int maxPrecision = integer ? kMaxIntegerPrecision : kMaxFloatPrecision;
  if (spec.precision > maxPrecision) {
    bounded.precision = maxPrecision;
    bool addsZeros = true;
    if constexpr (std::is_floating_point_v<T>) {
      // %g drops trailing zeros unless '#' is given; infinities and NaN
      // ignore the precision.
      const bool keepsZeros = spec.flags.find('#') != std::string::npos;
      addsZeros = std::isfinite(value) && (keepsZeros || (conv != 'g' && conv != 'G'));
    }
    if (addsZeros) zeros = static_cast<std::size_t>(spec.precision - maxPrecision);
  }
  if (zeros == 0 && spec.width <= kMaxRenderedWidth) {
    std::string text;
    if (!Render(text, NarrowSpec(bounded, length, conv), value)) return false;
    out.AppendAscii(text.data(), text.size());
    return true;
  }
  bounded.width = 0;
  std::string text;
  if (!Render(text, NarrowSpec(bounded, length, conv), value)) return false;
  // Where the extra zeros go: before the first digit of an integer, before
  // the exponent of a floating value, else at the end.
  std::size_t zerosAt = text.size();
  if (zeros > 0) {
    if (integer) {
      zerosAt = text.size() - static_cast<std::size_t>(maxPrecision);
    } else {
      const std::size_t exponent =
          text.find_last_of((conv == 'a' || conv == 'A') ? "pP" : "eE");
      if (exponent != std::string::npos) zerosAt = exponent;
    }
  }
  const uint64_t full = text.size() + static_cast<uint64_t>(zeros);
  const uint64_t width = spec.width > 0 ? static_cast<uint64_t>(spec.width) : 0;
  const std::size_t pad = width > full ? static_cast<std::size_t>(width - full) : 0;
  if (pad == 0 || spec.left) {
    EmitWithInserts(out, text, zerosAt, zeros, '0', text.size(), pad, ' ');
    return true;
  }
  // The C library decides where the padding goes and with what (spaces in
  // front, or zeros after the sign and base prefix): ask it for a field one
  // wider than the text and see where the new character went.
  Spec probe = bounded;
  probe.width = static_cast<int>(text.size() + 1);
  std::string padded;
  if (!Render(padded, NarrowSpec(probe, length, conv), value) || padded.size() != text.size() + 1)
    return false;
  std::size_t padAt = 0;
  while (padAt < text.size() && padded[padAt] == text[padAt]) ++padAt;
  const char padChar = padded[padAt];
  if (padAt <= zerosAt) {
    EmitWithInserts(out, text, padAt, pad, padChar, zerosAt, zeros, '0');
  } else {
    EmitWithInserts(out, text, zerosAt, zeros, '0', padAt, pad, padChar);
  }
  return true;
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
bool FormatCore(Sink<Ch>& out, const Ch* fmt, va_list args) {
  if (fmt == nullptr) return false;
  va_list ap;
  va_copy(ap, args);
  bool ok = true;
  const Ch* p = fmt;
  while (*p != 0) {
    if (*p != '%') {
      out.Put(*p++);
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
    std::basic_string<Ch> body;
    switch (static_cast<char>(conv)) {
      case '%':
        out.Put('%');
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
        if (!EmitNumber(out, spec, "ll", static_cast<char>(conv), v)) ok = false;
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
        if (!EmitNumber(out, spec, "ll", static_cast<char>(conv), v)) ok = false;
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
        if (!EmitNumber(out, spec, "", static_cast<char>(conv), v)) ok = false;
        break;
      }
      case 'p': {
        const void* v = va_arg(ap, const void*);
        char digits[24];
        std::snprintf(digits, sizeof digits, "%016llX",
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(v)));
        for (const char* d = digits; *d != 0; ++d) body.push_back(static_cast<unsigned char>(*d));
        AppendPadded(out, body, spec);
        break;
      }
      case 'n': {
        const std::size_t count = static_cast<std::size_t>(out.Total());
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
  // Only what the caller keeps is built; the rest is counted.
  Sink<Ch> sink(cap > 0 ? out : nullptr, cap > 0 ? cap - 1 : 0);
  const bool ok = FormatCore(sink, fmt, args);
  sink.Terminate();
  const uint64_t total = sink.Total();
  if (!ok || total > static_cast<uint64_t>(INT_MAX)) return -1;
  if (cap > 0 && total >= cap) return -1;
  return static_cast<int>(total);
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
  Sink<char16_t> sink(s);
  FormatCore(sink, fmt, args);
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
  Sink<char> sink(s);
  FormatCore(sink, fmt, args);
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
