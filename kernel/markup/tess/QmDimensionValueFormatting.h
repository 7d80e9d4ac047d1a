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
  // The same for a tolerance deviation: signed, its decimals from the
  // tolerance precision when the part has one, its zeros by the value mode.
  static int32_t FormatToleranceValue(double v, const QmDimValue& value, int32_t valueMode, QmStringWithFont& out,
                                      double& factor, const QmMarkupTessParam& parameters);

  // The tolerance texts of a value part by its tolerance format (the simple
  // one, or of a combined one the second, else the first, with a kind):
  // deviations written on one line or stacked, once with a plus-minus sign
  // when symmetric, limits (the value plus each deviation) or the part's
  // own texts; the characters around them for stacked kinds. -1 without a
  // usable tolerance or value format, 1 for limits, else 0.
  struct Tolerance {
    QmStringWithFont m_sUpper;
    QmStringWithFont m_sLower;
    uint16_t m_usOpening = 0;
    uint16_t m_usClosing = 0;
    double m_dUpperDeviation = 0.0;
    double m_dLowerDeviation = 0.0;
    double m_dFactor = 1.0;
    uint8_t m_bSymmetric = 0;
  };
  static int32_t FormatToleranceValues(const QmMarkupTessParam& parameters, double v, const QmDimValue& value,
                                       Tolerance& out);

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
