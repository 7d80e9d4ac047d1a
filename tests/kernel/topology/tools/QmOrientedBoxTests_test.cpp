/*
 * Checks the corner order and the inside and touch predicates of oriented boxes against
 * hand-worked values. Box fills the three intervals and leaves the axes at their defaults; the
 * corner test then turns two axes itself. The predicate test runs a table against one fixed outer
 * box and asks both questions with the arguments in either order.
 */
#include "topology/tools/QmOrientedBoxTests.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

QmgOrientedBox Box(double x0, double y0, double z0, double x1, double y1, double z1) {
  QmgOrientedBox box;
  box.m_intervals[0] = QmgInterval(x0, x1);
  box.m_intervals[1] = QmgInterval(y0, y1);
  box.m_intervals[2] = QmgInterval(z0, z1);
  return box;
}

TEST(OrientedBoxTests, CornersComeInCornerOrderAlongTheBoxAxes) {
  // Axes turned a quarter about z: X = y, Y = -x.
  QmgOrientedBox box = Box(1, 2, 3, 4, 6, 8);
  box.m_axes[0] = QmgVector3d(0, 1, 0);
  box.m_axes[1] = QmgVector3d(-1, 0, 0);
  QmgVector3d corners[8];
  ASSERT_EQ(GetOrientedBoxCorners(box, corners), 0);
  // The first four go round the rectangle at the low end of the third interval and the last four
  // repeat it at the high end.
  const double expected[8][3] = {{1, 2, 3}, {4, 2, 3}, {4, 6, 3}, {1, 6, 3},
                                 {1, 2, 8}, {4, 2, 8}, {4, 6, 8}, {1, 6, 8}};
  // Interval values are coordinates along the box axes, not world positions: corner 0, (1, 2, 3),
  // lands at (-2, 1, 3).
  for (int n = 0; n < 8; ++n) {
    SCOPED_TRACE(n);
    const QmgVector3d want = box.m_axes[0] * expected[n][0] + box.m_axes[1] * expected[n][1] +
                             box.m_axes[2] * expected[n][2];
    EXPECT_EQ(corners[n], want);
  }
  QmgVector3d one;
  EXPECT_EQ(GetOrientedBoxCorner(box, one, 1, 0, 1), corners[5]);
  // An empty interval: no corners written.
  QmgOrientedBox empty = Box(0, 0, 0, 1, 1, 1);
  empty.m_intervals[1] = QmgInterval();
  QmgVector3d untouched[8];
  untouched[0] = QmgVector3d(7, 7, 7);
  EXPECT_EQ(GetOrientedBoxCorners(empty, untouched), -1);
  EXPECT_EQ(untouched[0], QmgVector3d(7, 7, 7));
}

TEST(OrientedBoxTests, InsideIsStrictWithinTheToleranceAndTouchNeedsACornerInside) {
  const QmgOrientedBox outer = Box(0, 0, 0, 10, 10, 10);
  // The crossing box runs through the outer one from x = -1 to 11, yet neither has a corner in the
  // other, so touch is false there.
  struct Case {
    const char* name;
    QmgOrientedBox box;
    double tolerance;
    bool inside, touch;
  } cases[] = {
      {"well inside", Box(2, 2, 2, 3, 3, 3), 0.0, true, true},
      {"on a face of the outer box", Box(0, 2, 2, 3, 3, 3), 0.0, false, true},
      {"on a face, within the tolerance", Box(0, 2, 2, 3, 3, 3), 1e-9, true, true},
      {"half out", Box(8, 8, 8, 12, 12, 12), 0.0, false, true},
      {"far away", Box(20, 20, 20, 21, 21, 21), 0.0, false, false},
      {"crossing without a corner inside", Box(-1, 4, 4, 11, 6, 6), 0.0, false, false},
      {"flat box within the outer one", Box(1, 1, 5, 9, 9, 5), 0.0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsOrientedBoxInside(c.box, outer, c.tolerance), c.inside);
    EXPECT_FALSE(IsOrientedBoxInside(outer, c.box, c.tolerance));
    EXPECT_EQ(DoOrientedBoxesTouch(c.box, outer, c.tolerance), c.touch);
    EXPECT_EQ(DoOrientedBoxesTouch(outer, c.box, c.tolerance), c.touch);
  }
}

}  // namespace
