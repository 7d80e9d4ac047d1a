/*
 * Turns a dimension's value and its tolerance into the texts to be shown. FormatDimensionValue and
 * FormatToleranceValue share FormatValue, which scales the number, converts its unit, rounds it to
 * the value's step and then walks down the unit levels, where FormatValueLevel writes each part
 * and hands the rest to the level below. FormatToleranceValues sits on top: it picks the simple
 * format that applies, formats the deviations or limits one by one, unwraps any RTF, joins or
 * aligns the bodies and wraps the result again. Numbers keep a plain '.' until
 * ApplyNumberPunctuation puts in the format's own characters.
 */
#include "markup/tess/QmDimensionValueFormatting.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "markup/QmCombinateToleranceFormat.h"
#include "markup/QmDimValue.h"
#include "markup/QmDimValueFormat.h"
#include "markup/QmMarkupTextSegments.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmSimpleToleranceFormat.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The value format's integers in their order of travel (QmDimValueFormat).
enum Integer {
  kKind = 0,
  kUnit = 1,
  // With 2 a level whose part is zero is still written, and the walk through the levels stops as
  // soon as nothing is left over.
  kZeroLevelMode = 2,
  // With 2 the zero before the decimal point is kept; with other values "0.5" becomes ".5".
  kLeadingZeroMode = 3,
  kThousandsMode = 4,
  // A GetPunctuationChar code, used only while kThousandsMode is 2.
  kThousandsCode = 5,
  // With 1 trailing zeros are cut, so "2.50" becomes "2.5". For a tolerance GetToleranceZeroKind
  // may replace this value.
  kTrailingZeroKind = 6,
  kSeparator = 7,
  // With 1 a fraction is plain text such as "3/8"; other values write RTF fraction codes, and the
  // whole text then has to become an RTF document.
  kFractionStyle = 8,
  kSuffixBeforeFraction = 9,
  // With 2, and trailing zeros being cut, a zero is written with one decimal as "0.0" instead of
  // "0".
  kZeroDecimalMode = 10,
  kLevelCount = 11,
};

// Goes through unsigned char so that a byte above 127 does not turn into a negative value and then
// a wrong 16-bit character.
std::u16string Widen(const char* s) {
  std::u16string out;
  for (; *s != 0; ++s) out.push_back(static_cast<unsigned char>(*s));
  return out;
}

// The clamp bounds the output: a double has at most 309 digits before the point, so with a sign,
// the point and 20 decimals it fits the buffer.
std::u16string Printed(double x, int decimals) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(decimals, 0, 20), x);
  return Widen(buffer);
}

std::u16string Text(const QmString& s) { return s.GetText() != nullptr ? std::u16string(s.GetText()) : u""; }

// Rounds half to even; false when x is not a half.
bool HalfToEven(double x, double& out) {
  // Works for negative x too, as floor goes downwards: 2.5 gives f = 2, which is even and stays;
  // 3.5 gives f = 3, which is odd and goes up to 4.
  const double f = std::floor(x);
  if (std::fabs(x - f - 0.5) >= 1e-12) return false;
  out = std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
  return true;
}

// The header must end in the exact mark that Body searches for, and the closing brace must stay
// last, or Body can no longer cut the text out again.
std::u16string WrapInRtf(const std::u16string& body, const QmString& font) {
  std::u16string out = u"{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1036{\\fonttbl{\\f0\\fswiss\\fcharset0 ";
  out += Text(font);
  out += u";}}\\viewkind4\\uc1\\pard\\f0 ";
  out += body;
  out += u"}";
  return out;
}

// The settings for one call of FormatValueLevel. FormatValue fills one instance and reuses it for
// the whole walk, renewing the divisor, suffix and last flag at each level, while a change to
// showZero carries on to the levels below.
struct Level {
  bool last = false;
  int decimals = 0;
  bool showZero = false;
  bool suffixBeforeFraction = false;
  double divisor = 1.0;
  // Points to a string that lives for one pass of the loop in FormatValue, so it must not be used
  // after that pass; null writes no unit.
  const std::u16string* suffix = nullptr;
  // 11 is the code of '.', which is what the printed number already holds.
  int32_t separator = 11;
  int32_t thousands = 0;
  int32_t trailingZeroKind = 0;
  bool fractionMode = false;
  bool plainFraction = true;
  // The fraction's denominator, used only in fraction mode: 16 rounds to sixteenths.
  double denominator = 1.0;
  int32_t valueKind = 0;
  bool keepLeadingZero = false;
  bool oneDecimalZero = false;
  bool zero = false;
};

// One level of the value: its whole part (the rest r carried to the level
// below), or at the last level the value with its decimals or fraction.
// Whether an RTF fraction was written.
bool FormatValueLevel(const Level& l, std::u16string& out, double& r) {
  // A level without a usable divisor writes nothing and leaves r as it was for the next level.
  if (std::fabs(l.divisor) < 1e-12) return false;
  const double q = r / l.divisor;
  // With divisors 12 and 1, r = 75.5 gives q = 6.29..., writes 6 and carries 12 * 0.29... = 3.5
  // down; the last level takes 3.5 whole, so its own rest is 0.
  double i = l.last ? q : std::floor(q);
  r = q - i;
  const bool exact = std::fabs(r) < 1e-12 || l.last;
  // The leading zero can go only where the number may show decimals; a whole part with a rest
  // below it is left alone.
  const bool drop = exact && !l.keepLeadingZero;
  std::u16string fraction;
  bool rtf = false;
  if (l.fractionMode && l.last) {
    // With denominator 16, q = 2.375 gives m = 6 and i = 2, which the common divisor 2 reduces to
    // 3/8.
    double m = std::round((q - std::floor(q)) * l.denominator);
    i = std::floor(i);
    // The fraction rounded up to a whole: 2.99 in sixteenths gives m = 16, so 3 is written and no
    // fraction.
    if (m == l.denominator) {
      i += 1.0;
    } else if (std::fabs(m) >= 1e-12 && l.denominator >= 1.0 && l.denominator < 1e9) {
      // The bound on the denominator checked just before keeps both casts in range, and a nonzero
      // m keeps the gcd above zero.
      const auto den = static_cast<long long>(l.denominator), num = static_cast<long long>(m);
      const long long g = std::gcd(den, num);
      char buffer[160];
      if (l.plainFraction) {
        std::snprintf(buffer, sizeof buffer, "%lld/%lld", num / g, den / g);
      } else {
        std::snprintf(buffer, sizeof buffer, "\\fractionnumerator2 %lld\\fractiondenominator %lld\\fractionend",
                      num / g, den / g);
        rtf = true;
      }
      fraction = Widen(buffer);
    }
  }
  bool written = false;
  if (l.zero && l.last && std::fabs(i) < 1e-12 && drop) {
    // A zero tolerance without its leading zero.
    std::u16string number = Printed(0.0, l.decimals).substr(1);
    QmDimensionValueFormatting::ApplyNumberPunctuation(exact && l.trailingZeroKind == 1, l.separator, l.thousands,
                                                       false, number);
    out += number;
    written = true;
  } else if (std::fabs(i) >= 1e-12 || l.showZero) {
    int32_t k = l.trailingZeroKind;
    int n = l.decimals;
    // Switching the kind away from 1 matters as much as the decimal itself, since kind 1 would cut
    // "0.0" back to "0".
    if (l.oneDecimalZero && k == 1 && std::fabs(i) < 1e-12) {
      k = 2;
      n = 1;
    }
    // A whole part that still has a rest gets no decimals, because the rest goes to the level
    // below; in fraction mode the fraction stands in for them.
    const int shown = exact && !l.fractionMode ? n : 0;
    std::u16string number;
    double even = 0.0;
    // Value code 3 without decimals rounds halves to the even neighbour, 2.5 to 2 and 3.5 to 4.
    // Other cases add a tiny amount first, so that a number just under a half through
    // floating-point error still rounds up.
    if (l.valueKind == 3 && n == 0 && HalfToEven(i, even))
      number = Printed(even, shown);
    else
      number = Printed(i + 1e-12, shown);
    QmDimensionValueFormatting::ApplyNumberPunctuation(exact && k == 1, l.separator, l.thousands, drop, number);
    out += number;
    written = true;
  }
  if (!fraction.empty()) {
    out += l.suffixBeforeFraction && l.suffix != nullptr ? *l.suffix : u" ";
    out += fraction;
    written = true;
  }
  if (written && l.suffix != nullptr) out += *l.suffix;
  // Back from units of this level to the units r came in, as the next level divides by its own
  // divisor.
  r = l.divisor * r;
  return rtf;
}

}  // namespace

// The codes count from 1: 6 is ',', 11 is '.' and 18 is a space. Any other code gives 0, which
// callers take as no character.
char16_t QmDimensionValueFormatting::GetPunctuationChar(int32_t code) {
  static constexpr char16_t kChars[] = u"/:()\",<>X*.;+[]-_ ";
  return code >= 1 && code <= 18 ? kChars[code - 1] : 0;
}

int QmDimensionValueFormatting::GetStepDecimals(double step, double& value) {
  if (!std::isfinite(step)) return 0;
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.10f", step);
  const std::string printed(buffer);
  if (printed == "0.0000000000" || printed == "0,0000000000") return 0;
  int position = 0, decimals = 0;
  bool inDecimals = false;
  std::string collected;
  for (const char c : printed) {
    if (c == '.' || c == ',') {
      inDecimals = true;
      continue;
    }
    if (inDecimals) {
      ++position;
      // The last nonzero place wins, so 0.2500000000 needs 2 decimals.
      if (c != '0') decimals = position;
    }
    if (c != '0') collected.push_back(c);
  }
  if (std::fabs(step) >= 1e-12 && collected != "1") {
    const double n = (value + 1e-12) / step;
    // Rounds halves away from zero on both sides, so a value and its negative get the same digits.
    value = step * (n < 0.0 ? -std::floor(-n + 0.5) : std::floor(n + 0.5));
  }
  return decimals;
}

// The order matters: the zero before the point and the trailing zeros are found by '.', so both go
// before the separator is replaced, and the thousands marks come last because they count from the
// final place of the point. An empty text stays empty.
void QmDimensionValueFormatting::ApplyNumberPunctuation(bool strip, int32_t separatorCode, int32_t thousandsCode,
                                                        bool dropLeadingZero, std::u16string& text) {
  if (text.empty()) return;
  const bool negative = text.find(u'-') != std::u16string::npos;
  if (dropLeadingZero) {
    const size_t at = !text.empty() && text[0] == u'-' ? 1 : 0;
    if (text.size() > at + 1 && text[at] == u'0' && text[at + 1] == u'.') text.erase(at, 1);
  }
  // Only a number with a point is cut, so "100" keeps its zeros. If the leading zero is gone too,
  // ".00" shrinks to nothing and is written as "0".
  if (strip && text.find(u'.') != std::u16string::npos) {
    while (!text.empty() && text.back() == u'0') text.pop_back();
    if (!text.empty() && text.back() == u'.') text.pop_back();
    if (text.empty()) text = u"0";
  }
  size_t point = text.find(u'.');
  if (separatorCode != 11 && point != std::u16string::npos)
    if (const char16_t c = GetPunctuationChar(separatorCode); c != 0) text[point] = c;
  if (thousandsCode != 0) {
    const char16_t c = GetPunctuationChar(thousandsCode);
    if (c == 0) return;
    const long start = static_cast<long>(point != std::u16string::npos ? point : text.size());
    // The lowest place for a mark, so that none comes before the first digit or right after a
    // minus sign.
    const long least = negative ? 2 : 1;
    // Runs from right to left so that an insertion does not move the places still to come:
    // "1234567.5" first becomes "1234,567.5" and then "1,234,567.5".
    for (long index = start - 3; index >= least; index -= 3) text.insert(static_cast<size_t>(index), 1, c);
  }
}

namespace {

int32_t FormatValue(double v, const QmDimValue& value, bool tolerance, int32_t valueMode, QmStringWithFont& out,
                    double& factor, const QmMarkupTessParam& parameters);

}  // namespace

int32_t QmDimensionValueFormatting::FormatDimensionValue(double v, const QmDimValue& value, QmStringWithFont& out,
                                                         double& factor, const QmMarkupTessParam& parameters) {
  return FormatValue(v, value, false, 0, out, factor, parameters);
}

int32_t QmDimensionValueFormatting::FormatToleranceValue(double v, const QmDimValue& value, int32_t valueMode,
                                                         QmStringWithFont& out, double& factor,
                                                         const QmMarkupTessParam& parameters) {
  return FormatValue(v, value, true, valueMode, out, factor, parameters);
}

namespace {

// The trailing-zero kind of a tolerance by its value mode (bit 2 aside).
int32_t GetToleranceZeroKind(int32_t k, int32_t mode, bool zero) {
  // Mode 1 always cuts trailing zeros, mode 2 follows the value format's kind k, and mode 0 keeps
  // the zeros (kind 2) unless the tolerance is zero, which follows k.
  switch (mode & ~4) {
    case 2: return k;
    case 1: return 1;
    case 0: return zero ? k : 2;
    default: return k;
  }
}

// Returns 0 for a formatted text, 1 when the value should show its main text but has none, and -1
// when a two-decimal fallback was written. On return, factor takes the shown number back across
// the unit conversion: 50.8 shown as 2 inches gives 25.4. The format's own factor is not part of
// it.
int32_t FormatValue(double v, const QmDimValue& value, bool tolerance, int32_t valueMode, QmStringWithFont& out,
                    double& factor, const QmMarkupTessParam& parameters) {
  std::u16string extra;
  // Under a combined format the value's first string follows the number, parted by a space.
  if (!tolerance && value.m_pToleranceFormat &&
      value.m_pToleranceFormat->IsKindOf(qm::ident::TypeOf<qm::ident::QmCombinateToleranceFormat>()))
    extra = Text(value.m_sFirstString);
  factor = 1.0;
  out = QmStringWithFont(QmString(u""), QmString(u""));
  if (value.m_iValueCode == 2 && !tolerance) {
    if (value.m_sMainText.GetLength() == 0) return 1;
    out = value.m_sMainText;
    // An RTF main text is left as it is, as plain characters after its closing brace would fall
    // outside the document.
    if (!extra.empty() && !out.IsRtf()) {
      std::u16string s = Text(out) + u" " + extra;
      out = QmStringWithFont(QmString(s.c_str()), QmString(u""));
    }
    return 0;
  }
  const QmDimValueFormat* format = value.m_pValueFormat.Get();
  if (format == nullptr || format->GetKind() < 0 || !std::isfinite(v)) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%*.*f", 4, 2, std::isfinite(v) ? v : 0.0);
    out = QmStringWithFont(QmString(buffer), QmString(u""));
    return -1;
  }
  const int32_t* n = format->m_aiValues;
  const double x0 = v * format->GetFactor();
  const bool zero = tolerance && std::fabs(x0) < 1e-12;
  // Tells whether the number comes in radians. The angle units below convert only when it is not
  // yet in the unit wanted.
  const bool radians = tolerance ? format->GetKind() == 2 : (value.m_iValueCode == 0 || value.m_iValueCode == 3);
  double x = x0;
  switch (format->GetUnit()) {
    case 2: x = x0 / 25.4; factor = 25.4; break;
    case 3:
      if (!radians) {
        x = x0 * kPi / 180.0;
        factor = 180.0 / kPi;
      }
      break;
    case 4:
      if (radians) {
        x = x0 * 180.0 / kPi;
        // Pulls an angle within a millionth of a whole degree onto it. Without this 89.9999999
        // would be floored to 89 at a degree level and leave nearly a whole degree for the levels
        // below.
        if (std::fabs(x - std::ceil(x)) < 1e-6)
          x = std::ceil(x);
        else if (std::fabs(x - std::floor(x)) < 1e-6)
          x = std::floor(x);
        factor = kPi / 180.0;
      }
      break;
    case 5:
      if (radians) {
        x = x0 * 200.0 / kPi;
        factor = kPi / 200.0;
      } else {
        x = x0 * 200.0 / 180.0;
        factor = 0.9;
      }
      break;
    default: break;
  }
  if (!std::isfinite(x)) {
    // A format whose factor makes the value infinite writes the fallback.
    factor = 1.0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%*.*f", 4, 2, 0.0);
    out = QmStringWithFont(QmString(buffer), QmString(u""));
    return -1;
  }
  const bool decimal = value.m_ucValueFlag != 0;
  Level level;
  // The step has two meanings: in decimal mode it is the rounding step, which also changes x, and
  // otherwise the denominator of the fraction. A tolerance may bring its own step; without one it
  // uses that of the value.
  const double step = tolerance && value.m_oOptionalReal.has_value() ? *value.m_oOptionalReal : value.m_dValue;
  level.decimals = decimal ? QmDimensionValueFormatting::GetStepDecimals(step, x) : 0;
  level.trailingZeroKind = tolerance ? GetToleranceZeroKind(n[kTrailingZeroKind], valueMode, zero) : n[kTrailingZeroKind];
  level.zero = zero;
  level.denominator = step;
  level.fractionMode = !decimal;
  level.plainFraction = n[kFractionStyle] == 1;
  level.suffixBeforeFraction = n[kSuffixBeforeFraction] == 1;
  level.separator = n[kSeparator];
  level.thousands = n[kThousandsMode] == 2 ? n[kThousandsCode] : 0;
  level.valueKind = value.m_iValueCode;
  level.keepLeadingZero = n[kLeadingZeroMode] == 2;
  level.oneDecimalZero = n[kZeroDecimalMode] == 2;
  level.showZero = n[kZeroLevelMode] == 2;
  std::u16string text;
  bool rtf = false;
  // The levels work on the magnitude, since floor on a negative number would go the wrong way; the
  // sign is put in front once at the end.
  double r = std::fabs(x);
  const int32_t levels = std::clamp(n[kLevelCount], 0, 6);
  for (int32_t L = levels; L >= 1; --L) {
    // The format has factors and symbols for three levels only; a higher level divides by 1 and
    // has no suffix.
    level.divisor = L <= 3 ? format->GetLevelFactor(L) : 1.0;
    std::u16string suffix;
    bool hasSuffix = false;
    const bool unitShown =
        !(tolerance && format->GetUnit() == -1 && levels < 2) || format->GetKind() == 0 || format->GetKind() == 3;
    if (unitShown && L <= 3 && format->m_asTexts[L - 1].GetText() != nullptr) {
      suffix = Text(format->GetLevelSymbol(L));
      hasSuffix = true;
      if (L == 1 && format->GetUnit() == -1 && suffix == u"AUTO") suffix = u"MM";
    }
    if (L == 2 && std::fabs(r) < 1e-12 && levels > 2) level.showZero = false;
    level.last = value.m_usValueWord == L;
    if (level.last) {
      // A value of exactly zero must still write something, so the last level shows its zero even
      // if the format hides zero levels.
      if (n[kZeroLevelMode] != 2 && std::fabs(x) < 1e-12) level.showZero = true;
      // At the last level a unit symbol that starts with a space is left out altogether.
      if (hasSuffix && !suffix.empty() && suffix[0] == u' ') hasSuffix = false;
    }
    level.suffix = hasSuffix ? &suffix : nullptr;
    // The call stands left of the || because it has to run at each level; the other way round an
    // earlier RTF fraction would skip it.
    rtf = FormatValueLevel(level, text, r) || rtf;
    if (level.last && !extra.empty()) text += u" " + extra;
    if (level.last || (std::fabs(r) < 1e-12 && n[kZeroLevelMode] == 2)) break;
    if (std::fabs(x) >= 1e-12 && std::fabs(r) < 1e-12) level.showZero = false;
  }
  if (tolerance)
    text.insert(0, 1, x < -1e-6 ? u'-' : u'+');
  else if (x < -1e-6)
    text.insert(0, 1, u'-');
  if (rtf) {
    out = QmStringWithFont(QmString(WrapInRtf(text, parameters.m_sDefaultFontName).c_str()),
                           QmString(u"TTF_RTF_CODE"));
  } else {
    out = QmStringWithFont(QmString(text.c_str()), QmString(u""));
  }
  return 0;
}

}  // namespace

namespace {

// The simple format that applies: the format itself with a kind, or of a
// combined format the second, else the first, with a kind.
const QmSimpleToleranceFormat* SimpleFormat(const QmToleranceFormat* format) {
  using qm::ident::TypeOf;
  // Kind 0 counts as no format, so a combined format whose second part has kind 0 falls back to
  // its first.
  const auto withKind = [](const QmToleranceFormat* f) -> const QmSimpleToleranceFormat* {
    if (f == nullptr || !f->IsKindOf(TypeOf<qm::ident::QmSimpleToleranceFormat>()) || f->m_iKind == 0) return nullptr;
    return static_cast<const QmSimpleToleranceFormat*>(f);
  };
  if (const QmSimpleToleranceFormat* simple = withKind(format)) return simple;
  if (format != nullptr && format->IsKindOf(TypeOf<qm::ident::QmCombinateToleranceFormat>())) {
    const auto* combined = static_cast<const QmCombinateToleranceFormat*>(format);
    if (const QmSimpleToleranceFormat* second = withKind(combined->m_pSecond.Get())) return second;
    return withKind(combined->m_pFirst.Get());
  }
  return nullptr;
}

// The text of a formatted value; an RTF document gives its body, and rtf
// is set.
std::u16string Body(const QmStringWithFont& s, bool& rtf) {
  std::u16string text = Text(s);
  if (!s.IsRtf()) return text;
  const std::u16string mark = u"\\pard\\f0 ";
  const size_t at = text.find(mark);
  const size_t end = text.rfind(u'}');
  // A document without the expected header or closing brace is returned whole, and rtf stays as it
  // was, so it is not wrapped a second time.
  if (at == std::u16string::npos || end == std::u16string::npos || end < at + mark.size()) return text;
  rtf = true;
  return text.substr(at + mark.size(), end - at - mark.size());
}

// The sign of a zero deviation by the zero display: 1 signed, 2 unsigned.
void SetLeadingSign(char16_t c, int32_t zeroDisplay, std::u16string& text) {
  size_t p = text.find(u'+');
  if (p == std::u16string::npos) p = text.find(u'-');
  if (zeroDisplay == 1) {
    // A zero arrives with '+', so for the lower deviation "+0" becomes "-0".
    if (p == 0)
      text[0] = c;
    else if (p == std::u16string::npos)
      text.insert(0, 1, c);
  } else if (zeroDisplay == 2 && p != std::u16string::npos) {
    text.erase(p, 1);
  }
}

// The upper text before the lower one (the other way round when swapped),
// between the opening and closing characters, with the middle one between
// two texts.
std::u16string Join(const std::u16string& lower, const std::u16string& upper, int32_t c1, int32_t c2, int32_t c3,
                    bool swapped) {
  std::u16string out;
  if (const char16_t c = QmDimensionValueFormatting::GetPunctuationChar(c1)) out.push_back(c);
  out += swapped ? lower : upper;
  // With one side empty the middle character is left out, so it does not dangle beside a single
  // text.
  if (!lower.empty() && !upper.empty())
    if (const char16_t c = QmDimensionValueFormatting::GetPunctuationChar(c2)) out.push_back(c);
  out += swapped ? upper : lower;
  if (const char16_t c = QmDimensionValueFormatting::GetPunctuationChar(c3)) out.push_back(c);
  return out;
}

// Pads the shorter of the two texts with zeros so both have equally many places: "+0.5" beside
// "-0.25" becomes "+0.50". It applies only when bit 4 of the mode is set, trailing zeros were cut
// and neither deviation is zero; a text without a point leaves both as they are.
void AlignToleranceDecimals(int32_t formatKind, int32_t mode, bool zero, std::u16string& a, std::u16string& b) {
  if ((mode & 4) == 0 || zero || GetToleranceZeroKind(formatKind, mode, zero) != 1) return;
  const auto point = [](const std::u16string& t) {
    const size_t c = t.find(u','), d = t.find(u'.');
    const long pc = c == std::u16string::npos ? -1 : static_cast<long>(c);
    const long pd = d == std::u16string::npos ? -1 : static_cast<long>(d);
    // The later of the two is the decimal separator, since a thousands mark can only come before
    // it.
    return std::max(pc, pd);
  };
  const long p1 = point(a), p2 = point(b);
  if (p1 < 0 || p2 < 0) return;
  const long k = (static_cast<long>(a.size()) - p1) - (static_cast<long>(b.size()) - p2);
  if (k < 0) a.append(static_cast<size_t>(-k), u'0');
  if (k > 0) b.append(static_cast<size_t>(k), u'0');
}

// A tolerance text, wrapped again as RTF when a part of it was RTF.
QmStringWithFont Finished(const std::u16string& s, bool rtf, const QmMarkupTessParam& parameters) {
  // An empty text stays plain and empty, so that it is not turned into an RTF document with
  // nothing in it.
  if (rtf && !s.empty())
    return QmStringWithFont(QmString(WrapInRtf(s, parameters.m_sDefaultFontName).c_str()), QmString(u"TTF_RTF_CODE"));
  return QmStringWithFont(QmString(s.c_str()), QmString(u""));
}

}  // namespace

// Kinds 1 and 2 write deviations, 3 and 4 the limits, 5 to 7 the value's own strings. Kinds 2, 4
// and 7 keep two texts, while the others give one, which always goes into the lower text with the
// upper one empty. Returns 1 for limits, 0 for the rest, and -1 without a simple format of nonzero
// kind or without a value format.
int32_t QmDimensionValueFormatting::FormatToleranceValues(const QmMarkupTessParam& parameters, double v,
                                                          const QmDimValue& value, Tolerance& out) {
  out = Tolerance();
  const QmSimpleToleranceFormat* simple = SimpleFormat(value.m_pToleranceFormat.Get());
  if (simple == nullptr) return -1;
  const int32_t* f = simple->m_aiValues;
  // F1, F2, F4..F6 the opening, closing and three join codes; F7 the value
  // mode; F15 the symmetric mode; F16 the zero display; F3 the factor.
  const int32_t opening = f[0], closing = f[1], join1 = f[2], join2 = f[3], join3 = f[4], mode = f[5];
  const int32_t symmetricMode = f[9], zeroDisplay = f[10];
  out.m_dFactor = simple->m_adValues[0];
  if (value.m_pValueFormat.Get() == nullptr) return -1;
  const int32_t kind = simple->m_iKind;
  const double u = std::isfinite(value.m_dFirstReal) ? value.m_dFirstReal : 0.0;
  const double l = std::isfinite(value.m_dSecondReal) ? value.m_dSecondReal : 0.0;
  // Two separate texts cannot hold a common bracket, so the characters go out on their own; joined
  // texts get theirs from Join.
  if (kind == 2 || kind == 4 || kind == 7) {
    out.m_usOpening = GetPunctuationChar(opening);
    out.m_usClosing = GetPunctuationChar(closing);
  }
  out.m_dUpperDeviation = u;
  out.m_dLowerDeviation = l;
  const bool swapped = parameters.GetSideBySideTolSwapped();
  double factor = 1.0;
  bool rtfUpper = false, rtfLower = false;
  std::u16string upper, lower;
  if (kind == 1 || kind == 2) {
    // Compares magnitudes, so 0.1 and -0.1 count as symmetric, but only when the format's
    // symmetric mode is 1.
    if (std::fabs(std::fabs(u) - std::fabs(l)) >= 1e-12 || symmetricMode != 1) {
      const auto deviation = [&](double d, char16_t sign, std::u16string& text, bool& rtf) {
        const bool isZero = std::fabs(d) < 1e-12;
        // For a zero deviation, display 3 leaves the text empty and 4 writes a bare "0"; the other
        // displays format it and then settle its sign.
        if (!isZero || (zeroDisplay != 3 && zeroDisplay != 4)) {
          QmStringWithFont t;
          FormatToleranceValue(d, value, mode, t, factor, parameters);
          text = Body(t, rtf);
          if (isZero) SetLeadingSign(sign, zeroDisplay, text);
        }
        if (isZero && zeroDisplay == 4) text = u"0";
      };
      deviation(u, u'+', upper, rtfUpper);
      deviation(l, u'-', lower, rtfLower);
      AlignToleranceDecimals(value.m_pValueFormat->m_aiValues[kTrailingZeroKind], mode,
                             std::fabs(u) < 1e-12 || std::fabs(l) < 1e-12, upper, lower);
    } else {
      out.m_bSymmetric = 1;
      QmStringWithFont t;
      FormatToleranceValue(std::fabs(l), value, mode, t, factor, parameters);
      lower = Body(t, rtfLower);
      // FormatValue put a '+' before the magnitude, which has to go before the plus-minus sign
      // takes its place.
      if (!lower.empty() && lower[0] == u'+') lower.erase(0, 1);
      std::u16string sign;
      FormatSymbolPlaceholder(u'\u00B1', sign);
      lower = sign + lower;
      if (out.m_usOpening != 0 || out.m_usClosing != 0) {
        if (out.m_usOpening != 0) lower.insert(0, 1, static_cast<char16_t>(out.m_usOpening));
        if (out.m_usClosing != 0) lower.push_back(static_cast<char16_t>(out.m_usClosing));
        // Cleared because the characters are now inside the text; left set, they would be handed
        // out twice.
        out.m_usOpening = out.m_usClosing = 0;
      }
    }
    if (kind == 1) {
      lower = Join(lower, upper, join1, join2, join3, swapped);
      // The joined text holds both bodies, so an RTF fraction in either one means the whole must
      // be wrapped again.
      rtfLower = rtfLower || rtfUpper;
      upper.clear();
    }
  } else if (kind == 3 || kind == 4) {
    QmStringWithFont t;
    // Limits are full values and follow the value's rules, not the tolerance's: 10 with +0.2 and
    // -0.1 gives 10.2 and 9.9.
    FormatDimensionValue(v + u, value, t, factor, parameters);
    upper = Body(t, rtfUpper);
    FormatDimensionValue(v + l, value, t, factor, parameters);
    lower = Body(t, rtfLower);
    if (kind == 3) {
      lower = Join(lower, upper, join1, join2, join3, swapped);
      rtfLower = rtfLower || rtfUpper;
      upper.clear();
    }
    out.m_sUpper = Finished(upper, rtfUpper, parameters);
    out.m_sLower = Finished(lower, rtfLower, parameters);
    return 1;
  } else if (kind >= 5 && kind <= 7) {
    lower = Text(value.m_sSecondString);
    upper = Text(value.m_sFirstString);
    if (kind == 5) {
      // Only the first string is shown, moved to the lower text, where a single text is expected.
      lower = upper;
      upper.clear();
    } else if (kind == 6) {
      lower = Join(lower, upper, join1, join2, join3, swapped);
      upper.clear();
    }
  }
  out.m_sUpper = Finished(upper, rtfUpper, parameters);
  out.m_sLower = Finished(lower, rtfLower, parameters);
  return 0;
}
