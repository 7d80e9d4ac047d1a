#include "base/ConvertEncoding.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "qmos/CodePage.h"

namespace {

constexpr int32_t kUtf16 = 1200;
constexpr int32_t kUtf8 = 65001;

bool EqualNoCase(const char* a, const char* b) {
  for (; *a != 0 && *b != 0; ++a, ++b) {
    const char ca = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a - 'A' + 'a') : *a;
    const char cb = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b - 'A' + 'a') : *b;
    if (ca != cb) return false;
  }
  return *a == *b;
}

// "<prefix><number>" with nothing after the number; the prefix is
// matched without regard to case.
bool ParsePrefixed(const char* name, const char* prefix, int32_t* cp) {
  const std::size_t len = std::strlen(prefix);
  if (std::strlen(name) < len) return false;
  for (std::size_t i = 0; i < len; ++i) {
    const char c = (name[i] >= 'A' && name[i] <= 'Z') ? static_cast<char>(name[i] - 'A' + 'a')
                                                       : name[i];
    if (c != prefix[i]) return false;
  }
  const char* p = name + len;
  if (*p < '0' || *p > '9') return false;
  long long v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + (*p - '0');
    if (v > INT32_MAX) return false;
  }
  if (*p != 0) return false;
  *cp = static_cast<int32_t>(v);
  return true;
}

// Zero-filled heap block of units + 1 units of unitSize bytes.
void* NewOutput(uint64_t units, uint64_t unitSize) {
  void* p = std::calloc(units + 1, unitSize);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

// The code page of a name: the table of code-page names, else the
// character set of a locale of that name; -1 when neither applies.
int32_t ResolveName(const char* name) {
  const int32_t cp = CodePageOfEncodingName(name);
  if (cp >= 0) return cp;
  uint32_t localeCp = 0;
  if (!qmos::CodePageOfLocale(name, &localeCp) || localeCp > INT32_MAX) return -1;
  return static_cast<int32_t>(localeCp);
}

int Convert(int32_t target, int32_t source, const char* bytes, uint64_t count, void** out,
            uint64_t* outSize) {
  if (count > INT_MAX) return -1;
  const int n = static_cast<int>(count);
  if (target == source) {
    const uint64_t unit = target == kUtf16 ? 2 : 1;
    const uint64_t units = count / unit;
    void* block = NewOutput(units, unit);
    if (units > 0) std::memcpy(block, bytes, units * unit);
    *out = block;
    *outSize = units;
    return 0;
  }
  if (target == kUtf16) {
    const int m = qmos::MultiByteToWide(static_cast<uint32_t>(source), qmos::kFlagErrInvalidChars,
                                        bytes, n, nullptr, 0);
    if (m == 0 && n > 0) return -1;
    auto* block = static_cast<char16_t*>(NewOutput(static_cast<uint64_t>(m), 2));
    if (m > 0 && qmos::MultiByteToWide(static_cast<uint32_t>(source), qmos::kFlagErrInvalidChars,
                                       bytes, n, block, m) != m) {
      std::free(block);
      return -1;
    }
    *out = block;
    *outSize = static_cast<uint64_t>(m);
    return 0;
  }
  if (source == kUtf16) {
    // The input may be unaligned: take its units into a buffer of our own.
    const int units = n / 2;
    std::vector<char16_t> wide(static_cast<std::size_t>(units) + 1);
    if (units > 0) std::memcpy(wide.data(), bytes, static_cast<std::size_t>(units) * 2);
    const int m =
        units > 0 ? qmos::WideToMultiByte(static_cast<uint32_t>(target), 0, wide.data(), units,
                                          nullptr, 0)
                  : 0;
    if (m == 0 && n > 0) return -1;
    auto* block = static_cast<char*>(NewOutput(static_cast<uint64_t>(m), 1));
    if (m > 0 && qmos::WideToMultiByte(static_cast<uint32_t>(target), 0, wide.data(), units, block,
                                       m) != m) {
      std::free(block);
      return -1;
    }
    *out = block;
    *outSize = static_cast<uint64_t>(m);
    return 0;
  }
  // Through UTF-16.
  void* scratch = nullptr;
  uint64_t scratchUnits = 0;
  if (Convert(kUtf16, source, bytes, count, &scratch, &scratchUnits) != 0) return -1;
  const int r = Convert(target, kUtf16, static_cast<const char*>(scratch), scratchUnits * 2, out,
                        outSize);
  std::free(scratch);
  return r;
}

}  // namespace

int32_t CodePageOfEncodingName(const char* name) {
  if (name == nullptr) return -1;
  static const struct {
    const char* name;
    int32_t codePage;
  } kNames[] = {
      {"UNICODELITTLE", 1200}, {"UTF-16", 1200},   {"UTF16", 1200},     {"UCS-2-INTERNAL", 1200},
      {"WCHAR_T", 1200},       {"UTF-8", 65001},   {"UTF8", 65001},     {"ISO-8859-1", 28591},
      {"SHIFT-JIS", 932},      {"SHIFT_JIS", 932}, {"SJIS", 932},
  };
  for (const auto& e : kNames) {
    if (EqualNoCase(name, e.name)) return e.codePage;
  }
  int32_t cp = -1;
  if (ParsePrefixed(name, "cp", &cp) || ParsePrefixed(name, "windows-", &cp)) {
    return cp;
  }
  return -1;
}

bool EncodingLooksUtf8(const char* bytes, uint64_t count) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  for (uint64_t i = 0; i < count;) {
    const unsigned char c = b[i];
    int extra;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
    } else {
      return false;
    }
    // An encoded surrogate (0xED 0xA0..0xBF).
    if (c == 0xED && i + 1 < count && (b[i + 1] & 0xA0) == 0xA0) return false;
    for (int k = 1; k <= extra; ++k) {
      if (i + static_cast<uint64_t>(k) >= count || (b[i + k] & 0xC0) != 0x80) return false;
    }
    i += static_cast<uint64_t>(extra) + 1;
  }
  return true;
}

bool EncodingLooksLatin1(const char* bytes, uint64_t count) {
  static const unsigned char kLetters[] = {0xE9, 0xE8, 0xE7, 0xE0, 0xEA, 0xFB, 0xF9,
                                           0xE2, 0xEE, 0xEF, 0xF6, 0xEB, 0xF1};
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  int run = 0;
  for (uint64_t i = 0; i < count; ++i) {
    if (b[i] < 0x80) {
      run = 0;
      continue;
    }
    if (std::memchr(kLetters, b[i], sizeof kLetters) == nullptr) return false;
    if (++run > 2) return false;
  }
  return true;
}

bool EncodingLooksShiftJis(const char* bytes, uint64_t count) {
  if (count == 0) return false;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  int run = 0;
  bool closedRun = false;
  for (uint64_t i = 0; i < count;) {
    const unsigned char c = b[i];
    if (c < 0x80) {
      if (run >= 2) closedRun = true;
      run = 0;
      ++i;
    } else if ((c >= 0x81 && c <= 0x84) || (c >= 0x87 && c <= 0x9F)) {
      if (i + 1 >= count || b[i + 1] < 0x40 || b[i + 1] > 0xFC) return false;
      ++run;
      i += 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      ++run;
      i += 2;
    } else {
      return false;
    }
  }
  return closedRun;
}

int ConvertEncoding(const char* target, const char* source, const char* bytes, uint64_t byteCount,
                    void** out, uint64_t* outSize) {
  if (out != nullptr) *out = nullptr;
  if (outSize != nullptr) *outSize = 0;
  if (target == nullptr || source == nullptr || out == nullptr || outSize == nullptr) return -1;
  if (bytes == nullptr && byteCount > 0) return -1;
  if (EqualNoCase(target, "autodetect_utf8")) return -1;
  const int32_t targetCp = ResolveName(target);
  if (targetCp < 0) return -1;
  int32_t sourceCp;
  if (EqualNoCase(source, "autodetect_utf8")) {
    if (EncodingLooksUtf8(bytes, byteCount)) {
      sourceCp = kUtf8;
    } else if (EncodingLooksLatin1(bytes, byteCount)) {
      sourceCp = 28591;
    } else if (EncodingLooksShiftJis(bytes, byteCount)) {
      sourceCp = 932;
    } else {
      sourceCp = 28591;
    }
  } else {
    sourceCp = ResolveName(source);
  }
  if (sourceCp < 0) return -1;
  if (!qmos::IsCodePageSupported(static_cast<uint32_t>(sourceCp)) ||
      !qmos::IsCodePageSupported(static_cast<uint32_t>(targetCp))) {
    return -1;
  }
  if (Convert(targetCp, sourceCp, bytes, byteCount, out, outSize) != 0) {
    *out = nullptr;
    *outSize = 0;
    return -1;
  }
  // Right-to-left targets: every byte but the last in reverse order.
  if ((targetCp == 1255 || targetCp == 1256) && *outSize > 1) {
    auto* p = static_cast<unsigned char*>(*out);
    for (uint64_t i = 0, j = *outSize - 2; i < j; ++i, --j) {
      const unsigned char t = p[i];
      p[i] = p[j];
      p[j] = t;
    }
  }
  return 0;
}
