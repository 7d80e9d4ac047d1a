/*
 * Turns a dimension's number and its tolerance into display text. A value is scaled by its
 * format's factor, converted to the display unit, rounded once to what its last level can show,
 * and then split from the coarsest level down, each level handing its remainder to the next.
 * Tolerance texts come from the same path: deviations are formatted as signed values, limits as
 * ordinary values with the deviation added, and a third group copies stored strings. A stacked
 * fraction turns a text into an RTF document, so code that joins or extends texts first takes the
 * body out and wraps the result again at the end.
 */
#include "markup/tess/QmValueFormatting.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "markup/QmCombinateToleranceFormat.h"
#include "markup/QmDimValue.h"
#include "markup/QmDimValueFormat.h"
#include "markup/QmFormatCharacter.h"
#include "markup/QmKTolerance.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmSimpleToleranceFormat.h"
#include "markup/tess/QmValueText.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// An absolute bound, used both as the test for zero and as a nudge added before printing, so it
// suits display units and not very small quantities.
constexpr double kTiny = 1e-12;
// Levels beyond the three a format describes are written with divisor 1
// and no suffix; a count read from a file is held to the six level
// factors a format has.
constexpr int32_t kMaxLevels = 6;

// Format index of the numbered fields (see the header).
constexpr int kZeroLevelMode = 2;     // V4
constexpr int kLeadingZeroMode = 3;   // V5
constexpr int kThousandsMode = 4;     // V6
constexpr int kThousandsCode = 5;     // V7
constexpr int kTrailingZeroKind = 6;  // V24
constexpr int kFractionStyle = 8;     // V26
constexpr int kSuffixFirst = 9;       // V27
constexpr int kZeroDecimal = 10;      // V29

// These index the tolerance format's settings, not the value format's, so 2 to 5 mean something
// else here than in the group above.
constexpr int kJoinOpening = 2;  // F4
constexpr int kJoinMiddle = 3;   // F5
constexpr int kJoinClosing = 4;  // F6
constexpr int kValueMode = 5;    // F7

// A null string becomes an empty one, so callers can concatenate without testing.
std::u16string TextOf(const QmString& text) {
  return text.IsNull() ? std::u16string() : std::u16string(text.GetText());
}

QmStringWithFont Plain(const std::u16string& text) { return QmStringWithFont(QmString(text.c_str())); }

// The buffer holds the longest double at the 20 decimals PrintDecimals allows: 309 integer digits,
// a sign, a point and 20 decimals make 331 characters.
std::u16string Print(const char* format, double value) {
  char text[400];
  std::snprintf(text, sizeof text, format, value);
  std::u16string wide;
  for (const char* c = text; *c != 0; ++c) wide.push_back(static_cast<unsigned char>(*c));
  return wide;
}

// Builds the printf format first, so 2 decimals give "%.2f". The clamp keeps an odd count from
// overrunning either buffer.
std::u16string PrintDecimals(double value, int32_t decimals) {
  char format[16];
  std::snprintf(format, sizeof format, "%%.%df", std::clamp(decimals, 0, 20));
  return Print(format, value);
}

// The text being written: its characters and whether it became an RTF
// document (a stacked fraction was written).
struct ValueText {
  std::u16string m_sText;
  bool m_bRtf = false;
};

// What FormatValueLevel needs to know about one level. FormatDimensionValue fills the settings
// shared by the levels once and changes the divisor, the suffix, the last flag and the show-zero
// flag on each pass of its loop.
struct LevelRequest {
  bool m_bLast = false;
  // Set only for a tolerance deviation that is zero, not for a zero dimension.
  bool m_bZero = false;
  int32_t m_iDecimals = 0;
  bool m_bShowZero = false;
  bool m_bSuffixFirst = false;
  double m_dDivisor = 1.0;
  // Borrowed: it points at a string local to one pass of the caller's loop and is null when the
  // level has no suffix.
  const std::u16string* m_pSuffix = nullptr;
  int32_t m_iSeparator = 11;
  int32_t m_iThousands = 0;
  int32_t m_iZeroKind = 0;
  bool m_bFractions = false;
  bool m_bPlainFraction = false;
  // The parts a unit is divided into in fraction display, such as 16 for sixteenths; not read in
  // decimal display.
  double m_dDenominator = 0.0;
  int32_t m_iValueKind = 0;
  bool m_bKeepLeadingZero = false;
  bool m_bZeroWithOneDecimal = false;
  // Half the last level's resolution in the units of the value, when the
  // value was rounded to that resolution; 0 otherwise.
  double m_dHalfResolution = 0.0;
};

// One level of a value: its integer part (the whole rest at the last
// level), a fraction at the last level in fraction display, the suffix;
// rest keeps what the next level down writes, in the units of this one.
void FormatValueLevel(const LevelRequest& level, ValueText& out, double& rest, const std::u16string& extra,
                      const QmMarkupTessParam& parameters) {
  // A level without a usable divisor writes nothing and leaves the rest untouched for the next
  // level.
  if (std::fabs(level.m_dDivisor) < kTiny) return;
  const double q = rest / level.m_dDivisor;
  // Above the last level of a rounded value a level is whole as soon as
  // less than half a resolution is missing: what is missing is rounding
  // noise, and the carry is the level's.
  double whole = level.m_bLast ? q : std::floor(q + level.m_dHalfResolution / level.m_dDivisor);
  // The carry above can make whole slightly larger than q; without the lower bound a tiny negative
  // rest would reach the next level.
  rest = level.m_bLast ? q - whole : std::max(0.0, q - whole);
  // True when nothing is left for lower levels. Only then may this number carry decimals; a level
  // with a remainder is written as a bare integer.
  const bool exact = std::fabs(rest) < kTiny || level.m_bLast;
  const bool dropLeadingZero = exact && !level.m_bKeepLeadingZero;
  std::u16string fraction;
  bool rtfFraction = false;
  if (level.m_bFractions && level.m_bLast) {
    double denominator = level.m_dDenominator;
    // Rounds to the nearest part: 2.5 with denominator 16 gives 8 parts. 2.99 gives floor(15.84 +
    // 0.5) = 16, a full unit, which is carried into the integer so that 16/16 is never written.
    double numerator = std::floor((q - std::floor(q)) * denominator + 0.5);
    whole = std::floor(whole);
    if (numerator == denominator) {
      whole += 1.0;
    } else if (std::fabs(numerator) >= kTiny) {
      ReduceFraction(denominator, numerator);
      char text[400];
      if (level.m_bPlainFraction) {
        std::snprintf(text, sizeof text, "%.0f/%.0f", numerator, denominator);
      } else {
        std::snprintf(text, sizeof text, "\\fractionnumerator2 %.0f\\fractiondenominator %.0f\\fractionend", numerator,
                      denominator);
        // Only noted here. The wrapping has to wait until the suffix and the extra text are in
        // place, since it must enclose the whole line.
        rtfFraction = true;
      }
      for (const char* c = text; *c != 0; ++c) fraction.push_back(static_cast<unsigned char>(*c));
    }
  }
  bool written = false;
  // A zero deviation without its leading zero: two decimals print as "0.00" and become ".00". With
  // no decimals the number is empty, yet the level counts as written and still gets its suffix.
  if (level.m_bZero && level.m_bLast && std::fabs(whole) < kTiny && dropLeadingZero) {
    std::u16string number = PrintDecimals(0.0, level.m_iDecimals).substr(1);
    ApplyNumberPunctuation(exact && level.m_iZeroKind == 1, level.m_iSeparator, level.m_iThousands, false, number);
    out.m_sText += number;
    written = true;
  } else if (std::fabs(whole) >= kTiny || level.m_bShowZero) {
    // Local copies, because the request is reused for the next level. With the one-decimal setting
    // a zero of kind 1 is written as "0.0", under kind 2.
    int32_t kind = level.m_iZeroKind;
    int32_t decimals = level.m_iDecimals;
    if (level.m_bZeroWithOneDecimal && kind == 1 && std::fabs(whole) < kTiny) {
      kind = 2;
      decimals = 1;
    }
    const int32_t shown = exact && !level.m_bFractions ? decimals : 0;
    std::u16string number;
    // Value kind 3 without decimals rounds half to even, with plain printing as the fallback.
    // FormatDimensionValue makes the same choice when it rounds beforehand; the two must stay in
    // step, or the number printed would differ from the one the carry was based on.
    if (level.m_iValueKind == 3 && decimals == 0) {
      if (!FormatHalfToEven(whole, number)) number = PrintDecimals(whole, shown);
    } else {
      // The nudge sends ties upwards: 0.125 to two decimals prints as 0.13, where an exact binary
      // tie could otherwise go to the even 0.12.
      number = PrintDecimals(whole + kTiny, shown);
    }
    ApplyNumberPunctuation(exact && kind == 1, level.m_iSeparator, level.m_iThousands, dropLeadingZero, number);
    out.m_sText += number;
    written = true;
  }
  // With the suffix-first setting the suffix takes the place of the blank between integer and
  // fraction; otherwise it follows the fraction.
  bool suffixWritten = false;
  if (!fraction.empty()) {
    if (level.m_bSuffixFirst && level.m_pSuffix != nullptr) {
      out.m_sText += *level.m_pSuffix;
      suffixWritten = true;
    } else {
      out.m_sText += u' ';
    }
    written = true;
    out.m_sText += fraction;
  }
  // A suffix put between the integer and the fraction is not written a
  // second time after the fraction.
  if (written && level.m_pSuffix != nullptr && !suffixWritten) out.m_sText += *level.m_pSuffix;
  // Added before the wrapping below so that it ends up inside the RTF document.
  if (level.m_bLast && !extra.empty()) {
    out.m_sText += u' ';
    out.m_sText += extra;
  }
  // Wraps what the upper levels wrote as well. Nothing may be appended to the text afterwards,
  // which holds because a fraction occurs only at the last level and the caller's loop ends there.
  if (rtfFraction) {
    QmStringWithFont wrapped;
    WrapInRtf(out.m_sText, wrapped, parameters);
    out.m_sText = TextOf(wrapped);
    out.m_bRtf = true;
  }
  // Back from this level's units to display units: 42 inches at divisor 12 are 3.5, whole 3, and
  // the remaining 0.5 is handed on as 6.
  rest = level.m_dDivisor * rest;
}

// x in display units and the model units per display unit, for the
// format's unit.
double ConvertToDisplayUnit(double x0, int32_t unit, bool radians, const QmMarkupTessParam& parameters,
                            double& factor) {
  // Stays 1 for units that leave the value as it is, including a unit 3 value already in radians
  // and a unit 4 value already in degrees.
  factor = 1.0;
  switch (unit) {
    case -1:
      // A zero length unit counts as 1, which keeps the division below defined.
      factor = parameters.m_dLengthUnit != 0.0 ? parameters.m_dLengthUnit : 1.0;
      return x0 / factor;
    case 2:
      factor = 25.4;
      return x0 / 25.4;
    case 3:
      if (radians) return x0;
      factor = 180.0 / kPi;
      return x0 * kPi / 180.0;
    case 4: {
      if (!radians) return x0;
      factor = kPi / 180.0;
      // Conversion noise is snapped to whole degrees within 1e-6, so a right angle in radians
      // gives exactly 90. The factor is not affected.
      double x = x0 * 180.0 / kPi;
      if (std::fabs(x - std::ceil(x)) < 1e-6)
        x = std::ceil(x);
      else if (std::fabs(x - std::floor(x)) < 1e-6)
        x = std::floor(x);
      return x;
    }
    case 5:
      if (radians) {
        factor = kPi / 200.0;
        return x0 * 200.0 / kPi;
      }
      // Degrees to grads: 90 degrees are 100 grads, at 0.9 degrees each.
      factor = 0.9;
      return x0 * 200.0 / 180.0;
    default:
      return x0;
  }
}

}  // namespace

// Returns 0 when the value was formatted, 1 when a text value has no text, and -1 when there is no
// usable format; in that last case out still holds a default rendering of v. The tolerance flag
// makes v a deviation: it gets a sign even when positive, and its own step and zero rules.
int32_t FormatDimensionValue(double v, const QmDimValue& value, int32_t mode, bool tolerance, QmStringWithFont& out,
                             double& unitFactor, const QmMarkupTessParam& parameters) {
  std::u16string extra;
  if (!tolerance && dynamic_cast<const QmCombinateToleranceFormat*>(value.m_pToleranceFormat.Get()) != nullptr)
    extra = TextOf(value.m_sFirstString);
  // Both outputs are set before the early returns, so a caller that ignores the status reads a
  // factor of 1 and an empty text.
  unitFactor = 1.0;
  out = QmStringWithFont(QmString(u""));

  // Value code 2 carries a ready text, and v is not looked at. A deviation of such a value is
  // still formatted as a number.
  if (value.m_iValueCode == 2 && !tolerance) {
    if (value.m_sMainText.IsEmpty()) return 1;
    out = value.m_sMainText;
    if (!extra.empty()) {
      // Text cannot simply be put after a complete RTF document, so the body is taken out,
      // extended and wrapped anew. Plain text keeps its font name.
      if (out.IsRtf()) {
        WrapInRtf(ExtractRtfBody(out) + u" " + extra, out, parameters);
      } else {
        out = QmStringWithFont(QmString((TextOf(out) + u" " + extra).c_str()), out.GetFontName());
      }
    }
    return 0;
  }

  const QmDimValueFormat* format = value.m_pValueFormat.Get();
  // A null format or a negative kind falls back to the default width and precision, without unit,
  // levels or sign rules.
  if (format == nullptr || format->GetKind() < 0) {
    QmString text;
    text.Format(u"%*.*f", static_cast<int>(parameters.m_uiDefaultFieldWidth),
                static_cast<int>(parameters.m_uiDefaultPrecision), v);
    out = QmStringWithFont(text);
    return -1;
  }
  const int32_t* settings = format->m_aiValues;
  const double x0 = v * format->GetFactor();
  // Tested before the unit conversion, and only for deviations; a zero dimension goes through the
  // ordinary zero rules.
  const bool zero = tolerance && std::fabs(x0) < kTiny;
  // The source of the angle unit differs: a deviation follows the format's kind, a dimension its
  // own value code.
  const bool radians = tolerance ? format->GetKind() == 2 : IsRadianValueKind(value.m_iValueCode);
  const int32_t unit = format->GetUnit();
  double x = ConvertToDisplayUnit(x0, unit, radians, parameters, unitFactor);
  std::u16string unitName;
  if (unit == -1) {
    QmString upper(parameters.m_sUnitName.IsNull() ? u"" : parameters.m_sUnitName.GetText());
    upper.MakeUpper();
    unitName = TextOf(upper);
  }

  const bool decimalDisplay = value.m_ucValueFlag != 0;
  // One number with two meanings: in decimal display the decimals are derived from it, in fraction
  // display it is the denominator. A deviation uses its own step when the value has one.
  const double step = tolerance && value.m_oOptionalReal ? *value.m_oOptionalReal : value.m_dValue;
  const int32_t decimals = decimalDisplay ? GetStepDecimals(step, x) : 0;
  int32_t zeroKind = settings[kTrailingZeroKind];
  if (tolerance) zeroKind = GetToleranceZeroKind(zeroKind, mode, zero);
  const int32_t zeroLevelMode = settings[kZeroLevelMode];
  bool showZero = zeroLevelMode == 2;
  const int32_t levelCount = std::min(format->GetLevelCount(), kMaxLevels);
  // The condition covers the whole left side: only a single-level deviation in the model's length
  // unit can lose its unit symbols, and it keeps them when the format's kind is a radian one.
  const bool unitShown = unit == -1 && tolerance && levelCount < 2 ? IsRadianValueKind(format->GetKind()) : true;

  // The settings that stay the same for the whole value; the remaining ones are set inside the
  // loop.
  LevelRequest level;
  level.m_bZero = zero;
  level.m_iDecimals = decimals;
  level.m_bSuffixFirst = settings[kSuffixFirst] == 1;
  level.m_iSeparator = format->GetDecimalSeparator();
  level.m_iThousands = settings[kThousandsMode] == 2 ? settings[kThousandsCode] : 0;
  level.m_iZeroKind = zeroKind;
  level.m_bFractions = !decimalDisplay;
  level.m_bPlainFraction = settings[kFractionStyle] == 1;
  level.m_dDenominator = step;
  level.m_iValueKind = value.m_iValueCode;
  level.m_bKeepLeadingZero = settings[kLeadingZeroMode] == 2;
  level.m_bZeroWithOneDecimal = settings[kZeroDecimal] == 2;

  // The value is rounded once to what its last level shows, so that a
  // carry reaches the levels above (35.999 inches to two decimals are 3
  // feet, never 2 feet 12 inches) and the sign is that of the value shown.
  double magnitude = std::fabs(x);
  // Levels count down to 1, the finest; this one is where writing stops. If it lies outside the
  // level range or has no usable divisor, the value is not rounded beforehand.
  const int32_t lastLevel = value.m_usValueWord;
  const double lastDivisor = lastLevel <= 3 ? format->GetLevelFactor(lastLevel) : 1.0;
  if (lastLevel >= 1 && lastLevel <= levelCount && std::fabs(lastDivisor) >= kTiny) {
    const double units = magnitude / lastDivisor;
    double shown = units;
    double resolution = 0.0;
    if (decimalDisplay) {
      // As the last level prints it.
      std::u16string printed;
      // The half-to-even call is reached only for value kind 3 with no decimals; otherwise the
      // short circuit goes straight to the nudged print, as in FormatValueLevel.
      if (value.m_iValueCode != 3 || decimals != 0 || !FormatHalfToEven(units, printed))
        printed = PrintDecimals(units + kTiny, decimals);
      // Reading the printed digits back makes the arithmetic continue with exactly what the reader
      // will see.
      shown = std::strtod(std::string(printed.begin(), printed.end()).c_str(), nullptr);
      resolution = std::pow(10.0, -std::clamp(decimals, 0, 20));
    } else if (step >= 1.0 && std::isfinite(step)) {
      const double whole = std::floor(units);
      // With eighths, 2.97 gives floor(0.97 * 8 + 0.5) = 8 parts, so the value becomes 3 and the
      // carry can reach the level above.
      shown = whole + std::floor((units - whole) * step + 0.5) / step;
      resolution = 1.0 / step;
    }
    // An unusable denominator or a value that is not finite leaves the magnitude unrounded and the
    // half resolution at 0.
    if (resolution > 0.0 && std::isfinite(shown)) {
      magnitude = shown * lastDivisor;
      level.m_dHalfResolution = 0.5 * resolution * std::fabs(lastDivisor);
    }
  }

  ValueText text;
  double rest = magnitude;
  // Coarsest level first. rest starts as the rounded magnitude and shrinks with each pass; the
  // sign is kept out of it and put in at the end.
  for (int32_t L = levelCount; L >= 1; --L) {
    std::u16string suffix;
    bool hasSuffix = false;
    level.m_dDivisor = L <= 3 ? format->GetLevelFactor(L) : 1.0;
    if (unitShown && L <= 3 && !format->GetLevelSymbol(L).IsNull()) {
      suffix = TextOf(format->GetLevelSymbol(L));
      hasSuffix = true;
      // The symbol "AUTO" stands for the model's unit name in upper case, at the finest level
      // only.
      if (L == 1 && unit == -1 && suffix == u"AUTO") suffix = unitName;
    }
    if (L == 2 && std::fabs(rest) < kTiny && levelCount > 2) showZero = false;
    level.m_bLast = value.m_usValueWord == L;
    if (level.m_bLast) {
      // A value that is zero as a whole must still show a digit somewhere, so its last level is
      // made to write one.
      if (zeroLevelMode != 2 && magnitude < kTiny) showZero = true;
      // At the last level a suffix that begins with a blank is dropped entirely.
      if (hasSuffix && !suffix.empty() && suffix[0] == u' ') hasSuffix = false;
    }
    level.m_bShowZero = showZero;
    level.m_pSuffix = hasSuffix ? &suffix : nullptr;
    FormatValueLevel(level, text, rest, extra, parameters);
    if (level.m_bLast) break;
    // In zero level mode 2 an exhausted value ends here: 36 inches stop at 3 feet and no zero
    // inches follow.
    if (std::fabs(rest) < kTiny && zeroLevelMode == 2) break;
    if (magnitude >= kTiny && std::fabs(rest) < kTiny) showZero = false;
  }

  // Needs the rounded magnitude too: -0.001 to two decimals is shown as zero and must not get a
  // minus.
  const bool negative = x < -1e-6 && magnitude >= kTiny;
  const char16_t* sign = tolerance ? (negative ? u"-" : u"+") : (negative ? u"-" : u"");
  if (*sign != 0) {
    size_t at = 0;
    // In a document the sign belongs in front of the body's first character, so it goes behind the
    // nine characters of the paragraph and font prefix.
    if (text.m_bRtf) {
      const size_t mark = text.m_sText.find(u"\\pard\\f0 ");
      if (mark != std::u16string::npos) at = mark + 9;
    }
    text.m_sText.insert(at, sign);
  }
  out = text.m_bRtf ? QmStringWithFont(QmString(text.m_sText.c_str()), QmString(u"TTF_RTF_CODE"))
                    : Plain(text.m_sText);
  return 0;
}

// Bit 4 of the mode is masked off because it only asks for aligned decimals: modes 1 and 5 both
// give kind 1. Modes 0 and 4 give kind 2, except that a zero deviation keeps the format's own
// kind.
int32_t GetToleranceZeroKind(int32_t kind, int32_t mode, bool zero) {
  switch (mode & ~4) {
    case 1:
      return 1;
    case 0:
      return zero ? kind : 2;
    default:
      return kind;
  }
}

// Pads the shorter decimal part with zeros so both deviations end level: "+0.1" and "-0.025" have
// tails of 2 and 4 characters from the separator on, so the first becomes "+0.100". It acts only
// with bit 4 set, no zero deviation and a resulting kind of 1; mode 4 alone therefore changes
// nothing.
void AlignToleranceDecimals(int32_t kind, int32_t mode, bool zero, QmStringWithFont& first,
                            QmStringWithFont& second) {
  if ((mode & 4) == 0 || zero || GetToleranceZeroKind(kind, mode, zero) != 1) return;
  std::u16string a = TextOf(first);
  std::u16string b = TextOf(second);
  const auto separatorAt = [](const std::u16string& t) {
    const size_t comma = t.find(u',');
    const size_t point = t.find(u'.');
    const long c = comma == std::u16string::npos ? -1 : static_cast<long>(comma);
    const long p = point == std::u16string::npos ? -1 : static_cast<long>(point);
    // The later of the two marks is taken as the decimal one, so in "1,234.5" the comma is passed
    // over.
    return std::max(c, p);
  };
  const long p1 = separatorAt(a);
  const long p2 = separatorAt(b);
  // If either text has no separator there is no decimal part to measure, and both stay as they
  // are.
  if (p1 < 0 || p2 < 0) return;
  const long k = (static_cast<long>(a.size()) - p1) - (static_cast<long>(b.size()) - p2);
  if (k < 0) first = QmStringWithFont(QmString((a + std::u16string(static_cast<size_t>(-k), u'0')).c_str()),
                                      first.GetFontName());
  if (k > 0) second = QmStringWithFont(QmString((b + std::u16string(static_cast<size_t>(k), u'0')).c_str()),
                                       second.GetFontName());
}

// The returned pointer is borrowed from the value's tolerance format and is null when nothing
// applies. Kind 0 counts as no tolerance; in a combined format the second part is preferred over
// the first.
const QmSimpleToleranceFormat* GetApplyingToleranceFormat(const QmDimValue& value) {
  const auto applies = [](const QmToleranceFormat* format) {
    const auto* simple = dynamic_cast<const QmSimpleToleranceFormat*>(format);
    return simple != nullptr && simple->m_iKind != 0 ? simple : nullptr;
  };
  const QmToleranceFormat* format = value.m_pToleranceFormat.Get();
  if (const auto* simple = applies(format)) return simple;
  if (const auto* combined = dynamic_cast<const QmCombinateToleranceFormat*>(format)) {
    if (const auto* second = applies(combined->m_pSecond.Get())) return second;
    return applies(combined->m_pFirst.Get());
  }
  return nullptr;
}

// Returns -1 without an applying tolerance or a value format, 1 for limits and 0 otherwise. Kinds
// 1 and 2 are deviations, 3 and 4 limits, 5 to 7 stored strings. Where a kind makes one line, the
// result is in the lower text and the upper one is empty.
int32_t FormatToleranceValues(const QmMarkupTessParam& parameters, double v, const QmDimValue& value,
                              QmToleranceTexts& texts) {
  texts = QmToleranceTexts();
  const QmSimpleToleranceFormat* format = GetApplyingToleranceFormat(value);
  if (format == nullptr) return -1;
  texts.m_dFactor = format->GetTextHeightRatio();
  if (value.m_pValueFormat == nullptr) return -1;
  const int32_t kind = format->m_iKind;
  const int32_t mode = format->m_aiValues[kValueMode];
  const int32_t zeroDisplay = format->GetZeroDisplay();
  const bool swapped = parameters.GetSideBySideTolSwapped();
  const auto join = [&](const QmStringWithFont& lower, const QmStringWithFont& upper) {
    return Plain(JoinWithSeparators(TextOf(lower), TextOf(upper), format->m_aiValues[kJoinOpening],
                                    format->m_aiValues[kJoinMiddle], format->m_aiValues[kJoinClosing], swapped));
  };
  // Only the kinds that can keep two separate texts take enclosing characters.
  if (kind == 2 || kind == 4 || kind == 7) {
    texts.m_cOpening = QmFormatCharacter(format->GetOpeningCharacter());
    texts.m_cClosing = QmFormatCharacter(format->GetClosingCharacter());
  }
  const double upper = value.m_dFirstReal;
  const double lower = value.m_dSecondReal;
  texts.m_dUpperDeviation = upper;
  texts.m_dLowerDeviation = lower;

  // A deviation's text, its RTF body taken out when it is one (rtf set).
  const auto deviation = [&](double d, bool& rtf) {
    // The status is not checked, so without a usable format the deviation is the default
    // rendering.
    QmStringWithFont text;
    double factor = 1.0;
    FormatDimensionValue(d, value, mode, true, text, factor, parameters);
    rtf = text.IsRtf();
    return rtf ? ExtractRtfBody(text) : TextOf(text);
  };
  bool upperRtf = false;
  bool lowerRtf = false;
  int32_t status = 0;
  if (kind == 1 || kind == 2) {
    // Equal amounts share one text only when the format asks for the symmetric display; otherwise
    // each side is written by itself.
    if (std::fabs(std::fabs(upper) - std::fabs(lower)) >= kTiny || format->GetSymmetricDisplay() != 1) {
      const auto one = [&](double d, char16_t sign, bool& rtf) {
        const bool isZero = std::fabs(d) < kTiny;
        std::u16string text;
        // Zero display 3 leaves a zero deviation blank and 4 writes a bare "0", so neither needs
        // formatting. The other settings format it and then only adjust its sign.
        if (!isZero || (zeroDisplay != 3 && zeroDisplay != 4)) text = deviation(d, rtf);
        if (isZero) {
          if (zeroDisplay == 4)
            text = u"0";
          else if (zeroDisplay == 3)
            text.clear();
          else
            SetLeadingSign(sign, zeroDisplay, text);
        }
        return Plain(text);
      };
      texts.m_sUpper = one(upper, u'+', upperRtf);
      texts.m_sLower = one(lower, u'-', lowerRtf);
      AlignToleranceDecimals(value.m_pValueFormat->m_aiValues[kTrailingZeroKind], mode,
                             std::fabs(upper) < kTiny || std::fabs(lower) < kTiny, texts.m_sUpper, texts.m_sLower);
    } else {
      texts.m_bSymmetric = true;
      // The absolute value guarantees a leading plus, which is removed to make room for the
      // plus-minus sign: 0.1 goes from "+0.1" to "±0.1".
      std::u16string text = deviation(std::fabs(lower), lowerRtf);
      if (!text.empty() && text[0] == u'+') text.erase(0, 1);
      text = TextOf(FormatSymbolPlaceholder(0x00B1u)) + text;
      // The enclosing characters become part of the text and are then cleared, so that they are
      // not also reported separately.
      if (texts.m_cOpening != 0) text.insert(text.begin(), texts.m_cOpening);
      if (texts.m_cClosing != 0) text.push_back(texts.m_cClosing);
      texts.m_cOpening = texts.m_cClosing = 0;
      texts.m_sLower = Plain(text);
    }
    if (kind == 1) {
      texts.m_sLower = join(texts.m_sLower, texts.m_sUpper);
      texts.m_sUpper = Plain(u"");
      // The joined line contains both bodies, so it must be wrapped again if either came from a
      // document.
      lowerRtf = lowerRtf || upperRtf;
      upperRtf = false;
    }
  } else if (kind == 3 || kind == 4) {
    double factor = 1.0;
    // Limits are formatted as plain values, without a forced plus: 10 with +0.1 and -0.2 gives
    // 10.1 and 9.8. For kind 4 both texts stay complete as returned, and the flags stay false so
    // they are not wrapped a second time below.
    FormatDimensionValue(v + upper, value, mode, false, texts.m_sUpper, factor, parameters);
    FormatDimensionValue(v + lower, value, mode, false, texts.m_sLower, factor, parameters);
    if (kind == 3) {
      // Limits joined on one line are joined as their bodies when either
      // is an RTF document.
      upperRtf = texts.m_sUpper.IsRtf();
      lowerRtf = texts.m_sLower.IsRtf();
      const QmStringWithFont u = upperRtf ? Plain(ExtractRtfBody(texts.m_sUpper)) : texts.m_sUpper;
      const QmStringWithFont l = lowerRtf ? Plain(ExtractRtfBody(texts.m_sLower)) : texts.m_sLower;
      texts.m_sLower = join(l, u);
      texts.m_sUpper = Plain(u"");
      lowerRtf = lowerRtf || upperRtf;
      upperRtf = false;
    }
    // Sets limits apart for the caller, since these texts already include the value itself.
    status = 1;
  } else if (kind >= 5 && kind <= 7) {
    texts.m_sLower = Plain(TextOf(value.m_sSecondString));
    texts.m_sUpper = Plain(TextOf(value.m_sFirstString));
    if (kind == 5) {
      // Kind 5 shows the first string alone; the second one, copied above, is discarded.
      texts.m_sLower = texts.m_sUpper;
      texts.m_sUpper = Plain(u"");
    } else if (kind == 6) {
      texts.m_sLower = join(texts.m_sLower, texts.m_sUpper);
      texts.m_sUpper = Plain(u"");
    }
  }
  // Bodies taken out for joining or sign changes become documents again here, as the last step.
  // Empty texts are left out, so an unused upper line stays empty.
  if (upperRtf && !texts.m_sUpper.IsEmpty()) WrapInRtf(TextOf(texts.m_sUpper), texts.m_sUpper, parameters);
  if (lowerRtf && !texts.m_sLower.IsEmpty()) WrapInRtf(TextOf(texts.m_sLower), texts.m_sLower, parameters);
  return status;
}
