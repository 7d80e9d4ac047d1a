/*
 * Checks the value-format and tolerance-format presets, which are looked up by name, and the table
 * that turns their punctuation codes into characters. A lookup returns 0 and fills the format's
 * name, integers and doubles, or returns 1 for a name it does not know. The getters are then
 * compared with literal rows, while some tests read the raw arrays by index, so reordering those
 * arrays breaks them. Separator codes found in a preset become characters only through
 * QmFormatCharacter.
 */
#include <gtest/gtest.h>

#include <string>

#include "markup/QmDimValueFormat.h"
#include "markup/QmFormatCharacter.h"
#include "markup/QmSimpleToleranceFormat.h"
#include "support/QmStringText.h"

namespace {

using qm::test::Text;

TEST(QmDimValueFormat, PresetsByName) {
  const struct {
    const char16_t* name;
    int32_t kind, unit, separator, levels;
    double factors[3];
    std::u16string symbols[3];
  } rows[] = {
      {u"NUM.DIMM", 1, 1, 11, 1, {1, 0, 0}, {u" ", u" ", u" "}},
      {u"NUM,DIMM", 1, 1, 6, 1, {1, 0, 0}, {u" ", u" ", u" "}},
      {u"ANGLEDMS", 2, 4, 11, 3, {1.0 / 3600, 1.0 / 60, 1}, {u"\"", u"'", u"\u00B0"}},
      {u"FEET-INC", 1, 2, 11, 2, {1, 12, 0}, {u"\"", u"'", u" "}},
      {u"ANGLEDEC", 2, 4, 11, 1, {1, 0, 0}, {u"\u00B0", u" ", u" "}},
      {u"NUM.ARAD", 2, 3, 11, 1, {1, 0, 0}, {u" ", u" ", u" "}},
  };
  // Each row starts from a fresh format, so no value of an earlier preset can hide one that the
  // lookup failed to set.
  for (const auto& row : rows) {
    QmDimValueFormat format;
    ASSERT_EQ(format.SetFromName(QmString(row.name)), 0u);
    EXPECT_EQ(Text(format.m_sName), row.name);
    EXPECT_EQ(format.GetKind(), row.kind);
    EXPECT_EQ(format.GetUnit(), row.unit);
    EXPECT_EQ(format.GetDecimalSeparator(), row.separator);
    EXPECT_EQ(format.GetLevelCount(), row.levels);
    EXPECT_EQ(format.GetFactor(), 1.0);
    // Levels count from 1, and those past the level count still answer: FEET-INC has two levels,
    // and its third reads factor 0 and a single blank.
    for (int level = 1; level <= 3; ++level) {
      EXPECT_EQ(format.GetLevelFactor(level), row.factors[level - 1]);
      EXPECT_EQ(Text(format.GetLevelSymbol(level)), row.symbols[level - 1]);
    }
  }
}

TEST(QmDimValueFormat, PresetsDifferOnlyWhereTheirTablesDo) {
  QmDimValueFormat point, comma;
  ASSERT_EQ(point.SetFromName(QmString(u"NUM.DIMM")), 0u);
  ASSERT_EQ(comma.SetFromName(QmString(u"NUM,DIMM")), 0u);
  for (int i = 0; i < QmDimValueFormat::kIntegerCount; ++i) {
    // Index 7 is skipped because the decimal separator is where these two presets part: code 11
    // gives a point, code 6 a comma.
    if (i != 7) {
      EXPECT_EQ(point.m_aiValues[i], comma.m_aiValues[i]) << i;
    }
  }
  EXPECT_EQ(QmFormatCharacter(point.GetDecimalSeparator()), u'.');
  EXPECT_EQ(QmFormatCharacter(comma.GetDecimalSeparator()), u',');
  for (int i = 0; i < QmDimValueFormat::kDoubleCount; ++i) EXPECT_EQ(point.m_adValues[i], comma.m_adValues[i]) << i;
  // The values every preset shares.
  EXPECT_EQ(point.m_aiValues[4], 1);      // V6
  EXPECT_EQ(point.m_aiValues[9], 2);      // V27
  EXPECT_EQ(point.m_adValues[14], 0.5);   // V28
  EXPECT_EQ(point.m_adValues[15], 1.0);   // V30
  EXPECT_EQ(point.m_adValues[16], 0.5);   // V32
}

TEST(QmDimValueFormat, AnUnknownNameChangesNothing) {
  QmDimValueFormat format;
  ASSERT_EQ(format.SetFromName(QmString(u"DISTMM")), 0u);
  const QmDimValueFormat before(format);
  // The match is exact: lower case or one trailing blank is enough to miss, and the DISTMM values
  // loaded before must survive each miss.
  for (const char16_t* name : {u"num.dimm", u"NUM.DIMM ", u"", u"NOPE"}) {
    EXPECT_EQ(format.SetFromName(QmString(name)), 1u);
    EXPECT_EQ(Text(format.m_sName), u"DISTMM");
    for (int i = 0; i < QmDimValueFormat::kIntegerCount; ++i) EXPECT_EQ(format.m_aiValues[i], before.m_aiValues[i]);
  }
  EXPECT_EQ(format.SetFromName(QmString()), 1u);
}

TEST(QmDimValueFormat, CopiesKeepTheirOwnSymbols) {
  // Held on the heap so that it can be deleted before the copy is read; a copy that merely pointed
  // at the source's symbols would fail here.
  auto* source = new QmDimValueFormat;
  ASSERT_EQ(source->SetFromName(QmString(u"ANGLEDMS")), 0u);
  const QmDimValueFormat copy(*source);
  const int32_t integers[QmDimValueFormat::kIntegerCount] = {};
  const double doubles[QmDimValueFormat::kDoubleCount] = {};
  const char16_t* const symbols[QmDimValueFormat::kSymbolCount] = {u"x", nullptr, nullptr};
  source->Set(QmString(u"other"), integers, doubles, symbols);
  // Level 2 reads the second symbol, given as a null pointer, and yields a null string.
  EXPECT_TRUE(source->GetLevelSymbol(2).IsNull());
  delete source;
  EXPECT_EQ(Text(copy.GetLevelSymbol(3)), u"\u00B0");
  EXPECT_EQ(Text(copy.m_sName), u"ANGLEDMS");
}

TEST(QmSimpleToleranceFormat, PresetsAndTheSymmetricDisplayRule) {
  QmSimpleToleranceFormat format;
  ASSERT_EQ(format.SetFromName(QmString(u"SGL_NUM2")), 0u);
  EXPECT_EQ(format.m_iKind, 2);
  EXPECT_EQ(QmFormatCharacter(format.GetOpeningCharacter()), u'(');
  EXPECT_EQ(QmFormatCharacter(format.GetClosingCharacter()), u')');
  EXPECT_EQ(format.m_adValues[0], 2.0);  // F3
  EXPECT_EQ(format.GetTextHeightRatio(), 0.7);
  ASSERT_EQ(format.SetFromName(QmString(u"CPL_FLA1")), 0u);
  EXPECT_EQ(format.m_iKind, 5);
  EXPECT_EQ(format.m_adValues[0], 25.4);
  // Compared exactly, so the preset must keep this six-digit decimal; computing 2.0 / 7 would give
  // a different double.
  EXPECT_EQ(format.m_adValues[3], 0.285714);  // F13 as written
  ASSERT_EQ(format.SetFromName(QmString(u"ISONUM")), 0u);
  EXPECT_EQ(format.GetSymmetricDisplay(), 2);
  EXPECT_EQ(format.m_adValues[3], -0.5);
  EXPECT_EQ(format.SetFromName(QmString(u"iso_num")), 1u);
  EXPECT_EQ(Text(format.m_sName), u"ISONUM");

  int32_t integers[QmSimpleToleranceFormat::kIntegerCount] = {};
  const double doubles[QmSimpleToleranceFormat::kDoubleCount] = {};
  integers[5] = 6;  // F7
  // With 1 here the stored mode 6 is overridden and 2 is read; with 2 here the stored 6 comes
  // through.
  integers[9] = 1;  // F15: symmetric display
  format.Set(QmString(u"t"), 2, integers, doubles);
  EXPECT_EQ(format.GetDisplayMode(), 2);
  integers[9] = 2;
  format.Set(QmString(u"t"), 2, integers, doubles);
  EXPECT_EQ(format.GetDisplayMode(), 6);
}

TEST(QmFormatCharacter, CodesAndTheirCharacters) {
  const std::u16string expected = u"/:()\",<>X*.;+[]-_ ";
  // Codes are one-based positions in the string: code 6 is expected[5], the comma, and code 11 is
  // expected[10], the point.
  for (int32_t code = 1; code <= 18; ++code) EXPECT_EQ(QmFormatCharacter(code), expected[code - 1]) << code;
  // Codes on either side of 1 to 18 give the null character.
  EXPECT_EQ(QmFormatCharacter(0), 0);
  EXPECT_EQ(QmFormatCharacter(19), 0);
  EXPECT_EQ(QmFormatCharacter(-1), 0);
}

}  // namespace
