// The polar conversion of circular arcs: angles and B-spline parameters
// mapped both ways, checked against the polar angle of the curve's own
// points, and the forms whose tables stay invalid.
#include "geomlib/curves/GxPolarConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

GxBSplineCurve* Arc(GxContext* context, double frameAngle, double start, double end) {
  const double c = std::cos(frameAngle * kDegree), s = std::sin(frameAngle * kDegree);
  const double frame[9] = {1, 2, 3, c, s, 0, -s, c, 0};
  GxBSplineCurve* curve = nullptr;
  GxBSplineCurve::CreateCircularArc(context, 3, frame, 2.0, start, end, 0, curve);
  return curve;
}

// The polar angle (degrees, in [0, 360)) of the curve's point at t about
// the centre (1, 2, 3) of the world frame.
double PolarAngle(const GxBSplineCurve& curve, double t) {
  GxVector3d p;
  curve.EvaluatePoint(t, &p);
  double angle = std::atan2(p.y - 2.0, p.x - 1.0) / kDegree;
  return angle < 0.0 ? angle + 360.0 : angle;
}

GxAxis2Placement WorldAt(const GxVector3d& origin) {
  GxAxis2Placement frame;
  frame.SetOriginAndAxes(origin, {1, 0, 0}, {0, 1, 0});
  return frame;
}

}  // namespace

TEST(GxPolarConversion, AnglesAndParametersOfArcsMapBothWays) {
  GxQmContext context;
  for (double end : {360.0, 135.0, 200.0}) {
    GxBSplineCurve* curve = Arc(&context, 0.0, 0.0, end);
    ASSERT_NE(curve, nullptr);
    GxPolarConversion polar;
    ASSERT_EQ(polar.Build(*curve, WorldAt({1, 2, 3})), kGxSuccess);
    ASSERT_TRUE(polar.IsValid()) << end;
    const GxTA<double>& angles = polar.GetAngles();
    ASSERT_GE(angles.GetCount(), 2u);
    EXPECT_EQ(angles[0], 0.0);
    EXPECT_NEAR(angles[angles.GetCount() - 1], end, 1e-9);
    EXPECT_EQ(polar.GetSegmentKinds().GetCount(), angles.GetCount() - 1);
    for (double angle = 0.0; angle <= end; angle += 7.5) {
      double t = -1.0, back = -1.0;
      uint32_t kind = 0;
      ASSERT_EQ(polar.AngleToParameter(angle, &t, &kind), kGxSuccess) << angle;
      EXPECT_EQ(kind, 1u);
      const double seen = PolarAngle(*curve, t);
      EXPECT_NEAR(std::fmod(seen - angle + 720.0 + 180.0, 360.0) - 180.0, 0.0, 1e-9) << end << " " << angle;
      ASSERT_EQ(polar.ParameterToAngle(t, &back, &kind), kGxSuccess);
      EXPECT_NEAR(back, angle, 1e-9) << end << " " << angle;
    }
    // Just above the last angle: the last parameter; a hundredth of a
    // degree beyond either end: refused.
    double t = 0.0;
    uint32_t kind = 0;
    ASSERT_EQ(polar.AngleToParameter(end + 5e-7, &t, &kind), kGxSuccess);
    EXPECT_EQ(t, polar.GetParameters()[polar.GetParameters().GetCount() - 1]);
    EXPECT_EQ(kind, 1u);
    EXPECT_EQ(polar.AngleToParameter(end + 0.01, &t, &kind), kGxBadArgument);
    EXPECT_EQ(polar.AngleToParameter(-0.01, &t, &kind), kGxBadArgument);
    EXPECT_EQ(polar.ParameterToAngle(-0.01 + polar.GetParameters()[0], &t, &kind), kGxBadArgument);
    // A copy carries the tables.
    const GxPolarConversion copy(polar);
    EXPECT_TRUE(copy.IsValid());
    EXPECT_EQ(copy.GetAngles().GetCount(), angles.GetCount());
    delete curve;
  }
}

TEST(GxPolarConversion, ThePositionWithinASegmentIsTheRootOfItsEquation) {
  GxQmContext context;
  GxBSplineCurve* circle = Arc(&context, 0.0, 0.0, 360.0);
  ASSERT_NE(circle, nullptr);
  GxPolarConversion polar;
  ASSERT_EQ(polar.Build(*circle, WorldAt({1, 2, 3})), kGxSuccess);
  ASSERT_TRUE(polar.IsValid());
  const GxTA<double>& angles = polar.GetAngles();
  ASSERT_EQ(angles.GetCount(), 5u);
  for (uint32_t i = 0; i < 5; ++i) EXPECT_NEAR(angles[i], 90.0 * i, 1e-9);
  // 30 degrees lies a little beyond a third of the first segment: the arc
  // runs faster at its ends.
  const GxTA<double>& A = polar.GetParameters();
  double t = 0.0;
  uint32_t kind = 0;
  ASSERT_EQ(polar.AngleToParameter(30.0, &t, &kind), kGxSuccess);
  const double s = (t - A[0]) / (A[1] - A[0]);
  EXPECT_GT(s, 1.0 / 3.0 + 1e-3);
  EXPECT_LT(s, 0.4);
  // The closed forms, inverse to each other; the middle angle of a
  // segment sits at its middle.
  // Also within a few microradians of the segment's ends, where the
  // position once snapped to the end.
  for (double sweep : {10.0, 90.0, 150.0, 180.0}) {
    for (double x : {0.0, 1e-10, 1e-7, 4e-6, 0.1, 0.37, 0.5, 0.81, 1.0 - 4e-6, 1.0 - 1e-7, 1.0 - 1e-10, 1.0}) {
      double local = -1.0, angle = -1.0;
      ASSERT_EQ(GxArcParameterAtAngle(0.2, 0.2 + sweep * kDegree, 0.2 + x * sweep * kDegree, &local), kGxSuccess);
      ASSERT_EQ(GxArcAngleAtParameter(3.0, 5.0, 0.2, 0.2 + sweep * kDegree, 3.0 + 2.0 * local, &angle), kGxSuccess);
      EXPECT_NEAR(angle, 0.2 + x * sweep * kDegree, 1e-14) << sweep << " " << x;
      if (x == 0.0 || x == 1.0) {
        EXPECT_EQ(local, x);
      } else {
        EXPECT_GT(local, 0.0);
        EXPECT_LT(local, 1.0);
      }
      if (x == 0.5) {
        EXPECT_NEAR(local, 0.5, 1e-12);
      }
    }
  }
  delete circle;
}

TEST(GxPolarConversion, FormsThatAreNotStandardArcsInTheFrameStayInvalid) {
  GxQmContext context;
  GxPolarConversion polar;
  // An arc whose form starts at 30 degrees of the owner's frame.
  GxBSplineCurve* turned = Arc(&context, 30.0, 0.0, 180.0);
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(polar.Build(*turned, WorldAt({1, 2, 3})), kGxSuccess);
  EXPECT_FALSE(polar.IsValid());
  // In its own frame it is a standard arc.
  GxAxis2Placement own;
  own.SetOriginAndAxes({1, 2, 3}, {std::cos(30 * kDegree), std::sin(30 * kDegree), 0},
                       {-std::sin(30 * kDegree), std::cos(30 * kDegree), 0});
  EXPECT_EQ(polar.Build(*turned, own), kGxSuccess);
  EXPECT_TRUE(polar.IsValid());
  delete turned;
  // A rational quadratic with simple interior knots.
  GxTA<GxVector3d> points;
  for (const GxVector3d& p : std::vector<GxVector3d>{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}})
    points.Add(p);
  GxTA<double> knots, weights;
  for (double k : {0.0, 0.5, 1.0}) knots.Add(k);
  for (double w : {1.0, 0.7, 0.7, 1.0}) weights.Add(w);
  GxTA<unsigned long> multiplicities;
  for (unsigned long m : {3ul, 1ul, 3ul}) multiplicities.Add(m);
  GxBSplineCurve* simple = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(&context, 3, 2, points, kGxCurveFormGeneral, multiplicities,
                                                     knots, 1, &weights, nullptr, simple),
            kGxSuccess);
  EXPECT_EQ(polar.Build(*simple, WorldAt({0, 0, 0})), kGxSuccess);
  EXPECT_FALSE(polar.IsValid());
  delete simple;
  // A cubic is refused.
  points.Add({4, 0, 0});
  GxTA<unsigned long> cubicMultiplicities;
  for (unsigned long m : {4ul, 1ul, 4ul}) cubicMultiplicities.Add(m);
  GxBSplineCurve* cubic = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(&context, 3, 3, points, kGxCurveFormGeneral, cubicMultiplicities,
                                                     knots, 1, nullptr, nullptr, cubic),
            kGxSuccess);
  EXPECT_EQ(polar.Build(*cubic, WorldAt({0, 0, 0})), kGxBadArgument);
  EXPECT_FALSE(polar.IsValid());
  delete cubic;
}

TEST(GxPolarConversion, AnArcStartingAnywhereInTheFrameMapsItsAnglesInTheFrame) {
  GxQmContext context;
  struct Row {
    double start, end, weightScale;
  } rows[] = {{30.0, 160.0, 1.0}, {30.0, 160.0, 2.5}, {-40.0, 100.0, 0.4}, {0.0, 360.0, 3.0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.start);
    // The arc of the world frame's circle from start to end, its weights
    // all multiplied by the scale (the same curve in the same parameter).
    GxBSplineCurve* plain = Arc(&context, row.start, 0.0, row.end - row.start);
    ASSERT_NE(plain, nullptr);
    uint32_t dimension = 0, degree = 0, form = 0, knotType = 0;
    GxTA<GxVector3d> points;
    GxTA<unsigned long> multiplicities;
    GxTA<double> knots, weights;
    ASSERT_EQ(plain->GetDefinition(&dimension, &degree, points, &form, multiplicities, knots, &knotType, weights),
              kGxSuccess);
    for (uint32_t i = 0; i < weights.GetCount(); ++i) weights[i] *= row.weightScale;
    GxBSplineCurve* arc = nullptr;
    ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(&context, dimension, degree, points, form, multiplicities, knots,
                                                       knotType, &weights, nullptr, arc),
              kGxSuccess);
    GxPolarConversion polar;
    ASSERT_EQ(polar.BuildFromArc(*arc, WorldAt({1, 2, 3}), row.start), kGxSuccess);
    ASSERT_TRUE(polar.IsValid());
    const GxTA<double>& angles = polar.GetAngles();
    EXPECT_NEAR(angles[0], row.start, 1e-12);
    EXPECT_NEAR(angles[angles.GetCount() - 1], row.end, 1e-9);
    for (uint32_t i = 0; i < polar.GetSegmentKinds().GetCount(); ++i) EXPECT_EQ(polar.GetSegmentKinds()[i], 1);
    for (double angle = row.start; angle <= row.end; angle += 6.5) {
      double t = 0.0;
      uint32_t kind = 0;
      ASSERT_EQ(polar.AngleToParameter(angle, &t, &kind), kGxSuccess) << angle;
      const double seen = PolarAngle(*arc, t), wanted = std::fmod(angle + 720.0, 360.0);
      EXPECT_NEAR(std::remainder(seen - wanted, 360.0), 0.0, 1e-9) << angle;
    }
    delete arc;
    delete plain;
  }
  // Only arcs of degree 2.
  GxBSplineCurve* line = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateLine(&context, 3, {3, 2, 3}, {1, 4, 3}, line), kGxSuccess);
  GxPolarConversion polar;
  EXPECT_EQ(polar.BuildFromArc(*line, WorldAt({1, 2, 3}), 0.0), kGxBadArgument);
  EXPECT_FALSE(polar.IsValid());
  delete line;
}
