// Trimming a B-spline curve: a smoothly closed curve is cut across its
// seam and keeps the parameters asked for, an open curve refuses ends
// outside it and snaps ends to nearby knots, sub-curves are cut the same
// way and honour their options.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../solvers/GxTestSolverCurves.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"

namespace {

// A uniform cubic ring, closed with continuous derivatives, clamped on
// [1.5, 5] (a period of 3.5).
GxBSplineCurve* Ring(GxContext* context) {
  const std::vector<GxVector3d> ring = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0.5}};
  GxTA<GxVector3d> points;
  // Seven points from four: the last three repeat the first three, which is what closes a uniform
  // cubic with matching first and second derivatives.
  for (int i = 0; i < 7; ++i) points.Add(ring[i % 4]);
  GxTA<unsigned long> multiplicities;
  GxTA<double> knots;
  // Seven points and degree 3 need 11 knots, here the simple knots -3 to 7.
  for (int i = 0; i < 11; ++i) {
    multiplicities.Add(1);
    knots.Add(i - 3.0);
  }
  // The full cubic basis exists only between the fourth knot and the fourth from the end, 0 and 4,
  // so the curve is restricted to those four spans.
  const double part[2] = {0.0, 4.0};
  GxBSplineCurve* curve = nullptr;
  EXPECT_EQ(GxBSplineCurve::CreateWithMultiplicities(context, 3, 3, points, kGxCurveFormGeneral, multiplicities,
                                                     knots, 1, nullptr, part, curve),
            kGxSuccess);
  // The failure above is recorded without leaving the function, so null still has to be skipped
  // here and is returned for the caller to assert on.
  if (curve != nullptr) {
    // The four unit spans become 0.875 long, with knots at 1.5, 2.375, 3.25, 4.125 and 5.
    EXPECT_EQ(curve->Reparametrize({1.5, 5.0}), kGxSuccess);
  }
  return curve;
}

GxVector3d At(const GxCurve& curve, double t) {
  GxVector3d p{};
  EXPECT_EQ(curve.EvaluatePoint(t, &p), kGxSuccess) << t;
  return p;
}

// The largest distance between the curve over its natural interval and
// the reference at the parameter the map gives.
template <typename Map>
double Gap(const GxCurve& curve, const GxCurve& reference, Map map) {
  // Parameters are taken from the curve under test and mapped to the reference, so a part with the
  // right shape but shifted parameters also shows a gap. Only 65 evenly spaced samples are
  // compared, both ends included.
  GxExtent1d range;
  curve.GetNaturalInterval(&range);
  double gap = 0.0;
  for (int i = 0; i <= 64; ++i) {
    const double t = range.m_dMin + (range.m_dMax - range.m_dMin) * i / 64.0;
    gap = std::max(gap, (At(curve, t) - At(reference, map(t))).Length());
  }
  return gap;
}

}  // namespace

TEST(GxBSplineCurveTrim, AClosedCurveIsCutAcrossItsSeamOrRefuses) {
  GxQmContext context;
  GxBSplineCurve* reference = Ring(&context);
  ASSERT_NE(reference, nullptr);
  // The cuts across the seam below depend on this: without a smooth closure an end outside the
  // interval is refused, as the open curve's test shows.
  ASSERT_TRUE(reference->IsSmoothlyClosed({1.5, 5.0}));
  // Parameters past the seam come round again.
  const auto wrapped = [](double t) { return t > 5.0 ? t - 3.5 : t < 1.5 ? t + 3.5 : t; };
  struct Case {
    const char* name;
    GxExtent1d asked;
    GxStatus status;
  };
  // The limit is the length, not the position: 3.0 to 6.5 is exactly one period of 3.5 and passes,
  // while 1.5 to 6.75 is 5.25 long and is refused although it starts on the curve.
  const Case cases[] = {
      {"across the seam", {4.125, 5.875}, kGxSuccess},
      {"across the seam from below", {0.5, 2.0}, kGxSuccess},
      {"a whole period from inside", {3.0, 6.5}, kGxSuccess},
      {"one turn on", {5.5, 6.5}, kGxSuccess},
      {"inside", {2.0, 3.0}, kGxSuccess},
      {"outside by rounding", {1.5 - 5e-11, 3.0}, kGxSuccess},
      {"longer than the period", {1.5, 6.75}, kGxBadArgument},
      {"longer than the period below", {-3.0, 2.0}, kGxBadArgument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Trim changes the curve in place, so each case cuts a fresh ring and the reference stays
    // whole.
    GxBSplineCurve* curve = Ring(&context);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->Trim(c.asked), c.status);
    GxExtent1d natural;
    curve->GetNaturalInterval(&natural);
    if (c.status == kGxSuccess) {
      // The result keeps the parameters asked for instead of wrapping them back: 5.5 to 6.5 stays
      // so, though its points are those of 2.0 to 3.0. The margin leaves room for the case that
      // starts 5e-11 early.
      EXPECT_NEAR(natural.m_dMin, c.asked.m_dMin, 1e-10);
      EXPECT_NEAR(natural.m_dMax, c.asked.m_dMax, 1e-10);
      // The map takes 5.875 to 2.375 and 0.5 to 4.0. One shift by the period is enough, since the
      // accepted cases lie between 0.5 and 6.5.
      EXPECT_LE(Gap(*curve, *reference, wrapped), 1e-10);
    } else {
      // Refused: the curve is as it was.
      EXPECT_EQ(natural.m_dMin, 1.5);
      EXPECT_EQ(natural.m_dMax, 5.0);
      // A bound of zero demands exactly the same points as the untouched reference, not merely
      // close ones.
      EXPECT_LE(Gap(*curve, *reference, [](double t) { return t; }), 0.0);
    }
    delete curve;
  }
  delete reference;
}

TEST(GxBSplineCurveTrim, AnOpenCurveRefusesEndsOutsideItAndSnapsToKnots) {
  GxQmContext context;
  // A cubic on [0, 1] with a knot at 0.4.
  const std::vector<GxVector3d> points = {{0, 0, 0}, {1, 2, 0}, {2, 2, 1}, {3, 0, 0}, {4, 1, 0}};
  GxBSplineCurve* reference = Cubic(&context, points);
  ASSERT_NE(reference, nullptr);
  ASSERT_FALSE(reference->IsSmoothlyClosed({0.0, 1.0}));
  struct Case {
    const char* name;
    GxExtent1d asked;
    GxStatus status;
    // The natural interval expected after the call, which for a refused trim is still the whole 0
    // to 1.
    GxExtent1d result;
  };
  // An end 5e-11 outside is pulled to 0, whereas 1e-9 outside is refused. Inside the curve, 0.4 +
  // 1e-11 moves to the knot at 0.4, so no sliver of a span is left before it.
  const Case cases[] = {
      {"a whole length before the curve", {-1.0, 0.6}, kGxBadArgument, {0.0, 1.0}},
      {"past the end", {0.5, 1.5}, kGxBadArgument, {0.0, 1.0}},
      {"outside beyond rounding", {-1e-9, 0.5}, kGxBadArgument, {0.0, 1.0}},
      {"outside by rounding", {-5e-11, 0.5}, kGxSuccess, {0.0, 0.5}},
      {"near a knot", {0.4 + 1e-11, 0.7}, kGxSuccess, {0.4, 0.7}},
      {"inside", {0.2, 0.7}, kGxSuccess, {0.2, 0.7}},
      {"shorter than 1e-12", {0.3, 0.3 + 1e-13}, kGxDegenerate, {0.0, 1.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GxBSplineCurve* curve = Cubic(&context, points);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->Trim(c.asked), c.status);
    GxExtent1d natural;
    curve->GetNaturalInterval(&natural);
    // Compared exactly, because a snapped end must take the very value of the knot or curve end.
    EXPECT_EQ(natural.m_dMin, c.result.m_dMin);
    EXPECT_EQ(natural.m_dMax, c.result.m_dMax);
    // Trimming leaves the parametrization alone, so the same parameter gives the same point on
    // both curves, whether the trim succeeded or was refused.
    EXPECT_LE(Gap(*curve, *reference, [](double t) { return t; }), 1e-12);
    delete curve;
  }
  delete reference;
}

TEST(GxBSplineCurveTrim, SubCurvesAreCutAsTrimCutsThemAndKeepTheirOptions) {
  GxQmContext context;
  GxBSplineCurve* ring = Ring(&context);
  GxBSplineCurve* cubic = Cubic(&context, {{0, 0, 0}, {1, 2, 0}, {2, 2, 1}, {3, 0, 0}, {4, 1, 0}});
  // Two knots of multiplicity 4 make a single cubic span, already in Bezier form.
  GxBSplineCurve* bezier = Spline(&context, 3, {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}}, {4, 4}, {0.0, 1.0});
  // The middle weight is the cosine of 45 degrees, which makes this quadratic an exact quarter of
  // the unit circle.
  GxBSplineCurve* rational =
      Spline(&context, 2, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {3, 3}, {0.0, 1.0}, {1.0, 0.7071067811865476, 1.0});
  ASSERT_TRUE(ring != nullptr && cubic != nullptr && bezier != nullptr && rational != nullptr);
  struct Case {
    const char* name;
    const GxBSplineCurve* curve;
    GxExtent1d interval;
    uint32_t options;
    GxStatus status;
  };
  // The cubic's only interior knot is at 0.4, so 0.5 to 0.9 lies in one span, while 0.2 to 0.9 has
  // the simple knot inside and is refused as Bezier. The rational curve is refused for its
  // weights, not its spans, since it has just one span and can be cut without the option.
  const Case cases[] = {
      {"across the seam", ring, {4.125, 5.875}, 0, kGxSuccess},
      {"outside an open curve", cubic, {-1.0, 0.6}, 0, kGxBadArgument},
      {"a part of one span, Bezier asked", cubic, {0.5, 0.9}, kGxSubCurvePiecewiseBezier, kGxSuccess},
      {"a simple knot inside, Bezier asked", cubic, {0.2, 0.9}, kGxSubCurvePiecewiseBezier, kGxBadArgument},
      {"a Bezier curve, Bezier asked", bezier, {0.0, 1.0}, kGxSubCurvePiecewiseBezier, kGxSuccess},
      {"a rational curve, Bezier asked", rational, {0.0, 1.0}, kGxSubCurvePiecewiseBezier, kGxBadArgument},
      {"a rational curve", rational, {0.25, 1.0}, 0, kGxSuccess},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GxCurve* part = nullptr;
    EXPECT_EQ(c.curve->CreateSubCurve(&context, &c.interval, c.options, &part), c.status);
    if (c.status != kGxSuccess) {
      // A refusal must hand out no curve, so there is nothing to delete before going on.
      EXPECT_EQ(part, nullptr);
      continue;
    }
    ASSERT_NE(part, nullptr);
    GxExtent1d natural;
    part->GetNaturalInterval(&natural);
    EXPECT_NEAR(natural.m_dMin, c.interval.m_dMin, 1e-12);
    EXPECT_NEAR(natural.m_dMax, c.interval.m_dMax, 1e-12);
    // Wrapping down is enough here, as no accepted interval starts before its curve. On the curves
    // over 0 to 1 the map changes nothing.
    const auto wrapped = [](double t) { return t > 5.0 ? t - 3.5 : t; };
    EXPECT_LE(Gap(*part, *c.curve, wrapped), 1e-10);
    delete part;
  }
  // The curve the parts came from is unchanged.
  GxExtent1d natural;
  // The ring was cut across its seam above, so its interval would show a cut made in place instead
  // of on a copy.
  ring->GetNaturalInterval(&natural);
  EXPECT_EQ(natural.m_dMin, 1.5);
  EXPECT_EQ(natural.m_dMax, 5.0);
  delete ring;
  delete cubic;
  delete bezier;
  delete rational;
}
