// Curve evaluation against a plain de Boor recursion in long double: points
// and derivatives to order 3 of curves of degrees 1 to 9, rational or not,
// planar or not, clamped and unclamped, with repeated interior knots, from
// both sides at every knot; then the edge cases of the evaluators and the
// statuses for data that cannot be evaluated.
#include "geomlib/nurbs/GwCurveEvaluation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "geomlib/nurbs/GwCurveRecord.h"
#include "geomlib/nurbs/GwErrors.h"
#include "geomlib/nurbs/GwKnots.h"
#include "GwTestCurves.h"

namespace {

using namespace gwtest;

// The parameters of a curve's test: every knot of its range from both
// sides, and points inside the spans.
std::vector<double> Parameters(const TestCurve& c) {
  // m is the last knot's index, and the range runs from knot p to knot m - p. For an unclamped
  // vector the knots outside that range are left out.
  const uint32_t m = static_cast<uint32_t>(c.knots.size() - 1);
  std::vector<double> u;
  for (uint32_t i = c.p; i <= m - c.p; ++i) {
    u.push_back(c.knots[i]);
    // Spans of no length get no inner points, and the last knot of the range starts no span within
    // it.
    if (i < m - c.p && c.knots[i] < c.knots[i + 1])
      for (double f : {0.137, 0.5, 0.861}) u.push_back(c.knots[i] + f * (c.knots[i + 1] - c.knots[i]));
  }
  return u;
}

}  // namespace

// Goes over each curve twice: the first pass finds the largest reference value of each order, the
// second compares the evaluators with the reference within a tolerance scaled by it. The seed is
// fixed, so a failure comes back on the next run.
TEST(GwCurveEvaluation, PointsAndDerivativesAgreeWithDeBoorInLongDouble) {
  std::mt19937 random(20261229);
  constexpr uint32_t kOrder = 3;
  for (uint32_t p = 1; p <= 9; ++p) {
    for (bool rational : {false, true}) {
      for (bool clamped : {true, false}) {
        for (bool planar : {false, true}) {
          for (uint32_t extra : {0u, 1u, 4u, 9u}) {
            const Shape shape{p, extra, rational, planar, clamped};
            // Unclamped vectors may come out with an empty range: draw again.
            TestCurve c = MakeCurve(shape, random);
            c.Bind();
            // The count of draws is bounded, so a generator that gives no usable curve ends in the
            // assertion below and not in an endless loop.
            for (int attempt = 0; attempt < 100 && GwCheckCurve(&c.curve) != 0; ++attempt) {
              c = MakeCurve(shape, random);
              c.Bind();
            }
            ASSERT_EQ(GwCheckCurve(&c.curve), 0);
            const std::string what = "p=" + std::to_string(p) + " n=" + std::to_string(p + extra) +
                                     (rational ? " rational" : "") + (clamped ? " clamped" : " unclamped") +
                                     (planar ? " planar" : "");
            // The scale of each order over the curve: errors are measured
            // against it, since a derivative may pass near zero.
            std::vector<double> u = Parameters(c);
            // Starting at 1 keeps the tolerance from shrinking to nothing where a whole order is
            // zero, such as the second derivative of a straight line.
            Real scale[kOrder + 1] = {1, 1, 1, 1};
            for (double t : u)
              for (int side : {1, 2}) {
                const auto ref = Reference(c, t, side, kOrder);
                for (uint32_t k = 0; k <= kOrder; ++k)
                  for (int e = 0; e < 3; ++e) scale[k] = std::max(scale[k], std::fabs(ref[k][e]));
              }
            for (double t : u) {
              for (uint16_t side : {kGwSideRight, kGwSideLeft}) {
                const auto ref = Reference(c, t, side, kOrder);
                double point[3];
                ASSERT_EQ(GwEvaluateCurvePoint(&c.curve, t, side, point), 0) << what << " u=" << t << " side " << side << " error " << GwLastError() << " knots " << testing::PrintToString(c.knots);
                double rows[kOrder + 1][3];
                ASSERT_EQ(GwEvaluateCurveDerivatives(&c.curve, t, side, kOrder, rows), 0) << what << " u=" << t;
                for (int e = 0; e < 3; ++e) {
                  EXPECT_NEAR(point[e], static_cast<double>(ref[0][e]), 1e-12 * scale[0])
                      << what << " u=" << t << " side " << side;
                  // Row 0 is the point again, now from the derivative evaluator. All rows are held
                  // to 1e-10, while the point evaluator above is held to 1e-12.
                  for (uint32_t k = 0; k <= kOrder; ++k)
                    EXPECT_NEAR(rows[k][e], static_cast<double>(ref[k][e]), 1e-10 * scale[k])
                        << what << " u=" << t << " side " << side << " order " << k;
                }
                if (planar) {
                  // A planar curve must give exactly 0 here, so the mark stored in its control
                  // points may not leak into the results.
                  EXPECT_EQ(point[2], 0.0);
                  for (uint32_t k = 0; k <= kOrder; ++k) EXPECT_EQ(rows[k][2], 0.0);
                }
                // A polynomial of degree p has no derivative above order p, so these rows must be
                // exactly zero: orders 2 and 3 for p = 1. The quotient of a rational curve has no
                // such limit.
                if (!rational) {
                  for (uint32_t k = p + 1; k <= kOrder; ++k)
                    for (int e = 0; e < 3; ++e) EXPECT_EQ(rows[k][e], 0.0) << what;
                }
              }
            }
          }
        }
      }
    }
  }
}

// Two curves with known answers: a unit segment with constant speed, and a rational quadratic that
// follows the unit circle exactly.
TEST(GwCurveEvaluation, ALineSegmentAndAQuarterCircle) {
  TestCurve line;
  line.p = 1;
  line.points = {{0, 0, 0, kGwNonRationalW}, {1, 0, 0, kGwNonRationalW}};
  line.knots = {0, 0, 1, 1};
  line.Bind();
  double rows[3][3];
  ASSERT_EQ(GwEvaluateCurveDerivatives(&line.curve, 0.5, kGwSideRight, 2, rows), 0);
  EXPECT_DOUBLE_EQ(rows[0][0], 0.5);
  EXPECT_EQ(rows[1][0], 1.0);
  EXPECT_EQ(rows[2][0], 0.0);

  const double h = std::sqrt(0.5);
  TestCurve arc;
  arc.p = 2;
  // The middle point is (1, 1, 0) stored times its weight, the cosine of 45 degrees.
  arc.points = {{1, 0, 0, 1}, {h, h, 0, h}, {0, 1, 0, 1}};
  arc.knots = {0, 0, 0, 1, 1, 1};
  arc.Bind();
  for (int i = 0; i <= 16; ++i) {
    double point[3];
    ASSERT_EQ(GwEvaluateCurvePoint(&arc.curve, i / 16.0, kGwSideRight, point), 0);
    // The curve is a circle in exact arithmetic, so only rounding may separate the radius from 1.
    EXPECT_NEAR(std::hypot(point[0], point[1]), 1.0, 1e-15) << i;
  }
  ASSERT_EQ(GwEvaluateCurveDerivatives(&arc.curve, 0.0, kGwSideRight, 1, rows), 0);
  EXPECT_NEAR(rows[1][0], 0.0, 1e-15);  // tangent at (1, 0) is along y
  EXPECT_GT(rows[1][1], 0.0);
}

// The double knot at 1 makes the quadratic pass through control point 2 with a corner. The y
// derivative is 2 * (0 - 2) = -4 from the left and 2 * (3 - 0) = 6 from the right.
TEST(GwCurveEvaluation, SidesDifferOnlyInDerivativesAtAKnotOfMultiplicityP) {
  TestCurve c;
  c.p = 2;
  c.points = {{0, 0, 0, kGwNonRationalW}, {1, 2, 0, kGwNonRationalW}, {2, 0, 0, kGwNonRationalW},
              {3, 3, 0, kGwNonRationalW}, {4, 0, 0, kGwNonRationalW}};
  c.knots = {0, 0, 0, 1, 1, 2, 2, 2};
  c.Bind();
  double right[2][3], left[2][3];
  ASSERT_EQ(GwEvaluateCurveDerivatives(&c.curve, 1.0, kGwSideRight, 1, right), 0);
  ASSERT_EQ(GwEvaluateCurveDerivatives(&c.curve, 1.0, kGwSideLeft, 1, left), 0);
  for (int e = 0; e < 3; ++e) EXPECT_DOUBLE_EQ(right[0][e], left[0][e]);
  EXPECT_NE(right[1][1], left[1][1]);
}

// The stored points are divided by their weights, so (2, 4, 6, 2) comes out as (1, 2, 3). The
// range is given by its first and last index, both included.
TEST(GwCurveEvaluation, CartesianControlPointsAndTheirRange) {
  TestCurve c;
  c.p = 1;
  c.points = {{2, 4, 6, 2}, {3, 3, 3, 3}};
  c.knots = {0, 0, 1, 1};
  c.Bind();
  double buffer[2][3];
  GwCartesianPoints out{};
  ASSERT_EQ(GwGetCartesianControlPoints(&c.curve, 0, 1, &out, buffer), 0);
  EXPECT_EQ(out.last, 1u);
  EXPECT_EQ(buffer[0][2], 3.0);
  EXPECT_EQ(buffer[1][0], 1.0);
  // The curve has points 0 and 1 only, so index 2 is out of range. The call after it has its last
  // index before the first.
  EXPECT_EQ(GwGetCartesianControlPoints(&c.curve, 1, 2, &out, buffer), 1);
  EXPECT_EQ(GwGetCartesianControlPoints(&c.curve, 1, 0, &out, buffer), 1);
}

TEST(GwCurveEvaluation, DataThatCannotBeEvaluatedGivesAStatus) {
  // A valid quadratic with two spans, [0, 0.5] and [0.5, 1], which each case then spoils in one
  // place.
  const auto base = [] {
    TestCurve c;
    c.p = 2;
    c.points = {{0, 0, 0, 1}, {1, 2, 0, 1}, {2, 0, 1, 1}, {3, 1, 0, 1}};
    c.knots = {0, 0, 0, 0.5, 1, 1, 1};
    c.Bind();
    return c;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The spoilers are plain function pointers and can capture nothing, so NaN and infinity are
  // passed to them as arguments. The last field is false where only the parameter is bad and the
  // curve itself is valid.
  struct Case {
    const char* what;
    void (*spoil)(TestCurve&, double, double);
    double u;
    uint32_t error;
    bool wholeCurveCheckFails;
  };
  // The parameter must lie in a span that uses the spoiled data. Control point 3 enters only the
  // span from 0.5 to 1, so its bad weight is tested at 0.75.
  const Case cases[] = {
      {"NaN control point", [](TestCurve& c, double n, double) { c.points[1].y = n; }, 0.25, kGwErrorBadPoint, true},
      {"infinite control point", [](TestCurve& c, double, double i) { c.points[2].z = i; }, 0.75, kGwErrorBadPoint,
       true},
      {"zero weight", [](TestCurve& c, double, double) { c.points[1].w = 0; }, 0.25, kGwErrorBadPoint, true},
      {"NaN weight", [](TestCurve& c, double n, double) { c.points[3].w = n; }, 0.75, kGwErrorBadPoint, true},
      {"decreasing knots", [](TestCurve& c, double, double) { c.knots[3] = 1.5; }, 0.25, kGwErrorBadKnots, true},
      {"NaN knot", [](TestCurve& c, double n, double) { c.knots[3] = n; }, 0.25, kGwErrorBadKnots, true},
      {"degree above the limit",
       [](TestCurve& c, double, double) {
         c.p = kGwMaxDegree + 1;
         // Points and knots get the sizes that the raised degree asks for, p + 1 and 2p + 2, with
         // clamped ends. Only the degree itself is then wrong.
         c.points.assign(kGwMaxDegree + 2, GwPoint{0, 0, 0, kGwNonRationalW});
         c.knots.assign(2 * kGwMaxDegree + 4, 0.0);
         for (uint32_t i = kGwMaxDegree + 2; i < c.knots.size(); ++i) c.knots[i] = 1.0;
         // The new degree and the refilled arrays have to be bound again before the record is
         // used.
         c.Bind();
       },
       0.5, kGwErrorBadCurve, true},
      {"sizes that do not agree", [](TestCurve& c, double, double) { c.knotVector.m = 5; }, 0.25, kGwErrorBadCurve,
       true},
      {"empty curve", [](TestCurve& c, double, double) { GwInitCurve(&c.curve); }, 0.25, kGwErrorBadCurve, true},
      {"no points", [](TestCurve& c, double, double) { c.curve.points = nullptr; }, 0.25, kGwErrorBadCurve, true},
      {"NaN parameter", [](TestCurve&, double, double) {}, nan, kGwErrorBadParameter, false},
      {"infinite parameter", [](TestCurve&, double, double) {}, inf, kGwErrorBadParameter, false},
  };
  for (const Case& c : cases) {
    TestCurve curve = base();
    curve.Bind();
    // The spoiling comes after Bind because some cases change the bound record itself, such as its
    // point pointer or its knot count.
    c.spoil(curve, nan, inf);
    double point[3];
    double rows[4][3];
    GwClearLastError();
    EXPECT_EQ(GwEvaluateCurvePoint(&curve.curve, c.u, kGwSideRight, point), 1) << c.what;
    EXPECT_EQ(GwLastError(), c.error) << c.what;
    // Clearing the error again ties the code checked next to this call and not to the one before.
    GwClearLastError();
    EXPECT_EQ(GwEvaluateCurveDerivatives(&curve.curve, c.u, kGwSideLeft, 3, rows), 1) << c.what;
    EXPECT_EQ(GwLastError(), c.error) << c.what;
    EXPECT_EQ(GwCheckCurve(&curve.curve), c.wholeCurveCheckFails ? 1 : 0) << c.what;
    double parameter = 0;
    const double target[3] = {1, 1, 0};
    // The case's parameter serves as the start of the search, so a bad start is refused just like
    // bad curve data.
    EXPECT_EQ(GwProjectPointOnCurve(&curve.curve, target, c.u, 1e-9, 1e-9, &parameter, point), 1) << c.what;
  }
  // A side other than 1 or 2, an order above the limit.
  TestCurve curve = base();
  curve.Bind();
  // Six rows hold orders 0 to 5. Order 6 would need a seventh, so it must be refused before the
  // rows are written.
  double rows[6][3];
  GwClearLastError();
  EXPECT_EQ(GwEvaluateCurvePoint(&curve.curve, 0.5, 3, rows[0]), 1);
  EXPECT_EQ(GwLastError(), kGwErrorBadSide);
  GwClearLastError();
  EXPECT_EQ(GwEvaluateCurveDerivatives(&curve.curve, 0.5, kGwSideRight, 6, rows), 1);
  EXPECT_EQ(GwLastError(), kGwErrorBadOrder);
  EXPECT_STREQ(GwErrorText(kGwErrorBadOrder), "derivative order above the limit");
  // Order 5 is the highest accepted, even though it exceeds the curve's degree of 2.
  EXPECT_EQ(GwEvaluateCurveDerivatives(&curve.curve, 0.5, kGwSideRight, 5, rows), 0);
}

TEST(GwCurveEvaluation, ProjectionConvergesOntoTheCurve) {
  const double h = std::sqrt(0.5);
  TestCurve arc;
  arc.p = 2;
  arc.points = {{1, 0, 0, 1}, {h, h, 0, h}, {0, 1, 0, 1}};
  arc.knots = {0, 0, 0, 1, 1, 1};
  arc.Bind();
  // The target lies at radius 2 and angle 0.6, so the nearest point of the unit arc has the same
  // angle and radius 1.
  const double target[3] = {2 * std::cos(0.6), 2 * std::sin(0.6), 0};
  double u = 0;
  double point[3];
  ASSERT_EQ(GwProjectPointOnCurve(&arc.curve, target, 0.5, 1e-12, 1e-12, &u, point), 0);
  // The angle is compared and not the parameter, since the parameter of a rational arc is not
  // proportional to its angle.
  EXPECT_NEAR(std::atan2(point[1], point[0]), 0.6, 1e-9);
  EXPECT_NEAR(std::hypot(point[0], point[1]), 1.0, 1e-12);
  // A start already on the point is answered after one evaluation.
  double onCurve[3];
  ASSERT_EQ(GwEvaluateCurvePoint(&arc.curve, 0.3, kGwSideRight, onCurve), 0);
  ASSERT_EQ(GwProjectPointOnCurve(&arc.curve, onCurve, 0.3, 1e-9, 1e-12, &u, point), 0);
  // The equality is exact: a start that already meets the tolerance must come back unchanged,
  // without a further step.
  EXPECT_EQ(u, 0.3);
}
