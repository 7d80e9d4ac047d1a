#pragma once
// The small number and text steps the value formatters are built from:
// the decimals a rounding step asks for, the punctuation of a printed
// number (separator, thousands, leading and trailing zeros), signs, the
// join of two texts between separators, halves rounded to even, reduced
// fractions, the RTF document a formatted value travels in, and the code
// points of the value symbols.
//
// Texts are UTF-16 strings; an RTF text is a QmStringWithFont whose font
// name is "TTF_RTF_CODE".
#include <cstdint>
#include <string>

#include "base/QmKernelExport.h"
#include "base/QmStringWithFont.h"

class QmMarkupTessParam;

// The number of decimals (0 to 10) the step shows: the position of its
// last non-zero decimal digit, read from its printing with ten decimals.
// A step of 0 gives 0. A step whose non-zero digits are not a single "1"
// (0.05, 0.25, 2) also snaps the value to a multiple of itself, halves
// away from zero.
QM_KERNEL_API int32_t GetStepDecimals(double step, double& value);

// Punctuation of a printed number ("-1234.500"), in this order: drop
// removes a "0" before the point ("0.5" -> ".5"); strip removes trailing
// zeros after the point, then a bare point (an emptied text becomes "0");
// a separator code other than 11 replaces the point by its character; a
// thousands code other than 0 puts its character before every third digit
// left of the separator, never between a sign and the digits.
QM_KERNEL_API void ApplyNumberPunctuation(bool strip, int32_t separatorCode, int32_t thousandsCode, bool drop,
                                          std::u16string& text);

// Zero display 1: a leading "+" or "-" becomes sign, a text without sign
// gets sign in front; 2: the sign ("+" first, else "-") is removed; other
// displays change nothing.
QM_KERNEL_API void SetLeadingSign(char16_t sign, int32_t zeroDisplay, std::u16string& text);

// The opening character, the second text, the middle character (only when
// both texts hold something), the first text, the closing character; the
// texts change places when swapped. Codes are format character codes.
QM_KERNEL_API std::u16string JoinWithSeparators(const std::u16string& first, const std::u16string& second,
                                                int32_t opening, int32_t middle, int32_t closing, bool swapped);

// A value that lies within 1e-5 of a half is printed without decimals
// rounded to the even integer (2.5 -> "2", 3.5 -> "4"); true then, else
// false with text unchanged.
QM_KERNEL_API bool FormatHalfToEven(double value, std::u16string& text);

// The nearest integer, halves upwards; values beyond the 32-bit range are
// held at its ends and NaN gives 0.
QM_KERNEL_API int32_t RoundToNearestInt(double value);

// Both rounded to integers (halves upwards, NaN to 0) and divided by
// their common factors (up to 2^53; beyond, only rounded).
QM_KERNEL_API void ReduceFraction(double& denominator, double& numerator);

// The body of an RTF value text: what follows its first "\pard\f0 ", cut
// before its first "}". A text without that mark is taken whole.
QM_KERNEL_API std::u16string ExtractRtfBody(const QmString& text);

// The RTF document of a value text around body, in the font the
// parameters give (their font name unless the second font is forced or
// the name is empty, else the second font name), marked as RTF.
QM_KERNEL_API void WrapInRtf(const std::u16string& body, QmStringWithFont& out, const QmMarkupTessParam& parameters);

// The code point of a value symbol code (1 to 66; others give a space);
// a code above 999 is the symbol of code - 1000 written after the value
// (after set).
QM_KERNEL_API uint32_t GetValueSymbolCodePoint(int32_t code, bool& after);

// A text value's number: the longest leading part of its text that reads
// as a number, its first comma read as a point when asked; 0 when that
// part is not a finite number.
QM_KERNEL_API double ReadValueTextNumber(const QmString& text, bool commaAsPoint = true);

// The value kinds whose angles are in radians (0 and 3).
constexpr bool IsRadianValueKind(int32_t kind) { return kind == 0 || kind == 3; }
