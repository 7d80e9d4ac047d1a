#pragma once
// Internal: the Windows-1252 table used for the ANSI code page, shared by
// the code-page converter and the formatter.
#include <array>
#include <cstdint>

namespace qmos::detail {

// Bytes 0x80..0x9F. The five bytes that Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same value,
// so every byte round-trips.
inline constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// All 256 bytes to UTF-16.
inline constexpr std::array<char16_t, 256> kCp1252ToUnicode = [] {
  std::array<char16_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<char16_t>(i);
  for (int i = 0; i < 32; ++i) t[0x80 + i] = kCp1252High[i];
  return t;
}();

inline char16_t Cp1252ToUnit(unsigned char b) { return kCp1252ToUnicode[b]; }

// The byte of a unit, or -1 when Windows-1252 has none.
inline int UnitToCp1252(char16_t u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
  for (int i = 0; i < 32; ++i) {
    if (kCp1252High[i] == u) return 0x80 + i;
  }
  return -1;
}

}  // namespace qmos::detail
