#include "tessellation/anytessdata/QmTessFrameBox.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(QmTessFrameBoxTest, PointsExtendTheIntervalsOfTheirProjections) {
  QmTessFrameBox box;
  const double s = std::sqrt(0.5);
  // x along the diagonal of the xy plane, y across it, z kept.
  const double axes[3][3] = {{s, s, 0}, {-s, s, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a)
    for (int i = 0; i < 3; ++i) box.m_adAxes[a][i] = axes[a][i];
  const double first[3] = {1, 1, 2};
  EXPECT_EQ(ExtendFrameBoxWithPoint(box, first), 0);
  EXPECT_NEAR(box.m_adIntervals[0][0], 2 * s, 1e-12);  // an empty interval becomes the value
  EXPECT_NEAR(box.m_adIntervals[0][1], 2 * s, 1e-12);
  const double second[3] = {0, 2, -1};
  ExtendFrameBoxWithPoint(box, second);
  EXPECT_NEAR(box.m_adIntervals[1][0], 0.0, 1e-12);
  EXPECT_NEAR(box.m_adIntervals[1][1], 2 * s, 1e-12);
  EXPECT_EQ(box.m_adIntervals[2][0], -1.0);
  EXPECT_EQ(box.m_adIntervals[2][1], 2.0);
  EXPECT_NEAR(box.Extent(0), 0.0, 1e-12);
}

}  // namespace
