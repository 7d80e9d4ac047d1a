// Curve properties and their derivatives on a twisted cubic, checked
// against central differences of the values, and the degenerate cases on
// a straight line.
#include "geomlib/solvers/GxCurvePropertyEFO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "GxTestSolverCurves.h"

namespace {

GxBSplineCurve* TwistedCubic(GxContext* context) {
  return Cubic(context, {{0, 0, 0}, {1, 2, 0.5}, {3, -1, 2}, {4, 1, -1}, {6, 0.5, 1}});
}

TEST(GxCurvePropertyEFO, DerivativesAgreeWithDifferencesOfTheValues) {
  GxQmContext context;
  GxBSplineCurve* curve = TwistedCubic(&context);
  ASSERT_NE(curve, nullptr);
  const double value = 1.5;
  // Direction or point first, then a line direction and a reference.
  const double data[9] = {0.3, -0.5, 0.8, 0.6, 0.0, 0.8, 0.0, 1.0, 0.0};
  const double h = 1e-6;
  for (int32_t kind = 0; kind < kGxCurvePropertyKinds; ++kind) {
    if (kind == 15) continue;
    GxCurvePropertyEFO f(curve, kind, &value, data, 0.0);
    // Kind 23 gives half the derivative of its value.
    const double scale = kind == 23 ? 0.5 : 1.0;
    for (double t : {0.13, 0.55, 0.81}) {
      double v = 0, dv = 0, vp = 0, dvp = 0, vm = 0, dvm = 0;
      bool done = true;
      ASSERT_EQ(f.Evaluate(t, v, dv, done), kGxSuccess) << kind;
      EXPECT_FALSE(done && kind > 3) << kind;
      ASSERT_EQ(f.Evaluate(t + h, vp, dvp, done), kGxSuccess);
      ASSERT_EQ(f.Evaluate(t - h, vm, dvm, done), kGxSuccess);
      const double difference = scale * (vp - vm) / (2 * h);
      EXPECT_NEAR(dv, difference, 1e-5 * (1.0 + std::fabs(difference))) << "kind " << kind << " at " << t;
    }
  }
  delete curve;
}

TEST(GxCurvePropertyEFO, StraightPiecesMissingDataAndUnknownKinds) {
  GxQmContext context;
  GxBSplineCurve* line = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateLine(&context, 3, {0, 0, 0}, {2, 1, 0}, line), kGxSuccess);
  const double radius = 2.0, point[3] = {1, 0.5, 0};
  double v = 1, dv = 1;
  bool done = false;
  // No bending: an inflection everywhere, and no curvature radius.
  GxCurvePropertyEFO inflection(line, 1, nullptr, nullptr, 1e-24);
  ASSERT_EQ(inflection.Evaluate(0.3, v, dv, done), kGxSuccess);
  EXPECT_EQ(v, 0.0);
  EXPECT_TRUE(done);
  struct Case {
    int32_t kind;
    const double* value;
    const double* data;
  } refused[] = {
      {2, &radius, nullptr}, {15, nullptr, point}, {24, nullptr, point}, {-1, nullptr, point},
      {23, nullptr, nullptr}, {22, nullptr, point}, {13, nullptr, nullptr}, {5, nullptr, point},
  };
  for (const Case& c : refused) {
    GxCurvePropertyEFO f(line, c.kind, c.value, c.data, 1e-24);
    EXPECT_EQ(f.Evaluate(0.3, v, dv, done), kGxBadArgument) << c.kind;
    EXPECT_FALSE(done);
  }
  // A point of the line: the squared distance and its half derivative vanish.
  GxCurvePropertyEFO distance(line, 23, nullptr, point, 1e-24);
  GxExtent1d range;
  line->GetNaturalInterval(&range);
  ASSERT_EQ(distance.Evaluate(0.5 * (range.m_dMin + range.m_dMax), v, dv, done), kGxSuccess);
  EXPECT_NEAR(v, 0.0, 1e-24);
  EXPECT_NEAR(dv, 0.0, 1e-12);
  delete line;
}

}  // namespace
