#include "base/UnitsOfMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::u16string Text(const QmString& s) { return s.IsNull() ? std::u16string() : std::u16string(s.GetText()); }

TEST(UnitsOfMeasureTest, LengthTable) {
  struct Case {
    uint32_t id;
    const char16_t* name;
    const char16_t* abbreviation;
    double factor;
  } cases[] = {
      {0, u"points", u"points", 0.35277777777777775},
      {1, u"inch", u"in", 25.4},
      {2, u"millimeter", u"mm", 1.0},
      {5, u"foot", u"ft", 304.79999999999995},
      {7, u"meter", u"m", 1000.0},
      {10, u"microinch", u"\u00B5in", 2.54e-5},
      {12, u"angstrom", u"\u212B", 1e-7},
      {14, u"micron", u"\u00B5m", 0.001},
      {15, u"decimeter", u"dc", 100.0},
      {21, u"parsec", u"pc", 3.0856775814913675e19},
      {22, u"us survey foot", u"ft", 304.8006096012192},
      {25, u"mile", u"mi", 1609347.2186944373},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetLengthUnitFactor(c.id), c.factor) << c.id;
    EXPECT_EQ(Text(GetLengthUnitName(c.id)), c.name) << c.id;
    EXPECT_EQ(GetLengthUnitFromFactor(c.factor), c.id) << c.id;
    EXPECT_EQ(Text(GetLengthUnitAbbreviation(c.factor)), c.abbreviation) << c.id;
  }
  EXPECT_DOUBLE_EQ(GetLengthUnitFactor(5), 12 * 25.4);
  // Every unit is found again from its own factor.
  for (uint32_t id = 0; id < kLengthUnitCount; ++id)
    EXPECT_EQ(GetLengthUnitFromFactor(GetLengthUnitFactor(id)), id) << id;
}

TEST(UnitsOfMeasureTest, UnknownUnits) {
  EXPECT_TRUE(GetLengthUnitName(26).IsNull());
  EXPECT_TRUE(GetLengthUnitName(1000).IsNull());
  EXPECT_EQ(GetLengthUnitFactor(26), 1.0);
  EXPECT_EQ(GetLengthUnitFactor(0xFFFFFFFFu), 1.0);
  EXPECT_EQ(GetLengthUnitFromFactor(2.0), 26u);
  EXPECT_TRUE(GetLengthUnitAbbreviation(2.0).IsNull());
  EXPECT_EQ(GetLengthUnitFromFactor(NAN), 26u);
  EXPECT_EQ(GetLengthUnitFromFactor(-25.4), 26u);
}

TEST(UnitsOfMeasureTest, MatchingOrderAndTolerances) {
  struct Case {
    double factor;
    uint32_t id;
  } cases[] = {
      {25.4, 1},            // not the survey inch, whose tolerance is tighter
      {25.405, 1},          // within 0.01 of the inch
      {25.38, 26},          // beyond every tolerance
      {25.40005, 23},       // within 1e-5 of the survey inch
      {304.8, 5},
      {304.8006, 22},
      {914.4018, 24},
      {1609347.215, 25},      // the survey mile comes before the mile
      {1609344.001, 9},
      {1.005, 2},
      {0.00105, 14},         // micron, inside 1e-4
      {0.02545, 11},        // mil
      {1.0005e-7, 12},
      {149597870700050.0, 19},
      {1e12 + 0.5, 18},
  };
  for (const Case& c : cases) EXPECT_EQ(GetLengthUnitFromFactor(c.factor), c.id) << c.factor;
}

TEST(UnitsOfMeasureTest, VolumeAndMassFactors) {
  struct Case {
    uint32_t id;
    double factor;
  } volume[] = {
      {0, 1e-30}, {2, 1e-18}, {3, 1e-9},  {5, 1e-3},  {6, 1.0},  {13, 1e-9}, {14, 1e-6},
      {15, 1e-3}, {16, 1e-5}, {17, 2.9574e-5}, {20, 0.003785411784}, {22, 0.76455}, {23, 1.0},
      {24, 0.000946352946}, {25, 1.0}, {1000, 1.0},
      {9, 1.0 / (39.3700787 * 39.3700787 * 39.3700787)},
  };
  for (const Case& c : volume) EXPECT_NEAR(GetVolumeUnitFactor(c.id), c.factor, c.factor * 1e-12) << c.id;
  EXPECT_EQ(GetVolumeUnitFactor(15), GetVolumeUnitFactor(5));
  EXPECT_EQ(GetVolumeUnitFactor(13), GetVolumeUnitFactor(3));

  const Case mass[] = {{0, 1e-6},   {1, 0.001},  {2, 1.0},  {3, 1e-9}, {4, 0.4535923703803783},
                       {6, 1000.0}, {7, 907.18474}, {8, 1000.0}, {10, 175.1268352464768},
                       {11, 1.0},   {500, 1.0}};
  for (const Case& c : mass) EXPECT_EQ(GetMassUnitFactor(c.id), c.factor) << c.id;
}

}  // namespace
