// Radius estimates, the maximum deviation between curves, planarity of the
// control polygon and the recognition of straight B-splines.
#include <gtest/gtest.h>

#include <cmath>

#include "geomlib/base/GxAxis2Placement.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxParallelepiped.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxEllipse.h"
#include "geomlib/curves/GxIsoCurve.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/surfaces/GxCone.h"

// Each curve here has a deviation, plane or radius that can be worked out by hand, so the expected
// numbers come from geometry and not from a recorded run. The arrays points, multiplicities and
// knots are refilled between curves, so the order of the blocks matters.
TEST(GxCurveMeasures, RadiusEstimatesAndDeviations) {
  GxQmContext context;
  GxLine* line = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(&context, 3, {0, 0, 0}, {1, 0, 0}, line), kGxSuccess);
  double radius = 0.0;
  ASSERT_EQ(line->EstimateRadiusOfCurvatureAt(0.5, false, &radius), kGxSuccess);
  // A straight line has no finite radius; the estimate answers exactly 10000 instead of an
  // infinity or a failure status.
  EXPECT_EQ(radius, 10000.0);
  GxCircle circle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 90}, 3.0, 3);
  // In the B-spline parameter the estimate is |C'|² / |C''|; at the middle
  // of a symmetric arc the acceleration is along the normal, so it is the
  // radius.
  ASSERT_EQ(circle.EstimateRadiusOfCurvatureAt(0.5, false, &radius), kGxSuccess);
  EXPECT_NEAR(radius, 3.0, 1e-9);

  GxLine* parallel = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(&context, 3, {0, 1, 0}, {1, 1, 0}, parallel), kGxSuccess);
  double deviation = 0.0;
  ASSERT_EQ(line->ComputeMaximumDeviation({0, 1}, *parallel, 0, 1, 0, nullptr, &deviation), kGxSuccess);
  EXPECT_NEAR(deviation, 1.0, 1e-12);
  // A curve measured against itself over its whole range must deviate by no more than rounding.
  ASSERT_EQ(circle.ComputeMaximumDeviation({}, circle, 1, 0, 0, nullptr, &deviation), kGxSuccess);
  EXPECT_LT(deviation, 1e-12);
  // A bulge in the middle of the other curve is found.
  GxTA<GxVector3d> points;
  for (GxVector3d p : {GxVector3d{0, 0, 0}, GxVector3d{0.5, 0.4, 0}, GxVector3d{1, 0, 0}}) points.Add(p);
  GxTA<unsigned long> multiplicities;
  // End multiplicities of degree + 1 clamp the curve to its first and last points. The counts must
  // balance: 3 + 3 = 3 points + degree 2 + 1.
  multiplicities.Add(3);
  multiplicities.Add(3);
  GxTA<double> knots;
  knots.Add(0);
  knots.Add(1);
  GxBSplineCurve* bulge = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(&context, 3, 2, points, kGxCurveFormGeneral, multiplicities, knots,
                                                     1, nullptr, nullptr, bulge),
            kGxSuccess);
  ASSERT_EQ(line->ComputeMaximumDeviation({0, 1}, *bulge, 0, 1, 0, nullptr, &deviation), kGxSuccess);
  // At t = 0.5 the middle control point has weight 1/2, so the curve rises to 0.5 * 0.4 = 0.2
  // above the line, not to the control point's 0.4.
  EXPECT_NEAR(deviation, 0.2, 1e-6);
  const double tolerance = 0.05;
  ASSERT_EQ(line->ComputeMaximumDeviation({0, 1}, *bulge, 0, 1, 0, &tolerance, &deviation), kGxSuccess);
  // With a tolerance given, only a value above it is required here, not the full 0.2.
  EXPECT_GT(deviation, tolerance);
  EXPECT_TRUE(bulge->IsPlanar(1e-12));
  // A non-null start value proves that the call itself writes null. Success with a null curve
  // means that no analytic form was found; the placeholder must never be dereferenced or deleted.
  GxCurve* analytic = reinterpret_cast<GxCurve*>(1);
  ASSERT_EQ(bulge->CreateAnalyticCurve(&context, {}, 1, &analytic), kGxSuccess);
  EXPECT_EQ(analytic, nullptr);
  delete bulge;

  points.SetSize(0);
  for (GxVector3d p : {GxVector3d{0, 0, 0}, GxVector3d{1, 0, 0}, GxVector3d{1, 1, 0}, GxVector3d{1, 1, 0.5}}) {
    points.Add(p);
  }
  // The knots 0 and 1 are kept; only the multiplicities grow with the degree: 4 + 4 = 4 points +
  // degree 3 + 1.
  multiplicities[0] = 4;
  multiplicities[1] = 4;
  GxBSplineCurve* twisted = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(&context, 3, 3, points, kGxCurveFormGeneral, multiplicities, knots,
                                                     1, nullptr, nullptr, twisted),
            kGxSuccess);
  // The first three points lie in z = 0 and the last is 0.5 above it. No plane holds all four
  // within 1e-3, while z = 0 already does within 1.0.
  EXPECT_FALSE(twisted->IsPlanar(1e-3));
  EXPECT_TRUE(twisted->IsPlanar(1.0));
  delete twisted;

  GxBSplineCurve* straight = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateLine(&context, 3, {1, 2, 3}, {4, 6, 3}, straight), kGxSuccess);
  ASSERT_EQ(straight->CreateAnalyticCurve(&context, {}, 1, &analytic), kGxSuccess);
  ASSERT_NE(analytic, nullptr);
  EXPECT_EQ(analytic->GetTypeId(), kGxClassLine);
  GxVector3d p, q;
  straight->EvaluatePoint(0.3, &p);
  analytic->EvaluatePoint(0.3, &q);
  // Both are evaluated at the same parameter, so the line has to keep the spline's parametrization
  // and not just its shape.
  EXPECT_NEAR((p - q).Length(), 0.0, 1e-14);
  delete analytic;
  delete straight;
  delete line;
  delete parallel;
}

namespace {

// A curve of the three operations only: y = sin x over [0, 2π].
struct Sine : GxCurve {
  Sine() : GxCurve(3) {}
  GxStatus Evaluate(double t, uint32_t n, bool, GxVector3d* out) const override {
    out[0] = {t, std::sin(t), 0.0};
    if (n >= 1) out[1] = {1.0, std::cos(t), 0.0};
    if (n >= 2) out[2] = {0.0, -std::sin(t), 0.0};
    // Orders from 3 up are filled with zeros, so that all n + 1 entries of out are written
    // whatever order is asked for.
    for (uint32_t k = 3; k <= n; ++k) out[k] = {};
    return kGxSuccess;
  }
  // Order 0 writes out[0] alone, so a pointer to a single vector is enough.
  GxStatus EvaluatePoint(double t, GxVector3d* p) const override { return Evaluate(t, 0, true, p); }
  GxExtent1d* GetNaturalInterval(GxExtent1d* i) const override {
    *i = {0.0, 6.283185307179586};
    return i;
  }
};

}  // namespace

// Sine overrides none of the operations tested here, so these calls run the base class's versions.
TEST(GxCurveMeasures, GenericBoundsChordsAndStepsAlongTheCurve) {
  Sine sine;
  GxExtent3d box;
  GxParallelepiped slab;
  ASSERT_EQ(sine.ComputeBoundingVolume({}, &box, &slab), kGxSuccess);
  // It holds the curve densely sampled.
  for (int i = 0; i <= 1000; ++i) {
    GxVector3d p;
    sine.EvaluatePoint(6.283185307179586 * i / 1000, &p);
    EXPECT_GE(p.y, box.m_oMin.y);
    EXPECT_LE(p.y, box.m_oMax.y);
    EXPECT_EQ(slab.DistanceToPoint(p), 0.0);
  }
  // The sine peaks at 1; without this limit a uselessly large box would pass the containment
  // checks too.
  EXPECT_LT(box.m_oMax.y, 1.5);
  // Zero pieces give length 0, and one piece gives the plain chord: from (0, 0) to (1, sin 1) that
  // is about 1.307.
  EXPECT_EQ(sine.ApproximateLength({}, 0), 0.0);
  EXPECT_NEAR(sine.ApproximateLength({0, 1}, 1), std::sqrt(1 + std::sin(1.0) * std::sin(1.0)), 1e-15);
  uint32_t left = 0;
  double t = 0.0;
  // The distance is the straight gap between the two points, not arc length. The third argument
  // picks the side: 1 searches up the parameter from 1.0, 0 searches down.
  ASSERT_EQ(sine.FindParameterAtDistance({}, 1.0, 1, 0.5, 1e-12, &left, &t), kGxSuccess);
  GxVector3d a, b;
  sine.EvaluatePoint(1.0, &a);
  sine.EvaluatePoint(t, &b);
  EXPECT_NEAR((b - a).Length(), 0.5, 1e-11);
  EXPECT_GT(t, 1.0);
  ASSERT_EQ(sine.FindParameterAtDistance({}, 1.0, 0, 0.5, 1e-12, &left, &t), kGxSuccess);
  EXPECT_LT(t, 1.0);
  // Farther than the curve reaches: the walk leaves the interval.
  EXPECT_EQ(sine.FindParameterAtDistance({}, 6.0, 1, 5.0, 1e-12, &left, &t), kGxBadArgument);
  // From t = 6 the end of the curve is only about 0.4 away, far short of 5. The flag is set along
  // with the failure status.
  EXPECT_EQ(left, 1u);
}

TEST(GxCurveMeasures, KnotContinuityClosureMemoAndPlanes) {
  GxQmContext context;
  // Knots of multiplicity 1 (C2), 2 (C1) and 3 (a corner) in one cubic.
  GxTA<GxVector3d> points;
  for (int i = 0; i < 10; ++i) points.Add({double(i), std::sin(i * 1.1), 0.0});
  GxTA<unsigned long> multiplicities;
  GxTA<double> knots;
  // The sum 4 + 1 + 2 + 3 + 4 = 14 must equal 10 points + degree 3 + 1. An interior knot of
  // multiplicity m leaves a cubic C(3 - m).
  const unsigned long m[] = {4, 1, 2, 3, 4};
  for (int i = 0; i < 5; ++i) {
    multiplicities.Add(m[i]);
    knots.Add(i);
  }
  GxBSplineCurve* curve = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(&context, 3, 3, points, kGxCurveFormGeneral, multiplicities, knots,
                                                     1, nullptr, nullptr, curve),
            kGxSuccess);
  uint32_t overall = 0;
  GxTA<GxContinuityType> codes;
  ASSERT_EQ(curve->ComputeKnotContinuity(&overall, codes), kGxSuccess);
  ASSERT_EQ(codes.GetCount(), 5u);
  EXPECT_EQ(codes[0], kGxContinuityGap);
  EXPECT_EQ(codes[1], kGxContinuityC2);
  EXPECT_EQ(codes[2], kGxContinuityC1);
  // The curve passes through point 6 at this knot. The control polygon rises by about 1.02 before
  // it and 0.68 after it, so the tangent direction breaks and only position is shared.
  EXPECT_EQ(codes[3], kGxContinuityG0);
  EXPECT_EQ(codes[4], kGxContinuityGap);
  // The overall code is the weakest of the interior knots; the gaps reported at the two open ends
  // do not count.
  EXPECT_EQ(overall, kGxContinuityG0);

  EXPECT_FALSE(curve->IsSmoothlyClosed({0, 4}));
  // The ends (0, 0) and (9, sin 9.9) are apart, yet marking succeeds: the mark is taken on the
  // caller's word. It answers for the interval marked and not for {0, 3}.
  ASSERT_EQ(curve->MarkSmoothlyClosed({0, 4}), kGxSuccess);
  EXPECT_TRUE(curve->IsSmoothlyClosed({0, 4}));
  EXPECT_FALSE(curve->IsSmoothlyClosed({0, 3}));

  bool inPlane = false;
  double distance = -1.0;
  ASSERT_EQ(curve->IsInPlane({0, 0, 0}, {0, 0, 1}, 1e-9, &inPlane, &distance), kGxSuccess);
  EXPECT_TRUE(inPlane);
  EXPECT_EQ(distance, 0.0);
  ASSERT_EQ(curve->IsInPlane({0, 0, 0}, {0, 1, 0}, 1e-3, &inPlane, &distance), kGxSuccess);
  EXPECT_FALSE(inPlane);
  // The normal must have unit length; one of length 2 is refused instead of being normalised.
  EXPECT_EQ(curve->IsInPlane({0, 0, 0}, {0, 0, 2}, 1e-3, &inPlane, &distance), kGxBadArgument);
  delete curve;
}

TEST(GxCurveMeasures, CircularArcsAreRecognised) {
  GxQmContext context;
  // The origin (1, -1, 2) comes first, followed by two perpendicular unit directions.
  const double frame[9] = {1, -1, 2, 1, 0, 0, 0, 0, 1};
  // The full turn is tried as well because its ends coincide, so the sweep cannot be read from the
  // end points alone.
  for (double end : {90.0, 360.0}) {
    GxBSplineCurve* arc = nullptr;
    ASSERT_EQ(GxBSplineCurve::CreateCircularArc(&context, 3, frame, 2.0, 0.0, end, 0, arc), kGxSuccess);
    GxAxis2Placement found;
    // Start and stop begin at values that the checks below would reject, so both must really be
    // written. The angles are in degrees.
    double radius = 0, start = -1, stop = 0;
    ASSERT_EQ(arc->IsCircularArc(20, 1e-9, &found, &radius, &start, &stop), 1);
    EXPECT_NEAR(radius, 2.0, 1e-12);
    EXPECT_EQ(start, 0.0);
    EXPECT_NEAR(stop, end, 1e-9);
    EXPECT_NEAR((found.m_oOrigin - GxVector3d{1, -1, 2}).Length(), 0.0, 1e-12);
    GxCurve* analytic = nullptr;
    ASSERT_EQ(arc->CreateAnalyticCurve(&context, {}, 1, &analytic), kGxSuccess);
    ASSERT_NE(analytic, nullptr);
    EXPECT_EQ(analytic->GetTypeId(), kGxClassCircle);
    GxVector3d p, q;
    arc->EvaluatePoint(0.37, &p);
    analytic->EvaluatePoint(0.37, &q);
    // A rational arc does not turn at a constant rate, so agreement at 0.37 shows that the circle
    // follows the spline's parameter and not the plain angle.
    EXPECT_NEAR((p - q).Length(), 0.0, 1e-14);
    delete analytic;
    // A part of the arc is recognised on its own.
    ASSERT_EQ(arc->CreateAnalyticCurve(&context, {0.25, 0.5}, 1, &analytic), kGxSuccess);
    ASSERT_NE(analytic, nullptr);
    GxExtent1d range;
    analytic->GetNaturalInterval(&range);
    // The part keeps its place in the arc's parameter range and does not restart at 0.
    EXPECT_EQ(range.m_dMin, 0.25);
    delete analytic;
    delete arc;
  }
  // An ellipse is no circle.
  GxBSplineCurve* ellipse = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateEllipticArc(&context, 3, frame, 3.0, 1.0, 0.0, 90.0, 0, ellipse), kGxSuccess);
  GxCurve* analytic = reinterpret_cast<GxCurve*>(1);
  ASSERT_EQ(ellipse->CreateAnalyticCurve(&context, {}, 1, &analytic), kGxSuccess);
  EXPECT_EQ(analytic, nullptr);
  delete ellipse;
  // A straight degree-1 curve with any sample count of 0 or 1 is straight.
  GxBSplineCurve* segment = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateLine(&context, 3, {0, 0, 0}, {2, 0, 0}, segment), kGxSuccess);
  GxVector3d start, chord;
  EXPECT_EQ(segment->IsStraight(0, 1e-12, &start, &chord), 1);
  // The chord is the full vector from start to end, not a unit direction.
  EXPECT_EQ(chord.x, 2.0);
  delete segment;
}

// A curve of another kind answers the straightness test from its points:
// of the two iso-curves through a point of a cylinder, the generator is
// straight (its chord the height) and the circle is not.
TEST(GxCurveMeasures, OnlyTheGeneratorOfACylinderIsStraight) {
  // Equal radii of 1 make the cone a cylinder, here of height 2.
  GxCone cylinder({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 1.0, 0, 360, 2.0, 0, 0, 0);
  ASSERT_EQ(cylinder.BuildBSplineData(), kGxSuccess);
  uint32_t straight = 0;
  // Which direction gives the generator is left open: both are tried and the straight answers
  // counted.
  for (uint32_t direction : {0u, 1u}) {
    GxIsoCurve iso(&cylinder, direction, 1.0, 0);
    GxVector3d start, chord;
    const int32_t answer = iso.IsStraight(5, 1e-9, &start, &chord);
    // The answer is an integer, so a value other than 0 or 1 must stop the test instead of passing
    // for "not straight".
    ASSERT_TRUE(answer == 0 || answer == 1) << answer;
    if (answer == 1) {
      ++straight;
      EXPECT_NEAR(chord.Length(), 2.0, 1e-9);
    }
  }
  // Exactly one: 0 would mean the generator was missed, 2 that the circle was taken for straight.
  EXPECT_EQ(straight, 1u);
}
