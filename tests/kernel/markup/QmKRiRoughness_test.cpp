// The surface texture symbol: texts from the roughness values, the places
// of the texts around the mark, and the mark itself.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "markup/QmKRiRoughness.h"
#include "markup/QmMarkupNumberText.h"

namespace {

// Checks the roughness symbol against numbers worked out by hand, from raw values to texts, then
// to text positions and the drawn mark. The tests call the static helpers directly or set an
// item's public members, so no markup has to be read first. Text widths and heights drive the
// layout, which also leaves a bar length in the item; the mark geometry is then checked with that
// length set to zero. Narrow cuts each character to one byte, so it suits only the ASCII texts
// compared here.
std::string Narrow(const QmString& s) {
  std::string out;
  for (int i = 0; i < s.GetLength(); ++i) out += static_cast<char>(s.GetAt(i));
  return out;
}

TEST(QmKRiRoughness, NumbersFollowThePrecision) {
  struct Case {
    double precision;
    int decimals;
  } cases[] = {{0.01, 2}, {0.1, 1}, {1.0, 0}, {0.0, 0}, {0.5, 0}, {0.001, 3}, {NAN, 0}, {1e300, 0}};
  // Powers of ten below one give their exponent, 0.001 giving 3. Zero, NaN, 0.5 and huge
  // precisions all fall back to 0 decimals.
  for (const Case& c : cases) EXPECT_EQ(QmKRiLink::GetDecimalCount(c.precision), c.decimals) << c.precision;
  EXPECT_EQ(FormatMarkupNumber(12.5, 1), "12.5");
  // 1e300 has 301 digits before the point; the point and two decimals make 304.
  EXPECT_EQ(FormatMarkupNumber(1e300, 2).size(), 304u);  // printed whole, no overflow
}

TEST(QmKRiRoughness, TextsFromTheValues) {
  struct Case {
    const char* name;
    int value;        // 1-based value set
    double number;
    int value2;
    double number2;
    double precision;
    int32_t unitCode;
    bool signedValues;
    int text;
    const char* expected;
  } cases[] = {
      {"roughness value times 1000", 4, 0.5, 0, 0.0, 1.0, 0, false, 0, "500"},
      {"range: upper bound only", 9, 0.8, 0, 0.0, 0.1, 0, false, 3, "- 0.8"},
      {"range: lower bound only", 8, 0.4, 0, 0.0, 0.1, 0, false, 3, "0.4"},
      {"range: both", 8, 0.4, 9, 0.8, 0.1, 0, false, 3, "0.4 - 0.8"},
      {"sampling length in inches", 1, 2.0, 0, 0.0, 0.1, 2, false, 2, "50.8"},
      {"signed zero gets a plus", 3, -0.1, 0, 0.0, 0.1, 0, true, 7, "+0.0"},
      {"signed negative", 3, -0.1, 0, 0.0, 0.1, 0, true, 8, "-0.1"},
      {"a zero value leaves the text empty", 4, 0.0, 0, 0.0, 1.0, 0, false, 0, ""},
      {"a NaN value leaves the text empty", 4, NAN, 0, 0.0, 1.0, 0, false, 0, ""},
  };
  // In the signed cases value 3 is -0.1 and the other values stay zero: text 8 reads "-0.1", while
  // text 7 still reads "+0.0" instead of staying empty as a lone zero does.
  for (const Case& c : cases) {
    double values[9] = {};
    values[c.value - 1] = c.number;
    if (c.value2 != 0) values[c.value2 - 1] = c.number2;
    // Made anew for each case, because a text already present is kept and would hide the next
    // result.
    std::array<QmString, kQmRoughnessTextCount> texts;
    QmKRiRoughness::FillTextsFromValues(texts, values, c.precision, c.unitCode, 1.0, 1.0, c.signedValues);
    EXPECT_EQ(Narrow(texts[c.text]), c.expected) << c.name;
  }
  // A text the markup gives is kept.
  double values[9] = {0, 0, 0, 0.5};
  std::array<QmString, kQmRoughnessTextCount> texts;
  texts[0] = QmString(u"Ra 3.2");
  // With text 0 empty, the value 0.5 would have given "500", as in the first case above.
  QmKRiRoughness::FillTextsFromValues(texts, values, 1.0, 0, 1.0, 1.0, false);
  EXPECT_EQ(Narrow(texts[0]), "Ra 3.2");
}

TEST(QmKRiRoughness, CodesAndTexts) {
  EXPECT_EQ(QmKRiRoughness::GetLengthUnitCode(25.4), 0);
  // 1609344 is a mile in millimetres, as 25.4 is an inch.
  EXPECT_EQ(QmKRiRoughness::GetLengthUnitCode(1609344.0), 3);
  EXPECT_EQ(QmKRiRoughness::GetLengthUnitCode(1.0), 5);
  EXPECT_EQ(QmKRiRoughness::GetLengthUnitCode(2.0), 18);
  EXPECT_EQ(Narrow(QmKRiRoughness::GetLayDirectionText(5)), "X");
  EXPECT_TRUE(QmKRiRoughness::GetLayDirectionText(0).IsEmpty());
  EXPECT_TRUE(QmKRiRoughness::GetLayDirectionText(8).IsEmpty());

  QmKRiRoughness item;
  // Blanks are accepted but stored as an empty text, and they leave bit 2 of the flags clear.
  EXPECT_TRUE(item.SetText(4, QmStringWithFont(QmString(u"   "))));
  EXPECT_TRUE(item.m_aTexts[4].IsEmpty());
  EXPECT_EQ(item.m_ucFlags & 2u, 0u);
  EXPECT_TRUE(item.SetText(8, QmStringWithFont(QmString(u"+0.1"))));
  EXPECT_EQ(item.m_ucFlags & 2u, 2u);
  EXPECT_FALSE(item.SetText(11, QmStringWithFont(QmString(u"x"))));
  // Arrow kind 34 is refused, yet the point is stored: the count is 2 after the next call. The
  // false result therefore doesn't mean that the item is unchanged.
  EXPECT_FALSE(item.AddLeaderPoint(QmgVector2d{1.0, 1.0}, 34));
  EXPECT_EQ(item.m_iLeaderArrowKind, -1);
  EXPECT_TRUE(item.AddLeaderPoint(QmgVector2d{2.0, 1.0}, 3));
  EXPECT_EQ(item.m_aLeaderPoints.GetCount(), 2u);
  EXPECT_EQ(item.m_iLeaderArrowKind, 3);
}

TEST(QmKRiRoughness, FlipsOnlyInProportionalMode) {
  struct Case {
    double angle;
    bool fixed, flipped;
  } cases[] = {{180.0, false, true}, {180.0, true, false}, {90.0, false, false}, {270.0, false, true},
               {271.0, false, false}, {0.0, false, false}};
  // The cases pin both ends of the flipped range: 90 is outside it, 270 still inside, 271 outside
  // again.
  for (const Case& c : cases) EXPECT_EQ(QmKRiRoughness::IsFlipped(c.angle, c.fixed), c.flipped) << c.angle;
}

TEST(QmKRiRoughness, TextsAroundTheMark) {
  // The horizontal run of a 60 degree leg that rises by one text height of 2, about 1.155.
  const double s = 2.0 / std::tan(3.14159265358979323846 / 3.0);
  QmKRiRoughness item;
  item.m_aTextWidths[0] = 3.0f;
  item.m_aTextWidths[4] = 4.0f;
  for (float& height : item.m_aTextHeights) height = 2.0f;
  float h = 0.0f;
  item.LayOutTexts(h, 0.0, false, 1.0f, 1.0f);
  EXPECT_FLOAT_EQ(h, 2.0f);  // the tallest text
  // Text 0 is 3 wide and starts at -3, so it ends at the vertical through the origin.
  EXPECT_NEAR(item.m_aTextPositions[0].m_dX, -3.0, 1e-9);
  EXPECT_NEAR(item.m_aTextPositions[0].m_dY, 4.0, 1e-9);
  EXPECT_NEAR(item.m_aTextPositions[4].m_dX, 2.0 * s, 1e-6);
  EXPECT_NEAR(item.m_aTextPositions[4].m_dY, 2.0, 1e-9);
  EXPECT_NEAR(item.m_aTextPositions[3].m_dY, 4.0, 1e-9);  // n = 2 rows above the bar
  EXPECT_FLOAT_EQ(item.m_fBarLength, 4.0f);                // text 4 reaches 4 past the leg

  // A text 10 raises text 3 and moves texts 3, 4 and 10 to the right.
  item.m_aTextWidths[10] = 1.0f;
  // Text 10 takes the row at 4 and pushes text 3 up by one height to 6. The x of texts 3 and 4
  // grows from 2s to 3s, about 2.309 to 3.464.
  item.LayOutTexts(h, 0.0, false, 1.0f, 1.0f);
  EXPECT_NEAR(item.m_aTextPositions[3].m_dY, 6.0, 1e-9);
  EXPECT_NEAR(item.m_aTextPositions[3].m_dX, 3.0 * s, 1e-6);
  EXPECT_NEAR(item.m_aTextPositions[4].m_dX, 3.0 * s, 1e-6);
  EXPECT_NEAR(item.m_aTextPositions[10].m_dY, 4.0, 1e-9);

  // Nothing measured: the item's height falls back to 10 units.
  QmKRiRoughness empty;
  float none = 0.0f;
  // The 10 units are divided by the scale of 2, which gives 5. Positions must stay finite even
  // though every width and height is zero.
  empty.LayOutTexts(none, 0.0, false, 2.0f, 1.0f);
  EXPECT_FLOAT_EQ(none, 5.0f);
  for (const auto& p : empty.m_aTextPositions) {
    EXPECT_TRUE(std::isfinite(p.m_dX));
    EXPECT_TRUE(std::isfinite(p.m_dY));
  }
}

TEST(QmKRiRoughness, MarkGeometry) {
  const double tan60 = std::tan(3.14159265358979323846 / 3.0);
  QmKRiRoughness item;
  item.m_fBarLength = 0.0f;
  // Proportional mode: the long leg ends at (2s, 2h); the default bar kind
  // draws neither bar nor circle.
  QmRoughnessMarkGeometry g = item.ComputeMarkGeometry(3.0f, false);
  // The leg rises 6 at 60 degrees, so it runs 6 / 1.732, about 3.464, to the right.
  EXPECT_NEAR(g.m_aMark[2].m_dX, 2.0 * 3.0 / tan60, 1e-9);
  EXPECT_NEAR(g.m_aMark[2].m_dY, 6.0, 1e-9);
  EXPECT_NEAR(g.m_aMark[0].m_dX, -3.0 / tan60, 1e-9);
  EXPECT_FALSE(g.m_bBar);
  EXPECT_FALSE(g.m_bJunctionCircle);
  // Fixed mode: H1 = 1.4 h and k = 1.5 / 1.4.
  g = item.ComputeMarkGeometry(3.0f, true);
  EXPECT_NEAR(g.m_aMark[2].m_dX, 2.0 * 1.5 * 3.0 / tan60, 1e-5);
  // H1 is 4.2, and 2 * 4.2 * 1.5 / 1.4 gives 9.
  EXPECT_NEAR(g.m_aMark[2].m_dY, 9.0, 1e-5);

  // Bar kind 2: bar (h long without a bar length) and junction circle.
  item.m_uiBarKind = 2;
  item.m_uiSymbolKind = 3;
  g = item.ComputeMarkGeometry(3.0f, false);
  ASSERT_TRUE(g.m_bBar);
  EXPECT_NEAR(g.m_aBar[1].m_dX - g.m_aBar[0].m_dX, 3.0, 1e-9);
  EXPECT_TRUE(g.m_bJunctionCircle);
  // The inner circle stands on the vertical through the vertex and touches
  // both legs (lines through the origin at 60 and 120 degrees).
  ASSERT_TRUE(g.m_bInnerCircle);
  EXPECT_EQ(g.m_sInnerCircleCentre.m_dX, 0.0);
  // A point at height y above the vertex lies y * cos 60 from either leg, so the radius must be
  // half the height of the centre.
  const double distanceToLeg = g.m_sInnerCircleCentre.m_dY * std::cos(3.14159265358979323846 / 3.0);
  EXPECT_NEAR(distanceToLeg, g.m_dCircleRadius, 1e-9);

  item.m_uiSymbolKind = 2;
  g = item.ComputeMarkGeometry(3.0f, false);
  ASSERT_TRUE(g.m_bClosingLine);
  // The closing line ends on the long leg at height 3, halfway up its rise of 6.
  EXPECT_NEAR(g.m_aClosingLine[1].m_dX, 3.0 / tan60, 1e-9);
  EXPECT_NEAR(g.m_aClosingLine[1].m_dY, 3.0, 1e-9);
}

}  // namespace
