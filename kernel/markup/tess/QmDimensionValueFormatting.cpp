#include "markup/tess/QmDimensionValueFormatting.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "markup/QmCombinateToleranceFormat.h"
#include "markup/QmDimValue.h"
#include "markup/QmDimValueFormat.h"
#include "markup/QmMarkupTessParam.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The value format's integers in their order of travel (QmDimValueFormat).
enum Integer {
  kKind = 0,
  kUnit = 1,
  kZeroLevelMode = 2,
  kLeadingZeroMode = 3,
  kThousandsMode = 4,
  kThousandsCode = 5,
  kTrailingZeroKind = 6,
  kSeparator = 7,
  kFractionStyle = 8,
  kSuffixBeforeFraction = 9,
  kZeroDecimalMode = 10,
  kLevelCount = 11,
};

std::u16string Widen(const char* s) {
  std::u16string out;
  for (; *s != 0; ++s) out.push_back(static_cast<unsigned char>(*s));
  return out;
}

std::u16string Printed(double x, int decimals) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(decimals, 0, 20), x);
  return Widen(buffer);
}

std::u16string Text(const QmString& s) { return s.GetText() != nullptr ? std::u16string(s.GetText()) : u""; }

// Rounds half to even; false when x is not a half.
bool HalfToEven(double x, double& out) {
  const double f = std::floor(x);
  if (std::fabs(x - f - 0.5) >= 1e-12) return false;
  out = std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
  return true;
}

std::u16string WrapInRtf(const std::u16string& body, const QmString& font) {
  std::u16string out = u"{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1036{\\fonttbl{\\f0\\fswiss\\fcharset0 ";
  out += Text(font);
  out += u";}}\\viewkind4\\uc1\\pard\\f0 ";
  out += body;
  out += u"}";
  return out;
}

struct Level {
  bool last = false;
  int decimals = 0;
  bool showZero = false;
  bool suffixBeforeFraction = false;
  double divisor = 1.0;
  const std::u16string* suffix = nullptr;
  int32_t separator = 11;
  int32_t thousands = 0;
  int32_t trailingZeroKind = 0;
  bool fractionMode = false;
  bool plainFraction = true;
  double denominator = 1.0;
  int32_t valueKind = 0;
  bool keepLeadingZero = false;
  bool oneDecimalZero = false;
};

// One level of the value: its whole part (the rest r carried to the level
// below), or at the last level the value with its decimals or fraction.
// Whether an RTF fraction was written.
bool FormatValueLevel(const Level& l, std::u16string& out, double& r) {
  if (std::fabs(l.divisor) < 1e-12) return false;
  const double q = r / l.divisor;
  double i = l.last ? q : std::floor(q);
  r = q - i;
  const bool exact = std::fabs(r) < 1e-12 || l.last;
  const bool drop = exact && !l.keepLeadingZero;
  std::u16string fraction;
  bool rtf = false;
  if (l.fractionMode && l.last) {
    double m = std::round((q - std::floor(q)) * l.denominator);
    i = std::floor(i);
    if (m == l.denominator) {
      i += 1.0;
    } else if (std::fabs(m) >= 1e-12 && l.denominator >= 1.0 && l.denominator < 1e9) {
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
  if (std::fabs(i) >= 1e-12 || l.showZero) {
    int32_t k = l.trailingZeroKind;
    int n = l.decimals;
    if (l.oneDecimalZero && k == 1 && std::fabs(i) < 1e-12) {
      k = 2;
      n = 1;
    }
    const int shown = exact && !l.fractionMode ? n : 0;
    std::u16string number;
    double even = 0.0;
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
  r = l.divisor * r;
  return rtf;
}

}  // namespace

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
      if (c != '0') decimals = position;
    }
    if (c != '0') collected.push_back(c);
  }
  if (std::fabs(step) >= 1e-12 && collected != "1") {
    const double n = (value + 1e-12) / step;
    value = step * (n < 0.0 ? -std::floor(-n + 0.5) : std::floor(n + 0.5));
  }
  return decimals;
}

void QmDimensionValueFormatting::ApplyNumberPunctuation(bool strip, int32_t separatorCode, int32_t thousandsCode,
                                                        bool dropLeadingZero, std::u16string& text) {
  if (text.empty()) return;
  const bool negative = text.find(u'-') != std::u16string::npos;
  if (dropLeadingZero) {
    const size_t at = !text.empty() && text[0] == u'-' ? 1 : 0;
    if (text.size() > at + 1 && text[at] == u'0' && text[at + 1] == u'.') text.erase(at, 1);
  }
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
    const long least = negative ? 2 : 1;
    for (long index = start - 3; index >= least; index -= 3) text.insert(static_cast<size_t>(index), 1, c);
  }
}

int32_t QmDimensionValueFormatting::FormatDimensionValue(double v, const QmDimValue& value, QmStringWithFont& out,
                                                         double& factor, const QmMarkupTessParam& parameters) {
  std::u16string extra;
  if (value.m_pToleranceFormat &&
      value.m_pToleranceFormat->IsKindOf(qm::ident::TypeOf<qm::ident::QmCombinateToleranceFormat>()))
    extra = Text(value.m_sFirstString);
  factor = 1.0;
  out = QmStringWithFont(QmString(u""), QmString(u""));
  if (value.m_iValueCode == 2) {
    if (value.m_sMainText.GetLength() == 0) return 1;
    out = value.m_sMainText;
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
  const bool radians = value.m_iValueCode == 0 || value.m_iValueCode == 3;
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
  level.decimals = decimal ? GetStepDecimals(value.m_dValue, x) : 0;
  level.trailingZeroKind = n[kTrailingZeroKind];
  level.denominator = value.m_dValue;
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
  double r = std::fabs(x);
  const int32_t levels = std::clamp(n[kLevelCount], 0, 6);
  for (int32_t L = levels; L >= 1; --L) {
    level.divisor = L <= 3 ? format->GetLevelFactor(L) : 1.0;
    std::u16string suffix;
    bool hasSuffix = false;
    if (L <= 3 && format->m_asTexts[L - 1].GetText() != nullptr) {
      suffix = Text(format->GetLevelSymbol(L));
      hasSuffix = true;
      if (L == 1 && format->GetUnit() == -1 && suffix == u"AUTO") suffix = u"MM";
    }
    if (L == 2 && std::fabs(r) < 1e-12 && levels > 2) level.showZero = false;
    level.last = value.m_usValueWord == L;
    if (level.last) {
      if (n[kZeroLevelMode] != 2 && std::fabs(x) < 1e-12) level.showZero = true;
      if (hasSuffix && !suffix.empty() && suffix[0] == u' ') hasSuffix = false;
    }
    level.suffix = hasSuffix ? &suffix : nullptr;
    rtf = FormatValueLevel(level, text, r) || rtf;
    if (level.last && !extra.empty()) text += u" " + extra;
    if (level.last || (std::fabs(r) < 1e-12 && n[kZeroLevelMode] == 2)) break;
    if (std::fabs(x) >= 1e-12 && std::fabs(r) < 1e-12) level.showZero = false;
  }
  if (x < -1e-6) text.insert(0, 1, u'-');
  if (rtf) {
    out = QmStringWithFont(QmString(WrapInRtf(text, parameters.m_sDefaultFontName).c_str()),
                           QmString(u"TTF_RTF_CODE"));
  } else {
    out = QmStringWithFont(QmString(text.c_str()), QmString(u""));
  }
  return 0;
}
