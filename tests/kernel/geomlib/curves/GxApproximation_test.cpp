// Cubic Hermite segments, the approximation of curves by cubic B-splines
// within a tolerance, and the B-spline curve's reversal and
// reparametrisation.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "geomlib/base/GxAxis2Placement.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxEllipse.h"
#include "geomlib/curves/GxHermiteCurve.h"
#include "geomlib/curves/GxLine.h"

namespace {

// The largest distance of the approximation from the curve on samples
// (both run over the same parameters).
double Deviation(const GxCurve& curve, const GxCurve& approximation, double a, double b) {
  // Starting at 0 matters, because two identical curves must give exactly 0.0, which the test of a
  // copied B-spline compares for equality. The 2001 samples include both ends: i = 0 gives a and i
  // = 2000 gives b. Sampling can miss the true peak, so the result is a lower bound on the real
  // distance.
  double worst = 0.0;
  for (int i = 0; i <= 2000; ++i) {
    const double t = a + (b - a) * i / 2000.0;
    GxVector3d p, q;
    curve.EvaluatePoint(t, &p);
    approximation.EvaluatePoint(t, &q);
    worst = std::fmax(worst, (p - q).Length());
  }
  return worst;
}

}  // namespace

TEST(GxHermiteCurve, EndsExtrapolationBoundsAndPlanes) {
  // The arguments run start point, start tangent, end point, end tangent, dimension; the checks at
  // 0 and 1 below fix this order.
  GxHermiteCurve h({0, 0, 0}, {1, 2, 0}, {3, 0, 0}, {1, -2, 0}, 2);
  GxVector3d d[7];
  // Order 6 fills seven entries, the point and six derivatives, hence d[7]. A cubic has no
  // derivative beyond the third, so d[6] must be exactly zero, not merely small.
  ASSERT_EQ(h.Evaluate(0.0, 6, true, d), kGxSuccess);
  EXPECT_NEAR((d[1] - GxVector3d{1, 2, 0}).Length(), 0.0, 1e-15);
  EXPECT_EQ(d[6].SquaredLength(), 0.0);
  ASSERT_EQ(h.Evaluate(1.0, 1, true, d), kGxSuccess);
  EXPECT_NEAR((d[0] - GxVector3d{3, 0, 0}).Length(), 0.0, 1e-14);
  EXPECT_NEAR((d[1] - GxVector3d{1, -2, 0}).Length(), 0.0, 1e-14);
  GxVector3d beyond;
  h.EvaluatePoint(2.0, &beyond);
  // d[0] still holds the end point (3, 0, 0) from the evaluation at 1. The cubic continued to t =
  // 2 reaches (-6, -4, 0), about 9.8 away, so a parameter clamped to the interval would fail here.
  EXPECT_GT((beyond - d[0]).Length(), 1.0);
  // This kind offers no extended evaluation, although EvaluatePoint just ran past the end.
  EXPECT_EQ(h.EvaluateExtended(2.0, 0, true, 0.0, true, d, false), kGxNotAvailable);
  // The box holds the Bezier polygon, whatever the interval.
  GxExtent3d box, part;
  ASSERT_EQ(h.ComputeBoundingVolume({0, 1}, &box, nullptr), kGxSuccess);
  ASSERT_EQ(h.ComputeBoundingVolume({0.4, 0.6}, &part, nullptr), kGxSuccess);
  // The inner Bezier points are the ends moved by a third of the tangents: (1/3, 2/3) and (8/3,
  // 2/3). The curve itself has y = 2t(1 - t) and peaks at 0.5, so 2/3 shows that the box comes
  // from the polygon. The part from 0.4 to 0.6 gets the same box.
  EXPECT_NEAR(box.m_oMax.y, 2.0 / 3.0, 1e-15);
  EXPECT_EQ(part.m_oMax.y, box.m_oMax.y);
  uint32_t count = 0;
  double roots[3];
  // A normal and a point give the plane x = 1.5. On this cubic, x - 1.5 has the roots -0.5, 0.5
  // and 1.5, so one lies inside the segment. The test leaves open whether the outer two are
  // reported and checks that whatever comes back lies on the plane.
  ASSERT_EQ(h.IntersectPlane({1, 0, 0}, {1.5, 0, 0}, &count, roots), kGxSuccess);
  ASSERT_GE(count, 1u);
  for (uint32_t i = 0; i < count; ++i) {
    h.EvaluatePoint(roots[i], &beyond);
    EXPECT_NEAR(beyond.x, 1.5, 1e-9);
  }
  // A zero normal defines no plane and must be told apart from a plane that is merely missed.
  EXPECT_EQ(h.IntersectPlane({0, 0, 0}, {1.5, 0, 0}, &count, roots), kGxDegenerate);
  // An S-shaped planar segment has one inflection, where C' x C'' = 0.
  GxHermiteCurve s({0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {1, 1, 0}, 2);
  uint8_t found = 0;
  double t = 0.0;
  // Here x = -2t^3 + 3t^2 + t and y = 2t^3 - 3t^2 + t, so both second derivatives vanish at t =
  // 0.5, the one inflection.
  ASSERT_EQ(s.FindInflection({0, 1}, &found, &t), kGxSuccess);
  ASSERT_EQ(found, 1);
  ASSERT_EQ(s.Evaluate(t, 2, true, d), kGxSuccess);
  // This is the z component of C' x C'', the quantity that changes sign at an inflection of a
  // planar curve.
  EXPECT_NEAR(d[1].x * d[2].y - d[1].y * d[2].x, 0.0, 1e-12);
  GxHermiteCurve space({0, 0, 0}, {1, 1, 1}, {2, 0, 0}, {1, 1, 0}, 3);
  // The 7 is a marker: a curve of dimension 3 is refused, and the refusal must leave the output
  // untouched.
  found = 7;
  EXPECT_EQ(space.FindInflection({0, 1}, &found, &t), kGxBadArgument);
  EXPECT_EQ(found, 7);
}

TEST(GxApproximation, CurvesBecomeCubicBSplinesWithinTheTolerance) {
  GxQmContext context;
  // A cubic is one span.
  GxHermiteCurve cubic({0, 0, 0}, {1, 3, 0}, {2, 1, 1}, {1, -1, 0}, 3);
  // The breaks are the parameters between which spans are fitted, in rising order. At least two
  // are needed; the end of this test shows one being refused.
  GxTA<double> breaks;
  breaks.Add(0.0);
  breaks.Add(1.0);
  GxBSplineCurve* made = nullptr;
  // No deviation is negative, so -1 shows whether the call wrote a value.
  double deviation = -1.0;
  ASSERT_EQ(cubic.ApproximateByBSpline(&context, nullptr, breaks, 1e-6, &deviation, &made), kGxSuccess);
  // One cubic span has exactly four control points; more would mean a needless split.
  EXPECT_EQ(made->GetControlPointCount(), 4);
  EXPECT_LT(deviation, 1e-12);
  delete made;

  // A quarter circle: split until the test points pass; interior knots
  // triple; the result stays within the tolerance everywhere.
  GxCircle quarter({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 90}, 1.0, 3);
  // Both tolerances start from the same two breaks, so any further knots come from splitting. Each
  // pass makes a new curve, which the test owns and deletes before the pointer is reused.
  for (double tolerance : {1e-3, 1e-6}) {
    ASSERT_EQ(quarter.ApproximateByBSpline(&context, nullptr, breaks, tolerance, &deviation, &made), kGxSuccess);
    EXPECT_FALSE(made->IsRational());
    EXPECT_TRUE(made->IsPiecewiseBezier());
    // More than four control points means that more than one span was needed: a polynomial cubic
    // cannot follow the quarter circle this closely in one piece.
    EXPECT_GT(made->GetControlPointCount(), 4);
    EXPECT_LE(deviation, tolerance);
    // The reported deviation comes from the routine's own test points. The denser samples here may
    // fall between them, so they are allowed twice the tolerance.
    EXPECT_LE(Deviation(quarter, *made, 0.0, 1.0), 2.0 * tolerance);
    GxTA<double> knots;
    made->GetKnots(knots, nullptr);
    // Spans meet on the curve itself, so at the knots the error must be rounding alone, far below
    // the tolerance allowed between them.
    for (uint32_t i = 0; i < knots.GetCount(); ++i) {
      GxVector3d p, q;
      quarter.EvaluatePoint(knots[i], &p);
      made->EvaluatePoint(knots[i], &q);
      EXPECT_NEAR((p - q).Length(), 0.0, 1e-12);
    }
    delete made;
  }
  // A cusp made by a repeated control point still gets tangents, and a
  // tiny tolerance ends (spans below a thousandth are taken as they are).
  GxTA<GxVector3d> points;
  // The point (1, 1, 0) appears three times. At the simple knot 0.5 a cubic depends on just these
  // three points, so the curve stands at (1, 1, 0) with zero velocity and has no tangent to take
  // from the first derivative.
  for (GxVector3d p : {GxVector3d{0, 0, 0}, GxVector3d{1, 1, 0}, GxVector3d{1, 1, 0}, GxVector3d{1, 1, 0},
                       GxVector3d{2, 0, 0}}) {
    points.Add(p);
  }
  GxTA<unsigned long> multiplicities;
  GxTA<double> knots;
  // The multiplicities must add up to points + degree + 1: 4 + 1 + 4 = 9 = 5 + 3 + 1.
  for (unsigned long m : {4ul, 1ul, 4ul}) multiplicities.Add(m);
  for (double k : {0.0, 0.5, 1.0}) knots.Add(k);
  GxBSplineCurve* cusp = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(&context, 3, 3, points, kGxCurveFormGeneral, multiplicities, knots,
                                                     1, nullptr, nullptr, cusp),
            kGxSuccess);
  GxTA<double> cuspBreaks;
  // The middle break lies on the cusp, so no fitted span has to run across it.
  for (double k : {0.0, 0.5, 1.0}) cuspBreaks.Add(k);
  ASSERT_EQ(cusp->ApproximateByBSpline(&context, nullptr, cuspBreaks, 1e-14, &deviation, &made), kGxSuccess);
  // The bound is far looser than the requested 1e-14, because spans that became too short to split
  // are accepted without meeting it.
  EXPECT_LE(Deviation(*cusp, *made, 0.0, 1.0), 1e-3);
  delete made;
  // A polynomial B-spline is copied; a rational one approximated.
  ASSERT_EQ(cusp->CreateNonRationalBSpline(&context, 1e-6, &made), kGxSuccess);
  // Even when nothing needs approximating, the caller gets a separate object, so deleting the
  // result leaves the source alive.
  EXPECT_NE(made, cusp);
  // The copy must match to the last bit; any refitting would show up as a small nonzero distance.
  EXPECT_EQ(Deviation(*cusp, *made, 0.0, 1.0), 0.0);
  delete made;
  ASSERT_EQ(quarter.CreateNonRationalBSpline(&context, 1e-5, &made), kGxSuccess);
  EXPECT_FALSE(made->IsRational());
  EXPECT_LE(Deviation(quarter, *made, 0.0, 1.0), 2e-5);
  delete made;
  // A point curve stays a point over the breaks.
  GxBSplineCurve* point = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreatePointCurve(&context, 3, {1, 2, 3}, point), kGxSuccess);
  GxTA<double> wide;
  wide.Add(2.0);
  wide.Add(5.0);
  deviation = -1.0;
  ASSERT_EQ(point->ApproximateByBSpline(&context, nullptr, wide, 1e-6, &deviation, &made), kGxSuccess);
  // The point curve takes a path of its own that leaves the deviation unwritten, so the marker is
  // still there. Callers must not read a deviation after such a call.
  EXPECT_EQ(deviation, -1.0);
  GxExtent1d range;
  made->GetNaturalInterval(&range);
  // The result spans the requested breaks, 2 to 5.
  EXPECT_EQ(range.m_dMin, 2.0);
  EXPECT_EQ(range.m_dMax, 5.0);
  delete made;
  delete point;
  // One break bounds no span, so the call must be refused.
  breaks.SetSize(1);
  EXPECT_EQ(quarter.ApproximateByBSpline(&context, nullptr, breaks, 1e-3, &deviation, &made), kGxBadArgument);
  delete cusp;
}

TEST(GxBSplineCurve, ReversalAndReparametrisationKeepTheShape) {
  GxCircle arc({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 200}, 1.0, 3);
  // The copy is a plain B-spline made from the circle, so it can be changed while the arc stays as
  // the reference.
  GxBSplineCurve copy(arc);
  // The interval 0 to 1 is mapped linearly onto 10 to 20, so f becomes 10 + 10f, for instance 0.77
  // becomes 17.7.
  ASSERT_EQ(copy.Reparametrize({10, 20}), kGxSuccess);
  GxVector3d p, q;
  for (double f : {0.0, 0.3, 0.77, 1.0}) {
    arc.EvaluatePoint(f, &p);
    copy.EvaluatePoint(10 + 10 * f, &q);
    EXPECT_NEAR((p - q).Length(), 0.0, 1e-14);
  }
  GxExtent1d part;
  // The whole curve is reversed within 10 to 20, so t becomes 30 - t. The interval passed in is
  // merely translated: 12 to 15 comes back as 15 to 18, with its ends swapped to keep it rising.
  ASSERT_EQ(copy.Reverse({12, 15}, &part), kGxSuccess);
  EXPECT_EQ(part.m_dMin, 15.0);
  EXPECT_EQ(part.m_dMax, 18.0);
  for (double f : {0.0, 0.3, 0.77, 1.0}) {
    arc.EvaluatePoint(f, &p);
    // After the reversal, the old point at f lies at 20 - 10f: 0.3 is now found at 17.
    copy.EvaluatePoint(20 - 10 * f, &q);
    EXPECT_NEAR((p - q).Length(), 0.0, 1e-14);
  }
  // An interval of zero length would collapse the parameters, so it is refused.
  EXPECT_EQ(copy.Reparametrize({1, 1}), kGxBadArgument);
}

TEST(GxBSplineCurve, TrimmingKeepsThePartAndRefusesIntervalsOutside) {
  GxCircle arc({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 270}, 1.0, 3);
  GxBSplineCurve part(arc);
  // The interval starts before the curve does; SetInterval refuses it rather than cutting it to
  // fit.
  EXPECT_EQ(part.SetInterval({-0.5, 0.5}), kGxBadArgument);
  ASSERT_EQ(part.SetInterval({0.2, 0.7}), kGxSuccess);
  GxExtent1d range;
  part.GetNaturalInterval(&range);
  EXPECT_EQ(range.m_dMin, 0.2);
  EXPECT_EQ(range.m_dMax, 0.7);
  // Trimming keeps the old parameters instead of rescaling to 0 to 1, so both curves are evaluated
  // at the same t.
  for (double t : {0.2, 0.33, 0.5, 0.7}) {
    GxVector3d p, q;
    arc.EvaluatePoint(t, &p);
    part.EvaluatePoint(t, &q);
    EXPECT_NEAR((p - q).Length(), 0.0, 1e-14);
  }
  // The whole curve asked for changes nothing.
  ASSERT_EQ(part.Trim({0.0, 1.0}), kGxSuccess);
  part.GetNaturalInterval(&range);
  EXPECT_EQ(range.m_dMin, 0.2);
}

TEST(GxEllipse, TrimmingTakesTheAnglesOfTheNewEnds) {
  GxCircle full({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 360}, 1.0, 3);
  // Trim takes parameters of the B-spline form, while GetInterval reports degrees. Half of the
  // range 0 to 1 must therefore become 180 of the 360 degrees.
  ASSERT_EQ(full.Trim({0.0, 0.5}), kGxSuccess);
  GxExtent1d angles;
  full.GetInterval(&angles);
  EXPECT_NEAR(angles.m_dMin, 0.0, 1e-9);
  EXPECT_NEAR(angles.m_dMax, 180.0, 1e-6);
}

TEST(GxBSplineCurve, MovedMirroredProjectedAndPartCurves) {
  GxQmContext context;
  GxCircle arc({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 180}, 1.0, 3);
  GxAxis2Placement frame;
  ASSERT_EQ(frame.SetOriginAndAxes({1, 2, 3}, {0, 1, 0}, {-1, 0, 0}), kGxSuccess);
  GxVector3d before, after;
  arc.EvaluatePoint(0.3, &before);
  const double scale[3] = {2, 2, 2};
  ASSERT_EQ(arc.Transform(frame, scale), kGxSuccess);
  arc.EvaluatePoint(0.3, &after);
  // The scale is applied before the frame, so the expected point is the frame's image of the
  // doubled one. Scaling after it would move the origin as well.
  EXPECT_NEAR((after - frame.TransformPoint(2.0 * before)).Length(), 0.0, 1e-13);
  EXPECT_EQ(arc.GetXRadius(), 2.0);
  // The closed form moved with the B-spline form.
  GxVector3d exact;
  double angle = 0.0;
  // The closed form has its own parameter, which is not the 0.3 of the B-spline form. The angle is
  // therefore recovered from the point and evaluated again; a closed form left behind by Transform
  // would miss the point.
  ASSERT_EQ(arc.ComputeParameterOfPoint(after, &angle), kGxSuccess);
  ASSERT_EQ(arc.EvaluateExact(angle, 0, true, &exact), kGxSuccess);
  EXPECT_NEAR((exact - after).Length(), 0.0, 1e-9);
  const double uneven[3] = {2, 1, 1};
  // Uneven scales would turn the circle into an ellipse. The refusal must leave the arc where it
  // is, since the checks below still compare with the point taken before it.
  EXPECT_EQ(arc.Transform(frame, uneven), kGxBadArgument);

  GxCurve* mirrored = nullptr;
  GxAxis2Placement world;
  ASSERT_EQ(arc.CreateTransformedCopy(&context, world, &mirrored), kGxSuccess);
  GxVector3d m;
  mirrored->EvaluatePoint(0.3, &m);
  // With the default frame, the copy is mirrored in the xy plane: x and y stay and z changes sign.
  EXPECT_NEAR((m - GxVector3d{after.x, after.y, -after.z}).Length(), 0.0, 1e-13);
  delete mirrored;

  GxCurve* flat = nullptr;
  // Both vectors point along z, so the projection drops z and keeps x, y and the parameter.
  ASSERT_EQ(arc.ProjectOntoPlane(&context, 0, {0, 0, 0}, {0, 0, 1}, {0, 0, 1}, &flat), kGxSuccess);
  flat->EvaluatePoint(0.3, &m);
  EXPECT_NEAR((m - GxVector3d{after.x, after.y, 0}).Length(), 0.0, 1e-13);
  delete flat;

  GxCurve* part = nullptr;
  const GxExtent1d half{0.25, 0.75};
  ASSERT_EQ(arc.CreateSubCurve(&context, &half, 0, &part), kGxSuccess);
  // The part of a circle comes back as a plain B-spline, not as a circle, yet it keeps the
  // parameters of the whole: 0.3 still gives the same point.
  EXPECT_EQ(part->GetTypeId(), kGxClassBSplineCurve);
  GxExtent1d range;
  part->GetNaturalInterval(&range);
  EXPECT_EQ(range.m_dMin, 0.25);
  part->EvaluatePoint(0.3, &m);
  EXPECT_NEAR((m - after).Length(), 0.0, 1e-13);
  delete part;
}

namespace {

// Builds a curve that the caller must delete. The creation status is not passed on, so callers
// have just the pointer to test. Knots are distinct values with their multiplicities in a parallel
// list, whose sum must be points + degree + 1; six cubic points take {4, 1, 1, 4}, a sum of 10.
GxBSplineCurve* MakeSpline(GxContext* context, uint32_t dimension, uint32_t degree, const std::vector<GxVector3d>& pts,
                           const std::vector<double>& knots, const std::vector<unsigned long>& mult,
                           const std::vector<double>& weights = {}) {
  GxTA<GxVector3d> p;
  for (const GxVector3d& v : pts) p.Add(v);
  GxTA<double> k, w;
  for (double x : knots) k.Add(x);
  for (double x : weights) w.Add(x);
  GxTA<unsigned long> m;
  for (unsigned long x : mult) m.Add(x);
  GxBSplineCurve* curve = nullptr;
  GxBSplineCurve::CreateWithMultiplicities(context, dimension, degree, p, kGxCurveFormGeneral, m, k, 1,
                                           weights.empty() ? nullptr : &w, nullptr, curve);
  return curve;
}

}  // namespace

TEST(GxBSplineCurve, RaisedDegreesKeepTheShapeAndRefuseLowerTargets) {
  GxQmContext context;
  for (bool rational : {false, true}) {
    GxBSplineCurve* curve =
        MakeSpline(&context, 3, 3, {{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 0, 2}, {4, 3, 0}, {5, 1, 1}},
                   {0, 0.4, 0.7, 1}, {4, 1, 1, 4}, rational ? std::vector<double>{1, 2, 0.5, 1, 3, 1} : std::vector<double>{});
    ASSERT_NE(curve, nullptr);
    // ElevateDegree works in place, so the shape can be compared only with a copy taken
    // beforehand.
    GxBSplineCurve original(*curve);
    // Asking for the present degree succeeds without a change; a lower degree or one as high as 40
    // is refused.
    EXPECT_EQ(curve->ElevateDegree(3), kGxSuccess);
    EXPECT_EQ(curve->GetDegree(), 3);
    EXPECT_EQ(curve->ElevateDegree(2), kGxBadArgument);
    EXPECT_EQ(curve->ElevateDegree(40), kGxBadArgument);
    ASSERT_EQ(curve->ElevateDegree(5), kGxSuccess);
    EXPECT_EQ(curve->GetDegree(), 5);
    // Raising the degree must neither add weights to a polynomial curve nor lose those of a
    // rational one.
    EXPECT_EQ(curve->IsRational(), rational);
    EXPECT_LE(Deviation(original, *curve, 0.0, 1.0), 1e-12);
    delete curve;
  }
  // A line keeps its closed form: its degree stays.
  GxLine* line = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(&context, 3, {0, 0, 0}, {1, 0, 0}, line), kGxSuccess);
  EXPECT_EQ(line->ElevateDegree(1), kGxSuccess);
  EXPECT_EQ(line->ElevateDegree(3), kGxBadArgument);
  EXPECT_EQ(line->GetDegree(), 1);
  delete line;
}

TEST(GxBSplineCurve, EndControlPointsMoveWithOrWithoutTheirWeight) {
  GxQmContext context;
  const std::vector<GxVector3d> points{{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 0, 2}, {4, 3, 0}, {5, 1, 1}};
  // Without weights: the ends interpolate the new points, the inner part
  // of the polygon stays; a weight is refused and changes nothing.
  GxBSplineCurve* plain = MakeSpline(&context, 3, 3, points, {0, 0.4, 0.7, 1}, {4, 1, 1, 4});
  ASSERT_NE(plain, nullptr);
  // The flag picks the end: true is the start, false the end.
  ASSERT_EQ(plain->SetEndControlPoint({7, 8, 9}, true, nullptr), kGxSuccess);
  ASSERT_EQ(plain->SetEndControlPoint({-1, -2, -3}, false, nullptr), kGxSuccess);
  GxVector3d at;
  ASSERT_EQ(plain->EvaluatePoint(0.0, &at), kGxSuccess);
  // With a knot of multiplicity degree + 1 at the end, the curve passes through its end control
  // point, so the comparison can be exact.
  EXPECT_EQ((at - GxVector3d{7, 8, 9}).Length(), 0.0);
  ASSERT_EQ(plain->EvaluatePoint(1.0, &at), kGxSuccess);
  EXPECT_EQ((at - GxVector3d{-1, -2, -3}).Length(), 0.0);
  const double two = 2.0;
  EXPECT_EQ(plain->SetEndControlPoint({1, 1, 1}, true, &two), kGxBadArgument);
  GxTA<GxVector3d> stored;
  GxTA<double> weights;
  ASSERT_EQ(plain->GetControlPointsAndWeights(stored, weights), kGxSuccess);
  EXPECT_EQ((stored[0] - GxVector3d{7, 8, 9}).Length(), 0.0);
  EXPECT_EQ((stored[1] - points[1]).Length(), 0.0);
  // An empty weight list shows that the refused weight did not turn the curve into a rational one.
  EXPECT_EQ(weights.GetCount(), 0u);
  // Bad values change nothing.
  const double zero = 0.0, nan = std::nan("");
  EXPECT_EQ(plain->SetEndControlPoint({nan, 0, 0}, true, nullptr), kGxBadArgument);
  EXPECT_EQ(plain->SetEndControlPoint({0, 0, 0}, true, &zero), kGxBadArgument);
  ASSERT_EQ(plain->EvaluatePoint(0.0, &at), kGxSuccess);
  EXPECT_EQ((at - GxVector3d{7, 8, 9}).Length(), 0.0);
  delete plain;

  // Rational: without a weight the point keeps the stored weight, with one
  // the point is homogeneous.
  GxBSplineCurve* rational =
      MakeSpline(&context, 3, 3, points, {0, 0.4, 0.7, 1}, {4, 1, 1, 4}, {3, 2, 0.5, 1, 3, 2});
  ASSERT_NE(rational, nullptr);
  ASSERT_EQ(rational->SetEndControlPoint({1, 1, 1}, false, nullptr), kGxSuccess);
  // The start is given multiplied by its weight: (2, 4, 6) with weight 2 is the point (1, 2, 3),
  // and the 2 replaces the stored 3. The other end was given as a plain point and keeps its weight
  // 2.
  ASSERT_EQ(rational->SetEndControlPoint({2, 4, 6}, true, &two), kGxSuccess);
  ASSERT_EQ(rational->GetControlPointsAndWeights(stored, weights), kGxSuccess);
  EXPECT_LE((stored[0] - GxVector3d{1, 2, 3}).Length(), 1e-15);
  EXPECT_EQ(weights[0], 2.0);
  EXPECT_LE((stored[5] - GxVector3d{1, 1, 1}).Length(), 1e-15);
  EXPECT_EQ(weights[5], 2.0);
  ASSERT_EQ(rational->EvaluatePoint(0.0, &at), kGxSuccess);
  EXPECT_LE((at - GxVector3d{1, 2, 3}).Length(), 1e-15);
  ASSERT_EQ(rational->EvaluatePoint(1.0, &at), kGxSuccess);
  EXPECT_LE((at - GxVector3d{1, 1, 1}).Length(), 1e-15);
  delete rational;

  // A planar curve stays planar; a smoothly closed curve that is opened
  // answers the closure test again.
  GxBSplineCurve* loop = MakeSpline(&context, 2, 3, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, 0, 0}, {0, 0, 0}},
                                    {0, 0.4, 0.7, 1}, {4, 1, 1, 4});
  ASSERT_NE(loop, nullptr);
  // The first and last legs are both (1, 0, 0), but the end spans are 0.4 and 0.3 long, so the end
  // speeds are 7.5 and 10. Smooth closure thus asks for equal directions, not equal derivatives.
  EXPECT_TRUE(loop->IsSmoothlyClosed({0, 1}));
  // Marking stores the answer on the curve. Moving an end must discard it, or the next test would
  // still report a closed curve.
  ASSERT_EQ(loop->MarkSmoothlyClosed({0, 1}), kGxSuccess);
  ASSERT_EQ(loop->SetEndControlPoint({0, 0.5, 5}, true, nullptr), kGxSuccess);
  EXPECT_FALSE(loop->IsSmoothlyClosed({0, 1}));
  // In a planar curve the z of 5 is not stored; the point gets the fixed planar value instead.
  EXPECT_EQ(loop->GetCurveData()->points->points[0].z, kGwPlanarZ);
  delete loop;

  // A line keeps its closed form.
  GxLine* line = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(&context, 3, {0, 0, 0}, {1, 0, 0}, line), kGxSuccess);
  EXPECT_EQ(line->SetEndControlPoint({0, 1, 0}, true, nullptr), kGxBadArgument);
  delete line;
}

TEST(GxBSplineCurve, PeriodicCurvesAreNeverExtendedBeyondTheirInterval) {
  GxQmContext context;
  GxBSplineCurve* curve = MakeSpline(&context, 3, 2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {0, 2}, {3, 3});
  ASSERT_NE(curve, nullptr);
  // Not periodic: refused, inside or not.
  EXPECT_EQ(curve->ExtendToInterval({0.5, 1}, nullptr), kGxBadArgument);
  const uint8_t periodic = 2, other = 4;
  // Passing a periodicity sets it on the curve. The shorter interval 0.5 to 1 is merely checked
  // and does not trim anything.
  EXPECT_EQ(curve->ExtendToInterval({0.5, 1}, &periodic), kGxSuccess);
  EXPECT_EQ(curve->GetPeriodicity(), periodic);
  // A null periodicity keeps the stored one, and an overshoot of 1e-13 counts as rounding; -0.5 in
  // the next call does not.
  EXPECT_EQ(curve->ExtendToInterval({0, 2 + 1e-13}, nullptr), kGxSuccess);
  EXPECT_EQ(curve->ExtendToInterval({-0.5, 2}, nullptr), kGxBadArgument);
  // A periodicity that contradicts the stored one has its own status, although the interval alone
  // would be accepted.
  EXPECT_EQ(curve->ExtendToInterval({0, 1}, &other), kGxDegenerate);
  GxExtent1d natural;
  curve->GetNaturalInterval(&natural);
  EXPECT_EQ(natural.m_dMin, 0.0);
  EXPECT_EQ(natural.m_dMax, 2.0);
  delete curve;
  // A curve kind without an extension says so.
  GxHermiteCurve hermite({0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, 3);
  EXPECT_EQ(hermite.ExtendToInterval({0, 1}, &periodic), kGxNotAvailable);
}

TEST(GxBSplineCurve, KnotsGoWhereTheCurveStaysWithinTheTolerance) {
  GxQmContext context;
  // A polyline: the knot at 1 joins two collinear legs of equal speed, the
  // one at 2 a corner.
  GxBSplineCurve* polyline =
      MakeSpline(&context, 3, 1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 1, 0}}, {0, 1, 2, 3}, {2, 1, 1, 2});
  ASSERT_NE(polyline, nullptr);
  const GxBSplineCurve before(*polyline);
  EXPECT_EQ(polyline->RemoveKnots(std::nan("")), kGxBadArgument);
  EXPECT_EQ(polyline->RemoveKnots(-1.0), kGxBadArgument);
  ASSERT_EQ(polyline->RemoveKnots(1e-9), kGxSuccess);
  // The count includes multiplicities: 2 + 1 + 1 + 2 = 6 before, 5 once the knot at 1 is gone. The
  // corner at 2 must survive.
  EXPECT_EQ(polyline->GetKnotCount(), 5);
  EXPECT_LE(Deviation(before, *polyline, 0.0, 3.0), 1e-12);
  // A second run finds nothing more to remove, so repeated calls do not wear the curve away.
  ASSERT_EQ(polyline->RemoveKnots(1e-9), kGxSuccess);
  EXPECT_EQ(polyline->GetKnotCount(), 5);
  // A wide tolerance takes the corner too, and the curve stays within it.
  ASSERT_EQ(polyline->RemoveKnots(2.0), kGxSuccess);
  EXPECT_EQ(polyline->GetKnotCount(), 4);
  // A straight run from (0, 0, 0) to (3, 1, 0) passes the corner at t = 2 by 2/3, well inside the
  // tolerance of 2.
  EXPECT_LE(Deviation(before, *polyline, 0.0, 3.0), 2.0);
  delete polyline;
  // A line has nothing to remove.
  GxLine* line = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(&context, 3, {0, 0, 0}, {1, 0, 0}, line), kGxSuccess);
  EXPECT_EQ(line->RemoveKnots(1.0), kGxSuccess);
  delete line;
}

TEST(GxBSplineCurve, MergedChainsKeepEveryPieceAndRefuseGaps) {
  GxQmContext context;
  // A quadratic on [0, 1] and a cubic on [0, 2] that starts at its end.
  GxBSplineCurve* quadratic = MakeSpline(&context, 3, 2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {0, 1}, {3, 3});
  GxBSplineCurve* cubic = MakeSpline(&context, 3, 3, {{2, 0, 0}, {3, -1, 1}, {4, 1, 0}, {5, 0, 2}, {6, 0, 0}},
                                     {0, 1.5, 2}, {4, 1, 4});
  ASSERT_NE(quadratic, nullptr);
  ASSERT_NE(cubic, nullptr);
  // MergeCurves raises lower degrees in its inputs, so the comparisons need copies made before the
  // call.
  const GxBSplineCurve quadraticBefore(*quadratic);
  const GxBSplineCurve cubicBefore(*cubic);
  GxTA<GxBSplineCurve*> chain;
  chain.Add(quadratic);
  chain.Add(cubic);
  GxBSplineCurve* merged = nullptr;
  ASSERT_EQ(GxBSplineCurve::MergeCurves(&context, chain, nullptr, merged), kGxSuccess);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(quadratic->GetDegree(), 3);  // raised in place
  EXPECT_EQ(merged->GetDegree(), 3);
  GxExtent1d range;
  merged->GetNaturalInterval(&range);
  EXPECT_EQ(range.m_dMin, 0.0);
  // Each piece keeps its length in parameter and is moved to follow the one before: the cubic's 0
  // to 2 becomes 1 to 3, and its knot at 1.5 lands at 2.5.
  EXPECT_EQ(range.m_dMax, 3.0);
  GxTA<double> knots;
  GxTA<unsigned long> multiplicities;
  ASSERT_EQ(merged->GetKnots(knots, &multiplicities), kGxSuccess);
  ASSERT_EQ(knots.GetCount(), 4u);
  EXPECT_EQ(knots[1], 1.0);
  // The joint has a multiplicity equal to the degree, which keeps the position continuous and lets
  // the tangents differ, as they do here.
  EXPECT_EQ(multiplicities[1], 3u);
  EXPECT_EQ(knots[2], 2.5);
  double worst = 0.0;
  for (int i = 0; i <= 3000; ++i) {
    const double t = 3.0 * i / 3000.0;
    GxVector3d p, q;
    merged->EvaluatePoint(t, &p);
    if (t <= 1.0) quadraticBefore.EvaluatePoint(t, &q); else cubicBefore.EvaluatePoint(t - 1.0, &q);
    worst = std::fmax(worst, (p - q).Length());
  }
  EXPECT_LE(worst, 1e-12);
  delete merged;

  // The cubic given reversed with its flag 0 gives the same chain.
  GxBSplineCurve reversedCubic(cubicBefore);
  GxExtent1d part;
  ASSERT_EQ(reversedCubic.Reverse({0, 2}, &part), kGxSuccess);
  GxTA<GxBSplineCurve*> flipped;
  // The quadratic has been of degree 3 since the first merge, but its shape and interval are
  // unchanged, so it can be used again.
  flipped.Add(quadratic);
  flipped.Add(&reversedCubic);
  GxTA<int> forward;
  forward.Add(1);
  forward.Add(0);
  ASSERT_EQ(GxBSplineCurve::MergeCurves(&context, flipped, &forward, merged), kGxSuccess);
  GxVector3d p, q;
  // The parameter 2.2 lies in the second piece, 1.2 after the joint at 1, so it must match the
  // unreversed cubic at 1.2.
  merged->EvaluatePoint(2.2, &p);
  cubicBefore.EvaluatePoint(1.2, &q);
  EXPECT_LE((p - q).Length(), 1e-12);
  delete merged;

  // Chains that make no curve.
  GxBSplineCurve* apart = MakeSpline(&context, 3, 1, {{2.01, 0, 0}, {3, 0, 0}}, {0, 1}, {2, 2});
  GxBSplineCurve* heavy = MakeSpline(&context, 3, 2, {{2, 0, 0}, {3, 1, 0}, {4, 0, 0}}, {0, 1}, {3, 3}, {2, 1, 1});
  GxBSplineCurve* light = MakeSpline(&context, 3, 2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {0, 1}, {3, 3}, {1, 1, 1});
  ASSERT_NE(apart, nullptr);
  ASSERT_NE(heavy, nullptr);
  ASSERT_NE(light, nullptr);
  GxTA<int> oneFlag;
  oneFlag.Add(1);
  const struct {
    std::vector<GxBSplineCurve*> curves;
    const GxTA<int>* flags;
    GxStatus expected;
  } bad[] = {
      {{}, nullptr, kGxBadArgument},
      {{quadratic, cubic}, &oneFlag, kGxBadArgument},
      {{quadratic, apart}, nullptr, kGxDegenerate},  // a gap of 0.01 at coordinates near 2
      {{light, heavy}, nullptr, kGxDegenerate},      // weights 1 and 2 at the joint
  };
  for (const auto& row : bad) {
    GxTA<GxBSplineCurve*> list;
    for (GxBSplineCurve* c : row.curves) list.Add(c);
    // Starting at null shows that a refused merge hands out no curve, so there is nothing to
    // delete.
    GxBSplineCurve* out = nullptr;
    EXPECT_EQ(GxBSplineCurve::MergeCurves(&context, list, row.flags, out), row.expected);
    EXPECT_EQ(out, nullptr);
  }
  delete apart;
  delete heavy;
  delete light;
  delete quadratic;
  delete cubic;
}

TEST(GxBSplineCurve, JoinsOfStraightAndCurvedPiecesAtEitherEnd) {
  GxQmContext context;
  // Two collinear segments: one straight curve from end to end.
  GxBSplineCurve* first = MakeSpline(&context, 3, 1, {{0, 0, 0}, {1, 0, 0}}, {0, 1}, {2, 2});
  GxBSplineCurve* second = MakeSpline(&context, 3, 1, {{1, 0, 0}, {2, 0, 0}}, {0, 1}, {2, 2});
  // The first argument picks the end of this curve and the last the end of the other, 0 for the
  // start and 1 for the end. Here the end of one meets the start of the next at (1, 0, 0).
  ASSERT_EQ(first->JoinWith(1, *second, 0), kGxSuccess);
  GxVector3d a, b;
  first->GetEndPoints(&a, &b, nullptr, nullptr);
  EXPECT_LE((a - GxVector3d{0, 0, 0}).Length(), 1e-15);
  EXPECT_LE((b - GxVector3d{2, 0, 0}).Length(), 1e-15);
  // A line only grows its interval.
  GxLine* line = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(&context, 3, {0, 0, 0}, {1, 0, 0}, line), kGxSuccess);
  ASSERT_EQ(line->JoinWith(1, *second, 0), kGxSuccess);
  // The join must not turn the line into a general B-spline.
  EXPECT_TRUE(line->IsKindOf(kGxClassLine));
  GxVector3d lineEnd;
  line->GetEndPoints(nullptr, &lineEnd, nullptr, nullptr);
  EXPECT_LE((lineEnd - GxVector3d{2, 0, 0}).Length(), 1e-12);

  // A curved piece joined at this curve's start: the other runs first,
  // reversed when its start is the joint.
  GxBSplineCurve* arc = MakeSpline(&context, 3, 2, {{0, 0, 0}, {-1, 1, 0}, {-2, 0, 0}}, {0, 1}, {3, 3});
  // Joining changes the curve it is called on, so both pieces are copied first for the comparison.
  GxBSplineCurve arcBefore(*arc);
  GxBSplineCurve* segment = MakeSpline(&context, 3, 1, {{0, 0, 0}, {1, 0, 0}}, {0, 1}, {2, 2});
  GxBSplineCurve segmentBefore(*segment);
  ASSERT_EQ(segment->JoinWith(0, *arc, 0), kGxSuccess);
  GxExtent1d range;
  segment->GetNaturalInterval(&range);
  // Just the length of the interval is fixed here, not where it starts, so the loop below measures
  // from range.m_dMin.
  EXPECT_EQ(range.m_dMax - range.m_dMin, 2.0);
  double worst = 0.0;
  for (int i = 0; i <= 200; ++i) {
    const double f = i / 200.0;
    GxVector3d p, q;
    segment->EvaluatePoint(range.m_dMin + f, &p);
    // Both pieces start at the joint (0, 0, 0), so the arc is run backwards, from (-2, 0, 0) to
    // the joint, and is compared at 1 - f. The segment then follows in its own direction.
    arcBefore.EvaluatePoint(1.0 - f, &q);
    worst = std::fmax(worst, (p - q).Length());
    segment->EvaluatePoint(range.m_dMin + 1.0 + f, &p);
    segmentBefore.EvaluatePoint(f, &q);
    worst = std::fmax(worst, (p - q).Length());
  }
  EXPECT_LE(worst, 1e-12);

  // Ends apart, straight pieces at an angle, a line and a curve.
  GxBSplineCurve* far = MakeSpline(&context, 3, 1, {{5, 0, 0}, {6, 0, 0}}, {0, 1}, {2, 2});
  GxBSplineCurve* bent = MakeSpline(&context, 3, 1, {{2, 0, 0}, {2, 1, 0}}, {0, 1}, {2, 2});
  GxBSplineCurve* curved = MakeSpline(&context, 3, 2, {{2, 0, 0}, {3, 1, 0}, {4, 0, 0}}, {0, 1}, {3, 3});
  GxBSplineCurve* straight = MakeSpline(&context, 3, 1, {{0, 0, 0}, {2, 0, 0}}, {0, 1}, {2, 2});
  // The curve ends at (2, 0, 0) and the other starts at (5, 0, 0). In the next two calls the ends
  // do meet, so the refusal there comes from the shape: a corner, and a curved piece that a line
  // cannot hold.
  EXPECT_EQ(straight->JoinWith(1, *far, 0), kGxBadArgument);
  EXPECT_EQ(straight->JoinWith(1, *bent, 0), kGxBadArgument);
  EXPECT_EQ(line->JoinWith(1, *curved, 0), kGxBadArgument);
  // An end is 0 or 1; 2 names none.
  EXPECT_EQ(straight->JoinWith(2, *far, 0), kGxBadArgument);
  // The list mixes B-splines and a line, so its element type must be spelled out as the common
  // base for the loop to compile.
  for (GxCurve* c : std::initializer_list<GxCurve*>{first, second, line, arc, segment, far, bent, curved, straight})
    delete c;
}
