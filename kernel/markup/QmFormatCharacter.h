#pragma once
// The character codes of value and tolerance formats (the characters
// around a tolerance, the decimal separator): 1 "/", 2 ":", 3 "(", 4 ")",
// 5 the double quote, 6 ",", 7 "<", 8 ">", 9 "X", 10 "*", 11 ".", 12 ";",
// 13 "+", 14 "[", 15 "]", 16 "-", 17 "_", 18 space.
#include <cstdint>

// The character of a code; 0 for a code that gives none.
constexpr char16_t QmFormatCharacter(int32_t code) {
  constexpr char16_t kCharacters[] = u"/:()\",<>X*.;+[]-_ ";
  return code >= 1 && code <= 18 ? kCharacters[code - 1] : char16_t(0);
}
