/*
 * Checks, through two tables of cases, how a 2D line is clipped to a parameter box and how a step
 * along a direction is shortened to end in one. Both work in multiples of the direction vector as
 * given, not in lengths. Each row runs under its name, so a failure tells which case broke.
 */
#include "geomlib/topology/GxClipLineToExtent2d.h"

#include <gtest/gtest.h>

namespace {

struct ClipRow {
  const char* name;
  GxVector2d point;
  GxVector2d direction;
  uint32_t inside;
  // Line parameters of entry and exit: from v = -2 with direction 2, the sides v = 0 and v = 1
  // give 1.0 and 1.5.
  double lo;
  double hi;
};

TEST(GxClipLineToExtent2d, LinesThroughAndBesideTheBox) {
  const GxExtent2d box(0.0, 0.0, 2.0, 1.0);
  const ClipRow rows[] = {
      {"along u through the middle: v sides never hit", {-1.0, 0.5}, {1.0, 0.0}, 1, 1.0, 3.0},
      {"along v through the middle", {1.0, -2.0}, {0.0, 2.0}, 1, 1.0, 1.5},
      {"diagonal corner to corner", {0.0, 0.0}, {2.0, 1.0}, 1, 0.0, 1.0},
      {"backwards direction", {3.0, 0.5}, {-1.0, 0.0}, 1, 1.0, 3.0},
      {"along the bottom side", {-1.0, 0.0}, {1.0, 0.0}, 1, 1.0, 3.0},
      {"missing the box", {-1.0, 2.0}, {1.0, 0.0}, 0, 7.0, 8.0},
      {"touching one corner only", {-1.0, 1.0}, {1.0, 1.0}, 0, 7.0, 8.0},
      {"no direction", {1.0, 0.5}, {0.0, 0.0}, 0, 7.0, 8.0},
      {"a direction lost against the point's size", {1e6, 0.5}, {1e-13, 0.0}, 0, 7.0, 8.0},
  };
  for (const ClipRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Values no hit row expects: a miss must set the flag to 0 yet leave the interval at 7 and 8.
    uint32_t inside = 7;
    double interval[2] = {7.0, 8.0};
    // A miss or a zero direction still returns success; only the flag tells.
    EXPECT_EQ(GxClipLineToExtent2d(box, row.point, row.direction, &inside, interval), kGxSuccess);
    EXPECT_EQ(inside, row.inside);
    EXPECT_NEAR(interval[0], row.lo, 1e-12);
    EXPECT_NEAR(interval[1], row.hi, 1e-12);
  }
}

struct StepRow {
  const char* name;
  GxVector2d point;
  GxVector2d direction;
  double step;
  double expected;
};

TEST(GxClampStepToDomain, StepsEndInTheBox) {
  const GxExtent2d box(0.0, 0.0, 1.0, 1.0);
  const StepRow rows[] = {
      {"inside already", {0.5, 0.5}, {1.0, 0.0}, 0.25, 0.25},
      {"ending within the tolerance beyond a side", {0.5, 0.5}, {1.0, 0.0}, 0.5 + 5e-11, 0.5 + 5e-11},
      {"leaving through u max", {0.5, 0.5}, {1.0, 0.0}, 2.0, 0.5},
      {"leaving through u min", {0.5, 0.5}, {-1.0, 0.0}, 1.0, 0.5},
      {"leaving through v max", {0.5, 0.5}, {0.0, 1.0}, 3.0, 0.5},
      // Against u the step becomes 0.6 and ends at v = 1.1, then against v 0.5.
      {"leaving past a corner: u first, then v", {0.5, 0.5}, {1.0, 1.2}, 1.0, 0.5 / 1.2},
  };
  for (const StepRow& row : rows) {
    SCOPED_TRACE(row.name);
    // The bound is far below the 5e-11 overshoot, so cutting that step back to 0.5 would fail.
    EXPECT_NEAR(GxClampStepToDomain(box, row.point, row.direction, row.step), row.expected, 1e-14);
  }
}

}  // namespace
