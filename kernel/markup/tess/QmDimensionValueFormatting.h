#pragma once
// The text of a dimension's value from its value part and value format:
// the value in its display unit (inch, degrees, radians, grads) with its
// levels (degrees, minutes and seconds; feet and inches), decimals by the
// precision step or a fraction by the precision as denominator, the
// decimal separator, thousands, trailing and leading zeros, and the sign.
// A fraction written as a stacked fraction makes the text RTF.
#include <cstdint>
#include <string>

#include "base/QmKernelExport.h"
#include "base/QmStringWithFont.h"

class QmDimValue;
class QmMarkupTessParam;

class QM_KERNEL_API QmDimensionValueFormatting {
 public:
  // The value v of the part as text: 0; 1 for a text value with an empty
  // text; -1 without a usable value format (the number then written with
  // two decimals in a field of four). factor: model units per display unit.
  static int32_t FormatDimensionValue(double v, const QmDimValue& value, QmStringWithFont& out, double& factor,
                                      const QmMarkupTessParam& parameters);

  // The decimals a precision step shows (the last non-zero decimal of its
  // ten-decimal print); a step other than a power of ten also snaps value
  // to a multiple of it, halves away from zero.
  static int GetStepDecimals(double step, double& value);
  // The number's punctuation: the zero before the point dropped, trailing
  // zeros stripped, the separator of the code (11 keeps the point) and the
  // thousands character of the code every three digits.
  static void ApplyNumberPunctuation(bool strip, int32_t separatorCode, int32_t thousandsCode, bool dropLeadingZero,
                                     std::u16string& text);
  // The character of a punctuation code; 0 for none.
  static char16_t GetPunctuationChar(int32_t code);
};
