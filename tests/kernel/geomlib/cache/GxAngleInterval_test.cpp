/*
 * Checks arcs on a circle whose period is 360, each given by a start, an end and the period. An
 * arc runs upward from its start and may pass through 0, so a start above the end is valid. The
 * tests cover containment, length and interpolation, then the intersection of two arcs, then
 * mirroring, shifting and wrapping. Resulting arcs are compared through one helper with a
 * tolerance of 1e-9.
 */
#include "geomlib/cache/GxAngleInterval.h"

#include <gtest/gtest.h>

namespace {

void ExpectArc(const GxAngleInterval& arc, double start, double end, const char* what) {
  EXPECT_NEAR(arc.GetStart(), start, 1e-9) << what;
  EXPECT_NEAR(arc.GetEnd(), end, 1e-9) << what;
}

TEST(GxAngleInterval, AnArcThroughTheSeamItsLengthAndMiddle) {
  const GxAngleInterval seam(350, 10, 360);
  for (double t : {355.0, 0.0, 360.0, 5.0, 350.0, 10.0}) EXPECT_TRUE(seam.Contains(t)) << t;
  for (double t : {20.0, 180.0, 349.0}) EXPECT_FALSE(seam.Contains(t)) << t;
  // The length is 10 - 350 + 360 = 20. Halfway lies 350 + 10 = 360, which is answered as 0, and
  // three quarters of the way 365, answered as 5.
  EXPECT_DOUBLE_EQ(seam.GetLength(), 20);
  EXPECT_DOUBLE_EQ(seam.ValueAt(0.5), 0);
  EXPECT_DOUBLE_EQ(seam.ValueAt(0.75), 5);
  const GxAngleInterval full(0, 360, 360);
  EXPECT_TRUE(full.IsFull());
  EXPECT_DOUBLE_EQ(full.GetLength(), 360);
  const GxAngleInterval point(10, 10, 360);
  EXPECT_DOUBLE_EQ(point.GetLength(), 0);
  EXPECT_DOUBLE_EQ(point.ValueAt(0.3), 10);
  // 0 and the period are the same angle.
  const GxAngleInterval upToPeriod(300, 360, 360);
  EXPECT_TRUE(upToPeriod.Contains(0));
  EXPECT_TRUE(upToPeriod.IsAtEnd(0, 0));
  EXPECT_FALSE(upToPeriod.IsAtEnd(180, 1));
}

TEST(GxAngleInterval, IntersectionsInEveryCase) {
  struct Case {
    double x0, x1, y0, y1;
    GxStatus status;
    // The kind tells the shape of the result: 0 nothing, 1 one arc, 2 one common point, 3 two
    // common points, 4 two arcs. For example, [0, 90] and the arc from 80 through 0 to 10 share
    // [0, 10] and [80, 90], which is kind 4.
    int32_t kind;
    double f0, f1, s0, s1;
  };
  const Case cases[] = {
      {0, 90, 45, 180, kGxSuccess, 1, 45, 90, 0, 0},
      {0, 90, 90, 180, kGxSuccess, 2, 90, 90, 0, 0},
      {0, 90, 80, 10, kGxSuccess, 4, 0, 10, 80, 90},
      {0, 90, 180, 270, kGxBadArgument, 0, 0, 0, 0, 0},
      {0, 90, 20, 30, kGxSuccess, 1, 20, 30, 0, 0},
      {20, 30, 0, 90, kGxSuccess, 1, 20, 30, 0, 0},
      {10, 90, 90, 10, kGxSuccess, 3, 10, 10, 90, 90},
      {300, 60, 30, 330, kGxSuccess, 4, 300, 330, 30, 60},
  };
  for (const Case& c : cases) {
    GxAngleInterval first(360), second(360);
    // Starts at -1 so that the disjoint case has to write its 0.
    int32_t kind = -1;
    const GxAngleInterval x(c.x0, c.x1, 360), y(c.y0, c.y1, 360);
    EXPECT_EQ(GxAngleInterval::Intersect(x, y, &first, &second, &kind), c.status) << c.x0 << " " << c.y0;
    EXPECT_EQ(kind, c.kind) << c.x0 << " " << c.y0 << " " << c.y1;
    if (c.status != kGxSuccess) {
      EXPECT_TRUE(GxAngleInterval::IsDisjoint(x, y));
      continue;
    }
    ExpectArc(first, c.f0, c.f1, "first");
    // The second arc is compared only for kinds 3 and 4, where the intersection has two parts.
    if (c.kind >= 3) ExpectArc(second, c.s0, c.s1, "second");
  }
}

TEST(GxAngleInterval, MirrorShiftAndWrap) {
  GxAngleInterval arc(10, 30, 360);
  arc.Negate();
  // Mirroring swaps the ends as well as their signs: [10, 30] becomes [-30, -10], which is [330,
  // 350] within the period.
  ExpectArc(arc, 330, 350, "negated");
  GxAngleInterval seam(350, 10, 360);
  seam.Shift(20);
  ExpectArc(seam, 10, 30, "shifted");
  GxAngleInterval full(360);
  full.Negate();
  EXPECT_TRUE(full.IsFull());
  // Angles several periods away still land in [0, p].
  for (double t : {-10.0, 370.0, 1090.0, -725.0, 360.0 * 1e6 + 45}) {
    const double w = arc.Wrap(t);
    EXPECT_GE(w, 0) << t;
    // Both bounds are allowed, since 0 and the period are the same angle.
    EXPECT_LE(w, 360) << t;
  }
  EXPECT_NEAR(arc.Wrap(1090), 10, 1e-9);
  GxAngleInterval far(10, 30, 360);
  far.Shift(3 * 360 + 5);
  ExpectArc(far, 15, 35, "shifted by turns");
}

}  // namespace
