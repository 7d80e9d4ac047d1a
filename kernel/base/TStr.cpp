/*
 * Keeps one malloc'd, zero-terminated UTF-8 block and, beside it, a chain of converted copies
 * built on first request. A getter looks for its form in the chain, converts the text on a miss
 * and appends the result, so later calls return the same buffer. Code that changes the bytes must
 * drop the chain, or the getters would go on returning the old text. Growth runs through
 * ReserveBuffer, while pieces cut from the text are built as raw bytes without encoding detection.
 * Lengths and positions count bytes, not characters.
 */
#include "base/TStr.h"

#include <cstdint>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/ConvertEncoding.h"
#include "base/QmuMallocException.h"
#include "base/TConvertedString.h"
#include "base/TString.h"
#include "base/Utf8Codec.h"
#include "qmos/Format.h"

namespace {

std::size_t Len(const char* s) { return s != nullptr ? std::strlen(s) : 0; }

// Text blocks come from malloc because they are later released with free or resized with realloc;
// new[] would not match either.
char* MallocOrThrow(uint64_t size) {
  void* p = std::malloc(size);
  if (p == nullptr) throw QmuMallocException{size};
  return static_cast<char*>(p);
}

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Bytes of text (null as "") compared as unsigned: <0, 0, >0.
int CompareBytes(const char* a, const char* b) {
  return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "");
}

// Folds only A to Z, whatever the locale, so bytes of multi-byte UTF-8 sequences pass through
// unchanged.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A new TString of n raw bytes, without encoding detection.
TString RawString(const char* p, std::size_t n) {
  TString out;
  const std::string bytes(p, n);
  // Assign stores the bytes as given. The narrow TString constructor would run detection again,
  // and a piece cut inside a multi-byte sequence could then be taken for another encoding.
  out.Assign(bytes.c_str());
  return out;
}

// One byte per UTF-16 unit; units at or above limit become '?'.
char* NarrowForm(const char* utf8, char16_t limit) {
  uint64_t units = 0;
  char16_t* wide = Utf8DecodeToUtf16(utf8, &units);
  if (wide == nullptr) return nullptr;
  char* out = static_cast<char*>(std::malloc(units + 1));
  if (out == nullptr) {
    std::free(wide);
    throw QmuMallocException{units + 1};
  }
  for (uint64_t i = 0; i < units; ++i) out[i] = wide[i] < limit ? static_cast<char>(wide[i]) : '?';
  out[units] = 0;
  std::free(wide);
  return out;
}

}  // namespace

TStr::TStr() = default;

TStr::TStr(const TStr& other) {
  if (other.m_pText != nullptr) {
    const std::size_t n = std::strlen(other.m_pText);
    m_pText = MallocOrThrow(n + 1);
    std::memcpy(m_pText, other.m_pText, n + 1);
    m_uiCapacity = n + 1;
  }
}

TStr::~TStr() {
  DropConvertedForms();
  std::free(m_pText);
}

// The old block is freed before the new one is stored, so text must not be the block the string
// already holds.
void TStr::Adopt(char* text, uint64_t capacity) {
  DropConvertedForms();
  std::free(m_pText);
  m_pText = text;
  m_uiCapacity = text != nullptr ? capacity : 0;
}

// ---- converted forms --------------------------------------------------------

void TStr::DropConvertedForms() const {
  TConvertedString* f = m_pConverted;
  m_pConverted = nullptr;
  while (f != nullptr) {
    // The next pointer has to be read before the form that holds it is deleted.
    TConvertedString* next = f->GetNext();
    delete f;
    f = next;
  }
}

const void* TStr::FindForm(uint32_t kind) const {
  for (const TConvertedString* f = m_pConverted; f != nullptr; f = f->GetNext()) {
    if (f->GetKind() == kind) return f->GetBuffer();
  }
  return nullptr;
}

// Takes over buffer in every case: when the form cannot be created the buffer is freed here, so
// the getters need no cleanup of their own. They call this only after FindForm has missed, which
// keeps the chain to one form per kind.
const void* TStr::AddForm(uint32_t kind, void* buffer) const {
  TConvertedString* form;
  try {
    form = new TConvertedString(kind, buffer);
  } catch (...) {
    std::free(buffer);
    throw;
  }
  if (m_pConverted == nullptr) {
    m_pConverted = form;
  } else {
    TConvertedString* last = m_pConverted;
    while (last->GetNext() != nullptr) last = last->GetNext();
    last->SetNext(form);
  }
  return buffer;
}

const char16_t* TStr::GetWideText() const {
  if (m_pText == nullptr) return nullptr;
  if (const void* f = FindForm(TConvertedString::kWide)) return static_cast<const char16_t*>(f);
  char16_t* wide = Utf8DecodeToUtf16(m_pText);
  if (wide == nullptr) return nullptr;
  return static_cast<const char16_t*>(AddForm(TConvertedString::kWide, wide));
}

const char16_t* TStr::GetUcs2Text() const {
  if (m_pText == nullptr) return nullptr;
  if (const void* f = FindForm(TConvertedString::kUcs2)) return static_cast<const char16_t*>(f);
  void* out = nullptr;
  uint64_t size = 0;
  // The length includes the terminator so that it is converted too and ends the UCS-2 text. A
  // failed conversion caches nothing, and the next call tries again.
  if (ConvertEncoding("UCS-2-INTERNAL", "UTF-8", m_pText, std::strlen(m_pText) + 1, &out, &size) !=
      0) {
    return nullptr;
  }
  return static_cast<const char16_t*>(AddForm(TConvertedString::kUcs2, out));
}

const char* TStr::GetLatin1Text() const {
  if (m_pText == nullptr) return nullptr;
  if (const void* f = FindForm(TConvertedString::kLatin1)) return static_cast<const char*>(f);
  char* out = NarrowForm(m_pText, 256);
  if (out == nullptr) return nullptr;
  return static_cast<const char*>(AddForm(TConvertedString::kLatin1, out));
}

const char* TStr::GetAsciiText() const {
  if (m_pText == nullptr) return nullptr;
  if (const void* f = FindForm(TConvertedString::kAscii)) return static_cast<const char*>(f);
  char* out = NarrowForm(m_pText, 128);
  if (out == nullptr) return nullptr;
  return static_cast<const char*>(AddForm(TConvertedString::kAscii, out));
}

// ---- modification -----------------------------------------------------------

void TStr::Assign(const char* text) {
  DropConvertedForms();
  const std::size_t n = Len(text);
  if (m_pText != nullptr && n >= m_uiCapacity) {
    // The block is too small: free it first (text cannot point into it,
    // since it is longer than the block).
    std::free(m_pText);
    m_pText = nullptr;
    m_uiCapacity = 0;
  }
  if (text == nullptr) return;
  ReserveBuffer(n + 1);
  // With enough capacity the block stays where it is and text may be a part of it, as in assigning
  // a string its own tail, so the copy must allow overlap.
  std::memmove(m_pText, text, n + 1);
}

TStr& TStr::operator=(const TStr& other) {
  if (this == &other) {
    DropConvertedForms();
    return *this;
  }
  // Handled apart from Assign, which returns on a null pointer with the old bytes still in place.
  if (other.m_pText == nullptr) {
    // Assigning the null text gives the null text.
    Clear();
    return *this;
  }
  Assign(other.m_pText);
  return *this;
}

TStr& TStr::operator=(const char* text) {
  Assign(text);
  return *this;
}

// Appending "" to the null text still reserves one byte and so turns it into the empty text; a
// null argument changes nothing.
void TStr::Append(const char* text) {
  if (text == nullptr) return;
  DropConvertedForms();
  const std::size_t old = Len(m_pText);
  const std::size_t add = std::strlen(text);
  if (old + add + 1 > m_uiCapacity) {
    // The text may lie in our own block, which is about to move.
    const std::string copy(text, add);
    ReserveBuffer(old + add + 1);
    std::memcpy(m_pText + old, copy.data(), add);
  } else {
    // Copies without the terminator, which is written afterwards. Appending "abc" to itself in a
    // block of 8 bytes moves bytes 0 to 2 to 3 to 5 and then sets byte 6 to zero.
    std::memmove(m_pText + old, text, add);
  }
  m_pText[old + add] = 0;
}

TStr& TStr::operator+=(const TStr& other) {
  Append(other.m_pText);
  return *this;
}

TStr& TStr::operator+=(const char* text) {
  Append(text);
  return *this;
}

void TStr::AppendChar(char c) {
  if (c == 0) return;
  DropConvertedForms();
  const std::size_t n = Len(m_pText);
  // For the null text realloc acts as malloc. On failure the old block is still valid and still
  // held by m_pText, because the member is set only after the check. The capacity becomes exactly
  // n + 2, even if more had been reserved.
  void* p = std::realloc(m_pText, n + 2);
  if (p == nullptr) throw QmuMallocException{n + 2};
  m_pText = static_cast<char*>(p);
  m_uiCapacity = n + 2;
  m_pText[n] = c;
  m_pText[n + 1] = 0;
}

void TStr::ReserveBuffer(uint64_t size) {
  if (size <= m_uiCapacity) return;
  // Allocating before the old block is released leaves the string unchanged when the allocation
  // throws. The null text becomes the empty text here. The converted forms stay, since the text
  // itself is the same.
  char* block = MallocOrThrow(size);
  if (m_pText != nullptr) {
    std::memcpy(block, m_pText, std::strlen(m_pText) + 1);
  } else {
    block[0] = 0;
  }
  std::free(m_pText);
  m_pText = block;
  m_uiCapacity = size;
}

void TStr::Clear() {
  DropConvertedForms();
  std::free(m_pText);
  m_pText = nullptr;
  m_uiCapacity = 0;
}

void TStr::Delete(int start, int count) {
  const int64_t n = static_cast<int64_t>(Len(m_pText));
  if (m_pText == nullptr || start < 0 || start >= n || count <= 0) return;
  DropConvertedForms();
  // The sum is taken in 64 bits, so a count of INT_MAX meaning "to the end" cannot overflow. For
  // "abcdef", Delete(4, 10) keeps "abcd" in a new block of exactly 5 bytes.
  if (static_cast<int64_t>(start) + count >= n) {
    char* block = MallocOrThrow(static_cast<uint64_t>(start) + 1);
    std::memcpy(block, m_pText, static_cast<std::size_t>(start));
    block[start] = 0;
    std::free(m_pText);
    m_pText = block;
    m_uiCapacity = static_cast<uint64_t>(start) + 1;
    return;
  }
  // The moved size includes the terminator: for "abcdef", Delete(1, 2) moves 6 - 1 - 2 + 1 = 4
  // bytes, "def" and the zero, to index 1 and gives "adef".
  std::memmove(m_pText + start, m_pText + start + count,
               static_cast<std::size_t>(n - start - count + 1));
}

int TStr::ReplaceChar(char c, char replacement) {
  if (m_pText == nullptr || c == 0) return 0;
  int count = 0;
  for (char* p = m_pText; *p != 0; ++p) {
    if (*p == c) {
      // Dropped at the first hit only, so a call that finds nothing keeps the cached forms.
      if (count == 0) DropConvertedForms();
      *p = replacement;
      ++count;
      if (replacement == 0) break;  // the text ends here now
    }
  }
  return count;
}

// Working by byte is correct for UTF-8, where the bytes of multi-byte sequences are all 0x80 or
// above and never equal '/'.
int TStr::ToBackslashes() { return ReplaceChar('/', '\\'); }

int TStr::Replace(const char* oldText, const char* newText, int start) {
  if (m_pText == nullptr || oldText == nullptr || *oldText == 0) return 0;
  const std::size_t n = std::strlen(m_pText);
  const std::size_t oldLen = std::strlen(oldText);
  if (oldLen > n) return 0;
  if (newText == nullptr) newText = "";
  const std::size_t from = start < 0 ? 0 : static_cast<std::size_t>(start);
  if (from >= n) return 0;
  std::string result(m_pText, from);
  int count = 0;
  const char* p = m_pText + from;
  // The search runs over the old text, so inserted text is not searched again: replacing "a" by
  // "aa" in "aaa" gives six letters and a count of 3. Matches do not overlap, and newText may
  // point into this string because the result is built apart.
  while (const char* hit = std::strstr(p, oldText)) {
    result.append(p, static_cast<std::size_t>(hit - p));
    result.append(newText);
    p = hit + oldLen;
    ++count;
  }
  if (count == 0) return 0;
  result.append(p);
  Assign(result.c_str());
  return count;
}

void TStr::Format(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  // Formatting goes to a local buffer first, so an argument may be this string's own text.
  const int n = qmos::VFormatNarrow(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return;  // did not fit: the text keeps its bytes
  Assign(buffer);
}

// ---- queries ----------------------------------------------------------------

int TStr::GetLength() const { return static_cast<int>(Len(m_pText)); }

bool TStr::IsEmpty() const { return m_pText == nullptr || m_pText[0] == 0; }

int TStr::Compare(const char* text) const {
  if (m_pText == nullptr) return -1;
  if (text == nullptr) return 1;
  return Sign(std::strcmp(m_pText, text));
}

int TStr::CompareNoCase(const char* text) const {
  if (m_pText == nullptr) return -1;
  if (text == nullptr) return 1;
  const char* a = m_pText;
  const char* b = text;
  for (;; ++a, ++b) {
    const unsigned char ca = static_cast<unsigned char>(AsciiLower(*a));
    const unsigned char cb = static_cast<unsigned char>(AsciiLower(*b));
    // At the end of the shorter text its zero byte meets a larger one, so "ab" sorts before "ABC".
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

// Null and "" are equal here, unlike in Compare, which returns -1 for a null own text even against
// a null argument.
bool TStr::operator==(const TStr& other) const { return CompareBytes(m_pText, other.m_pText) == 0; }

bool TStr::operator==(const char* text) const { return CompareBytes(m_pText, text) == 0; }

bool TStr::operator!=(const char* text) const { return !(*this == text); }

bool TStr::operator<(const TStr& other) const { return CompareBytes(m_pText, other.m_pText) < 0; }

int TStr::FindChar(char c, int start) const {
  // A zero c is refused because strchr would match the terminator.
  if (m_pText == nullptr || c == 0) return -1;
  if (start < 0) start = 0;
  if (static_cast<std::size_t>(start) >= std::strlen(m_pText)) return -1;
  const char* hit = std::strchr(m_pText + start, c);
  return hit != nullptr ? static_cast<int>(hit - m_pText) : -1;
}

int TStr::Find(const char* needle, int start) const {
  if (m_pText == nullptr || needle == nullptr) return -1;
  if (start < 0) start = 0;
  const std::size_t n = std::strlen(m_pText);
  if (static_cast<std::size_t>(start) >= n) return -1;
  if (std::strlen(needle) > n - static_cast<std::size_t>(start)) return -1;
  const char* hit = std::strstr(m_pText + start, needle);
  // The index counts from the beginning of the text, not from start: finding "c" in "abcabc" from
  // 3 gives 5. An empty needle matches at start itself.
  return hit != nullptr ? static_cast<int>(hit - m_pText) : -1;
}

int TStr::ReverseFindChar(char c, int end) const {
  if (m_pText == nullptr || c == 0) return -1;
  const int n = GetLength();
  if (end == -1) end = n;
  else if (end == n || end < 0 || end > n) return -1;
  for (int i = end - 1; i >= 0; --i) {
    if (m_pText[i] == c) return i;
  }
  return -1;
}

TString TStr::Left(int count) const {
  const int n = GetLength();
  // Copying the whole string keeps the null text null.
  if (count >= n) return TString(*this);
  return RawString(m_pText, count > 0 ? static_cast<std::size_t>(count) : 0);
}

TString TStr::Right(int count) const {
  const int n = GetLength();
  if (count >= n) return TString(*this);
  if (count <= 0) return RawString("", 0);
  return RawString(m_pText + (n - count), static_cast<std::size_t>(count));
}

TString TStr::Mid(int start, int count) const {
  const int n = GetLength();
  if (start < 0) start = 0;
  if (start == 0 && count >= n) return TString(*this);
  if (start >= n || count <= 0) return RawString("", 0);
  // Clamping to the bytes left avoids adding start and count, which could overflow. For "abcdef",
  // Mid(4, 5) has 2 bytes available and returns "ef".
  const int avail = n - start;
  return RawString(m_pText + start, static_cast<std::size_t>(count < avail ? count : avail));
}

std::vector<TString> TStr::Split(const char* separator) const {
  std::vector<TString> pieces;
  if (separator == nullptr || *separator == 0 || m_pText == nullptr) return pieces;
  const std::size_t sepLen = std::strlen(separator);
  const char* p = m_pText;
  while (const char* hit = std::strstr(p, separator)) {
    pieces.push_back(RawString(p, static_cast<std::size_t>(hit - p)));
    p = hit + sepLen;
  }
  // Added even when empty: "a,,b," split at "," gives "a", "", "b" and "". The empty text gives
  // one empty piece, the null text none.
  pieces.push_back(RawString(p, std::strlen(p)));
  return pieces;
}

int TStr::ToInt(bool* ok) const {
  if (ok != nullptr) *ok = false;
  if (m_pText == nullptr) return -1;
  const char* p = m_pText;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  const char* digits = (*p == '+' || *p == '-') ? p + 1 : p;
  // Checked beforehand because strtoll returns 0 both for "0" and for text without digits.
  // Trailing text is ignored, so " -12x" gives -12.
  if (*digits < '0' || *digits > '9') return -1;
  long long v = std::strtoll(p, nullptr, 10);
  // Values outside the int range are clamped and still count as parsed; strtoll itself saturates,
  // so even longer digit strings end at the same limits.
  if (v > INT32_MAX) v = INT32_MAX;
  if (v < INT32_MIN) v = INT32_MIN;
  if (ok != nullptr) *ok = true;
  return static_cast<int>(v);
}
