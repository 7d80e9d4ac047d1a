// The helpers of the curve solvers: box intersection, plane crossings of a
// control polygon, the end-direction test, the acceptance of an
// intersection and the start estimates from osculating circles, on lines
// and circles whose answers are known in closed form.
#include "geomlib/curves/GxCurveSolverSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxPolarConversion.h"

namespace {

GxBSplineCurve* Line(GxContext* context, const GxVector3d& a, const GxVector3d& b) {
  GxBSplineCurve* curve = nullptr;
  GxBSplineCurve::CreateLine(context, 3, a, b, curve);
  return curve;
}

// A full unit-speed-free circle of radius r about the centre in the xy
// plane, with its polar conversion to pick parameters by angle.
struct Circle {
  GxBSplineCurve* curve = nullptr;
  GxPolarConversion polar;
  Circle(GxContext* context, const GxVector3d& centre, double r) {
    const double frame[9] = {centre.x, centre.y, centre.z, 1, 0, 0, 0, 1, 0};
    GxBSplineCurve::CreateCircularArc(context, 3, frame, r, 0.0, 360.0, 0, curve);
    GxAxis2Placement axes;
    axes.SetOriginAndAxes(centre, {1, 0, 0}, {0, 1, 0});
    polar.Build(*curve, axes);
  }
  ~Circle() { delete curve; }
  double At(double angle) const {
    double t = 0.0;
    uint32_t kind = 0;
    polar.AngleToParameter(angle, &t, &kind);
    return t;
  }
  double AngleOf(double t) const {
    double angle = 0.0;
    uint32_t kind = 0;
    polar.ParameterToAngle(t, &angle, &kind);
    return angle;
  }
};

GxBSplineCurve* Polygon(GxContext* context, const std::vector<GxVector3d>& points, const std::vector<double>& weights) {
  GxTA<GxVector3d> p;
  for (const GxVector3d& v : points) p.Add(v);
  GxTA<double> k, w;
  k.Add(0.0);
  k.Add(3.0);
  for (double x : weights) w.Add(x);
  GxTA<unsigned long> m;
  m.Add(points.size());
  m.Add(points.size());
  GxBSplineCurve* curve = nullptr;
  GxBSplineCurve::CreateWithMultiplicities(context, 3, static_cast<uint32_t>(points.size() - 1), p,
                                           kGxCurveFormGeneral, m, k, 1, weights.empty() ? nullptr : &w, nullptr,
                                           curve);
  return curve;
}

}  // namespace

TEST(GxCurveSolverSupport, BoxesMeetInTheirCommonBox) {
  GxExtent3d a, b, out;
  a.Add({0, 0, 0});
  a.Add({2, 2, 2});
  b.Add({1, -1, 1});
  b.Add({3, 1, 5});
  ASSERT_EQ(GxExtent3d::Intersect(a, b, &out), kGxSuccess);
  EXPECT_EQ((out.m_oMin - GxVector3d{1, 0, 1}).Length(), 0.0);
  EXPECT_EQ((out.m_oMax - GxVector3d{2, 1, 2}).Length(), 0.0);
  // Sharing a face: a flat box.
  GxExtent3d c;
  c.Add({2, 0, 0});
  c.Add({4, 1, 1});
  ASSERT_EQ(GxExtent3d::Intersect(a, c, &out), kGxSuccess);
  EXPECT_EQ(out.m_oMin.x, 2.0);
  EXPECT_EQ(out.m_oMax.x, 2.0);
  GxExtent3d d;
  d.Add({2.5, 0, 0});
  d.Add({4, 1, 1});
  EXPECT_EQ(GxExtent3d::Intersect(a, d, &out), kGxDegenerate);
}

TEST(GxCurveSolverSupport, PlaneCrossingsOfTheControlPolygonByLeg) {
  GxQmContext context;
  const GxVector3d normal{0, 1, 0};
  struct Case {
    std::vector<GxVector3d> points;
    std::vector<double> weights;
    double offset;
    std::vector<double> expected;
  };
  const std::vector<Case> cases{
      // Three legs, each crossed in its middle: 0.5, 1.5, 2.5 of 3 legs over [0, 3].
      {{{0, -1, 0}, {1, 1, 0}, {2, -1, 0}, {3, 1, 0}}, {}, 0.0, {0.5, 1.5, 2.5}},
      // A vertex on the plane ends one leg and starts the next: both report it.
      {{{0, -1, 0}, {1, 0, 0}, {2, -1, 0}, {3, -2, 0}}, {}, 0.0, {1.0, 1.0}},
      // The first point on the plane is a crossing of its own.
      {{{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}}, {}, 0.0, {0.0, 0.0}},
      // Weighted points are read in Cartesian form; the plane offset moves it.
      {{{0, -2, 0}, {2, 6, 0}, {2, 2, 0}, {3, 3, 0}}, {2, 2, 1, 1}, -1.0, {0.5}},
      // No crossing.
      {{{0, 1, 0}, {1, 2, 0}, {2, 3, 0}, {3, 4, 0}}, {}, 0.0, {}},
  };
  for (const Case& c : cases) {
    // The factory takes Cartesian points: weighted ones are given as such.
    std::vector<GxVector3d> cartesian = c.points;
    for (std::size_t i = 0; i < c.weights.size(); ++i) cartesian[i] = (1.0 / c.weights[i]) * c.points[i];
    GxBSplineCurve* curve = Polygon(&context, cartesian, c.weights);
    ASSERT_NE(curve, nullptr);
    GxTA<double> found;
    ASSERT_EQ(GxPlaneCrossingsOfControlPolygon(curve->GetCurveData(), c.offset, normal, found), kGxSuccess);
    ASSERT_EQ(found.GetCount(), c.expected.size());
    for (uint32_t i = 0; i < found.GetCount(); ++i) EXPECT_NEAR(found[i], c.expected[i], 1e-15);
    delete curve;
  }
  GxTA<double> found;
  EXPECT_EQ(GxPlaneCrossingsOfControlPolygon(nullptr, 0.0, normal, found), kGxBadArgument);
}

TEST(GxCurveSolverSupport, APointAtAnEndCountsWhenTheDirectionEntersTheCurve) {
  GxQmContext context;
  GxBSplineCurve* line = Line(&context, {0, 0, 0}, {1, 0, 0});
  ASSERT_NE(line, nullptr);
  const GxVector3d forward{1, 0, 0}, backward{-1, 0, 0};
  struct Case {
    double t;
    const GxVector3d* direction;
    uint32_t accepted;
    double snapped;
  };
  const Case cases[] = {
      {1e-9, &forward, 1, 0.0},   {1e-9, &backward, 0, 1e-9}, {1 - 1e-9, &forward, 0, 1 - 1e-9},
      {1 - 1e-9, &backward, 1, 1.0}, {0.5, &backward, 1, 0.5},   {1e-9, nullptr, 1, 1e-9},
  };
  for (const Case& c : cases) {
    double t = c.t;
    uint32_t accepted = 7;
    ASSERT_EQ(GxCheckEndDirection(*line, {0, 1}, c.direction, &t, 1e-6, &accepted), kGxSuccess);
    EXPECT_EQ(accepted, c.accepted) << c.t;
    EXPECT_EQ(t, c.snapped) << c.t;
  }
  delete line;
  // On a closed curve the end decides: along the start tangent the point
  // enters at the start but leaves at the end.
  Circle circle(&context, {0, 0, 0}, 1.0);
  ASSERT_TRUE(circle.polar.IsValid());
  double t = 0.0;
  uint32_t accepted = 7;
  const GxVector3d up{0, 1, 0};
  ASSERT_EQ(GxCheckEndDirection(*circle.curve, {0, 1}, &up, &t, 1e-6, &accepted), kGxSuccess);
  EXPECT_EQ(accepted, 0u);
}

TEST(GxCurveSolverSupport, IntersectionsStandByDistanceGapDirectionOrEnd) {
  GxQmContext context;
  GxBSplineCurve* alongX = Line(&context, {-1, 0, 0}, {1, 0, 0});
  GxBSplineCurve* alongY = Line(&context, {0, -1, 0.5}, {0, 1, 0.5});
  ASSERT_NE(alongX, nullptr);
  ASSERT_NE(alongY, nullptr);
  const uint32_t open[2] = {0, 0}, smooth[2] = {3, 3};
  const auto judge = [&](double t1, double t2, double d, const uint32_t* flags, uint32_t excluded) {
    GxSolution s{};
    s.a.value = d;
    s.a.t1 = t1;
    s.a.t2 = t2;
    uint32_t accepted = 7;
    EXPECT_EQ(GxIsAcceptableCurveIntersection(*alongX, {0, 1}, *alongY, {0, 1}, flags, flags, excluded, s, &accepted),
              kGxSuccess);
    return accepted;
  };
  // Closer than 1e-12, even at parameters that cannot be evaluated.
  EXPECT_EQ(judge(1e9, -1e9, 1e-13, smooth, 0), 1u);
  // The gap of the closest approach is perpendicular to both lines.
  EXPECT_EQ(judge(0.5, 0.5, 0.5, smooth, 0), 1u);
  // A slanted gap inside both intervals: refused; at an open end it stands,
  // at an end flagged smooth it does not.
  EXPECT_EQ(judge(0.6, 0.5, std::sqrt(0.04 + 0.25), smooth, 0), 0u);
  EXPECT_EQ(judge(1.0, 0.5, std::sqrt(1.0 + 0.25), open, 0), 1u);
  EXPECT_EQ(judge(1.0, 0.5, std::sqrt(1.0 + 0.25), smooth, 0), 0u);
  // The excluded end of the first interval.
  EXPECT_EQ(judge(0.0, 0.5, std::sqrt(1.0 + 0.25), open, 1), 0u);
  EXPECT_EQ(judge(0.0, 0.5, std::sqrt(1.0 + 0.25), open, 2), 1u);
  delete alongX;
  delete alongY;
}

TEST(GxCurveSolverSupport, OsculatingCirclesGiveTheStartOfNearTangentMeetings) {
  GxQmContext context;
  // The line y = 0 and the circle of radius 1 about (0, 0.9) meet at
  // x = ±sqrt(0.19); from x = 0.3 on the line and 8 degrees past the
  // circle's lowest point the farther meeting along the line is taken.
  GxBSplineCurve* line = Line(&context, {-1, 0, 0}, {1, 0, 0});
  Circle low(&context, {0, 0.9, 0}, 1.0);
  ASSERT_TRUE(low.polar.IsValid());
  uint32_t found = 7;
  double t1 = 0.0, t2 = 0.0;
  ASSERT_EQ(GxEstimateTangentIntersection(*line, {0, 1}, *low.curve, {0, 1}, 0.65, low.At(278.0), &found, &t1, &t2),
            kGxSuccess);
  ASSERT_EQ(found, 1u);
  GxVector3d at;
  ASSERT_EQ(line->EvaluatePoint(t1, &at), kGxSuccess);
  EXPECT_NEAR(at.x, -std::sqrt(0.19), 1e-12);
  // Two circles in the same plane: their meeting farther from the start.
  Circle high(&context, {0, -0.9, 0}, 1.0);
  ASSERT_EQ(GxEstimateTangentIntersection(*low.curve, {0, 1}, *high.curve, {0, 1}, low.At(278.0), high.At(82.0),
                                          &found, &t1, &t2),
            kGxSuccess);
  EXPECT_EQ(found, 1u);
  EXPECT_LT(low.AngleOf(t1), 270.0);
  EXPECT_GT(high.AngleOf(t2), 90.0);
  // Two straight curves, or curves crossing at a wide angle: nothing.
  GxBSplineCurve* slanted = Line(&context, {-1, -1, 0}, {1, 1, 0});
  ASSERT_EQ(GxEstimateTangentIntersection(*line, {0, 1}, *slanted, {0, 1}, 0.5, 0.5, &found, &t1, &t2), kGxSuccess);
  EXPECT_EQ(found, 0u);
  ASSERT_EQ(GxEstimateTangentIntersection(*line, {0, 1}, *line, {0, 1}, 0.5, 0.5, &found, &t1, &t2), kGxSuccess);
  EXPECT_EQ(found, 0u);
  delete slanted;
  delete line;
}

TEST(GxCurveSolverSupport, TheTangentTurnsPerpendicularWhereTheChordIsHalved) {
  GxQmContext context;
  Circle circle(&context, {0, 0, 0}, 1.0);
  ASSERT_TRUE(circle.polar.IsValid());
  // At 85 degrees the tangent is 5 degrees off the perpendicular to y; the
  // top (90) is where it is perpendicular: the estimate lands there to
  // first order, not at the mirror point 95.
  for (double start : {85.0, 94.0, 81.0}) {
    uint32_t found = 7;
    double t = 0.0;
    ASSERT_EQ(GxEstimatePerpendicularTangent(*circle.curve, {0, 1}, {0, 1, 0}, circle.At(start), &found, &t),
              kGxSuccess);
    ASSERT_EQ(found, 1u) << start;
    EXPECT_NEAR(circle.AngleOf(t), 90.0, 0.1 * std::fabs(start - 90.0)) << start;
  }
  // More than 10 degrees off: nothing; a straight curve: nothing.
  uint32_t found = 7;
  double t = 0.0;
  ASSERT_EQ(GxEstimatePerpendicularTangent(*circle.curve, {0, 1}, {0, 1, 0}, circle.At(60.0), &found, &t), kGxSuccess);
  EXPECT_EQ(found, 0u);
  GxBSplineCurve* line = Line(&context, {0, 0, 0}, {1, 0, 0});
  ASSERT_EQ(GxEstimatePerpendicularTangent(*line, {0, 1}, {0, 1, 0}, 0.5, &found, &t), kGxSuccess);
  EXPECT_EQ(found, 0u);
  delete line;
}

TEST(GxCurveSolverSupport, AShallowPlaneCrossingLeadsToItsTwin) {
  GxQmContext context;
  // The unit circle's own osculating circle is itself: the plane y = c
  // crossed at asin(c) is met again at 180 - asin(c). The tangent there is
  // 90 - asin(c) off the plane, so only planes above y = cos(20 degrees)
  // count as shallow.
  Circle circle(&context, {0, 0, 0}, 1.0);
  ASSERT_TRUE(circle.polar.IsValid());
  const double deg = 180.0 / std::numbers::pi;
  struct Case {
    double c;
    double start;
    double upTo;
    bool found;
  };
  const double shallow = std::asin(0.95) * deg, steep = std::asin(0.9) * deg;
  for (const Case& k : {Case{0.95, shallow, 360, true}, Case{0.95, 180 - shallow, 360, true},
                        Case{0.95, shallow, 100, false}, Case{0.9, steep, 360, false}, Case{1.0, 90, 360, false}}) {
    uint32_t found = 7;
    double t = 0.0;
    ASSERT_EQ(GxCurvePlaneNextSeed(*circle.curve, {0, circle.At(k.upTo)}, -k.c, {0, 1, 0}, circle.At(k.start), &found,
                                   &t),
              kGxSuccess);
    ASSERT_EQ(found, k.found ? 1u : 0u) << k.c << " " << k.start;
    if (k.found) {
      // To first order: the parametrisation's speed changes along the arc.
      EXPECT_NEAR(circle.AngleOf(t), 180.0 - k.start, 0.1 * std::fabs(180.0 - 2.0 * k.start)) << k.start;
    }
  }
  // A straight curve meets a plane once.
  GxBSplineCurve* line = Line(&context, {0, 0, 0}, {1, 0.1, 0});
  uint32_t found = 7;
  double t = 0.0;
  ASSERT_EQ(GxCurvePlaneNextSeed(*line, {0, 1}, -0.05, {0, 1, 0}, 0.5, &found, &t), kGxSuccess);
  EXPECT_EQ(found, 0u);
  delete line;
}

namespace {

// The distance of the centre from the line through a and b, in the xy
// view.
double ViewDistance(const GxVector3d& a, const GxVector3d& b, const GxVector3d& centre) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  return std::fabs(dx * (centre.y - a.y) - dy * (centre.x - a.x)) / std::hypot(dx, dy);
}

}  // namespace

TEST(GxCurveSolverSupport, LinesTouchingTwoCirclesInTheViewAlongAnAxis) {
  GxQmContext context;
  const double up[3] = {0, 0, 1};
  struct Row {
    GxVector3d second;  // the second unit circle's centre (the first at the origin)
    uint32_t lines;
  };
  // Apart: two outer and two inner tangents; overlapping: the outer two
  // alone (the crossings of the two views touch nothing); raised out of
  // the plane, the view along the axis is what counts.
  const Row rows[] = {{{4, 0, 0}, 4}, {{1, 0, 0}, 2}, {{3, 1, 2}, 4}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.second.x);
    Circle a(&context, {0, 0, 0}, 1.0), b(&context, row.second, 1.0);
    GxSolutionArray lines;
    ASSERT_EQ(a.curve->SolveCurveCurve({}, *b.curve, {}, kGxProblemCommonTangent, 1e-9, nullptr, up, 1, lines),
              kGxSuccess);
    ASSERT_EQ(lines.GetCount(), row.lines);
    for (uint32_t i = 0; i < lines.GetCount(); ++i) {
      GxVector3d p, q;
      ASSERT_EQ(a.curve->EvaluatePoint(lines[i].a.t1, &p), kGxSuccess);
      ASSERT_EQ(b.curve->EvaluatePoint(lines[i].a.t2, &q), kGxSuccess);
      EXPECT_NEAR(ViewDistance(p, q, {0, 0, 0}), 1.0, 1e-9);
      EXPECT_NEAR(ViewDistance(p, q, row.second), 1.0, 1e-9);
    }
  }
  // The view needs its direction.
  Circle a(&context, {0, 0, 0}, 1.0), b(&context, {4, 0, 0}, 1.0);
  GxSolutionArray lines;
  const double none[3] = {0, 0, 0};
  EXPECT_EQ(a.curve->SolveCurveCurve({}, *b.curve, {}, kGxProblemCommonTangent, 1e-9, nullptr, nullptr, 1, lines),
            kGxBadArgument);
  EXPECT_EQ(a.curve->SolveCurveCurve({}, *b.curve, {}, kGxProblemCommonTangent, 1e-9, nullptr, none, 1, lines),
            kGxBadArgument);
}

TEST(GxCurveSolverSupport, TheSmallestAngleOfTheLinesTouchingTwoCurves) {
  GxQmContext context;
  const double data[6] = {0, 0, 1, 1, 0, 0};
  // Two unit circles 4 apart: the inner tangent falling to the right wins
  // (-30 degrees) over the outer ones (0), the lines from the seams (the
  // curves' ends) and the other inner one.
  Circle a(&context, {0, 0, 0}, 1.0), b(&context, {4, 0, 0}, 1.0);
  GxSolutionArray best;
  ASSERT_EQ(a.curve->SolveCurveCurve({}, *b.curve, {}, kGxProblemTouchingLineAngle, 1e-9, nullptr, data, 0, best),
            kGxSuccess);
  ASSERT_EQ(best.GetCount(), 1u);
  EXPECT_NEAR(best[0].a.value, -std::numbers::pi / 6.0, 1e-9);
  EXPECT_NEAR(a.AngleOf(best[0].a.t1), 60.0, 1e-6);
  EXPECT_NEAR(b.AngleOf(best[0].a.t2), 240.0, 1e-6);
  // A segment and a circle: the line from the segment's upper end touching
  // the circle below its centre, at -2 atan(1/4).
  GxBSplineCurve* segment = Line(&context, {0, -1, 0}, {0, 1, 0});
  ASSERT_EQ(segment->SolveCurveCurve({}, *b.curve, {}, kGxProblemTouchingLineAngle, 1e-9, nullptr, data, 0, best),
            kGxSuccess);
  ASSERT_EQ(best.GetCount(), 1u);
  EXPECT_NEAR(best[0].a.value, -2.0 * std::atan(0.25), 1e-9);
  GxVector3d p, q;
  ASSERT_EQ(segment->EvaluatePoint(best[0].a.t1, &p), kGxSuccess);
  ASSERT_EQ(b.curve->EvaluatePoint(best[0].a.t2, &q), kGxSuccess);
  EXPECT_NEAR(p.y, 1.0, 1e-12);
  EXPECT_NEAR(ViewDistance(p, q, {4, 0, 0}), 1.0, 1e-9);
  EXPECT_EQ(segment->SolveCurveCurve({}, *b.curve, {}, kGxProblemTouchingLineAngle, 1e-9, nullptr, nullptr, 0, best),
            kGxBadArgument);
  delete segment;
}
