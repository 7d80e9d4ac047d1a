// The centre mark of a circle: its cross and dashes.
#include <gtest/gtest.h>

#include <cmath>

#include "markup/QmKRiCircleCenter.h"

namespace {

TEST(QmKRiCircleCenter, CrossAndDashes) {
  struct Case {
    double diameter, unitFactor;
    size_t points;
    double dashStart;
  } cases[] = {
      {14.0, 1.0, 12, 7.0},   // a + g = 7 = r: dashes of zero length
      {13.9, 1.0, 4, 0.0},    // too small for dashes
      {20.0, 2.0, 12, 3.5},   // arms 2.5, gap 1
      {20.0, 0.0, 12, 7.0},   // a zero unit factor counts as 1
      {NAN, 1.0, 4, 0.0},
  };
  for (const Case& c : cases) {
    const auto p = QmKRiCircleCenter::ComputeMarkPoints(c.diameter, c.unitFactor);
    ASSERT_EQ(p.size(), c.points) << c.diameter;
    const double a = 5.0 / (c.unitFactor == 0.0 ? 1.0 : c.unitFactor);
    EXPECT_EQ(p[0].m_dX, -a);
    EXPECT_EQ(p[3].m_dY, a);
    if (c.points == 12) {
      EXPECT_DOUBLE_EQ(p[4].m_dX, c.dashStart);
      EXPECT_DOUBLE_EQ(p[5].m_dX, c.diameter / 2);
      EXPECT_DOUBLE_EQ(p[11].m_dY, -c.diameter / 2);
    }
  }
}

TEST(QmKRiCircleCenter, CopyKeepsCentreAndDiameter) {
  QmKRiCircleCenter mark;
  mark.m_dDiameter = 8.0;
  mark.m_sCenter3d = QmgVector3d{1.0, 2.0, 3.0};
  const double centre[2] = {4.0, 5.0};
  mark.SetSymbolSize(centre);
  QmKRiCircleCenter copy(mark);
  EXPECT_EQ(copy.m_dDiameter, 8.0);
  EXPECT_EQ(copy.m_sCenter3d, mark.m_sCenter3d);
  EXPECT_EQ(copy.m_adSymbolSize[1], 5.0);
}

}  // namespace
