// Offsets of B-spline curves in a plane: circular arcs offset exactly, any
// other tangent-continuous curve approximated within the tolerance, and
// the curves that have no such offset refused.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "../surfaces/GxTestSurfaceShapes.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"

namespace {

using gxsurf::Array;
using gxsurf::Points;

// A quarter of the circle of radius 2 about (1, 1, 0) in the xy plane, from
// angle 0 to 90 degrees.
GxBSplineCurve* QuarterArc(GxContext* context) {
  const double frame[9] = {1, 1, 0, 1, 0, 0, 0, 1, 0};
  GxBSplineCurve* arc = nullptr;
  GxBSplineCurve::CreateCircularArc(context, 3, frame, 2.0, 0.0, 90.0, 0, arc);
  return arc;
}

// A plane cubic of two spans, smooth at its interior knot (multiplicity 1),
// or with a corner there (multiplicity 3).
GxBSplineCurve* PlaneCubic(GxContext* context, unsigned long interior) {
  std::vector<GxVector3d> points = {{0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {3, 0, 0}, {4, -1, 0}};
  if (interior == 3) points = {{0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {3, 0, 0}, {4, 1, 0}, {5, 2, 0}, {6, 0, 0}};
  GxBSplineCurve* curve = nullptr;
  GxBSplineCurve::CreateWithMultiplicities(context, 3, 3, Points(points), kGxCurveFormGeneral,
                                           Array<unsigned long>({4, interior, 4}), Array<double>({0.0, 1.0, 2.0}), 1,
                                           nullptr, nullptr, curve);
  return curve;
}

double DistanceFromCentre(const GxBSplineCurve& curve, double t) {
  GxVector3d p;
  EXPECT_EQ(curve.EvaluatePoint(t, &p), kGxSuccess);
  return (p - GxVector3d{1, 1, 0}).Length();
}

}  // namespace

TEST(GxBSplineCurveOffset, ArcsInThePlaneStayArcsAboutTheSameCentre) {
  GxQmContext context;
  std::unique_ptr<GxBSplineCurve> arc(QuarterArc(&context));
  ASSERT_NE(arc, nullptr);
  const struct {
    GxVector3d normal;
    double distance;
    double radius;       // of the result
    GxVector3d start;    // its start point
  } cases[] = {
      // Seen from +z the arc turns left: the right of its tangent is outside.
      {{0, 0, 1}, 0.5, 2.5, {3.5, 1, 0}},
      {{0, 0, 1}, -0.5, 1.5, {2.5, 1, 0}},
      {{0, 0, -3}, 0.5, 1.5, {2.5, 1, 0}},
      // Through the centre: the arc on the other side of it.
      {{0, 0, -1}, 3.0, 1.0, {0, 1, 0}},
  };
  for (const auto& c : cases) {
    GxBSplineCurve* made = nullptr;
    ASSERT_EQ(arc->CreateOffsetCurve(&context, 1e-9, c.normal, c.distance, &made), kGxSuccess) << c.distance;
    std::unique_ptr<GxBSplineCurve> result(made);
    GxExtent1d range;
    result->GetNaturalInterval(&range);
    for (int k = 0; k <= 8; ++k)
      EXPECT_NEAR(DistanceFromCentre(*result, range.m_dMin + k * (range.m_dMax - range.m_dMin) / 8), c.radius, 1e-12);
    GxVector3d start;
    ASSERT_EQ(result->EvaluatePoint(range.m_dMin, &start), kGxSuccess);
    EXPECT_NEAR((start - c.start).Length(), 0.0, 1e-12) << c.distance;
  }
  // The radius left is below the tolerance: the centre.
  GxBSplineCurve* made = nullptr;
  ASSERT_EQ(arc->CreateOffsetCurve(&context, 1e-6, {0, 0, 1}, -2.0, &made), kGxSuccess);
  std::unique_ptr<GxBSplineCurve> point(made);
  EXPECT_NEAR(DistanceFromCentre(*point, 0.0), 0.0, 1e-12);
}

TEST(GxBSplineCurveOffset, OtherCurvesAreApproximatedAtTheDistanceAndKeptAlive) {
  GxQmContext context;
  // Owned without counted references: the offset's reference must not
  // delete it.
  std::unique_ptr<GxBSplineCurve> cubic(PlaneCubic(&context, 1));
  ASSERT_NE(cubic, nullptr);
  // An arc whose plane is not the offset's is no exact case either.
  std::unique_ptr<GxBSplineCurve> arc(QuarterArc(&context));
  for (GxBSplineCurve* base : {cubic.get(), arc.get()}) {
    const GxVector3d normal = base == arc.get() ? GxVector3d{0, 1, 1} : GxVector3d{0, 0, 1};
    GxBSplineCurve* made = nullptr;
    ASSERT_EQ(base->CreateOffsetCurve(&context, 1e-6, normal, 0.3, &made), kGxSuccess);
    std::unique_ptr<GxBSplineCurve> result(made);
    GxExtent1d range;
    base->GetNaturalInterval(&range);
    GxVector3d unit = normal;
    (void)unit.Normalize();
    for (int k = 0; k <= 16; ++k) {
      const double t = range.m_dMin + k * (range.m_dMax - range.m_dMin) / 16;
      GxVector3d c[2], q;
      ASSERT_EQ(base->Evaluate(t, 1, true, c), kGxSuccess);
      ASSERT_EQ(result->EvaluatePoint(t, &q), kGxSuccess);
      GxVector3d side = Cross(c[1], unit);
      (void)side.Normalize();
      // At the distance, to the right of the tangent seen from the normal.
      EXPECT_NEAR((q - (c[0] + 0.3 * side)).Length(), 0.0, 1e-5) << t;
    }
  }
  GxVector3d p;
  EXPECT_EQ(cubic->EvaluatePoint(1.0, &p), kGxSuccess);
}

TEST(GxBSplineCurveOffset, CurvesWithoutAnOffsetOfOnePieceAreRefused) {
  GxQmContext context;
  std::unique_ptr<GxBSplineCurve> smooth(PlaneCubic(&context, 1));
  std::unique_ptr<GxBSplineCurve> corner(PlaneCubic(&context, 3));
  ASSERT_NE(corner, nullptr);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    GxBSplineCurve* curve;
    GxVector3d normal;
    double distance;
    GxStatus status;
  } cases[] = {
      {smooth.get(), {0, 0, 1e-13}, 0.3, kGxDegenerate},
      {corner.get(), {0, 0, 1}, 0.3, kGxDegenerate},
      {smooth.get(), {0, 0, 1}, nan, kGxBadArgument},
      {smooth.get(), {0, 0, 1}, std::numeric_limits<double>::infinity(), kGxBadArgument},
  };
  for (const auto& c : cases) {
    GxBSplineCurve* made = reinterpret_cast<GxBSplineCurve*>(&context);
    EXPECT_EQ(c.curve->CreateOffsetCurve(&context, 1e-6, c.normal, c.distance, &made), c.status) << c.distance;
    EXPECT_EQ(made, nullptr);
  }
}
