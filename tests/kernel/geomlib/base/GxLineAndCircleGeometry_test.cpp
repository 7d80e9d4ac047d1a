// Points, lines, planes and angles; circles meeting circles and lines;
// segments within a tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geomlib/base/GxCircleGeometry.h"
#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/base/GxPlaneGeometry.h"
#include "geomlib/base/GxSegmentGeometry.h"
#include "geomlib/base/GxVectorArithmetic.h"

namespace {
// Checks the free functions on lines, planes, angles, circles, segments and number triples against
// results worked out by hand. Most of them return a status and write their results through
// pointers, so a test asserts the status before it reads the outputs. Output variables are reused
// from call to call, and a value is meaningful only after the call that last succeeded. One test
// instead compares two functions with each other over a grid of points, since the threshold test
// has to agree with the angle it stands for.
constexpr double kPi = std::numbers::pi;
}

TEST(GxLineGeometry, ProjectionsDistancesAndMeetings) {
  double t = 0;
  EXPECT_EQ(GxProjectPointOnLine({0, 0, 0}, {1e-13, 0, 0}, {4, 1, 0}, &t), kGxDegenerate);
  ASSERT_EQ(GxProjectPointOnLine({0, 0, 0}, {2, 0, 0}, {4, 1, 0}, &t), kGxSuccess);
  // The parameter counts in lengths of the direction vector: the foot is at x = 4 and the
  // direction is 2 long, so t is 2.
  EXPECT_EQ(t, 2.0);
  double s = -1;
  ASSERT_EQ(GxClosestPointsLineLine({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, &s, &t), kGxSuccess);
  EXPECT_NEAR(s, 0.0, 1e-15);
  EXPECT_NEAR(t, 0.0, 1e-15);
  // Parallel lines are a bad argument, while the null direction above is reported as degenerate.
  EXPECT_EQ(GxClosestPointsLineLine({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, &s, &t), kGxBadArgument);
  // The nearest points are (3, 3, 0) and (3, 3, 2), reached after 3 steps of (1, 1, 0) and 1.5
  // steps of (0, 2, 0).
  ASSERT_EQ(GxClosestPointsLineLine({0, 0, 0}, {1, 1, 0}, {3, 0, 2}, {0, 2, 0}, &s, &t), kGxSuccess);
  EXPECT_NEAR(s, 3.0, 1e-14);
  EXPECT_NEAR(t, 1.5, 1e-14);
  // The line lies in the plane here, and that is refused like a parallel line, not answered with
  // some t.
  EXPECT_EQ(GxIntersectLinePlane({0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}, &t), kGxBadArgument);
  ASSERT_EQ(GxIntersectLinePlane({0, 0, 0}, {0, 0, 1}, {0, 0, 5}, {0, 0, 1}, &t), kGxSuccess);
  EXPECT_EQ(t, 5.0);
  double d = 0;
  // The normal must be of unit length: a squared length off by 1e-6, on either side, is rejected.
  // The distance has no sign, so z = -5 gives 5.
  EXPECT_EQ(GxDistancePointToPlane({0, 0, 0}, {0, 0, std::sqrt(0.999999)}, {3, 4, -5}, &d), kGxBadArgument);
  EXPECT_EQ(GxDistancePointToPlane({0, 0, 0}, {0, 0, std::sqrt(1.000001)}, {3, 4, -5}, &d), kGxBadArgument);
  ASSERT_EQ(GxDistancePointToPlane({0, 0, 0}, {0, 0, 1}, {3, 4, -5}, &d), kGxSuccess);
  EXPECT_EQ(d, 5.0);
  ASSERT_EQ(GxDistancePointToLine({0, 0, 0}, {0, 0, 3}, {3, 4, 7}, &d), kGxSuccess);
  EXPECT_DOUBLE_EQ(d, 5.0);
  // The foot on the endless line would be at t = 3; it is clamped to the end at 1, and the
  // distance is measured from there.
  ASSERT_EQ(GxClosestPointOnSegment({0, 0, 0}, {1, 0, 0}, {3, 4, 0}, &d, &t), kGxSuccess);
  EXPECT_EQ(t, 1.0);
  EXPECT_DOUBLE_EQ(d, std::hypot(2.0, 4.0));
  GxVector3d out;
  ASSERT_EQ(GxProjectPointOnPlane({1, 2, 9}, {0, 0, 1}, {0, 0, 2}, &out), kGxSuccess);
  EXPECT_EQ(out.z, 1.0);
  // Beyond an end, the deviation from perpendicular in degrees; inside, 0.
  EXPECT_EQ(GxPointSegmentEndAngle({0, 0, 0}, {1, 0, 0}, {0.5, 3, 0}, &t), 0.0);
  // Seen from the end (1, 0, 0) the point lies at (1, 1, 0), halfway between perpendicular and
  // straight on, hence 45 degrees.
  EXPECT_NEAR(GxPointSegmentEndAngle({0, 0, 0}, {1, 0, 0}, {2, 1, 0}, &t), 45.0, 1e-12);
  EXPECT_EQ(t, 1.0);
  // A segment of no length answers 1007, larger than any angle in degrees, so a threshold test
  // counts it as exceeding.
  EXPECT_EQ(GxPointSegmentEndAngle({0, 0, 0}, {0, 0, 0}, {2, 1, 0}, &t), 1007.0);
  EXPECT_TRUE(GxIsNotPerpendicular({1, 0, 0}, 0.1, {1, 1, 0}, 0.1));
  EXPECT_FALSE(GxIsNotPerpendicular({1, 0, 0}, 0.1, {0.05, 1, 0}, 0.1));
}

// The threshold test of the end angle answers as the angle itself does, on
// both sides of the threshold and right at it, for angles near 0 and near
// 90 degrees, inside the segment, at its ends and on a degenerate one.
TEST(GxLineGeometry, TheEndAngleThresholdTestAnswersAsTheAngle) {
  const GxVector3d A{0.3, -0.2, 0.1}, B{2.1, 0.7, -0.4};
  const GxVector3d along = B - A;
  const GxVector3d u = (1.0 / along.Length()) * along;
  // The cross product with z gives a vector perpendicular to the segment; u and v together span
  // the plane in which the test points lie.
  GxVector3d v = Cross(along, GxVector3d{0, 0, 1});
  v = (1.0 / v.Length()) * v;
  int checked = 0, above = 0;
  for (double limit : {0.0, 1e-9, 0.5, 7.5, 15.0, 44.0, 89.0, 90.0, 120.0})
    for (double factor : {0.99, 1.0})
      for (int k = -40; k <= 40; ++k)
        for (double beyond : {-0.3, 0.5, 1.0, 1.7, 40.0}) {
          // Points beyond either end whose direction from the end makes a
          // range of angles with the segment, some right at the limit.
          const double angle = (limit + 1e-12) / factor * kPi / 180.0 + k * 1e-11 * (std::abs(k) > 20 ? 1e8 : 1.0);
          const double s = beyond < 0.0 ? -1.0 : 1.0;
          // With 0.5 the start is the middle of the segment, which is about 2.07 long. The point
          // then moves at most 0.5 along it, so its foot stays inside.
          const GxVector3d from = beyond < 0.0 ? A : beyond <= 1.0 ? A + beyond * along : B;
          const GxVector3d P = from + std::fabs(beyond) * (s * std::sin(angle) * u + std::cos(angle) * v);
          // The two start values differ, so the equality below also fails if neither function
          // writes its parameter.
          double t0 = -1.0, t1 = -2.0;
          const bool expected = GxPointSegmentEndAngle(A, B, P, &t0) * factor - 1e-12 > limit;
          EXPECT_EQ(GxPointSegmentEndAngleExceeds(A, B, P, factor, 1e-12, limit, &t1), expected)
              << limit << " " << factor << " " << k << " " << beyond;
          EXPECT_EQ(t1, t0);
          ++checked;
          above += expected ? 1 : 0;
        }
  // The grid has 9 * 2 * 81 * 5 = 7290 points. Requiring over a tenth on each side of the
  // threshold keeps a constant answer from passing.
  EXPECT_GT(above, checked / 10);
  EXPECT_LT(above, checked - checked / 10);
  double t = 0.0;
  EXPECT_TRUE(GxPointSegmentEndAngleExceeds({0, 0, 0}, {0, 0, 0}, {2, 1, 0}, 1.0, 0.0, 1000.0, &t));
  // The point is the end itself, so there is no direction to measure, and even a limit of 0 is not
  // exceeded.
  EXPECT_FALSE(GxPointSegmentEndAngleExceeds({0, 0, 0}, {1, 0, 0}, {1, 0, 0}, 1.0, 0.0, 0.0, &t));
  EXPECT_TRUE(GxPointSegmentEndAngleExceeds({0, 0, 0}, {1, 0, 0}, {3, 0, 0}, 1.0, 0.0, 89.0, &t));
}

TEST(GxLineGeometry, AnglesAboutAnAxisAndUnitVectorDerivatives) {
  struct Case {
    GxVector3d U, V;
    double angle;
  };
  // The angle is taken between the parts perpendicular to the axis: (1, 0, 7) counts as (1, 0, 0).
  // A vector along the axis has no such part and answers 0 with success. The opposite direction
  // gives +pi, not -pi.
  for (const Case& c : {Case{{1, 0, 0}, {0, 1, 0}, kPi / 2}, Case{{1, 0, 0}, {0, -1, 0}, -kPi / 2},
                        Case{{1, 0, 0}, {1, 0, 7}, 0.0}, Case{{0, 0, 1}, {0, 1, 0}, 0.0}, Case{{1, 0, 0}, {-1, 0, 0}, kPi}}) {
    double angle = -9;
    ASSERT_EQ(GxAngleAroundAxis({0, 0, 2}, c.U, c.V, &angle), kGxSuccess);
    EXPECT_NEAR(angle, c.angle, 1e-15) << c.V.x << " " << c.V.y;
  }
  // A few microradians from 0 and from pi, either side: the angle itself,
  // not 0 or pi (points on a circle that near a joint of its arcs were
  // once answered at the joint).
  for (const double base : {0.0, kPi / 2, kPi, -kPi / 2})
    for (const double offset : {1e-12, 1e-9, 1e-7, 1e-6, 1.4e-6, -1e-9, -1e-7, -1.4e-6}) {
      const double a = base + offset;
      double angle = -9;
      ASSERT_EQ(GxAngleAroundAxis({0, 0, 2}, {1, 0, 0}, {std::cos(a), std::sin(a), 0.3}, &angle), kGxSuccess);
      // Angles past pi wrap to the negative side: pi + 1e-9 is expected as -pi + 1e-9.
      const double expected = a > kPi ? a - 2 * kPi : a;
      EXPECT_NEAR(angle, expected, 1e-15) << base << " + " << offset;
    }
  // Arguments outside -1 to 1, as rounding produces them, are clamped instead of giving NaN.
  EXPECT_EQ(GxSafeAcos(1.5), 0.0);
  EXPECT_EQ(GxSafeAcos(-1.5), kPi);
  EXPECT_EQ(GxIsAngleBeyond({0, 1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}), 1);
  EXPECT_EQ(GxIsAngleBeyond({0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}), 0);
  // t(s) = (cos s, sin s, 0) * (2 + s): its unit vector is (cos s, sin s, 0)
  // with second derivative -(cos s, sin s, 0).
  const double a = 0.7, l = 2 + a;
  // With c = (cos s, sin s, 0) and l = 2 + s, whose derivative is 1, the product rule gives t1 = c
  // + l c' and t2 = 2 c' + l c''. The lines below are these written out.
  const GxVector3d t{l * std::cos(a), l * std::sin(a), 0};
  const GxVector3d t1{std::cos(a) - l * std::sin(a), std::sin(a) + l * std::cos(a), 0};
  const GxVector3d t2{-2 * std::sin(a) - l * std::cos(a), 2 * std::cos(a) - l * std::sin(a), 0};
  const GxVector3d second = GxUnitVectorSecondDerivative(t, t1, t2);
  EXPECT_NEAR(second.x, -std::cos(a), 1e-14);
  EXPECT_NEAR(second.y, -std::sin(a), 1e-14);
  EXPECT_EQ(GxUnitVectorSecondDerivative({}, t1, t2).x, 0.0);
  EXPECT_EQ(GxPointPlusTwoVectors({1, 1, 1}, 2, {1, 0, 0}, 3, {0, 0, 1}).z, 4.0);
}

TEST(GxCircleGeometry, CirclesMeetingCirclesAndLines) {
  const GxVector3d N{0, 0, 1};
  struct Case {
    GxVector3d C2;
    double r1, r2;
    uint32_t kind;
  };
  // The kinds are 0 for no meeting, 1 for touching, 2 for crossing and 3 for the same circle. In
  // the last case the centres are 1 apart, equal to 2 - 1, so the small circle touches from inside
  // at x = 2.
  for (const Case& c : {Case{{2, 0, 0}, 1, 1, 1}, Case{{1, 0, 0}, 1, 1, 2}, Case{{0, 0, 0}, 1, 1, 3},
                        Case{{0, 0, 3}, 1, 2, 0}, Case{{5, 0, 0}, 1, 1, 0}, Case{{1, 0, 0}, 2, 1, 1}}) {
    uint32_t kind = 9;
    GxVector3d points[2];
    ASSERT_EQ(GxIntersectCircleCircle(N, {0, 0, 0}, c.r1, c.C2, c.r2, 1e-9, &kind, points), kGxSuccess);
    EXPECT_EQ(kind, c.kind) << c.C2.x << " " << c.r1 << " " << c.r2;
    if (kind == 2) {
      EXPECT_NEAR(points[0].x, 0.5, 1e-15);
      // The order of the two crossing points is left open: the height is compared without its
      // sign, and the second must mirror the first.
      EXPECT_NEAR(std::fabs(points[0].y), std::sqrt(3.0) / 2, 1e-15);
      EXPECT_NEAR(points[1].y, -points[0].y, 1e-15);
    }
    if (kind == 1 && c.r1 == 2) {
      EXPECT_NEAR(points[0].x, 2.0, 1e-15);  // the far side of the small circle
    }
    if (kind == 1 && c.r1 == 1) {
      EXPECT_NEAR(points[0].x, 1.0, 1e-15);
    }
  }
  // The small circle inside the large one, touching it.
  uint32_t kind = 0;
  GxVector3d points[2];
  ASSERT_EQ(GxIntersectCircleCircle(N, {1, 0, 0}, 1, {0, 0, 0}, 2, 1e-9, &kind, points), kGxSuccess);
  EXPECT_EQ(kind, 1u);
  EXPECT_NEAR(points[0].x, 2.0, 1e-15);

  struct LineCase {
    GxVector3d P;
    uint32_t kind;
    double t0, t1;
  };
  // The circle has radius 1 and the line runs along x. At height 0 it crosses at -1 and 1, in
  // ascending order, at height 1 it touches at 0, and at height 2 it misses and the parameters are
  // not looked at.
  for (const LineCase& c : {LineCase{{0, 0, 0}, 2, -1, 1}, LineCase{{0, 1, 0}, 1, 0, 0}, LineCase{{0, 2, 0}, 0, 0, 0}}) {
    double t[2] = {9, 9};
    uint32_t k = 9;
    ASSERT_EQ(GxIntersectLineCircle(c.P, {1, 0, 0}, {0, 0, 0}, N, 1, 1e-9, &k, t), kGxSuccess);
    EXPECT_EQ(k, c.kind);
    if (k >= 1) {
      EXPECT_NEAR(t[0], c.t0, 1e-15);
    }
    if (k == 2) {
      EXPECT_NEAR(t[1], c.t1, 1e-15);
    }
  }
  double t[2];
  // The line passes through the centre but along the circle's normal, so it has no direction
  // within the plane to solve for.
  EXPECT_EQ(GxIntersectLineCircle({0, 0, 0}, {0, 0, 1}, {0, 0, 0}, N, 1, 1e-9, &kind, t), kGxDegenerate);
  double a = 0, h = 0;
  // For three lengths of 1 the chord is (1 + 1 - 1) / 2 = 0.5 along the line of centres. Lengths
  // 3, 1 and 1 form no triangle, so there is no chord.
  ASSERT_EQ(GxCircleChord(1, 1, 1, &a, &h), kGxSuccess);
  EXPECT_DOUBLE_EQ(a, 0.5);
  EXPECT_EQ(GxCircleChord(3, 1, 1, &a, &h), kGxDegenerate);
}

TEST(GxCircleGeometry, CircumcentresSilhouettesAndOffsets) {
  double centre[2] = {9, 9};
  ASSERT_EQ(GxCircumcentre2d({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, centre), kGxSuccess);
  EXPECT_NEAR(centre[0], 0.0, 1e-15);
  EXPECT_NEAR(centre[1], 0.0, 1e-15);
  EXPECT_EQ(GxCircumcentre2d({0, 0, 0}, {1, 1, 0}, {2, 2, 0}, centre), 0u);
  EXPECT_EQ(GxCircumcentre2d({0, 0, 0}, {0, 0, 0}, {2, 2, 0}, centre), 0u);
  // A and B on a vertical line: a finite centre all the same.
  ASSERT_EQ(GxCircumcentre2d({1, 0, 0}, {1, 2, 0}, {3, 0, 0}, centre), kGxSuccess);
  EXPECT_NEAR(centre[0], 2.0, 1e-15);
  EXPECT_NEAR(centre[1], 1.0, 1e-15);

  int found = 0;
  GxVector3d p1, p2;
  // With the fourth argument 0 the vector after it is a viewing direction; with 1, as below, it is
  // the eye's position.
  ASSERT_EQ(GxCircleSilhouettePoints({0, 0, 0}, {0, 0, 1}, 1, 0, {1, 0, 0}, &found, &p1, &p2), kGxSuccess);
  EXPECT_EQ(found, 1);
  EXPECT_NEAR(std::fabs(p1.y), 1.0, 1e-15);
  // From the eye (2, 0, 5): the tangent points are at 60 degrees.
  ASSERT_EQ(GxCircleSilhouettePoints({1, 1, 0}, {0, 0, 1}, 1, 1, {3, 1, 5}, &found, &p1, &p2), kGxSuccess);
  EXPECT_EQ(found, 1);
  for (const GxVector3d& p : {p1, p2}) {
    EXPECT_NEAR((p - GxVector3d{1, 1, 0}).Length(), 1.0, 1e-15);
    EXPECT_NEAR(Dot(p - GxVector3d{1, 1, 0}, p - GxVector3d{3, 1, 0}), 0.0, 1e-14);  // tangent
  }
  EXPECT_NEAR(p1.y + p2.y, 2.0, 1e-15);
  // Seen in the circle's plane the eye is 0.5 from the centre, inside the circle, where no tangent
  // exists. That is a success with nothing found.
  ASSERT_EQ(GxCircleSilhouettePoints({0, 0, 0}, {0, 0, 1}, 1, 1, {0.5, 0, 5}, &found, &p1, &p2), kGxSuccess);
  EXPECT_EQ(found, 0);

  GxVector3d c1, c2;
  // The line along x moves 2 sideways to y = 2 and the line along y moves 3 to x = 3; they meet at
  // (3, 2).
  ASSERT_EQ(GxOffsetCornerPoints({1, 0, 0}, {0, 1, 0}, 2, 3, &c1, &c2), kGxSuccess);
  EXPECT_NEAR(c1.x, 3.0, 1e-15);
  EXPECT_NEAR(c1.y, 2.0, 1e-15);
  EXPECT_EQ(GxOffsetCornerPoints({1, 0, 0}, {2, 0, 0}, 2, 3, &c1, &c2), kGxDegenerate);
  double s[4], t[4];
  ASSERT_EQ(GxLinePairAtDistance({0, 0, 0}, {1, 0, 0}, {0, 0, 0.5}, {0, 1, 0}, 1, s, t), kGxSuccess);
  EXPECT_NEAR(s[0], -s[1], 1e-15);
  // The lines are 2 apart at their closest, so no pair of points on them can be 1 apart.
  EXPECT_EQ(GxLinePairAtDistance({0, 0, 0}, {1, 0, 0}, {0, 0, 2}, {0, 1, 0}, 1, s, t), kGxBadArgument);
}

TEST(GxSegmentGeometry, IntersectionsApproachesAndCandidates) {
  uint32_t count = 0;
  GxVector3d points[3];
  // The segments overlap from x = 1 to x = 2, and both ends of the overlap are returned. The sum
  // of 3 checks them without fixing their order.
  ASSERT_EQ(GxIntersectSegmentSegment({0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}, 1e-9, &count, points), kGxSuccess);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(points[0].x + points[1].x, 3.0);
  ASSERT_EQ(GxIntersectSegmentSegment({0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}, 1e-9, &count, points), kGxSuccess);
  ASSERT_EQ(count, 1u);
  EXPECT_NEAR(points[0].x, 1.0, 1e-15);
  // The segments cross when seen along z but are 0.5 apart, more than the tolerance of 0.1:
  // success with a count of 0.
  ASSERT_EQ(GxIntersectSegmentSegment({0, 0, 0}, {2, 0, 0}, {1, -1, 0.5}, {1, 1, 0.5}, 0.1, &count, points), kGxSuccess);
  EXPECT_EQ(count, 0u);

  double s[2], t[2], d[2];
  // The assignment empties the list and yields count itself, so its address can be passed in the
  // same expression.
  GxKeepBestCandidates(0.5, 0, 0, 1e-3, &(count = 0), s, t, d);
  // 0.1 displaces the 0.5 kept before, 0.1 + 1e-7 is within 1e-3 of the best and stays beside it,
  // and 0.3 is turned away.
  for (double distance : {0.1, 0.1 + 1e-7, 0.3}) GxKeepBestCandidates(distance, distance, 0, 1e-3, &count, s, t, d);
  ASSERT_EQ(count, 2u);
  EXPECT_NEAR(d[0], 0.1, 1e-6);
  EXPECT_NEAR(d[1], 0.1, 1e-6);

  ASSERT_EQ(GxClosestApproachSegments({0, 0, 0}, {2, 0, 0}, {1, -1, 1}, {1, 1, 1}, 1e-9, &count, s, t, d), kGxSuccess);
  ASSERT_GE(count, 1u);
  EXPECT_NEAR(d[0], 1.0, 1e-15);
  EXPECT_NEAR(s[0], 0.5, 1e-15);
  EXPECT_EQ(GxClosestApproachSegments({0, 0, 0}, {0, 0, 0}, {1, -1, 1}, {1, 1, 1}, 1e-9, &count, s, t, d), kGxBadArgument);

  GxVector3d stored[3];
  count = 0;
  for (double x : {0.0, 1.0, 2.0}) EXPECT_EQ(GxAddDistinctPoint(&count, stored, 1e-9, {x, 0, 0}), kGxSuccess);
  // Three points fill the array. A repeat of a stored one still succeeds because it needs no room,
  // while a fourth distinct point is refused.
  EXPECT_EQ(GxAddDistinctPoint(&count, stored, 1e-9, {1, 0, 0}), kGxSuccess);
  EXPECT_EQ(GxAddDistinctPoint(&count, stored, 1e-9, {5, 0, 0}), kGxBadArgument);

  // Seen along z, skew segments cross.
  ASSERT_EQ(GxIntersectSegmentsInProjection({0, 0, 0}, {2, 0, 5}, {1, -1, 3}, {1, 1, -3}, {0, 0, 1}, 1e-9, &count, s, t, d),
            kGxSuccess);
  ASSERT_EQ(count, 1u);
  EXPECT_NEAR(s[0], 0.5, 1e-15);
  EXPECT_NEAR(t[0], 0.5, 1e-15);
}

TEST(GxVectorArithmetic, TriplesCombine) {
  const double U[3] = {1, 2, 2}, V[3] = {0, 1, 0};
  double out[3];
  GxLinearCombination3(2, U, -1, V, out);
  EXPECT_EQ(out[1], 3.0);
  GxAddScaledVector3(2, V, out);
  EXPECT_EQ(out[1], 5.0);
  // The result is the second argument minus the first, so x is 0 - 1.
  GxVectorFromTo(U, V, out);
  EXPECT_EQ(out[0], -1.0);
  EXPECT_EQ(GxLength3(U), 3.0);
  EXPECT_EQ(GxDistance3(U, U), 0.0);
  GxPointAlong(U, 2, V, out);
  EXPECT_EQ(out[1], 4.0);
}
