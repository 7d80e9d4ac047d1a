// Dimension values and their tolerances written as texts: units, levels,
// decimals and fractions, punctuation, signs, and the tolerance forms.
// Every expected text is worked out by hand from the format's settings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "markup/QmCombinateToleranceFormat.h"
#include "markup/QmDimValue.h"
#include "markup/QmDimValueFormat.h"
#include "markup/QmKTolerance.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmSimpleToleranceFormat.h"
#include "markup/tess/QmValueFormatting.h"
#include "markup/tess/QmValueText.h"
#include "product/QmKernelStart.h"
#include "qmfontmgr/QmFontMgr.h"
#include "support/QmStringText.h"

namespace {

using qm::test::Text;

constexpr double kPi = 3.14159265358979323846;

// Indexes of the numbered value-format integers: V4 V5 V6 V7 V24 V25 V26
// V27 V29 V31.
enum { V4 = 2, V5 = 3, V6 = 4, V7 = 5, V24 = 6, V26 = 8, V29 = 10 };
// Indexes of the simple tolerance format's integers: F4 F5 F6 F7.
enum { F4 = 2, F5 = 3, F6 = 4, F7 = 5 };

QmCstPtr<QmDimValueFormat> Preset(const char16_t* name) {
  QmCstPtr<QmDimValueFormat> format(new QmDimValueFormat);
  format->SetFromName(QmString(name));
  return format;
}

// "NUM.DIMM": millimetres as stored, one level without suffix, the
// leading zero kept, trailing zeros stripped, a point, stacked fractions.
QmDimValue Value(QmCstPtr<QmDimValueFormat> format, double precision = 0.01, bool decimal = true) {
  QmDimValue value;
  value.m_pValueFormat = format;
  value.m_dValue = precision;
  value.m_ucValueFlag = decimal ? 1 : 0;
  value.m_iValueCode = 1;
  value.m_usValueWord = 1;
  return value;
}

std::u16string Rtf(const std::u16string& body, const QmMarkupTessParam& parameters) {
  return u"{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1036{\\fonttbl{\\f0\\fswiss\\fcharset0 " +
         FontLibGetFontNameForRTF(parameters.m_sSecondFontName.IsNull() ? u"" : parameters.m_sSecondFontName.GetText()) +
         u";}}\\viewkind4\\uc1\\pard\\f0 " + body + u"}";
}

std::u16string Format(double v, const QmDimValue& value, const QmMarkupTessParam& parameters, int32_t* status = nullptr,
                      double* factor = nullptr) {
  QmStringWithFont out;
  double f = 0.0;
  const int32_t s = FormatDimensionValue(v, value, 0, false, out, f, parameters);
  if (status != nullptr) *status = s;
  if (factor != nullptr) *factor = f;
  return Text(out);
}

TEST(ValueFormatting, NumbersTakeTheirStepUnitSeparatorAndThousands) {
  QmKernelStarter kernel;
  QmMarkupTessParam parameters;
  struct Case {
    const char* what;
    const char16_t* preset;
    double precision;
    double v;
    int edit;  // 0 none, 1 drop leading zero, 2 thousands ",", 3 user unit "AUTO" in inches
    const char16_t* text;
    double factor;
  };
  const Case cases[] = {
      {"a step of 0.01 fixes two decimals, trailing zeros go", u"NUM.DIMM", 0.01, 12.5, 0, u"12.5", 1.0},
      {"the printing with two decimals rounds", u"NUM.DIMM", 0.01, 12.3449, 0, u"12.34", 1.0},
      {"a step of 0.05 snaps the value", u"NUM.DIMM", 0.05, 1.23, 0, u"1.25", 1.0},
      {"a decimal comma", u"NUM,DIMM", 0.01, 3.75, 0, u"3,75", 1.0},
      {"the leading zero kept", u"NUM.DIMM", 0.01, -0.5, 0, u"-0.5", 1.0},
      {"the leading zero dropped", u"NUM.DIMM", 0.01, -0.5, 1, u"-.5", 1.0},
      {"a zero value", u"NUM.DIMM", 0.01, 0.0, 0, u"0", 1.0},
      {"thousands in a seven-digit integer", u"NUM.DIMM", 1.0, 1234567.0, 2, u"1,234,567", 1.0},
      {"thousands never after the sign", u"NUM.DIMM", 1.0, -1234.0, 2, u"-1,234", 1.0},
      {"three digits get no thousands", u"NUM.DIMM", 1.0, -123.0, 2, u"-123", 1.0},
      {"inches, one level with its suffix", u"DISTINC", 0.01, 50.8, 0, u"2\"", 25.4},
      {"the user unit's name for AUTO", u"NUM.DIMM", 0.01, 50.8, 3, u"2IN", 25.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmCstPtr<QmDimValueFormat> format = Preset(c.preset);
    QmMarkupTessParam p = parameters;
    if (c.edit == 1) format->m_aiValues[V5] = 1;
    if (c.edit == 2) {
      format->m_aiValues[V6] = 2;
      format->m_aiValues[V7] = 6;
    }
    if (c.edit == 3) {
      format->m_aiValues[1] = -1;
      format->m_asTexts[0] = QmString(u"AUTO");
      p.m_dLengthUnit = 25.4;
      p.m_sUnitName = QmString(u"in");
    }
    int32_t status = -2;
    double factor = 0.0;
    EXPECT_EQ(Format(c.v, Value(format, c.precision), p, &status, &factor), c.text);
    EXPECT_EQ(status, 0);
    EXPECT_DOUBLE_EQ(factor, c.factor);
  }
}

TEST(ValueFormatting, LevelsFractionsAndHalvesToEven) {
  QmKernelStarter kernel;
  QmMarkupTessParam parameters;
  // Feet and inches as stored (unit 0): 40 = 3 feet (') and 4 inches (").
  {
    QmCstPtr<QmDimValueFormat> format = Preset(u"FEET-INC");
    format->m_aiValues[1] = 0;
    EXPECT_EQ(Format(40.0, Value(format), parameters), u"3'4\"");
    EXPECT_EQ(Format(-40.0, Value(format), parameters), u"-3'4\"");
  }
  // Degrees and minutes of an angle in radians: 30.5 degrees; the
  // seconds level is not reached (nothing remains, zero-level mode 2).
  {
    QmCstPtr<QmDimValueFormat> format = Preset(u"ANGLEDMS");
    QmDimValue value = Value(format, 1.0);
    value.m_iValueCode = 0;
    double factor = 0.0;
    EXPECT_EQ(Format(30.5 * kPi / 180.0, value, parameters, nullptr, &factor), u"30\u00B030'");
    EXPECT_DOUBLE_EQ(factor, kPi / 180.0);
  }
  // Fractions in sixteenths, written "n/d".
  {
    QmCstPtr<QmDimValueFormat> format = Preset(u"NUM.DIMM");
    format->m_aiValues[V26] = 1;
    EXPECT_EQ(Format(2.5, Value(format, 16.0, false), parameters), u"2 1/2");
    EXPECT_EQ(Format(2.99, Value(format, 16.0, false), parameters), u"3");
    EXPECT_EQ(Format(1.75, Value(format, 16.0, false), parameters), u"1 3/4");
    // A denominator far beyond what a drawing uses still reduces at once.
    EXPECT_EQ(Format(1.5, Value(format, 2e9, false), parameters), u"1 1/2");
  }
  // The stacked fraction makes an RTF document; the sign goes into its
  // body.
  {
    QmCstPtr<QmDimValueFormat> format = Preset(u"NUM.DIMM");
    QmStringWithFont out;
    double factor = 0.0;
    ASSERT_EQ(FormatDimensionValue(-2.5, Value(format, 16.0, false), 0, false, out, factor, parameters), 0);
    EXPECT_TRUE(out.IsRtf());
    EXPECT_EQ(Text(out), Rtf(u"-2 \\fractionnumerator2 1\\fractiondenominator 2\\fractionend", parameters));
    // A tolerance's "+" as well.
    ASSERT_EQ(FormatDimensionValue(0.25, Value(format, 4.0, false), 0, true, out, factor, parameters), 0);
    EXPECT_EQ(Text(out), Rtf(u"+ \\fractionnumerator2 1\\fractiondenominator 4\\fractionend", parameters));
  }
  // Value kind 3 without decimals: halves go to the even integer.
  {
    QmCstPtr<QmDimValueFormat> format = Preset(u"NUM.DIMM");
    QmDimValue value = Value(format, 1.0);
    value.m_iValueCode = 3;
    EXPECT_EQ(Format(2.5, value, parameters), u"2");
    EXPECT_EQ(Format(3.5, value, parameters), u"4");
    EXPECT_EQ(Format(3.4, value, parameters), u"3");
  }
  // Zero with one decimal (V29 = 2; "NUM.DINC" drops the leading zero).
  {
    QmCstPtr<QmDimValueFormat> format = Preset(u"NUM.DINC");
    format->m_aiValues[1] = 0;
    format->m_aiValues[V24] = 1;
    EXPECT_EQ(Format(0.0, Value(format), parameters), u".0");
    format->m_aiValues[V5] = 2;
    EXPECT_EQ(Format(0.0, Value(format), parameters), u"0.0");
    format->m_aiValues[V29] = 1;
    EXPECT_EQ(Format(0.0, Value(format), parameters), u"0");
  }
}

// The text is that of the value rounded to what its last level shows: a
// level never shows a full unit of the level above (12 inches, 60
// seconds), the sign is that of the rounded value, and a fraction is
// reduced whatever its denominator.
TEST(ValueFormatting, TextsShowTheRoundedValue) {
  QmKernelStarter kernel;
  QmMarkupTessParam parameters;
  struct Case {
    const char* what;
    const char16_t* preset;
    double precision;
    bool decimal;
    bool radians;  // an angle given in radians (value code 0)
    bool plainFraction;
    double v;  // in the format's display unit (degrees for angles)
    const char16_t* text;
  };
  const Case cases[] = {
      {"inches that round to whole feet", u"FEET-INC", 0.01, true, false, false, 35.999, u"3'"},
      {"inches that round to the next inch", u"FEET-INC", 0.01, true, false, false, 47.9999, u"4'"},
      {"inches below the carry", u"FEET-INC", 0.01, true, false, false, 35.99, u"2'11.99\""},
      {"a half inch", u"FEET-INC", 0.01, true, false, false, 14.5, u"1'2.5\""},
      {"sixteenths that round to whole feet", u"FEET-INC", 16.0, false, false, true, 35.99, u"3'"},
      {"seconds that round to whole degrees", u"ANGLEDMS", 1.0, true, true, false, 29.99999, u"30\u00B0"},
      {"seconds below the carry", u"ANGLEDMS", 1.0, true, true, false, 29.99, u"29\u00B059'24\""},
      {"a small negative value that rounds to zero", u"NUM.DIMM", 0.01, true, false, false, -0.004, u"0"},
      {"a small negative value that does not", u"NUM.DIMM", 0.01, true, false, false, -0.006, u"-0.01"},
      {"a denominator beyond 32 bits", u"NUM.DIMM", 1e12, false, false, true, 5.3, u"5 3/10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmCstPtr<QmDimValueFormat> format = Preset(c.preset);
    if (!c.radians) format->m_aiValues[1] = 0;  // lengths as stored
    if (c.plainFraction) format->m_aiValues[V26] = 1;
    QmDimValue value = Value(format, c.precision, c.decimal);
    if (c.radians) value.m_iValueCode = 0;
    EXPECT_EQ(Format(c.radians ? c.v * kPi / 180.0 : c.v, value, parameters), c.text);
  }
}

TEST(ValueFormatting, TextsAndValuesWithoutFormat) {
  QmKernelStarter kernel;
  QmMarkupTessParam parameters;
  int32_t status = 0;
  // No format: the parameters' width and decimals.
  EXPECT_EQ(Format(3.14159, QmDimValue(), parameters, &status), u"3.14");
  EXPECT_EQ(status, -1);
  QmCstPtr<QmDimValueFormat> negative = Preset(u"NUM.DIMM");
  negative->m_aiValues[0] = -1;
  EXPECT_EQ(Format(7.0, Value(negative), parameters, &status), u"7.00");
  EXPECT_EQ(status, -1);
  // A value given as text; a combined tolerance format adds its upper
  // tolerance text after it.
  QmDimValue text = Value(Preset(u"NUM.DIMM"));
  text.m_iValueCode = 2;
  text.m_sMainText = QmStringWithFont(QmString(u"abc"));
  EXPECT_EQ(Format(1.0, text, parameters, &status), u"abc");
  EXPECT_EQ(status, 0);
  text.m_pToleranceFormat = QmCstPtr<QmToleranceFormat>(new QmCombinateToleranceFormat);
  text.m_sFirstString = QmString(u"H7");
  EXPECT_EQ(Format(1.0, text, parameters), u"abc H7");
  text.m_sMainText = QmStringWithFont(QmString(u""));
  EXPECT_EQ(Format(1.0, text, parameters, &status), u"");
  EXPECT_EQ(status, 1);
}

// A value in "NUM.DIMM" with a simple tolerance format of that kind.
QmDimValue Toleranced(int32_t kind, double upper, double lower, QmCstPtr<QmSimpleToleranceFormat>& format) {
  QmDimValue value = Value(Preset(u"NUM.DIMM"));
  format = QmCstPtr<QmSimpleToleranceFormat>(new QmSimpleToleranceFormat);
  format->m_iKind = kind;
  format->m_adValues[5] = 0.7;
  value.m_pToleranceFormat = QmCstPtr<QmToleranceFormat>(format.Get());
  value.m_dFirstReal = upper;
  value.m_dSecondReal = lower;
  return value;
}

TEST(ValueFormatting, DeviationsTheirZeroDisplaysAndSymmetry) {
  QmKernelStarter kernel;
  QmMarkupTessParam parameters;
  const std::u16string plusMinus = Text(FormatSymbolPlaceholder(0x00B1u));
  struct Case {
    const char* what;
    double upper, lower;
    int32_t mode, symmetric, zeroDisplay;
    const char16_t* upperText;
    const char16_t* lowerText;
  };
  const Case cases[] = {
      {"mode 0 keeps the trailing zeros", 0.2, -0.1, 0, 0, 0, u"+0.20", u"-0.10"},
      {"mode 1 strips them", 0.2, -0.1, 1, 0, 0, u"+0.2", u"-0.1"},
      {"mode 1 with bit 4 aligns the decimals", 0.25, -0.1, 5, 0, 0, u"+0.25", u"-0.10"},
      {"zero display 1: the zero lower deviation signed -", 0.2, 0.0, 1, 0, 1, u"+0.2", u"-0"},
      {"zero display 1: the zero upper deviation keeps +", 0.0, -0.2, 1, 0, 1, u"+0", u"-0.2"},
      {"zero display 2: no sign", 0.2, 0.0, 1, 0, 2, u"+0.2", u"0"},
      {"zero display 3: nothing", 0.2, 0.0, 1, 0, 3, u"+0.2", u""},
      {"zero display 4: the text 0", 0.2, 0.0, 1, 0, 4, u"+0.2", u"0"},
      {"symmetric: one value after a plus-minus", 0.1, -0.1, 1, 1, 0, u"", nullptr},
      {"unequal deviations are not symmetric", 0.1, -0.2, 1, 1, 0, u"+0.1", u"-0.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmCstPtr<QmSimpleToleranceFormat> format;
    QmDimValue value = Toleranced(2, c.upper, c.lower, format);
    format->m_aiValues[F7] = c.mode;
    format->m_aiValues[9] = c.symmetric;
    format->m_aiValues[10] = c.zeroDisplay;
    QmToleranceTexts texts;
    ASSERT_EQ(FormatToleranceValues(parameters, 10.0, value, texts), 0);
    EXPECT_EQ(Text(texts.m_sUpper), c.upperText);
    EXPECT_EQ(Text(texts.m_sLower), c.lowerText != nullptr ? std::u16string(c.lowerText) : plusMinus + u"0.1");
    EXPECT_EQ(texts.m_bSymmetric, c.lowerText == nullptr);
    EXPECT_EQ(texts.m_dUpperDeviation, c.upper);
    EXPECT_EQ(texts.m_dLowerDeviation, c.lower);
    EXPECT_EQ(texts.m_dFactor, 0.7);
  }
  // The symmetric value takes the stacked form's brackets around it.
  QmCstPtr<QmSimpleToleranceFormat> format;
  QmDimValue value = Toleranced(2, 0.1, -0.1, format);
  format->m_aiValues[0] = 3;
  format->m_aiValues[1] = 4;
  format->m_aiValues[F7] = 1;
  format->m_aiValues[9] = 1;
  QmToleranceTexts texts;
  ASSERT_EQ(FormatToleranceValues(parameters, 10.0, value, texts), 0);
  EXPECT_EQ(Text(texts.m_sLower), u"(" + plusMinus + u"0.1)");
  EXPECT_EQ(texts.m_cOpening, 0);
  EXPECT_EQ(texts.m_cClosing, 0);
  // Without symmetry the stacked form gives its characters out.
  format->m_aiValues[9] = 0;
  ASSERT_EQ(FormatToleranceValues(parameters, 10.0, value, texts), 0);
  EXPECT_EQ(texts.m_cOpening, u'(');
  EXPECT_EQ(texts.m_cClosing, u')');
}

TEST(ValueFormatting, LimitsGivenTextsAndOneLineJoins) {
  QmKernelStarter kernel;
  QmMarkupTessParam parameters;
  QmCstPtr<QmSimpleToleranceFormat> format;
  QmDimValue value = Toleranced(1, 0.2, -0.1, format);
  format->m_aiValues[F5] = 1;  // "/" between
  format->m_aiValues[F7] = 1;
  value.m_sFirstString = QmString(u"H7");
  value.m_sSecondString = QmString(u"g6");
  QmToleranceTexts texts;
  // Kind 1: the upper deviation first on one line.
  ASSERT_EQ(FormatToleranceValues(parameters, 10.0, value, texts), 0);
  EXPECT_EQ(Text(texts.m_sLower), u"+0.2/-0.1");
  EXPECT_EQ(Text(texts.m_sUpper), u"");
  // Limits stacked: the values themselves, status 1.
  format->m_iKind = 4;
  ASSERT_EQ(FormatToleranceValues(parameters, 10.0, value, texts), 1);
  EXPECT_EQ(Text(texts.m_sUpper), u"10.2");
  EXPECT_EQ(Text(texts.m_sLower), u"9.9");
  // Limits on one line, between brackets of the join codes.
  format->m_iKind = 3;
  format->m_aiValues[F4] = 14;
  format->m_aiValues[F6] = 15;
  ASSERT_EQ(FormatToleranceValues(parameters, 10.0, value, texts), 1);
  EXPECT_EQ(Text(texts.m_sLower), u"[10.2/9.9]");
  format->m_aiValues[F4] = format->m_aiValues[F6] = 0;
  // Given texts: one, two on one line, two stacked.
  format->m_iKind = 5;
  ASSERT_EQ(FormatToleranceValues(parameters, 10.0, value, texts), 0);
  EXPECT_EQ(Text(texts.m_sLower), u"H7");
  EXPECT_EQ(Text(texts.m_sUpper), u"");
  format->m_iKind = 6;
  ASSERT_EQ(FormatToleranceValues(parameters, 10.0, value, texts), 0);
  EXPECT_EQ(Text(texts.m_sLower), u"H7/g6");
  format->m_iKind = 7;
  ASSERT_EQ(FormatToleranceValues(parameters, 10.0, value, texts), 0);
  EXPECT_EQ(Text(texts.m_sUpper), u"H7");
  EXPECT_EQ(Text(texts.m_sLower), u"g6");
  // No applying format: kind 0, a combined format of kind-0 parts, none.
  format->m_iKind = 0;
  EXPECT_EQ(FormatToleranceValues(parameters, 10.0, value, texts), -1);
  auto* combined = new QmCombinateToleranceFormat;
  combined->m_pFirst = QmCstPtr<QmToleranceFormat>(format.Get());
  value.m_pToleranceFormat = QmCstPtr<QmToleranceFormat>(combined);
  EXPECT_EQ(FormatToleranceValues(parameters, 10.0, value, texts), -1);
  // The combined format's first part serves when its second does not.
  format->m_iKind = 5;
  ASSERT_EQ(FormatToleranceValues(parameters, 10.0, value, texts), 0);
  EXPECT_EQ(Text(texts.m_sLower), u"H7");
  // Without value format nothing is written.
  value.m_pValueFormat.Reset();
  EXPECT_EQ(FormatToleranceValues(parameters, 10.0, value, texts), -1);
  EXPECT_EQ(Text(texts.m_sLower), u"");
}

TEST(ValueText, StepsPunctuationFractionsAndSymbols) {
  QmKernelStarter kernel;
  struct Step {
    double step, value;
    int32_t decimals;
    double after;
  };
  for (const Step& s : {Step{0.05, 1.23, 2, 1.25}, Step{0.01, 1.237, 2, 1.237}, Step{0.25, 1.9, 2, 2.0},
                        Step{0.0, 1.237, 0, 1.237}, Step{1.0, 2.6, 0, 2.6}, Step{2.0, 2.6, 0, 2.0},
                        Step{0.001, -4.2, 3, -4.2}}) {
    SCOPED_TRACE(s.step);
    double value = s.value;
    EXPECT_EQ(GetStepDecimals(s.step, value), s.decimals);
    EXPECT_DOUBLE_EQ(value, s.after);
  }
  struct Punctuation {
    const char16_t* in;
    bool strip;
    int32_t separator, thousands;
    bool drop;
    const char16_t* out;
  };
  for (const Punctuation& p : {Punctuation{u"0.500", true, 11, 0, true, u".5"},
                               Punctuation{u"-0.500", false, 6, 0, true, u"-,500"},
                               Punctuation{u"2.000", true, 11, 0, false, u"2"},
                               Punctuation{u"0.000", true, 11, 0, true, u"0"},
                               Punctuation{u"1234567.25", false, 6, 11, false, u"1.234.567,25"},
                               Punctuation{u"-1234", false, 11, 18, false, u"-1 234"},
                               Punctuation{u"", true, 6, 6, true, u""}}) {
    SCOPED_TRACE(Text(QmString(p.in)).size());
    std::u16string text = p.in;
    ApplyNumberPunctuation(p.strip, p.separator, p.thousands, p.drop, text);
    EXPECT_EQ(text, p.out);
  }
  EXPECT_EQ(RoundToNearestInt(2.5), 3);
  EXPECT_EQ(RoundToNearestInt(-2.5), -2);
  EXPECT_EQ(RoundToNearestInt(2.4), 2);
  EXPECT_EQ(RoundToNearestInt(1e300), INT32_MAX);
  EXPECT_EQ(RoundToNearestInt(std::nan("")), 0);
  double d = 16.0, n = 12.0;
  ReduceFraction(d, n);
  EXPECT_EQ(d, 4.0);
  EXPECT_EQ(n, 3.0);
  d = 7.0, n = 1.0;
  ReduceFraction(d, n);
  EXPECT_EQ(d, 7.0);
  EXPECT_EQ(n, 1.0);

  EXPECT_EQ(JoinWithSeparators(u"a", u"b", 3, 1, 4, false), u"(b/a)");
  EXPECT_EQ(JoinWithSeparators(u"a", u"b", 3, 1, 4, true), u"(a/b)");
  EXPECT_EQ(JoinWithSeparators(u"", u"b", 0, 1, 0, false), u"b");
  std::u16string sign = u"+0";
  SetLeadingSign(u'-', 1, sign);
  EXPECT_EQ(sign, u"-0");
  sign = u"0";
  SetLeadingSign(u'+', 1, sign);
  EXPECT_EQ(sign, u"+0");
  sign = u"-0";
  SetLeadingSign(u'+', 2, sign);
  EXPECT_EQ(sign, u"0");

  bool after = true;
  EXPECT_EQ(GetValueSymbolCodePoint(1, after), 0x24C5u);
  EXPECT_FALSE(after);
  EXPECT_EQ(GetValueSymbolCodePoint(1024, after), 0x00B0u);
  EXPECT_TRUE(after);
  EXPECT_EQ(GetValueSymbolCodePoint(66, after), 0xF113u);
  EXPECT_EQ(GetValueSymbolCodePoint(67, after), 0x20u);
  EXPECT_EQ(GetValueSymbolCodePoint(0, after), 0x20u);

  QmMarkupTessParam parameters;
  QmStringWithFont wrapped;
  WrapInRtf(u"1 2", wrapped, parameters);
  EXPECT_TRUE(wrapped.IsRtf());
  EXPECT_EQ(Text(wrapped), Rtf(u"1 2", parameters));
  EXPECT_EQ(ExtractRtfBody(wrapped), u"1 2");
  EXPECT_EQ(ExtractRtfBody(QmString(u"plain}x")), u"plain");
}

}  // namespace
