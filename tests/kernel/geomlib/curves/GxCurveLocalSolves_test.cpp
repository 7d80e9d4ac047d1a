// The local curve/curve solves from a start pair: meetings by the gap
// equations, the distance problems by kind, the apparent meeting seen along
// a direction, and the two point measures they value their answers with;
// the local point/curve solves from a start parameter.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurveSolverSupport.h"
#include "geomlib/curves/GxEllipse.h"
#include "geomlib/curves/GxLine.h"
#include "GxTestLines.h"

TEST(GxCurveLocalSolves, MeetingsFromAStartPair) {
  GxQmContext context;
  GxCircle unit({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 360}, 1.0, 3);
  struct Case {
    const char* name;
    std::unique_ptr<GxLine> first, second;
    const GxCurve* curve;  // the first operand when no line is given
    double start, otherStart;
    bool meets;
    GxVector3d where;
  };
  std::vector<Case> cases;
  // Crossing segments in the plane z = 0: the z axis is left out.
  cases.push_back({"crossing in a plane", Line(&context, {0, 0, 0}, {2, 2, 0}), Line(&context, {0, 2, 0}, {2, 0, 0}),
                   nullptr, 0.2, 0.7, true, {1, 1, 0}});
  cases.push_back({"skew lines", Line(&context, {-1, 0, 0}, {1, 0, 0}), Line(&context, {0, -1, 1}, {0, 1, 1}),
                   nullptr, 0.4, 0.6, false, {}});
  // A line through the circle out of its plane.
  cases.push_back({"line through a circle", nullptr, Line(&context, {1, -1, -1}, {1, 1, 1}), &unit, 0.05, 0.45,
                   true, {1, 0, 0}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GxCurve& first = c.curve != nullptr ? *c.curve : *c.first;
    uint32_t found = 7;
    double s = 0, t = 0, distance = -1;
    ASSERT_EQ(first.IntersectCurveLocally({}, *c.second, {}, 1e-9, c.start, c.otherStart, &found, &s, &t, &distance),
              kGxSuccess);
    ASSERT_EQ(found, c.meets ? 1u : 0u);
    if (!c.meets) continue;
    EXPECT_LT(distance, 1e-9);
    EXPECT_LT((At(first, s) - At(*c.second, t)).Length(), 1e-9);
    EXPECT_LT((At(first, s) - c.where).Length(), 1e-9);
  }
}

// A polyline cornered at s = 1 met by a line just before the corner: a
// start at the corner, the upper end of the interval [0, 1], steps by the
// first segment's tangent, not the second's, and finds the meeting (from
// both starts, over either end of the interval).
TEST(GxCurveLocalSolves, AStartAtTheEndOfTheIntervalStepsAlongItsOwnSide) {
  GxQmContext context;
  // A polyline through the points, one segment per unit of parameter.
  const auto polyline = [&context](const std::vector<GxVector3d>& at) {
    GxTA<GxVector3d> points;
    GxTA<double> knots;
    GxTA<unsigned long> multiplicities;
    for (size_t i = 0; i < at.size(); ++i) {
      points.Add(at[i]);
      knots.Add(static_cast<double>(i));
      multiplicities.Add(i == 0 || i + 1 == at.size() ? 2 : 1);
    }
    GxBSplineCurve* curve = nullptr;
    GxBSplineCurve::CreateWithMultiplicities(&context, 3, 1, points, kGxCurveFormGeneral, multiplicities, knots, 1,
                                             nullptr, nullptr, curve);
    return std::unique_ptr<GxBSplineCurve>(curve);
  };
  const std::unique_ptr<GxBSplineCurve> corner = polyline({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  const std::unique_ptr<GxBSplineCurve> line = polyline({{-0.5, 0.99, 0}, {2.5, 0.99, 0}});
  ASSERT_TRUE(corner && line);
  struct Case {
    GxExtent1d interval;
    double start;
    double meeting;
  };
  for (const Case& c : {Case{{0, 1}, 1.0, 0.99}, Case{{1, 2}, 1.0, 1.01}}) {
    uint32_t found = 0;
    double s = 0, t = 0, distance = -1;
    ASSERT_EQ(corner->IntersectCurveLocally(c.interval, *line, {}, 1e-9, c.start, 0.5, &found, &s, &t, &distance),
              kGxSuccess);
    ASSERT_EQ(found, 1u) << c.meeting;
    EXPECT_NEAR(s, c.meeting, 1e-12);
    EXPECT_LT(distance, 1e-9);
  }
  // The line's own parameter at its upper end.
  uint32_t found = 0;
  double s = 0, t = 0, distance = -1;
  ASSERT_EQ(line->IntersectCurveLocally({}, *corner, {0, 1}, 1e-9, 0.5, 1.0, &found, &s, &t, &distance), kGxSuccess);
  ASSERT_EQ(found, 1u);
  EXPECT_NEAR(t, 0.99, 1e-12);
}

TEST(GxCurveLocalSolves, DistanceProblemsByKind) {
  GxQmContext context;
  // Skew lines one apart along z, the first along x, the second along y.
  const auto x = Line(&context, {-1, 0, 0}, {1, 0, 0});
  const auto y = Line(&context, {0, -1, 1}, {0, 1, 1});
  GxSolution solution{};
  uint32_t found = 0;
  ASSERT_EQ(x->SolveCurveCurveLocally({}, *y, {}, kGxProblemNearest, 1e-12, nullptr, nullptr, 0.2, 0.7, &found,
                                      &solution),
            kGxSuccess);
  ASSERT_EQ(found, 1u);
  EXPECT_NEAR(solution.a.value, 1.0, 1e-12);
  EXPECT_LT((At(*x, solution.a.t1) - GxVector3d{0, 0, 0}).Length(), 1e-9);
  EXPECT_LT((At(*y, solution.a.t2) - GxVector3d{0, 0, 1}).Length(), 1e-9);

  // Seen along their common normal they meet; the value is the gap along
  // the direction, signed by it.
  for (double sign : {1.0, -1.0}) {
    const double along[3] = {0, 0, sign};
    solution = GxSolution{};
    ASSERT_EQ(x->SolveCurveCurveLocally({}, *y, {}, kGxProblemApparentMeeting, 1e-12, nullptr, along, 0.2, 0.7, &found,
                                        &solution),
              kGxSuccess);
    ASSERT_EQ(found, 1u);
    EXPECT_EQ(solution.kind2, 2u);
    EXPECT_NEAR(solution.a.value, sign, 1e-12);
    EXPECT_LT((At(*x, solution.a.t1) - GxVector3d{0, 0, 0}).Length(), 1e-9);
  }
  // Seen along y the second line is a point on the first line's view.
  const double alongY[3] = {0, 1, 0};
  ASSERT_EQ(x->SolveCurveCurveLocally({}, *y, {}, kGxProblemApparentMeeting, 1e-12, nullptr, alongY, 0.2, 0.7,
                                      &found, &solution),
            kGxSuccess);
  EXPECT_EQ(found, 0u);

  // The kinds that read vector data refuse to run without it.
  for (uint32_t kind : {9u, 10u, 13u, 18u, 19u}) {
    EXPECT_EQ(x->SolveCurveCurveLocally({}, *y, {}, kind, 1e-12, nullptr, nullptr, 0.2, 0.7, &found, &solution),
              kGxBadArgument)
        << kind;
    EXPECT_EQ(found, 0u);
  }

  // A circle and a line beside it: the common normal from the circle's
  // nearest point, from a start a quarter turn off.
  GxCircle unit({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 360}, 1.0, 3);
  const auto beside = Line(&context, {-2, 3, 0}, {2, 3, 0});
  solution = GxSolution{};
  solution.kind2 = 5;
  ASSERT_EQ(unit.SolveCurveCurveLocally({}, *beside, {}, kGxProblemNearest, 1e-12, nullptr, nullptr, 0.15, 0.3,
                                        &found, &solution),
            kGxSuccess);
  ASSERT_EQ(found, 1u);
  EXPECT_NEAR(solution.a.value, 2.0, 1e-12);
  EXPECT_EQ(solution.kind2, 5u);
  EXPECT_LT((At(unit, solution.a.t1) - GxVector3d{0, 1, 0}).Length(), 1e-9);
}

TEST(GxCurveLocalSolves, SightLineDistanceAndAngleSeenFromAnAxis) {
  GxQmContext context;
  const auto x = Line(&context, {-1, 0, 0}, {1, 0, 0});
  // From (0, 2, 5) to the line through x's point at its middle along z: 2
  // across, signed by the reference (against it after the flip).
  double middle = 0.0;
  GxExtent1d natural;
  x->GetNaturalInterval(&natural);
  middle = 0.5 * (natural.m_dMin + natural.m_dMax);
  const GxVector3d P{0, 2, 5}, A{0, 0, 1};
  EXPECT_NEAR(GxSignedDistanceToSightLine(*x, middle, P, A, false, {0, 1, 0}, 10), 2.0, 1e-12);
  EXPECT_NEAR(GxSignedDistanceToSightLine(*x, middle, P, A, true, {0, 1, 0}, 10), -2.0, 1e-12);
  for (uint32_t kind : {11u, 12u, 13u, 14u}) {
    EXPECT_NEAR(GxSignedDistanceToSightLine(*x, middle, P, A, true, {0, 1, 0}, kind), 2.0, 1e-12) << kind;
  }

  const GxVector3d O{1, 1, 0};
  // A quarter turn about z from P - O to Q - O, Q on the side of D.
  EXPECT_NEAR(GxAngleSeenFromOrigin({2, 1, 0}, {1, 2, 3}, O, A, {0, 1, 0}), 3.14159265358979323846 / 2, 1e-12);
  EXPECT_NEAR(GxAngleSeenFromOrigin({2, 1, 0}, {1, 0, 0}, O, A, {0, -1, 0}), -3.14159265358979323846 / 2, 1e-12);
  // Behind the side direction, or at the origin: no angle.
  EXPECT_EQ(GxAngleSeenFromOrigin({2, 1, 0}, {1, 2, 0}, O, A, {0, -1, 0}), 1e20);
  EXPECT_EQ(GxAngleSeenFromOrigin(O, {1, 2, 0}, O, A, {0, 1, 0}), 1e20);
}

TEST(GxCurveLocalSolves, PointProblemsFromAStartParameter) {
  GxQmContext context;
  const auto segment = Line(&context, {0, 0, 0}, {4, 0, 0});
  GxExtent1d natural;
  segment->GetNaturalInterval(&natural);
  GxSolution s{};
  uint32_t found = 0;
  // From the start of a straight segment: the foot of the perpendicular.
  ASSERT_EQ(segment->SolvePointCurveLocally({}, kGxProblemNearest, {3, 2, 0}, nullptr, nullptr, nullptr,
                                            natural.m_dMin, &found, &s),
            kGxSuccess);
  ASSERT_EQ(found, 1u);
  EXPECT_NEAR(s.a.value, 2.0, 1e-9);
  EXPECT_LT((At(*segment, s.a.t1) - GxVector3d{3, 0, 0}).Length(), 1e-8);

  // A line crossing the segment at (1, 0, 0): found with the line's
  // parameter there; a tolerance of 0 finds nothing; no direction: 1006.
  const GxVector3d from{1, -2, 0}, along{0, 1, 0};
  const double tolerance = 1e-9, none = 0.0;
  ASSERT_EQ(segment->SolvePointCurveLocally({}, kGxProblemNearestToLine, from, &tolerance, nullptr, &along,
                                            0.5 * (natural.m_dMin + natural.m_dMax), &found, &s),
            kGxSuccess);
  ASSERT_EQ(found, 1u);
  EXPECT_NEAR(s.a.value, 2.0, 1e-9);
  EXPECT_LT((At(*segment, s.a.t1) - GxVector3d{1, 0, 0}).Length(), 1e-8);
  ASSERT_EQ(segment->SolvePointCurveLocally({}, kGxProblemNearestToLine, from, &none, nullptr, &along,
                                            0.5 * (natural.m_dMin + natural.m_dMax), &found, &s),
            kGxSuccess);
  EXPECT_EQ(found, 0u);
  EXPECT_EQ(segment->SolvePointCurveLocally({}, kGxProblemNearestToLine, from, &tolerance, nullptr, nullptr, 0.0,
                                            &found, &s),
            kGxOutOfMemory);

  // On the unit circle the points at sqrt(3) from (2, 0, 0) lie at 60 and
  // 300 degrees: from 54 degrees, the first.
  GxCircle unit({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 360}, 1.0, 3);
  const double distance = std::sqrt(3.0);
  ASSERT_EQ(unit.SolvePointCurveLocally({}, kGxProblemAtDistance, {2, 0, 0}, nullptr, &distance, nullptr, 0.15,
                                        &found, &s),
            kGxSuccess);
  ASSERT_EQ(found, 1u);
  EXPECT_NEAR(s.a.value, distance, 1e-9);
  EXPECT_LT((At(unit, s.a.t1) - GxVector3d{0.5, std::sqrt(0.75), 0}).Length(), 1e-8);
  EXPECT_EQ(unit.SolvePointCurveLocally({}, kGxProblemAtDistance, {2, 0, 0}, nullptr, nullptr, nullptr, 0.15, &found,
                                        &s),
            kGxOutOfMemory);
}
