#include "base/QmString.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>

#include "base/QmStrongAssertFailed.h"
#include "base/TStr.h"
#include "base/Utf8Codec.h"
#include "qmos/CodePage.h"
#include "qmos/Format.h"
#include "qmos/Text.h"

namespace {

// A buffer for units + 1 UTF-16 units. The size is computed in 64 bits;
// a size that overflows fails as an allocation no heap can satisfy.
char16_t* AllocUnits(uint64_t units) {
  if (units >= UINT64_MAX / 2 - 1) throw std::bad_alloc();
  void* p = std::malloc(static_cast<std::size_t>((units + 1) * sizeof(char16_t)));
  if (p == nullptr) throw std::bad_alloc();
  return static_cast<char16_t*>(p);
}

// New zero-terminated buffer holding n units of text.
char16_t* CopyUnits(const char16_t* text, uint64_t n) {
  char16_t* buffer = AllocUnits(n);
  if (n > 0) std::memcpy(buffer, text, n * sizeof(char16_t));
  buffer[n] = 0;
  return buffer;
}

int Len(const char16_t* s) { return static_cast<int>(qmos::U16Len(s)); }

// ---- length estimate of a wide format --------------------------------------

// Above this many units the estimate is replaced by an exact measure.
constexpr uint64_t kLargeEstimate = 1u << 20;

enum class Size { None, HH, H, L, LL, SizeT, IntMax, PtrDiff };

// Walks the format as the formatter will, consuming the arguments, and
// returns a length that the result is expected not to exceed.
uint64_t EstimateLength(const char16_t* format, va_list args) {
  va_list ap;
  va_copy(ap, args);
  uint64_t estimate = 0;
  const uint64_t total = qmos::U16Len(format);
  const char16_t* p = format;
  while (*p != 0) {
    const uint64_t remaining = total - static_cast<uint64_t>(p - format);
    if (*p != u'%') {
      estimate += remaining;
      ++p;
      continue;
    }
    if (p[1] == u'%') {
      estimate += remaining;
      p += 2;
      continue;
    }
    ++p;
    // Flags.
    for (;; ++p) {
      if (*p == u'#') {
        estimate += 2;
      } else if (*p != u'-' && *p != u'+' && *p != u' ' && *p != u'0') {
        break;
      }
    }
    int64_t width = 0;
    int64_t precision = 0;
    bool hasPrecision = false;
    if (*p == u'*') {
      ++p;
      width = va_arg(ap, int);
      if (width < 0) width = -width;
    } else {
      for (; *p >= u'0' && *p <= u'9'; ++p) {
        if (width < 1000000000) width = width * 10 + (*p - u'0');
      }
    }
    if (*p == u'.') {
      ++p;
      hasPrecision = true;
      if (*p == u'*') {
        ++p;
        precision = va_arg(ap, int);
        if (precision < 0) precision = 0, hasPrecision = false;
      } else {
        for (; *p >= u'0' && *p <= u'9'; ++p) {
          if (precision < 1000000000) precision = precision * 10 + (*p - u'0');
        }
      }
    }
    // Size prefixes, skipped as the formatter reads them.
    Size size = Size::None;
    bool narrow = false;
    bool wide = false;
    for (bool more = true; more;) {
      const char16_t c = *p;
      if (c == u'I' && p[1] == u'6' && p[2] == u'4') {
        size = Size::LL, p += 3;
      } else if (c == u'I' && p[1] == u'3' && p[2] == u'2') {
        size = Size::None, p += 3;
      } else if (c == u'I') {
        size = Size::SizeT, ++p;
      } else if (c == u'h' && p[1] == u'h') {
        size = Size::HH, narrow = true, p += 2;
      } else if (c == u'h') {
        size = Size::H, narrow = true, ++p;
      } else if (c == u'l' && p[1] == u'l') {
        size = Size::LL, p += 2;
      } else if (c == u'l') {
        size = Size::L, wide = true, ++p;
      } else if (c == u'w') {
        wide = true, ++p;
      } else if (c == u'z') {
        size = Size::SizeT, ++p;
      } else if (c == u'j') {
        size = Size::IntMax, ++p;
      } else if (c == u't') {
        size = Size::PtrDiff, ++p;
      } else if (c == u'L' || ((c == u'F' || c == u'N') && p[1] != 0 && p[1] < 0x80 &&
                                std::strchr("diouxXeEfFgGaAcCsSpn%", static_cast<char>(p[1])))) {
        ++p;
      } else {
        more = false;
      }
    }
    const char16_t conv = *p;
    if (conv == 0) break;
    ++p;
    const uint64_t numeric = static_cast<uint64_t>(width + precision);
    switch (conv) {
      case u'c':
      case u'C':
        (void)va_arg(ap, int);
        estimate += 2;
        break;
      case u's':
      case u'S': {
        const bool isWide = narrow ? false : (wide ? true : conv == u's');
        const void* arg = va_arg(ap, const void*);
        if (arg == nullptr) {
          estimate += 6;
        } else {
          const uint64_t n = isWide ? qmos::U16Len(static_cast<const char16_t*>(arg))
                                    : std::strlen(static_cast<const char*>(arg));
          estimate += n > 0 ? 2 * n : 1;
        }
        break;
      }
      case u'd':
      case u'i':
      case u'o':
      case u'u':
      case u'x':
      case u'X':
        switch (size) {
          case Size::L: (void)va_arg(ap, long); break;
          case Size::LL: (void)va_arg(ap, long long); break;
          case Size::SizeT: (void)va_arg(ap, std::size_t); break;
          case Size::IntMax: (void)va_arg(ap, intmax_t); break;
          case Size::PtrDiff: (void)va_arg(ap, ptrdiff_t); break;
          default: (void)va_arg(ap, int); break;
        }
        estimate += numeric > 32 ? numeric : 32;
        break;
      case u'p':
        (void)va_arg(ap, const void*);
        estimate += numeric > 32 ? numeric : 32;
        break;
      case u'e':
      case u'E':
      case u'g':
      case u'G':
      case u'a':
      case u'A':
        (void)va_arg(ap, double);
        estimate += numeric > 128 ? numeric : 128;
        break;
      case u'f':
      case u'F': {
        // The value's own formatted length, so that large values keep all
        // their digits.
        const double v = va_arg(ap, double);
        const int p6 = static_cast<int>((hasPrecision ? precision : 0) + 6);
        const int n = qmos::FormatNarrow(nullptr, 0, "%*.*f", static_cast<int>(width), p6, v);
        estimate += n > 0 ? static_cast<uint64_t>(n) : 0;
        break;
      }
      case u'n':
        (void)va_arg(ap, void*);
        break;
      default:
        break;
    }
  }
  va_end(ap);
  return estimate;
}

}  // namespace

// ---- bodies ------------------------------------------------------------------

QmString::Body* QmString::NewBody(char16_t* buffer) {
  void* memory = std::malloc(sizeof(Body));
  if (memory == nullptr) {
    std::free(buffer);
    throw std::bad_alloc();
  }
  return new (memory) Body{buffer, 1};
}

void QmString::FreeBody(Body* body) {
  std::free(body->m_pBuffer);
  body->~Body();
  std::free(body);
}

void QmString::Release(Body* body) {
  if (body->m_uiRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) FreeBody(body);
}

void QmString::ReplaceBody(char16_t* buffer) {
  Body* body = NewBody(buffer);
  Release(m_pBody);
  m_pBody = body;
}

// ---- construction and assignment ---------------------------------------------

QmString::QmString() : m_pBody(NewBody(nullptr)) {}

QmString::QmString(const char16_t* text) : m_pBody(nullptr) { InitFromWide(text); }

QmString::QmString(const char* text) : m_pBody(nullptr) { InitFromNarrow(text); }

QmString::QmString(const TStr& text) : m_pBody(nullptr) { InitFromWide(text.GetWideText()); }

QmString::QmString(const QmString& other) : m_pBody(other.m_pBody) {
  m_pBody->m_uiRefCount.fetch_add(1, std::memory_order_relaxed);
}

QmString::~QmString() { Release(m_pBody); }

void QmString::InitFromWide(const char16_t* text) {
  m_pBody = NewBody(text != nullptr ? CopyUnits(text, qmos::U16Len(text)) : nullptr);
}

void QmString::InitFromNarrow(const char* text) {
  char16_t* buffer = nullptr;
  if (text != nullptr) {
    // Plain ASCII is the same in every code page: widened unit by unit.
    size_t length = 0;
    while (text[length] != '\0' && static_cast<unsigned char>(text[length]) < 0x80) ++length;
    if (text[length] == '\0') {
      buffer = AllocUnits(length + 1);
      for (size_t i = 0; i < length; ++i) buffer[i] = static_cast<char16_t>(text[i]);
      std::memset(buffer + length, 0, 2 * sizeof(char16_t));
      m_pBody = NewBody(buffer);
      return;
    }
    // Measure (terminator included), then convert into a zero-filled buffer.
    const int n = qmos::MultiByteToWide(qmos::kCodePageAnsi, 0, text, -1, nullptr, 0);
    const uint64_t units = n > 0 ? static_cast<uint64_t>(n) : 1;
    buffer = AllocUnits(units);
    std::memset(buffer, 0, (units + 1) * sizeof(char16_t));
    if (n > 0) qmos::MultiByteToWide(qmos::kCodePageAnsi, 0, text, -1, buffer, n);
  }
  m_pBody = NewBody(buffer);
}

QmString& QmString::operator=(const QmString& other) {
  other.m_pBody->m_uiRefCount.fetch_add(1, std::memory_order_relaxed);  // first: self-assignment is harmless
  Release(m_pBody);
  m_pBody = other.m_pBody;
  return *this;
}

QmString& QmString::operator=(const char16_t* text) {
  AssignWide(text);
  return *this;
}

void QmString::AssignWide(const char16_t* text) {
  // The copy is made before the old body goes: text may be our own buffer.
  ReplaceBody(text != nullptr ? CopyUnits(text, qmos::U16Len(text)) : nullptr);
}

void QmString::Empty() { ReplaceBody(CopyUnits(u"", 0)); }

void QmString::CopyBeforeWrite() {
  if (m_pBody->m_pBuffer == nullptr || m_pBody->m_uiRefCount == 1) return;
  Body* body = NewBody(CopyUnits(m_pBody->m_pBuffer, qmos::U16Len(m_pBody->m_pBuffer)));
  // Another handle may let the shared body go meanwhile: the last one frees it.
  Release(m_pBody);
  m_pBody = body;
}

char16_t* QmString::DetachBuffer() {
  if (m_pBody->m_pBuffer == nullptr) return nullptr;
  CopyBeforeWrite();
  char16_t* buffer = m_pBody->m_pBuffer;
  m_pBody->m_pBuffer = nullptr;
  return buffer;
}

// ---- reading -----------------------------------------------------------------

int QmString::GetLength() const { return Len(m_pBody->m_pBuffer); }

char16_t QmString::GetAt(int index) const {
  const int n = GetLength();
  if (index < 0 || index > n) ThrowStrongAssertFailed();
  if (m_pBody->m_pBuffer == nullptr) return 0;
  return m_pBody->m_pBuffer[index];
}

uint32_t QmString::GetCodePointAt(int index, int* units) const {
  if (index < 0) ThrowStrongAssertFailed();
  int dummy = 0;
  int& count = units != nullptr ? *units : dummy;
  count = 1;
  const char16_t* b = m_pBody->m_pBuffer;
  const int n = Len(b);
  if (b == nullptr || index >= n) return 0;
  const char16_t u = b[index];
  if (u < 0xD800 || u > 0xDFFF) return u;
  if (index == n - 1) return 0;
  if (u > 0xDBFF) return 0;
  count = 2;
  const char16_t low = b[index + 1];
  if (low < 0xDC00 || low > 0xDFFF) return 0;
  return ((static_cast<uint32_t>(u & 0x3FF) << 10) | (low & 0x3FFu)) + 0x10000;
}

int QmString::Compare(const char16_t* text) const {
  const char16_t* own = m_pBody->m_pBuffer;
  if (own == text) return 0;
  if (own == nullptr) return 1;
  if (text == nullptr) return -1;
  return qmos::U16Cmp(own, text);
}

int QmString::CompareNoCase(const char16_t* text) const {
  const char16_t* own = m_pBody->m_pBuffer;
  if (own == text) return 0;
  if (own == nullptr) return 1;
  if (text == nullptr) return -1;
  for (const char16_t *a = own, *b = text;; ++a, ++b) {
    const char16_t ua = qmos::U16ToUpper(*a);
    const char16_t ub = qmos::U16ToUpper(*b);
    if (ua != ub) return ua < ub ? -1 : 1;
    if (ua == 0) return 0;
  }
}

int QmString::Find(const char16_t* needle, int start) const {
  const char16_t* own = m_pBody->m_pBuffer;
  if (needle == nullptr || own == nullptr || own[0] == 0) return -1;
  if (start < 0) start = 0;
  if (start >= Len(own)) return -1;
  const char16_t* hit = qmos::U16Str(own + start, needle);
  return hit != nullptr ? static_cast<int>(hit - own) : -1;
}

int QmString::ReverseFind(const char16_t* needle) const {
  const char16_t* own = m_pBody->m_pBuffer;
  if (own == nullptr || needle == nullptr) return -1;
  const int n = Len(own);
  const int m = Len(needle);
  if (m > n) return -1;
  for (int i = n - m; i >= 0; --i) {
    if (std::memcmp(own + i, needle, static_cast<std::size_t>(m) * sizeof(char16_t)) == 0) return i;
  }
  return -1;
}

QmString QmString::Left(int count) const {
  const int n = GetLength();
  if (count > n) return *this;
  QmString out;
  if (count < 1 || n == 0) {
    out.Empty();
  } else {
    out.ReplaceBody(CopyUnits(m_pBody->m_pBuffer, static_cast<uint64_t>(count)));
  }
  return out;
}

QmString QmString::Right(int count) const {
  const int n = GetLength();
  QmString out;
  if (count < 0) {
    out.Empty();
  } else if (count >= n) {
    return *this;
  } else {
    out.ReplaceBody(CopyUnits(m_pBody->m_pBuffer + (n - count), static_cast<uint64_t>(count)));
  }
  return out;
}

// ---- changing ----------------------------------------------------------------

void QmString::ConcatCopy(int count1, const char16_t* buf1, int count2, const char16_t* buf2) {
  const uint64_t n1 = (count1 > 0 && buf1 != nullptr) ? static_cast<uint64_t>(count1) : 0;
  const uint64_t n2 = (count2 > 0 && buf2 != nullptr) ? static_cast<uint64_t>(count2) : 0;
  char16_t* buffer = nullptr;
  if (n1 + n2 > 0) {
    buffer = AllocUnits(n1 + n2);
    if (n1 > 0) std::memcpy(buffer, buf1, n1 * sizeof(char16_t));
    if (n2 > 0) std::memcpy(buffer + n1, buf2, n2 * sizeof(char16_t));
    buffer[n1 + n2] = 0;
  }
  ReplaceBody(buffer);
}

void QmString::ConcatInPlace(int count, const char16_t* buffer) {
  if (count <= 0 || buffer == nullptr) return;
  const char16_t* own = m_pBody->m_pBuffer;
  const uint64_t n = qmos::U16Len(own);
  char16_t* joined = AllocUnits(n + static_cast<uint64_t>(count));
  if (n > 0) std::memcpy(joined, own, n * sizeof(char16_t));
  std::memcpy(joined + n, buffer, static_cast<std::size_t>(count) * sizeof(char16_t));
  joined[n + static_cast<uint64_t>(count)] = 0;
  ReplaceBody(joined);
}

int QmString::Insert(int index, const char16_t* text) {
  const int n = GetLength();
  if (text == nullptr || text[0] == 0) return n;
  if (index < 0) index = 0;
  if (index > n) index = n;
  const uint64_t m = qmos::U16Len(text);
  const char16_t* own = m_pBody->m_pBuffer;
  char16_t* buffer = AllocUnits(static_cast<uint64_t>(n) + m);
  if (index > 0) std::memcpy(buffer, own, static_cast<std::size_t>(index) * sizeof(char16_t));
  std::memcpy(buffer + index, text, m * sizeof(char16_t));
  if (n > index) {
    std::memcpy(buffer + index + m, own + index, static_cast<std::size_t>(n - index) * sizeof(char16_t));
  }
  buffer[static_cast<uint64_t>(n) + m] = 0;
  ReplaceBody(buffer);
  return static_cast<int>(static_cast<uint64_t>(n) + m);
}

int QmString::Delete(int index, int count) {
  const int n = GetLength();
  if (index < 0) index = 0;
  if (count < 1 || index >= n) return n;
  CopyBeforeWrite();
  char16_t* b = m_pBody->m_pBuffer;
  if (count >= n - index) {
    b[index] = 0;
  } else {
    std::memmove(b + index, b + index + count,
                 static_cast<std::size_t>(n - index - count + 1) * sizeof(char16_t));
  }
  return n;
}

namespace {

bool ToTrim(char16_t u, const char16_t* set) {
  return set != nullptr ? qmos::U16Chr(set, u) != nullptr : qmos::U16IsSpace(u);
}

}  // namespace

void QmString::TrimLeft(const char16_t* set) {
  const char16_t* own = m_pBody->m_pBuffer;
  if (own == nullptr || own[0] == 0 || !ToTrim(own[0], set)) return;
  int k = 0;
  while (own[k] != 0 && ToTrim(own[k], set)) ++k;
  if (own[k] == 0) {
    Empty();
    return;
  }
  ReplaceBody(CopyUnits(own + k, qmos::U16Len(own + k)));
}

void QmString::TrimRight(const char16_t* set) {
  const char16_t* own = m_pBody->m_pBuffer;
  if (own == nullptr || own[0] == 0) return;
  int end = Len(own);
  if (!ToTrim(own[end - 1], set)) return;
  while (end > 0 && ToTrim(own[end - 1], set)) --end;
  if (end == 0) {
    Empty();
    return;
  }
  ReplaceBody(CopyUnits(own, static_cast<uint64_t>(end)));
}

void QmString::MakeUpper() {
  if (m_pBody->m_pBuffer == nullptr) return;
  CopyBeforeWrite();
  for (char16_t* p = m_pBody->m_pBuffer; *p != 0; ++p) *p = qmos::U16ToUpperLocale(*p);
}

void QmString::Format(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void QmString::FormatV(const char16_t* format, va_list args) {
  if (format == nullptr) {
    Empty();
    return;
  }
  uint64_t estimate = EstimateLength(format, args);
  if (estimate > kLargeEstimate) {
    // Long formats make the estimate grow with the square of their
    // length; measure instead of asking for such a block.
    va_list ap;
    va_copy(ap, args);
    const int exact = qmos::VFormatU16(nullptr, 0, format, ap);
    va_end(ap);
    if (exact < 0) {
      Empty();
      return;
    }
    estimate = static_cast<uint64_t>(exact);
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    char16_t* buffer = AllocUnits(estimate);
    va_list ap;
    va_copy(ap, args);
    const int n = qmos::VFormatU16(buffer, static_cast<std::size_t>(estimate) + 1, format, ap);
    va_end(ap);
    if (n >= 0) {
      // The estimate can be far above the text (each plain character
      // counts the rest of the format): the text keeps a block of its own
      // length.
      if (static_cast<uint64_t>(n) < estimate) {
        void* fitted =
            std::realloc(buffer, (static_cast<std::size_t>(n) + 1) * sizeof(char16_t));
        if (fitted != nullptr) buffer = static_cast<char16_t*>(fitted);
      }
      ReplaceBody(buffer);
      return;
    }
    std::free(buffer);
    // The estimate was short: measure exactly and format once more.
    va_copy(ap, args);
    const int exact = qmos::VFormatU16(nullptr, 0, format, ap);
    va_end(ap);
    if (exact < 0) break;  // an invalid format
    estimate = static_cast<uint64_t>(exact);
  }
  Empty();
}

// ---- conversions -------------------------------------------------------------

int QmString::ToUtf8(char* out) const {
  if (out == nullptr) return 0;
  out[0] = 0;
  uint64_t bytes = 0;
  char* utf8 = Utf16EncodeToUtf8(m_pBody->m_pBuffer, &bytes);
  if (utf8 == nullptr) return 0;
  std::memcpy(out, utf8, bytes + 1);
  std::free(utf8);
  return static_cast<int>(bytes);
}

char* QmString::GetUtf8Copy() const { return Utf16EncodeToUtf8(m_pBody->m_pBuffer); }

void Utf8ToQmString(const char* utf8, QmString& out) {
  QmString decoded;
  char16_t* wide = Utf8DecodeToUtf16(utf8);
  if (wide != nullptr) {
    decoded = wide;  // copies
    std::free(wide);
  }
  out = decoded;
}

void WriteQmStringToStream(std::ostream& stream, const QmString& text) {
  char* utf8 = text.GetUtf8Copy();
  if (utf8 == nullptr) return;
  stream << utf8;
  std::free(utf8);
}
