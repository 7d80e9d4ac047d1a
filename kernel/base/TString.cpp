/*
 * Creates UTF-8 strings from narrow or wide input and joins them, leaving storage and caching to
 * the base class. The narrow constructor runs encoding detection, while copying, assignment and
 * joining take the bytes as they are. The converting constructors hand their finished block to
 * Adopt, and the base class frees it.
 */
#include "base/TString.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/ConvertEncoding.h"
#include "base/QmuMallocException.h"
#include "base/TConvertedString.h"
#include "base/Utf8Codec.h"
#include "qmos/Format.h"

TString::TString() = default;

TString::TString(const TString& other) : TStr(other) {}

TString::TString(const TStr& other) : TStr(other) {}

TString::TString(const char* text) {
  if (text == nullptr) return;
  const std::size_t n = std::strlen(text);
  // Empty input skips the converter and gets a one-byte block below, so it stays distinct from the
  // null text.
  if (n > 0) {
    void* converted = nullptr;
    uint64_t size = 0;
    // The length passed leaves out the terminator; size + 1 counts it again for the capacity.
    if (ConvertEncoding("UTF-8", "autodetect_utf8", text, n, &converted, &size) == 0) {
      Adopt(static_cast<char*>(converted), size + 1);
      return;
    }
  }
  // Empty text, or a conversion that failed: the bytes as they are.
  char* block = static_cast<char*>(std::malloc(n + 1));
  if (block == nullptr) throw QmuMallocException{n + 1};
  std::memcpy(block, text, n + 1);
  Adopt(block, n + 1);
}

TString::TString(const char16_t* text) {
  if (text == nullptr) return;
  uint64_t bytes = 0;
  char* utf8 = Utf16EncodeToUtf8(text, &bytes);
  if (utf8 == nullptr) return;  // an unpaired surrogate: no UTF-8 form
  Adopt(utf8, bytes + 1);
  std::size_t units = 0;
  while (text[units] != 0) ++units;
  auto* wide = static_cast<char16_t*>(std::malloc((units + 1) * sizeof(char16_t)));
  if (wide == nullptr) throw QmuMallocException{(units + 1) * sizeof(char16_t)};
  std::memcpy(wide, text, (units + 1) * sizeof(char16_t));
  // The copy must follow Adopt, which drops the chain. With it in place, GetWideText returns this
  // buffer without decoding the UTF-8 again.
  AddForm(TConvertedString::kWide, wide);
}

TString::~TString() = default;

TString& TString::operator=(const TString& other) {
  TStr::operator=(other);
  return *this;
}

TString& TString::operator=(const char* text) {
  Assign(text);
  return *this;
}

TString TString::WithBackslashes() const {
  TString copy(*this);
  copy.ToBackslashes();
  return copy;
}

TString TString::FormatNew(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  qmos::VFormatNarrow(buffer, sizeof buffer, format, args);
  va_end(args);
  // The cast selects the narrow constructor, so the formatted bytes go through detection, unlike
  // in Format, which assigns them directly.
  return TString(static_cast<const char*>(buffer));
}

namespace {

TString Join(const char* a, const char* b) {
  std::string joined(a);
  joined += b;
  TString out;
  // Assign avoids a second detection run, which could reinterpret text that is already UTF-8.
  out.Assign(joined.c_str());
  return out;
}

}  // namespace

TString operator+(const TString& a, const TString& b) {
  // An empty side returns the other one as it is, so Join receives no null pointer.
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return Join(a.GetText(), b.GetText());
}

TString operator+(const TString& a, const char* b) {
  if (a.IsEmpty()) return TString(b);
  if (b == nullptr || *b == 0) return a;
  return Join(a.GetText(), b);
}

TString operator+(const char* a, const TString& b) {
  if (b.IsEmpty()) return TString(a);
  if (a == nullptr || *a == 0) return b;
  return Join(a, b.GetText());
}
