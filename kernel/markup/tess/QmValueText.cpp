#include "markup/tess/QmValueText.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <numeric>

#include "markup/QmFormatCharacter.h"
#include "markup/QmMarkupTessParam.h"
#include "qmfontmgr/QmFontMgr.h"

namespace {

constexpr char16_t kRtfBodyMark[] = u"\\pard\\f0 ";
constexpr size_t kRtfBodyMarkLength = 9;

// The value symbols' code points, indexed by code - 1 (the table runs
// from code 1 to 66 without gaps).
constexpr uint32_t kValueSymbols[] = {
#define QM_VALUE_SYMBOL(code, point) point,
#include "markup/tess/QmValueSymbolCodes.def"
#undef QM_VALUE_SYMBOL
};
constexpr int32_t kValueSymbolCount = static_cast<int32_t>(sizeof(kValueSymbols) / sizeof(kValueSymbols[0]));
static_assert(kValueSymbolCount == 66);

std::u16string Widen(const char* text) {
  std::u16string wide;
  for (; *text != 0; ++text) wide.push_back(static_cast<unsigned char>(*text));
  return wide;
}

}  // namespace

int32_t GetStepDecimals(double step, double& value) {
  char text[512];
  std::snprintf(text, sizeof text, "%.10lf", step);
  const std::string printed(text);
  if (printed == "0.0000000000" || printed == "0,0000000000") return 0;
  int32_t decimals = 0;
  int32_t position = 0;
  bool inDecimals = false;
  std::string digits;
  for (const char c : printed) {
    if (c == ',' || c == '.') {
      inDecimals = true;
      continue;
    }
    if (inDecimals) {
      ++position;
      if (c >= '1' && c <= '9') decimals = position;
    }
    if (c != '0') digits.push_back(c);
  }
  if (std::fabs(step) >= 1e-12 && digits != "1") value = step * std::round((value + 1e-12) / step);
  return decimals;
}

void ApplyNumberPunctuation(bool strip, int32_t separatorCode, int32_t thousandsCode, bool drop,
                            std::u16string& text) {
  if (text.empty()) return;
  const bool negative = text.find(u'-') != std::u16string::npos;
  if (drop) {
    const size_t first = text[0] == u'-' ? 1 : 0;
    if (first + 1 < text.size() && text[first] == u'0' && text[first + 1] == u'.') text.erase(first, 1);
  }
  if (strip && text.find(u'.') != std::u16string::npos) {
    while (!text.empty() && text.back() == u'0') text.pop_back();
    if (!text.empty() && text.back() == u'.') text.pop_back();
    if (text.empty()) text.push_back(u'0');
  }
  const size_t point = text.find(u'.');
  if (separatorCode != 11 && point != std::u16string::npos) {
    const char16_t separator = QmFormatCharacter(separatorCode);
    if (separator != 0) text[point] = separator;
  }
  const char16_t thousands = QmFormatCharacter(thousandsCode);
  if (thousandsCode != 0 && thousands != 0) {
    const long lowest = negative ? 2 : 1;
    for (long index = static_cast<long>(point == std::u16string::npos ? text.size() : point) - 3; index >= lowest;
         index -= 3)
      text.insert(static_cast<size_t>(index), 1, thousands);
  }
}

void SetLeadingSign(char16_t sign, int32_t zeroDisplay, std::u16string& text) {
  size_t position = text.find(u'+');
  if (position == std::u16string::npos) position = text.find(u'-');
  if (zeroDisplay == 1) {
    if (position == 0)
      text[0] = sign;
    else if (position == std::u16string::npos)
      text.insert(text.begin(), sign);
  } else if (zeroDisplay == 2 && position != std::u16string::npos) {
    text.erase(position, 1);
  }
}

std::u16string JoinWithSeparators(const std::u16string& first, const std::u16string& second, int32_t opening,
                                  int32_t middle, int32_t closing, bool swapped) {
  std::u16string out;
  const auto put = [&out](int32_t code) {
    if (const char16_t c = QmFormatCharacter(code); c != 0) out.push_back(c);
  };
  put(opening);
  out += swapped ? first : second;
  if (!first.empty() && !second.empty()) put(middle);
  out += swapped ? second : first;
  put(closing);
  return out;
}

bool FormatHalfToEven(double value, std::u16string& text) {
  const double whole = std::floor(std::fabs(value));
  if (std::fabs(std::fabs(value - whole) - 0.5) >= 1e-5) return false;
  const double even = std::fmod(whole, 2.0) != 0.0 ? whole + 1.0 : whole;
  char printed[400];
  std::snprintf(printed, sizeof printed, "%.0f", even);
  text = Widen(printed);
  return true;
}

int32_t RoundToNearestInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  if (value <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  const double down = std::floor(value);
  const double up = std::ceil(value);
  return static_cast<int32_t>(up - value > value - down ? down : up);
}

void ReduceFraction(double& denominator, double& numerator) {
  // Halves upwards, NaN to 0. Whole numbers up to 2^53 are exact in a
  // double and in 64 bits, so a denominator beyond 32 bits reduces as
  // well; larger ones are only rounded.
  constexpr double kExact = 9007199254740992.0;
  const auto round = [](double v) { return std::isnan(v) ? 0.0 : std::floor(v + 0.5); };
  denominator = round(denominator);
  numerator = round(numerator);
  if (!(denominator >= 2.0 && denominator <= kExact && numerator >= 2.0 && numerator <= kExact)) return;
  // Dividing by the greatest common divisor leaves what dividing by every
  // common factor in turn leaves, in a number of steps that does not grow
  // with the values.
  const int64_t d = static_cast<int64_t>(denominator);
  const int64_t n = static_cast<int64_t>(numerator);
  const int64_t common = std::gcd(d, n);
  denominator = static_cast<double>(d / common);
  numerator = static_cast<double>(n / common);
}

std::u16string ExtractRtfBody(const QmString& text) {
  const std::u16string whole = text.IsNull() ? std::u16string() : std::u16string(text.GetText());
  const size_t mark = whole.find(kRtfBodyMark);
  std::u16string body = mark == std::u16string::npos ? whole : whole.substr(mark + kRtfBodyMarkLength);
  const size_t close = body.find(u'}');
  if (close != std::u16string::npos) body.resize(close);
  return body;
}

void WrapInRtf(const std::u16string& body, QmStringWithFont& out, const QmMarkupTessParam& parameters) {
  const QmString& font = parameters.m_ucForceSecondFont == 0 && !parameters.m_sDefaultFontName.IsEmpty()
                             ? parameters.m_sDefaultFontName
                             : parameters.m_sSecondFontName;
  std::u16string text = u"{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1036{\\fonttbl{\\f0\\fswiss\\fcharset0 ";
  text += FontLibGetFontNameForRTF(font.IsNull() ? u"" : font.GetText());
  text += u";}}\\viewkind4\\uc1";
  text += kRtfBodyMark;
  text += body;
  text += u"}";
  out = QmStringWithFont(QmString(text.c_str()), QmString(u"TTF_RTF_CODE"));
}

uint32_t GetValueSymbolCodePoint(int32_t code, bool& after) {
  after = false;
  if (code > 999) {
    after = true;
    code -= 1000;
  }
  return code >= 1 && code <= kValueSymbolCount ? kValueSymbols[code - 1] : 0x20u;
}

double ReadValueTextNumber(const QmString& text, bool commaAsPoint) {
  std::string narrow;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text.GetText()[i];
    narrow.push_back(c < 128 ? static_cast<char>(c) : '?');
  }
  const size_t comma = commaAsPoint ? narrow.find(',') : std::string::npos;
  if (comma != std::string::npos) narrow[comma] = '.';
  char* end = nullptr;
  const double x = std::strtod(narrow.c_str(), &end);
  return std::isfinite(x) ? x : 0.0;
}
