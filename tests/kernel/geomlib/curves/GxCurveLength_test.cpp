// The arc length of curves over an interval: closed forms and dense sums
// within the tolerance, and a status (never a length) when the tolerance
// cannot be met.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <numbers>
#include <vector>

#include "../solvers/GxTestSolverCurves.h"
#include "geomlib/base/GxAlloc.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCompositeCurve.h"
#include "geomlib/curves/GxEllipse.h"
#include "geomlib/curves/GxHermiteCurve.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/nurbs/GwCurveRecord.h"

namespace {

// The speed integrated by 7-point Gauss-Legendre on equal parts of every
// knot span, in long double.
double DenseLength(const GxCurve& curve, int partsPerSpan) {
  static const double x[4] = {0.0, 0.4058451513773972, 0.7415311855993945, 0.9491079123427585};
  static const double w[4] = {0.4179591836734694, 0.3818300505051189, 0.2797053914892766, 0.1294849661688697};
  GxTA<double> knots;
  EXPECT_EQ(curve.GetKnots(knots, nullptr), kGxSuccess);
  long double sum = 0.0L;
  for (uint32_t j = 0; j + 1 < knots.GetCount(); ++j) {
    const double t0 = knots[j], t1 = knots[j + 1];
    if (!(t1 > t0)) continue;
    const double h = (t1 - t0) / partsPerSpan;
    for (int i = 0; i < partsPerSpan; ++i)
      for (int k = 0; k < 4; ++k)
        for (double side : {-1.0, 1.0}) {
          if (k == 0 && side > 0) continue;
          GxVector3d d[2];
          curve.Evaluate(t0 + (i + 0.5) * h + side * 0.5 * h * x[k], 1, true, d);
          sum += w[k] * 0.5L * h * d[1].Length();
        }
  }
  return static_cast<double>(sum);
}

// A cubic helix-like B-spline of many uniform spans (about 6000 long).
GxBSplineCurve* LongCubic(GxContext* context, int spans) {
  std::vector<GxVector3d> points;
  std::vector<double> knots;
  std::vector<unsigned long> multiplicities;
  for (int i = 0; i < spans + 3; ++i) points.push_back({10 * std::cos(0.3 * i), 10 * std::sin(0.3 * i), 0.5 * i});
  for (int i = 0; i <= spans; ++i) {
    knots.push_back(i);
    multiplicities.push_back(1);
  }
  multiplicities.front() = multiplicities.back() = 4;
  return Spline(context, 3, points, multiplicities, knots);
}

GxBSplineCurve* RationalCircle(GxContext* context, double r) {
  const double s = std::sqrt(0.5);
  return Spline(context, 2,
                {{r, 0, 0}, {r, r, 0}, {0, r, 0}, {-r, r, 0}, {-r, 0, 0}, {-r, -r, 0}, {0, -r, 0}, {r, -r, 0}, {r, 0, 0}},
                {3, 2, 2, 2, 3}, {0, 0.25, 0.5, 0.75, 1}, {1, s, 1, s, 1, s, 1, s, 1});
}

}  // namespace

// Every curve kind's length within the tolerance: straight pieces exact,
// circles of rational arcs, many spans (whose equal-part sums never settle
// as a whole), a cusp, a corner away from the dyadic points, control
// polygons that nearly collapse, and a curve kind without a cache.
TEST(GxCurveLength, LengthsMatchClosedFormsAndDenseSums) {
  GxQmContext context;
  const double pi = std::numbers::pi, r = 2.5;
  GxBSplineCurve* line = Line(&context, {0, 0, 0}, {3, 4, 12});
  GxBSplineCurve* polyline = Spline(&context, 1, {{0, 0, 0}, {3, 4, 0}, {3, 4, 12}, {0, 0, 12}}, {2, 1, 1, 2},
                                    {0, 0.2, 0.9, 1});
  GxBSplineCurve* circle = RationalCircle(&context, r);
  GxCircle unit({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 360}, 1.0, 3);
  GxBSplineCurve* spans = LongCubic(&context, 2000);
  // (t^2, t^3) over [-1, 1]: its speed |t| (4 + 9 t^2)^(1/2) vanishes at the
  // cusp.
  GxBSplineCurve* cusp = Spline(&context, 3, {{1, -1, 0}, {-1.0 / 3, 1, 0}, {-1.0 / 3, -1, 0}, {1, 1, 0}}, {4, 4},
                                {0, 1});
  // Two straight legs of uneven speed meeting at a corner at t = 1/3.
  GxBSplineCurve* corner =
      Spline(&context, 3, {{0, 0, 0}, {0.05, 0, 0}, {0.9, 0, 0}, {1, 0, 0}, {1, 0.2, 0}, {1, 0.3, 0}, {1, 2, 0}},
             {4, 3, 4}, {0, 1.0 / 3, 1});
  GxBSplineCurve* tiny =
      Spline(&context, 3, {{0, 0, 0}, {1e-8, 2e-9, 0}, {1e-8, 1e-8, 0}, {2e-8, 1e-8, 0}}, {4, 4}, {0, 1});
  GxBSplineCurve* doubled = Spline(&context, 3, {{0, 0, 0}, {1, 1, 0}, {1 + 1e-12, 1, 0}, {2, 0, 0}}, {4, 4}, {0, 1});
  // x(t) = t/2 + 3t^2/2 - t^3 runs monotonously from 0 to 1.
  GxHermiteCurve hermite({0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {0.5, 0, 0}, 3);
  // Three legs of lengths 1, 2 and 1/2 joined at corners, each run over a
  // unit of the chain's parameter: the speed jumps at the joints, which the
  // chain's length is cut at.
  GxTA<const GxCurve*> legs;
  for (const auto& [from, to] : {std::pair<GxVector3d, GxVector3d>{{0, 0, 0}, {1, 0, 0}},
                                 std::pair<GxVector3d, GxVector3d>{{1, 0, 0}, {1, 2, 0}},
                                 std::pair<GxVector3d, GxVector3d>{{1, 2, 0}, {0.5, 2, 0}}}) {
    GxLine* leg = nullptr;
    ASSERT_EQ(GxLine::CreateFromPoints(&context, 3, from, to, leg), kGxSuccess);
    legs.Add(leg);
  }
  std::unique_ptr<GxCompositeCurve> chain(new (&context) GxCompositeCurve(3, legs, 0, nullptr, nullptr));
  ASSERT_NE(chain, nullptr);
  for (const GxCurve* c : {static_cast<const GxCurve*>(line), static_cast<const GxCurve*>(polyline),
                           static_cast<const GxCurve*>(circle), static_cast<const GxCurve*>(spans),
                           static_cast<const GxCurve*>(cusp), static_cast<const GxCurve*>(corner),
                           static_cast<const GxCurve*>(tiny), static_cast<const GxCurve*>(doubled)})
    ASSERT_NE(c, nullptr);
  struct Case {
    const char* what;
    const GxCurve* curve;
    GxExtent1d interval;
    double expected;
  };
  const Case cases[] = {
      {"line", line, {}, 13.0},
      {"polyline", polyline, {}, 5.0 + 12.0 + 5.0},
      {"polyline, part", polyline, {0.1, 0.9}, 2.5 + 12.0},
      {"rational circle", circle, {}, 2 * pi * r},
      {"rational circle, half a quarter", circle, {0.0, 0.125}, 0.25 * pi * r},
      {"rational circle across a joint", circle, {0.25, 0.75}, pi * r},
      {"circle", &unit, {}, 2 * pi},
      {"2000 cubic spans", spans, {}, DenseLength(*spans, 16)},
      {"cusp", cusp, {}, 2.0 * (std::pow(13.0, 1.5) - 8.0) / 27.0},
      {"corner", corner, {}, 3.0},
      {"polygon within 1e-8", tiny, {}, DenseLength(*tiny, 4000)},
      {"doubled control point", doubled, {}, DenseLength(*doubled, 4000)},
      {"hermite", &hermite, {}, 1.0},
      {"hermite, part", &hermite, {0.0, 0.5}, 0.5 * 0.5 + 1.5 * 0.25 - 0.125},
      {"no length", circle, {0.3, 0.3}, 0.0},
      {"chain of legs", chain.get(), {}, 3.5},
      {"chain of legs, part", chain.get(), {0.5, 2.5}, 2.75},
  };
  for (const Case& c : cases)
    for (double tolerance : {1e-6, 1e-9, 1e-11}) {
      double length = -1.0;
      ASSERT_EQ(c.curve->ComputeLength(c.interval, tolerance, &length), kGxSuccess) << c.what << " " << tolerance;
      EXPECT_NEAR(length, c.expected, tolerance) << c.what << " " << tolerance;
    }
  // Straight pieces add their chords whatever the tolerance.
  double coarse = 0.0, fine = 0.0;
  ASSERT_EQ(polyline->ComputeLength({}, 1.0, &coarse), kGxSuccess);
  ASSERT_EQ(polyline->ComputeLength({}, 1e-14, &fine), kGxSuccess);
  EXPECT_EQ(coarse, fine);
  for (GxCurve* c : {static_cast<GxCurve*>(line), static_cast<GxCurve*>(polyline), static_cast<GxCurve*>(circle),
                     static_cast<GxCurve*>(spans), static_cast<GxCurve*>(cusp), static_cast<GxCurve*>(corner),
                     static_cast<GxCurve*>(tiny), static_cast<GxCurve*>(doubled)})
    delete c;
}

// A length that cannot be found or cannot meet its tolerance answers a
// status and leaves the output as it was.
TEST(GxCurveLength, FailuresAnswerAStatusAndLeaveTheOutput) {
  GxQmContext context;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  GxBSplineCurve* circle = RationalCircle(&context, 2.5);
  GxBSplineCurve* spans = LongCubic(&context, 200);
  GxHermiteCurve hermite({0, 0, 0}, {1, 2, 0}, {1, 0, 0}, {2, -1, 1}, 3);
  ASSERT_NE(circle, nullptr);
  ASSERT_NE(spans, nullptr);
  // A control point that is not a number.
  GwCurve* data = CubicWithNaNPoint(&context);
  ASSERT_NE(data, nullptr);
  GxBSplineCurve broken(data, 3, 1);
  struct Case {
    const char* what;
    const GxCurve* curve;
    GxExtent1d interval;
    double tolerance;
    GxStatus expected;  // 0: any failure
  };
  const Case cases[] = {
      {"tolerance beyond the doubles, cached pieces", circle, {}, 1e-300, kGxNotAvailable},
      {"tolerance beyond the doubles, many spans", spans, {}, 1e-13, kGxNotAvailable},
      {"tolerance beyond the doubles, no cache", &hermite, {}, 1e-300, kGxNotAvailable},
      {"infinite tolerance", circle, {}, HUGE_VAL, kGxBadArgument},
      {"bound not a number", circle, {nan, 0.5}, 1e-9, kGxBadArgument},
      {"infinite bound", &hermite, {0.0, HUGE_VAL}, 1e-9, kGxBadArgument},
      {"control point not a number", &broken, {}, 1e-9, 0},
  };
  for (const Case& c : cases) {
    double length = -1.0;
    const GxStatus status = c.curve->ComputeLength(c.interval, c.tolerance, &length);
    if (c.expected != 0)
      EXPECT_EQ(status, c.expected) << c.what;
    else
      EXPECT_NE(status, kGxSuccess) << c.what;
    EXPECT_EQ(length, -1.0) << c.what;
  }
  EXPECT_EQ(circle->ComputeLength({}, 1e-9, nullptr), kGxBadArgument);
  GxFree(data);
  delete spans;
  delete circle;
}
