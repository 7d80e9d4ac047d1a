// The size row of a GD&T item: the values of a size tolerance formatted
// as dimension values, side by side in one row.
#include <cmath>

#include "markup/QmKRiDimValue.h"
#include "markup/QmKRiTolerance.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmToleranceSize.h"
#include "markup/QmToleranceSizeValue.h"
#include "markup/tess/QmValueFormatting.h"
#include "markup/tess/QmValueText.h"

namespace {

QmString Joined(const QmString& a, const QmString& b) {
  // A null text in the first string is replaced before appending, and a second string of length 0
  // is skipped, so its text pointer is never read.
  QmString s(a.GetText() != nullptr ? a : QmString(u""));
  if (b.GetLength() > 0) s.ConcatInPlace(b.GetLength(), b.GetText());
  return s;
}

}  // namespace

// Every value that is not null becomes one dimension value in a single row, which joins the stack
// only after the loop. A tolerance without usable values still adds its row, with nothing in it.
int32_t QmKRiTolerance::AddToleranceSizeRow(const QmToleranceSize* tolerance, const QmMarkupTessParam& parameters) {
  if (tolerance == nullptr) return 0;
  QmCstPtr<QmKToleranceSize> row(new QmKToleranceSize);
  for (uint32_t i = 0; i < tolerance->m_apValues.GetCount(); ++i) {
    const QmToleranceSizeValue* value = tolerance->m_apValues.GetAt(i);
    if (value == nullptr) continue;
    // A value written as text keeps the number its text reads as.
    const double number = value->m_iValueCode == 1 ? ReadValueTextNumber(value->m_sMainText) : value->m_dSizeReal;
    QmStringWithFont text;
    double factor = 1.0;
    FormatDimensionValue(number, *value, 2, false, text, factor, parameters);
    // The deviations are divided by this factor below, so a factor near zero or not finite is
    // replaced by 1. For example, 25.4 with a unit factor of 1 turns a deviation of 0.254 into
    // 0.01.
    factor = std::fabs(factor) >= 1e-12 && std::isfinite(factor) ? factor / parameters.GetEffectiveUnitFactor() : 1.0;
    QmToleranceTexts tolerances;
    const int32_t limits = FormatToleranceValues(parameters, number, *value, tolerances);
    // Limits show their two values alone.
    QmStringWithFont shown(QmString(u""), QmString(u""));
    // A result of 1 marks limits, for which the main text stays blank and only the tolerance texts
    // carry numbers.
    if (limits != 1) {
      if (text.IsRtf()) {
        shown = text;
      } else {
        shown = QmStringWithFont(text, QmString(u""));
        SetSecondText(text);
      }
    }
    const QmStringWithFont& before = value->m_asTexts[0];
    // The size text and the first side text are joined into one string that can have one font
    // only: the size text's if it names one, otherwise the side text's.
    const QmString& font = value->m_sSizeText.GetFontName().GetLength() > 0 ? value->m_sSizeText.GetFontName()
                                                                              : before.GetFontName();
    QmCstPtr<QmKRiDimValue> made(new QmKRiDimValue(
        tolerances.m_dFactor, shown, -1, 0, tolerances.m_dUpperDeviation / factor,
        tolerances.m_dLowerDeviation / factor, tolerances.m_cOpening, tolerances.m_cClosing, tolerances.m_sUpper,
        tolerances.m_sLower, QmStringWithFont(Joined(value->m_sSizeText, before), font), value->m_asTexts[1],
        value->m_asTexts[2], value->m_asTexts[3], tolerances.m_bSymmetric ? 1 : 0));
    row->AddValue(number, made, QmCstPtr<QmKRiDimValue>());
    bool after = false;
    // One symbol is pushed per value added, which keeps the two lists in step when null values are
    // skipped.
    row->m_aSymbols.push_back(
        static_cast<uint16_t>(GetValueSymbolCodePoint(static_cast<int32_t>(value->m_uiSizeCode), after)));
    row->m_bSymbolAfter = after ? 1 : 0;
  }
  return AddSizeRow(row) < 0 ? -1 : 0;
}
