#pragma once
// The texts a dimension value shows: the number in its display unit with
// its precision, its levels (feet and inches, degrees, minutes and
// seconds), fractions, separators and sign; and its tolerance texts in the
// forms of a tolerance format (deviations, limits, given texts).
//
// The value format's numbered fields are read by what they do:
//   V1 format kind (negative: none; 2: tolerances in radians), V2 unit,
//   V3 factor, V4 zero-level mode (2: the first level even when zero, stop
//   when nothing remains), V5 leading-zero mode (2 keeps it), V6 thousands
//   mode (2: V7 is the thousands character code), V8..V10 level divisors,
//   V14..V16 level suffixes ("AUTO" at level 1 is the user unit's name),
//   V24 trailing-zero kind (1 strips), V25 decimal separator code, V26
//   fraction style (1 "n/d", else a stacked RTF fraction), V27 suffix
//   before the fraction (1), V29 zero with one decimal (2), V31 levels.
// The simple tolerance format's: F1, F2 opening and closing characters,
//   F4..F6 the join characters (before, between, after), F7 value mode
//   (bit 4: align the decimals of the two deviations), F15 symmetric mode
//   (1), F16 zero display (1 signed, 2 unsigned, 3 nothing, 4 "0"), F17
//   the tolerance factor.
// The value's: m_iValueCode value kind (2 text; 0 and 3 angles in
// radians, 3 halves to even without decimals), m_ucValueFlag decimal
// display (else fractions), m_dValue precision (step or denominator),
// m_oOptionalReal tolerance precision, m_sMainText the text, m_dFirstReal
// and m_dSecondReal the upper and lower deviations, m_sFirstString and
// m_sSecondString the upper and lower tolerance texts, m_usValueWord the
// level the value ends at.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmStringWithFont.h"

class QmDimValue;
class QmMarkupTessParam;
class QmSimpleToleranceFormat;

// The text of value v (a tolerance deviation when tolerance is set; mode
// is the tolerance's value mode) into out, and the model units per
// display unit into unitFactor. 0; 1 for a value given as text whose text
// is empty; -1 when the value has no format (out is then v printed with
// the parameters' default width and precision).
QM_KERNEL_API int32_t FormatDimensionValue(double v, const QmDimValue& value, int32_t mode, bool tolerance,
                                           QmStringWithFont& out, double& unitFactor,
                                           const QmMarkupTessParam& parameters);

// What FormatToleranceValues gives out.
struct QmToleranceTexts {
  QmStringWithFont m_sUpper;
  QmStringWithFont m_sLower;
  // The characters around a stacked tolerance (0 for none).
  char16_t m_cOpening = 0;
  char16_t m_cClosing = 0;
  double m_dUpperDeviation = 0.0;
  double m_dLowerDeviation = 0.0;
  double m_dFactor = 1.0;
  // Equal deviations written once after a plus-minus sign.
  bool m_bSymmetric = false;
};

// The tolerance format that applies to a value: its own simple format of
// a kind other than 0; of a combined one the second part, else the first,
// when it is such a format; null otherwise.
QM_KERNEL_API const QmSimpleToleranceFormat* GetApplyingToleranceFormat(const QmDimValue& value);

// The tolerance texts of value (nominal v). 0; 1 for limits (the upper
// and lower values themselves); -1 without a tolerance format that
// applies or without value format (texts empty).
QM_KERNEL_API int32_t FormatToleranceValues(const QmMarkupTessParam& parameters, double v, const QmDimValue& value,
                                            QmToleranceTexts& texts);

// The trailing-zero kind a tolerance is written with: by the value mode
// without its bit 4: 2 keeps kind, 1 strips (1), 0 keeps kind for a zero
// value and strips nothing (2) otherwise; other modes keep kind.
QM_KERNEL_API int32_t GetToleranceZeroKind(int32_t kind, int32_t mode, bool zero);

// With bit 4 of the value mode, no zero and a stripping zero kind, the
// shorter decimal part of the two texts is padded with zeros to the other.
QM_KERNEL_API void AlignToleranceDecimals(int32_t kind, int32_t mode, bool zero, QmStringWithFont& first,
                                          QmStringWithFont& second);
