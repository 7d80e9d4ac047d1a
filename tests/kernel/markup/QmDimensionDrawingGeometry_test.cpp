// The plane geometry of the dimension drawing: polyline appends, circle
// and segment clipping, arcs that leave out the value frame, point
// location and the unscaled transform.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "MarkupDrawingProbe.h"
#include "markup/QmDimensionDrawingGeometry.h"
#include "tessellation/QmMarkupTessData.h"
#include "transformation/QmMatrix.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Copies just the counted elements, so a slot left behind after the count takes no part in a
// comparison.
std::vector<QmgVector2d> Points(const QmTArray<QmgVector2d>& a) {
  return std::vector<QmgVector2d>(a.GetData(), a.GetData() + a.GetCount());
}

TEST(QmDimensionDrawingGeometry, AppendPolylinePointDropsPointsThatAddNothing) {
  struct Case {
    QmgVector2d p;
    std::vector<QmgVector2d> expected;
  } cases[] = {
      {{1.0, 0.0}, {{0.0, 0.0}, {2.0, 0.0}}},                // within the last segment: dropped
      {{3.0, 0.0}, {{0.0, 0.0}, {2.0, 0.0}, {3.0, 0.0}}},    // beyond it: kept
      {{-1.0, 0.0}, {{2.0, 0.0}, {-1.0, 0.0}}},              // turning back: replaces the first
      {{2.0, 5.0}, {{0.0, 0.0}, {2.0, 0.0}, {2.0, 5.0}}},    // a corner
  };
  // The line starts as (0, 0), (2, 0) in each case. Seen from (2, 0), the new point (-1, 0) lies
  // past (0, 0), which would then sit inside the new segment; it is removed, leaving (2, 0), (-1,
  // 0).
  for (const Case& c : cases) {
    QmTArray<QmgVector2d> line;
    line.Append(QmgVector2d{0.0, 0.0});
    line.Append(QmgVector2d{2.0, 0.0});
    AppendPolylinePoint(c.p, line);
    EXPECT_EQ(Points(line), c.expected) << c.p.m_dX << ", " << c.p.m_dY;
  }
  QmTArray<QmgVector2d> one;
  AppendPolylinePoint(QmgVector2d{1.0, 1.0}, one);
  // With a single point there is no last segment to test against, so even an exact duplicate is
  // kept.
  AppendPolylinePoint(QmgVector2d{1.0, 1.0}, one);
  EXPECT_EQ(one.GetCount(), 2u);
}

TEST(QmDimensionDrawingGeometry, RemovePointAtShiftsAndZeroesTheFreedSlot) {
  QmTArray<QmgVector2d> line;
  for (int i = 0; i < 3; ++i) line.Append(QmgVector2d{double(i), 1.0});
  // Index 3 equals the count, one past the last element, and must leave the line as it is.
  RemovePointAt(line, 3);
  EXPECT_EQ(line.GetCount(), 3u);
  RemovePointAt(line, 0);
  ASSERT_EQ(line.GetCount(), 2u);
  EXPECT_EQ(line[0], (QmgVector2d{1.0, 1.0}));
  // Reads slot 2, just behind the new count of 2. The removal moved (1, 1) and (2, 1) down one
  // place, and the freed slot must hold zeros, not a stale copy of (2, 1).
  EXPECT_EQ(line.GetData()[2], (QmgVector2d{0.0, 0.0}));
  QmTArray<QmgVector2d> empty;
  RemovePointAt(empty, 0);
  EXPECT_EQ(empty.GetCount(), 0u);
}

TEST(QmDimensionDrawingGeometry, ClipAngleRangeFindsTheCrossingsOnTheSegment) {
  struct Case {
    const char* name;
    QmgVector2d s, e;
    double expectedMin, expectedMax;
  } cases[] = {
      {"vertical x = 0.5", {0.5, -2.0}, {0.5, 2.0}, kPi / 3.0, 5.0 * kPi / 3.0},
      {"horizontal y = 0.5", {2.0, 0.5}, {-2.0, 0.5}, kPi / 6.0, 5.0 * kPi / 6.0},
      {"sloped, through the centre", {-2.0, -2.0}, {2.0, 2.0}, kPi / 4.0, 5.0 * kPi / 4.0},
      {"upper half only", {0.5, 0.0}, {0.5, 2.0}, kPi / 3.0, kPi / 3.0},
  };
  for (const Case& c : cases) {
    // The range starts inverted, so the first crossing sets both ends and a later one can widen
    // it. On the unit circle x = 0.5 gives a cosine of 0.5, hence 60 and 300 degrees; the half
    // segment from y = 0 upwards reaches only the first, so both ends are 60 degrees.
    double lo = 1000.0, hi = -1000.0;
    ClipAngleRangeBySegment(1.0, QmgVector2d{0.0, 0.0}, c.s, c.e, 0.0, 2.0 * kPi, lo, hi);
    EXPECT_NEAR(lo, c.expectedMin, 1e-9) << c.name;
    EXPECT_NEAR(hi, c.expectedMax, 1e-9) << c.name;
  }
  double lo = 1000.0, hi = -1000.0;
  ClipAngleRangeBySegment(1.0, QmgVector2d{0.0, 0.0}, QmgVector2d{3.0, -1.0}, QmgVector2d{3.0, 1.0}, 0.0, 1.0,
                          lo, hi);
  EXPECT_GT(lo, hi) << "a segment outside the circle leaves the range empty";
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // lo and hi still hold the inverted range from the call before, so a NaN radius must add no
  // crossing to it.
  ClipAngleRangeBySegment(nan, QmgVector2d{0.0, 0.0}, QmgVector2d{0.5, -1.0}, QmgVector2d{0.5, 1.0}, 0.0, 1.0,
                          lo, hi);
  EXPECT_GT(lo, hi);
}

TEST(QmDimensionDrawingGeometry, LocatePointOnSegment) {
  const QmgVector3d a{0.0, 0.0, 0.0}, b{2.0, 0.0, 0.0};
  struct Case {
    QmgVector3d p;
    bool inside, before, beyond;
  } cases[] = {
      {{1.0, 5.0, 0.0}, true, false, false},
      {{-1.0, 0.0, 0.0}, false, true, false},
      {{3.0, 0.0, 0.0}, false, false, true},
      {{2.0, 0.0, 0.0}, false, false, false},  // the end itself is outside [a, b)
  };
  for (const Case& c : cases) {
    // The flags start true, so a false must have been written by the call. For (1, 5, 0) the
    // distance off the line does not count: its foot at x = 1 lies between the ends.
    bool before = true, beyond = true;
    EXPECT_EQ(LocatePointOnSegment3d(c.p, a, b, &before, &beyond), c.inside);
    EXPECT_EQ(before, c.before);
    EXPECT_EQ(beyond, c.beyond);
  }
  bool before = true, beyond = true;
  // A segment of zero length has no inside, so even its own point gives false for the result and
  // both flags.
  EXPECT_FALSE(LocatePointOnSegment3d(a, a, a, &before, &beyond));
  EXPECT_FALSE(before);
  EXPECT_FALSE(beyond);
}

TEST(QmDimensionDrawingGeometry, SmallVectorHelpers) {
  EXPECT_TRUE(IsLeftOrOn2d(QmgVector2d{0.0, 1.0}, QmgVector2d{0.0, 0.0}, QmgVector2d{1.0, 0.0}));
  // (5, 0) lies beyond the end (1, 0) and still counts as on it: the test is against the endless
  // line, not the segment.
  EXPECT_TRUE(IsLeftOrOn2d(QmgVector2d{5.0, 0.0}, QmgVector2d{0.0, 0.0}, QmgVector2d{1.0, 0.0}));
  EXPECT_FALSE(IsLeftOrOn2d(QmgVector2d{0.0, -1.0}, QmgVector2d{0.0, 0.0}, QmgVector2d{1.0, 0.0}));

  QmgVector2d zero{0.0, 0.0};
  EXPECT_FALSE(Normalize2dChecked(zero));
  QmgVector2d v{3.0, 4.0};
  EXPECT_TRUE(Normalize2dChecked(v));
  EXPECT_DOUBLE_EQ(v.m_dX, 0.6);

  QmMatrix m;
  m.ScaleAxes(2.0, 4.0, 1.0);
  m.SetTranslation(2.0, 4.0, 0.0);
  double x = 1.0, y = 1.0, z = 0.0;
  // The translation is divided by the axis scale too. On x the scale 2 cancels for the point
  // itself, and the translation 2 counts as 1, which gives 2.
  TransformPointUnscaled(m, x, y, z);
  EXPECT_DOUBLE_EQ(x, 2.0);  // (2 + 2) / 2
  EXPECT_DOUBLE_EQ(y, 2.0);  // (4 + 4) / 4
  EXPECT_DOUBLE_EQ(z, 0.0);

  EXPECT_DOUBLE_EQ(DirectionAngleDegrees(QmgVector2d{0.0, -1.0}), 270.0);
  // Taken exactly, y = 1e-13 would give about 5.7e-12 degrees less than 180, too far off for
  // EXPECT_DOUBLE_EQ, so a tiny component has to count as zero.
  EXPECT_DOUBLE_EQ(DirectionAngleDegrees(QmgVector2d{-1.0, 1e-13}), 180.0);
}

// The arc points of every polyline of the drawing.
std::vector<markup_probe::Point> ArcPoints(const QmMarkupTessData& tess, size_t* lines = nullptr) {
  const markup_probe::Drawing d = markup_probe::Read(tess);
  std::vector<markup_probe::Point> all;
  for (const auto& line : d.polylines) all.insert(all.end(), line.begin(), line.end());
  if (lines != nullptr) *lines = d.polylines.size();
  return all;
}

TEST(QmDimensionDrawingGeometry, ArcAvoidingFrameLeavesOutTheFrame) {
  const QmMatrix identity;
  const QmgVector2d c{0.0, 0.0}, from{10.0, 0.0}, to{-10.0, 0.0};

  // Far from the arc: the whole half circle.
  {
    QmMarkupTessData tess;
    const QmDimensionFrameBox far{100.0, 100.0, 4.0, 2.0};
    EXPECT_TRUE(DrawArcAvoidingFrame(tess, identity, identity, c, from, to, far, identity, 0, 0.0, true));
    size_t lines = 0;
    const auto points = ArcPoints(tess, &lines);
    EXPECT_EQ(lines, 1u);
    ASSERT_FALSE(points.empty());
    EXPECT_TRUE(markup_probe::Near(points.front(), 10.0, 0.0));
    EXPECT_TRUE(markup_probe::Near(points.back(), -10.0, 0.0));
  }
  // A frame across the top of the arc: two pieces, none inside the frame.
  {
    QmMarkupTessData tess;
    const QmDimensionFrameBox top{-2.0, 8.0, 4.0, 4.0};
    // The margin 0.5 grows the box from x -2 to 2, y 8 to 12 into x -2.5 to 2.5, y 7.5 to 12.5.
    // The circle crosses its sides at y = 9.68, and the arc breaks there.
    EXPECT_TRUE(DrawArcAvoidingFrame(tess, identity, identity, c, from, to, top, identity, 0, 0.5, true));
    size_t lines = 0;
    const auto points = ArcPoints(tess, &lines);
    EXPECT_EQ(lines, 2u);
    for (const auto& p : points) {
      EXPECT_NEAR(std::hypot(p[0], p[1]), 10.0, 1e-4);
      EXPECT_FALSE(std::fabs(p[0]) < 2.5 - 1e-4 && p[1] > 7.5) << p[0] << ", " << p[1];
    }
  }
  // Without avoid the frame is ignored.
  {
    QmMarkupTessData tess;
    const QmDimensionFrameBox top{-2.0, 8.0, 4.0, 4.0};
    EXPECT_TRUE(DrawArcAvoidingFrame(tess, identity, identity, c, from, to, top, identity, 0, 0.0, false));
    size_t lines = 0;
    ArcPoints(tess, &lines);
    EXPECT_EQ(lines, 1u);
  }
}

TEST(QmDimensionDrawingGeometry, TransformedPolylineNeedsTwoPoints) {
  QmMatrix shift;
  shift.SetTranslation(1.0, 2.0, 3.0);
  const QmgVector2d pts[2] = {{0.0, 0.0}, {1.0, 0.0}};
  QmMarkupTessData tess;
  AddTransformedPolyline2d(tess, shift, pts, 1);
  EXPECT_EQ(tess.GetCodeCount(), 0u);
  AddTransformedPolyline2d(tess, shift, pts, 2);
  const auto d = markup_probe::Read(tess);
  ASSERT_EQ(d.polylines.size(), 1u);
  EXPECT_TRUE(markup_probe::Near(d.polylines[0][1], 2.0, 2.0, 3.0));
}

}  // namespace

namespace {

TEST(QmDimensionDrawingGeometry, ArcClippedByFrameKeepsThePiecesOutside) {
  const QmMatrix identity;
  const QmgVector2d c{0.0, 0.0}, from{10.0, 0.0}, to{-10.0, 0.0};
  // A box the circle passes through: two pieces, none inside the box.
  {
    QmMarkupTessData tess;
    const QmDimensionFrameBox box{-2.0, 8.0, 4.0, 4.0};
    // False reports that the box cut the arc. No margin is given here, so the breaks lie on the
    // box's own sides, x = -2 and 2, at y = 9.80.
    EXPECT_FALSE(DrawArcClippedByFrame(tess, identity, identity, c, from, to, box, identity));
    const auto d = markup_probe::Read(tess);
    ASSERT_EQ(d.polylines.size(), 2u);
    for (const auto& line : d.polylines)
      for (const auto& p : line) {
        EXPECT_NEAR(std::hypot(p[0], p[1]), 10.0, 1e-4);
        EXPECT_FALSE(std::fabs(p[0]) < 2.0 - 1e-3 && p[1] > 8.0);
      }
  }
  // A box the circle does not reach: the whole arc.
  {
    QmMarkupTessData tess;
    // The corners are 1.41 from the centre, far inside radius 10, so the circle passes around the
    // box without touching it and the result is true.
    const QmDimensionFrameBox box{-1.0, -1.0, 2.0, 2.0};
    EXPECT_TRUE(DrawArcClippedByFrame(tess, identity, identity, c, from, to, box, identity));
    EXPECT_EQ(markup_probe::Read(tess).polylines.size(), 1u);
  }
}

}  // namespace
