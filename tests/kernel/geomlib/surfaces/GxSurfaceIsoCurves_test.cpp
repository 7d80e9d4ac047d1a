// Iso-curves taken exactly from a B-spline net and approximated by the
// general method, the continuity of surfaces across their knot lines, the
// snapping of parameters onto knots and the test whether a curve lies on a
// surface.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxIsoCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxPlane.h"
#include "GxTestSurfaceShapes.h"

using namespace gxsurf;

namespace {

// A surface of the given degrees and distinct knots whose control point
// (i, j) is net(i, j), with optional weights weight(i, j).
GxBSplineSurface* MakeNet(GxContext* context, uint32_t p, uint32_t q, const std::vector<double>& knotsU,
                          const std::vector<unsigned long>& multU, const std::vector<double>& knotsV,
                          const std::vector<unsigned long>& multV,
                          const std::function<GxVector3d(uint32_t, uint32_t)>& net,
                          const std::function<double(uint32_t, uint32_t)>& weight = nullptr) {
  // A clamped net of degree p needs as many control points as its knots, counted with
  // multiplicity, less p + 1. The wavy surface below has 4 + 1 + 1 + 4 = 10 knots in u at degree
  // 3, so 6 rows, and 3 + 1 + 3 = 7 in v at degree 2, so 4 columns. The sums are unsigned:
  // multiplicities adding up to less than p + 1 would wrap round to a huge count.
  uint32_t nu = 0, nv = 0;
  for (unsigned long m : multU) nu += static_cast<uint32_t>(m);
  for (unsigned long m : multV) nv += static_cast<uint32_t>(m);
  nu -= p + 1;
  nv -= q + 1;
  std::vector<GxVector3d> points;
  std::vector<double> weights;
  // The v index runs fastest, and points and weights are pushed in the same step, so entry i * nv
  // + j of both lists belongs to control point (i, j).
  for (uint32_t i = 0; i < nu; ++i)
    for (uint32_t j = 0; j < nv; ++j) {
      points.push_back(net(i, j));
      if (weight) weights.push_back(weight(i, j));
    }
  const GxTA<double> w = Array(weights);
  GxBSplineSurface* surface = nullptr;
  // Without a weight function the weight list is empty, and a null pointer is passed instead of
  // it. EXPECT is used because ASSERT cannot stand in a function that returns a value; a failed
  // creation therefore still returns, and callers check the pointer. The caller deletes the
  // surface.
  EXPECT_EQ(GxBSplineSurface::CreateWithMultiplicities(context, p, q, Points(points), Array(multU), Array(multV),
                                                       Array(knotsU), Array(knotsV), weight ? &w : nullptr, surface),
            kGxSuccess);
  return surface;
}

// A rational bicubic-by-quadratic surface with interior knots both ways.
GxBSplineSurface* MakeWavySurface(GxContext* context) {
  // The simple interior knots leave the cubic direction C2 at 0.3 and 0.6 and the quadratic one C1
  // at 0.5. The weights cycle through 1, 1.25 and 1.5, so the surface is truly rational while its
  // denominator stays positive.
  return MakeNet(
      context, 3, 2, {0, 0.3, 0.6, 1}, {4, 1, 1, 4}, {0, 0.5, 1}, {3, 1, 3},
      [](uint32_t i, uint32_t j) {
        return GxVector3d{static_cast<double>(i), static_cast<double>(j), std::sin(1.3 * i + 0.7 * j)};
      },
      [](uint32_t i, uint32_t j) { return 1.0 + 0.25 * ((i + 2 * j) % 3); });
}

// Returns the largest gap between a curve and a line of the surface over 41 evenly spaced samples,
// ends included. Direction 0 holds u at the value and runs along v; direction 1 holds v and runs
// along u. Curve and surface are evaluated at the same t, so a curve of the right shape but
// another parametrisation also shows a gap.
double DistanceAlong(const GxSurface& surface, const GxCurve& curve, uint32_t direction, double value,
                     double from, double to) {
  double worst = 0.0;
  for (int k = 0; k <= 40; ++k) {
    const double t = from + (to - from) * k / 40.0;
    GxVector3d c, s;
    EXPECT_EQ(curve.EvaluatePoint(t, &c), kGxSuccess);
    EXPECT_EQ(direction == 0 ? surface.EvaluatePoint(value, t, &s) : surface.EvaluatePoint(t, value, &s),
              kGxSuccess);
    worst = std::max(worst, (c - s).Length());
  }
  return worst;
}

}  // namespace

TEST(GxSurfaceIsoCurves, NetCurvesAreExactAndOnlyJustOutsideValuesAreMovedOntoTheBound) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* surface = MakeWavySurface(&context);
  ASSERT_NE(surface, nullptr);
  // A request and the surface line that must answer it. The two values differ where the request
  // lies 5e-7 outside the domain: the curve is then compared with the line on the bound itself.
  struct Case {
    uint32_t direction;
    double value;  // asked for
    double on;     // the parameter of the surface the curve must follow
    bool withExtent;
  };
  const Case cases[] = {
      {0, 0.37, 0.37, false}, {1, 0.81, 0.81, false}, {0, 0.3, 0.3, false},  {1, 0.5, 0.5, false},
      {0, 1.0, 1.0, false},   {1, 0.0, 0.0, false},   {0, 1.0 + 5e-7, 1.0, false}, {1, -5e-7, 0.0, false},
      // An extent bounds the fixed value only: the curve still spans the
      // whole running range.
      {0, 0.45, 0.45, true},  {1, 0.2, 0.2, true},
  };
  // The arguments are the lower u and v, then the upper u and v. The fixed values of the two cases
  // that use it lie inside: u = 0.45 in [0.2, 0.5] and v = 0.2 in [0.1, 0.3].
  const GxExtent2d extent(0.2, 0.1, 0.5, 0.3);
  for (const Case& c : cases) {
    const std::string what = "direction " + std::to_string(c.direction) + " at " + std::to_string(c.value);
    GxBSplineCurve* curve = nullptr;
    ASSERT_EQ(surface->CreateIsoCurveApproximation(&context, c.direction, c.value, 0.0, &curve,
                                                   c.withExtent ? &extent : nullptr),
              kGxSuccess)
        << what;
    GxExtent1d interval;
    curve->GetNaturalInterval(&interval);
    EXPECT_EQ(interval.m_dMin, 0.0) << what;
    EXPECT_EQ(interval.m_dMax, 1.0) << what;
    // An exact iso-curve keeps the degree of the direction it runs in: 2 along v when u is fixed,
    // 3 along u when v is fixed.
    EXPECT_EQ(curve->GetDegree(), c.direction == 0 ? 2 : 3) << what;
    // The bound of 1e-12 leaves room for rounding alone, which an approximating fit would not be
    // expected to meet.
    EXPECT_LE(DistanceAlong(*surface, *curve, c.direction, c.on, 0.0, 1.0), 1e-12) << what;
    delete curve;
  }
  // With the accepted 5e-7 above, these values bracket the allowance: 2e-6 beyond either end is
  // refused. NaN needs its own case because comparisons with it are false, so a plain test for
  // being below or above the range would let it through.
  for (double outside : {1.0 + 2e-6, -2e-6, std::nan("")}) {
    GxBSplineCurve* curve = nullptr;
    EXPECT_EQ(surface->CreateIsoCurveApproximation(&context, 1, outside, 0.0, &curve, nullptr), kGxBadArgument);
    EXPECT_EQ(curve, nullptr);
  }
  // Outside the extent by more than the allowance, though inside the domain.
  GxBSplineCurve* curve = nullptr;
  EXPECT_EQ(surface->CreateIsoCurveApproximation(&context, 0, 0.9, 0.0, &curve, &extent), kGxBadArgument);
  EXPECT_EQ(curve, nullptr);
  delete surface;
}

TEST(GxSurfaceIsoCurves, ApproximationsFollowTheSurfaceAndRefuseCollapsedLines) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* surface = MakeWavySurface(&context);
  GxBSplineSurface* cone = MakeCone(&context, 1.0, 2.0);
  ASSERT_NE(surface, nullptr);
  ASSERT_NE(cone, nullptr);
  // The calls below name GxSurface explicitly, which switches off virtual dispatch: they run the
  // general method of the base class even though the object is a B-spline surface.
  const GxSurface& general = *surface;
  for (uint32_t direction : {0u, 1u}) {
    GxBSplineCurve* curve = nullptr;
    ASSERT_EQ(general.GxSurface::CreateIsoCurveApproximation(&context, direction, 0.42, 1e-7, &curve, nullptr),
              kGxSuccess);
    EXPECT_LE(DistanceAlong(*surface, *curve, direction, 0.42, 0.0, 1.0), 1e-7);
    delete curve;
  }
  // Running range [0.35, 0.55] of u holds no interior knot: the curve
  // spans exactly that range.
  const GxExtent2d extent(0.35, 0.0, 0.55, 1.0);
  GxBSplineCurve* part = nullptr;
  ASSERT_EQ(general.GxSurface::CreateIsoCurveApproximation(&context, 1, 0.7, 0.0, &part, &extent), kGxSuccess);
  GxExtent1d interval;
  part->GetNaturalInterval(&interval);
  EXPECT_NEAR(interval.m_dMin, 0.35, 1e-15);
  EXPECT_NEAR(interval.m_dMax, 0.55, 1e-15);
  // The automatic tolerance: 1e-4 of the whole iso-line's length.
  const GxIsoCurve whole(surface, 1, 0.7, 1);
  // Only the part over [0.35, 0.55] is sampled, but the permitted error is scaled by the length of
  // the line over all of [0, 1], so a short extent does not tighten the automatic tolerance.
  EXPECT_LE(DistanceAlong(*surface, *part, 1, 0.7, 0.35, 0.55), 1e-4 * whole.ApproximateLength({0, 1}, 5));
  delete part;
  // The cone's circle of v = 0 is its apex: no curve.
  GxBSplineCurve* apex = nullptr;
  EXPECT_EQ(cone->GxSurface::CreateIsoCurveApproximation(&context, 1, 0.0, 0.0, &apex, nullptr), kGxBadArgument);
  EXPECT_EQ(apex, nullptr);
  delete cone;
  delete surface;
}

TEST(GxSurfaceIsoCurves, ContinuityAcrossKnotLinesDiscontinuitiesAndSmoothSubdomains) {
  GxContext context(0, 0, 0, 0);
  // Bicubic in u with a simple knot at 0.25 (C2) and a triple one at 0.5
  // where the net folds (only positions meet); quadratic in v with a
  // double knot at 0.5 where the net runs straight on with longer legs
  // (tangent directions meet, their lengths do not).
  GxBSplineSurface* surface = MakeNet(
      &context, 3, 2, {0, 0.25, 0.5, 1}, {4, 1, 3, 4}, {0, 0.5, 1}, {3, 2, 3}, [](uint32_t i, uint32_t j) {
        // The multiplicities give 8 rows and 5 columns. Row 4 is the one the surface passes
        // through at the triple knot u = 0.5, and there |x - 4| has its fold. Column 2 is met at
        // the double knot v = 0.5; y runs 0, 1, 2, 4, 6, so the legs grow from 1 to 2. As z is
        // linear in y, the columns stay straight across that knot.
        const double x = i, y = j <= 2 ? j : 2.0 * j - 2.0;
        return GxVector3d{x, y, std::fabs(x - 4.0) + 0.1 * y};
      });
  ASSERT_NE(surface, nullptr);
  uint32_t least = 0;
  GxTA<GxContinuityType> codes;
  ASSERT_EQ(surface->ComputeContinuity(0, &least, codes), kGxSuccess);
  // One code is returned for each distinct knot, the two ends included, and the ends count as
  // gaps. The least value leaves the ends out, otherwise it would be a gap here instead of G0.
  ASSERT_EQ(codes.GetCount(), 4u);
  EXPECT_EQ(codes[0], kGxContinuityGap);
  EXPECT_EQ(codes[1], kGxContinuityC2);
  EXPECT_EQ(codes[2], kGxContinuityG0);
  EXPECT_EQ(codes[3], kGxContinuityGap);
  EXPECT_EQ(least, static_cast<uint32_t>(kGxContinuityG0));
  ASSERT_EQ(surface->ComputeContinuity(1, &least, codes), kGxSuccess);
  ASSERT_EQ(codes.GetCount(), 3u);
  // The lines along v are straight on both sides of the knot and differ in speed alone, so the
  // test asks for a range, at least G1 and below C2, and not for one code. This relies on the
  // continuity codes being ordered from weakest to strongest.
  EXPECT_GE(codes[1], kGxContinuityG1);
  EXPECT_LT(codes[1], kGxContinuityC2);

  // Without the exact flag, interior knots whose continuity is at most the one given are reported;
  // with it, those of just that continuity. For C2 this gives u = 0.25 and 0.5 in the first form,
  // but 0.25 alone in the second, since 0.5 is merely G0.
  struct Case {
    uint32_t continuity;
    bool exact;
    std::vector<double> u, v;
  };
  const Case cases[] = {
      {kGxContinuityG0, false, {0.5}, {}},
      {kGxContinuityC2, false, {0.25, 0.5}, {0.5}},
      {kGxContinuityC2, true, {0.25}, {}},
      {kGxContinuityGap, false, {}, {}},  // the ends are never reported
  };
  for (const Case& c : cases) {
    GxTA<double> u, v;
    ASSERT_EQ(surface->FindDiscontinuities(c.continuity, c.exact, u, v), kGxSuccess);
    ASSERT_EQ(u.GetCount(), c.u.size()) << c.continuity << " exact " << c.exact;
    for (std::size_t k = 0; k < c.u.size(); ++k) EXPECT_EQ(u[static_cast<uint32_t>(k)], c.u[k]);
    ASSERT_EQ(v.GetCount(), c.v.size()) << c.continuity << " exact " << c.exact;
    for (std::size_t k = 0; k < c.v.size(); ++k) EXPECT_EQ(v[static_cast<uint32_t>(k)], c.v[k]);
  }
  // The smooth rectangle around a point: cut at the fold u = 0.5 (G0) for
  // a smoothness of G1, also at the v knot (G1) for C2; never at the C2
  // knot u = 0.25.
  struct Sub {
    uint32_t continuity;
    double u, v, du, dv;
    double ulo, vlo, uhi, vhi;
  };
  // A knot cuts the rectangle when its continuity is below the one asked for; an equal one does
  // not cut, unlike in the search above, where equal counts as found. The direction (du, dv)
  // matters when the point lies on a cut: at v = 0.5 for C2, dv = 1 gives [0.5, 1] and dv = -1
  // gives [0, 0.5].
  const Sub subs[] = {
      {kGxContinuityG1, 0.3, 0.2, 1, 0, 0.0, 0.0, 0.5, 1.0},
      {kGxContinuityG1, 0.7, 0.2, 1, 0, 0.5, 0.0, 1.0, 1.0},
      {kGxContinuityG1, 0.5, 0.2, 1, 0, 0.5, 0.0, 1.0, 1.0},   // on the fold, moving up: the span after
      {kGxContinuityG1, 0.5, 0.2, -1, 0, 0.0, 0.0, 0.5, 1.0},  // moving down: the span before
      {kGxContinuityC2, 0.3, 0.2, 1, 1, 0.0, 0.0, 0.5, 0.5},
      {kGxContinuityC2, 0.1, 0.5, 0, 1, 0.0, 0.5, 0.5, 1.0},
      {kGxContinuityC2, 0.1, 0.5, 0, -1, 0.0, 0.0, 0.5, 0.5},
      {kGxContinuityGap, 0.3, 0.2, 1, 1, 0.0, 0.0, 1.0, 1.0},
  };
  for (const Sub& c : subs) {
    const GxExtent2d r = surface->GetSmoothSubdomainAt(c.continuity, c.u, c.v, c.du, c.dv);
    EXPECT_EQ(r.UMin(), c.ulo) << c.continuity << " at " << c.u << ", " << c.v;
    EXPECT_EQ(r.VMin(), c.vlo) << c.continuity << " at " << c.u << ", " << c.v;
    EXPECT_EQ(r.UMax(), c.uhi) << c.continuity << " at " << c.u << ", " << c.v;
    EXPECT_EQ(r.VMax(), c.vhi) << c.continuity << " at " << c.u << ", " << c.v;
  }
  delete surface;
}

TEST(GxSurfaceIsoCurves, ParametersSnapOntoTheNearestKnotWithinTheTolerance) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* surface = MakeWavySurface(&context);  // u knots 0, .3, .6, 1; v knots 0, .5, 1
  struct Case {
    double u, v, tolerance, su, sv;
  };
  // Each parameter snaps by itself. With a tolerance of 0.2 both 0.3 and 0.6 are in reach of 0.44,
  // at distances 0.14 and 0.16, so 0.3 wins; from 0.46 the distances swap and 0.6 wins. End knots
  // attract too, as 0.9 goes to 1. A value with no knot in reach, such as 0.31 at 1e-3, comes back
  // unchanged.
  const Case cases[] = {
      {0.3004, 0.4999, 1e-3, 0.3, 0.5}, {0.31, 0.52, 1e-3, 0.31, 0.52}, {0.44, 0.9, 0.2, 0.3, 1.0},
      {0.46, 0.1, 0.2, 0.6, 0.0},       {0.3, 0.5, 0.0, 0.3, 0.5},
  };
  for (const Case& c : cases) {
    double su = -1.0, sv = -1.0;
    // The outputs start at -1, which no case expects, so a result left unwritten cannot pass.
    ASSERT_EQ(surface->SnapToKnots(c.u, c.v, c.tolerance, &su, &sv), kGxSuccess);
    EXPECT_EQ(su, c.su) << c.u;
    EXPECT_EQ(sv, c.sv) << c.v;
  }
  delete surface;
}

TEST(GxSurfaceIsoCurves, CurvesOnAndOffSurfaces) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* wavy = MakeWavySurface(&context);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 2.0, 3.0);
  GxPlane* plane = new (&context) GxPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 1.0, GxExtent2d(-5, -5, 5, 5));
  ASSERT_EQ(plane->BuildBSplineData(), kGxSuccess);
  GxBSplineCurve* iso = nullptr;
  ASSERT_EQ(wavy->CreateIsoCurveApproximation(&context, 1, 0.3, 0.0, &iso, nullptr), kGxSuccess);
  GxBSplineCurve* lifted = nullptr;
  {
    GxTA<GxVector3d> points;
    GxTA<double> weights;
    ASSERT_EQ(iso->GetControlPointsAndWeights(points, weights), kGxSuccess);
    uint32_t dimension = 0, degree = 0, form = 0, knotType = 0;
    GxTA<GxVector3d> p;
    GxTA<unsigned long> mult;
    GxTA<double> knots, w;
    ASSERT_EQ(iso->GetDefinition(&dimension, &degree, p, &form, mult, knots, &knotType, w), kGxSuccess);
    // Degree, knots and weights are kept and the control points alone move in z. The lifted curve
    // thus has the same parametrisation as the iso-curve but lies off the surface by far more than
    // the 1e-7 used below.
    for (uint32_t i = 0; i < p.GetCount(); ++i) p[i].z += 1e-3;
    ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(&context, 3, degree, p, form, mult, knots, knotType,
                                                       w.GetCount() > 0 ? &w : nullptr, nullptr, lifted),
              kGxSuccess);
  }
  auto line = [&](const GxVector3d& a, const GxVector3d& b) {
    GxBSplineCurve* c = nullptr;
    EXPECT_EQ(GxBSplineCurve::CreateLine(&context, 3, a, b, c), kGxSuccess);
    return c;
  };
  // The line climbs 5 units from z = -1, so it enters the cylinder's height [0, 3] at t = 1 / 5 =
  // 0.2 and leaves it at t = 4 / 5 = 0.8.
  GxBSplineCurve* generator = line({2, 0, -1}, {2, 0, 4});      // leaves the cylinder beyond [0.2, 0.8]
  // Both ends lie on the cylinder, so a test of the ends alone would accept this line. Its middle
  // (1, 1, 1) is about 1.41 from the axis, well inside the radius of 2.
  GxBSplineCurve* chord = line({2, 0, 1}, {0, 2, 1});           // crosses the inside
  GxBSplineCurve* inPlane = line({-4, 1, 0}, {3, -2, 0});       // lies in the plane
  GxBSplineCurve* through = line({-1, -1, -1}, {1, 1, 1});      // meets the plane at its middle only
  struct Case {
    std::string what;
    const GxSurface* surface;
    const GxCurve* curve;
    GxExtent1d interval;
    bool on;
  };
  const std::vector<Case> cases = {
      {"iso-curve", wavy, iso, {0, 1}, true},
      {"iso-curve, part", wavy, iso, {0.1, 0.35}, true},
      {"lifted iso-curve", wavy, lifted, {0, 1}, false},
      {"generator inside the cylinder", cylinder, generator, {0.2, 0.8}, true},
      {"generator beyond the cylinder", cylinder, generator, {0, 1}, false},
      {"chord", cylinder, chord, {0, 1}, false},
      {"line in the plane", plane, inPlane, {0, 1}, true},
      {"line through the plane", plane, through, {0, 1}, false},
  };
  for (const Case& c : cases) {
    // Starting from the opposite of the expected answer makes the check fail if the call never
    // writes the flag.
    bool on = !c.on;
    GxSolution overlap{};
    ASSERT_EQ(c.surface->IsCurveOnSurface(c.surface->GetUVDomain(), *c.curve, c.interval, 1e-7, &on, &overlap),
              kGxSuccess)
        << c.what;
    EXPECT_EQ(on, c.on) << c.what;
    // The overlap is examined where the curve was expected and found to be on the surface; a wrong
    // answer has already been recorded above and needs no follow-up failures.
    if (!c.on || !on) continue;
    // The overlap's ends are the curve's ends and their feet.
    EXPECT_EQ(overlap.kind, static_cast<uint32_t>(kGxSolutionRange)) << c.what;
    EXPECT_EQ(overlap.a.t1, c.interval.m_dMin) << c.what;
    EXPECT_EQ(overlap.b.t1, c.interval.m_dMax) << c.what;
    // In each end, t1 is the curve's parameter, while t2 and extra[0] are the surface's u and v.
    // Evaluating both sides shows that the parameters really name points that meet, beyond the
    // small distance recorded in the end itself.
    for (const GxSolutionEnd* end : {&overlap.a, &overlap.b}) {
      GxVector3d onCurve, onSurface;
      ASSERT_EQ(c.curve->EvaluatePoint(end->t1, &onCurve), kGxSuccess);
      ASSERT_EQ(c.surface->EvaluatePoint(end->t2, end->extra[0], &onSurface), kGxSuccess);
      EXPECT_LE((onCurve - onSurface).Length(), 1e-7) << c.what;
      EXPECT_LE(end->value, 1e-7) << c.what;
    }
  }
  // The flag starts out true, so finding it false after the two refused intervals, one reversed
  // and one with a NaN end, shows that a bad argument also clears the answer.
  bool on = true;
  EXPECT_EQ(wavy->IsCurveOnSurface(wavy->GetUVDomain(), *iso, {0.5, 0.2}, 1e-7, &on, nullptr), kGxBadArgument);
  EXPECT_EQ(wavy->IsCurveOnSurface(wavy->GetUVDomain(), *iso, {0, NAN}, 1e-7, &on, nullptr), kGxBadArgument);
  EXPECT_FALSE(on);
  // A braced list needs one element type, hence the casts to the common base, through which the
  // curves are deleted.
  for (GxCurve* c : {static_cast<GxCurve*>(iso), static_cast<GxCurve*>(lifted), static_cast<GxCurve*>(generator),
                     static_cast<GxCurve*>(chord), static_cast<GxCurve*>(inPlane), static_cast<GxCurve*>(through)})
    delete c;
  delete plane;
  delete cylinder;
  delete wavy;
}

TEST(GxSurfaceIsoCurves, CurvesAlongIsoLinesMapToStraightParameterLines) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 2.0, 3.0);  // u around, v = z / 3
  ASSERT_NE(cylinder, nullptr);
  auto line = [&](const GxVector3d& a, const GxVector3d& b) {
    GxBSplineCurve* c = nullptr;
    EXPECT_EQ(GxBSplineCurve::CreateLine(&context, 3, a, b, c), kGxSuccess);
    return c;
  };
  GxBSplineCurve* up = line({2, 0, 0}, {2, 0, 3});
  GxBSplineCurve* down = line({2, 0, 2.4}, {2, 0, 0.6});
  // Both ends lie on the cylinder, but the straight line between them passes through its inside,
  // and u and v both change from one end to the other.
  GxBSplineCurve* slanted = line({2, 0, 0}, {0, 2, 3});
  GxBSplineCurve* bending = nullptr;  // leaves the generator with its start tangent along it
  // The curve is x = 2 + t² / 2, z = 3t: at t = 0 it has the position and tangent of the
  // generator, and by t = 1 it is 0.5 away. Checking the start alone would take it for an
  // iso-line.
  ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(&context, 3, 2, Points({{2, 0, 0}, {2, 0, 1.5}, {2.5, 0, 3}}),
                                                     kGxCurveFormGeneral, Array<unsigned long>({3, 3}),
                                                     Array<double>({0, 1}), 0, nullptr, nullptr, bending),
            kGxSuccess);
  GxBSplineCurve* ring = nullptr;  // the cylinder's own circle at z = 1.5, parametrised as its rows
  ASSERT_EQ(cylinder->CreateIsoCurveApproximation(&context, 1, 0.5, 0.0, &ring, nullptr), kGxSuccess);
  // A curve with the surface parameters of its start and, when a straight image is expected, those
  // of its end. As v = z / 3, the downward generator runs from 2.4 / 3 = 0.8 to 0.6 / 3 = 0.2. The
  // circle ends where it began in space, yet its image must end at u = 1 and not fall back to 0
  // across the seam.
  struct Case {
    const char* what;
    const GxCurve* curve;
    double u0, v0;
    bool found;
    double u1, v1;  // the line's end
  };
  const Case cases[] = {
      {"generator upward", up, 0.0, 0.0, true, 0.0, 1.0},
      {"generator downward", down, 0.0, 0.8, true, 0.0, 0.2},
      {"circle", ring, 0.0, 0.5, true, 1.0, 0.5},
      {"slanted line", slanted, 0.0, 0.0, false, 0, 0},
      {"bending away", bending, 0.0, 0.0, false, 0, 0},
  };
  for (const Case& c : cases) {
    bool found = !c.found;
    // The 7 is a marker: a curve that is not recognised must still have its value reset to 0, with
    // success as the status and no uv curve made.
    double value = 7.0;
    GxBSplineCurve* uv = nullptr;
    GxExtent1d interval;
    c.curve->GetNaturalInterval(&interval);
    ASSERT_EQ(cylinder->RecognizeIsoLineImage(&context, cylinder->GetUVDomain(), *c.curve, interval, c.u0, c.v0, 1e-9,
                                              &found, &value, &uv),
              kGxSuccess)
        << c.what;
    EXPECT_EQ(found, c.found) << c.what;
    if (!c.found) {
      EXPECT_EQ(uv, nullptr) << c.what;
      EXPECT_EQ(value, 0.0) << c.what;
      continue;
    }
    ASSERT_NE(uv, nullptr) << c.what;
    EXPECT_LE(value, 1e-9) << c.what;
    GxExtent1d range;
    uv->GetNaturalInterval(&range);
    // The uv line takes over the curve's own interval without rescaling, which is what allows both
    // to be evaluated at the same t below.
    EXPECT_EQ(range.m_dMin, interval.m_dMin) << c.what;
    EXPECT_EQ(range.m_dMax, interval.m_dMax) << c.what;
    GxVector3d end;
    ASSERT_EQ(uv->EvaluatePoint(range.m_dMax, &end), kGxSuccess);
    // The uv curve stores u in x and v in y.
    EXPECT_NEAR(end.x, c.u1, 1e-12) << c.what;
    EXPECT_NEAR(end.y, c.v1, 1e-12) << c.what;
    // Mapped through the surface, the uv line runs on the curve.
    for (int k = 0; k <= 10; ++k) {
      const double t = range.m_dMin + (range.m_dMax - range.m_dMin) * k / 10.0;
      GxVector3d q, p, s;
      ASSERT_EQ(uv->EvaluatePoint(t, &q), kGxSuccess);
      ASSERT_EQ(c.curve->EvaluatePoint(t, &p), kGxSuccess);
      ASSERT_EQ(cylinder->EvaluatePoint(q.x, q.y, &s), kGxSuccess);
      EXPECT_LE((p - s).Length(), 1e-9) << c.what << " at " << t;
    }
    delete uv;
  }
  for (GxCurve* c : {static_cast<GxCurve*>(up), static_cast<GxCurve*>(down), static_cast<GxCurve*>(slanted),
                     static_cast<GxCurve*>(bending), static_cast<GxCurve*>(ring)})
    delete c;
  delete cylinder;
}

TEST(GxSurfaceIsoCurves, PiecesOfIsoLinesRunFromThePointToTheBoundary) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* surface = MakeWavySurface(&context);
  ASSERT_NE(surface, nullptr);
  const GxExtent2d extent = surface->GetNaturalUVDomain();
  auto at = [&](double u, double v) {
    GxVector3d p;
    EXPECT_EQ(surface->EvaluatePoint(u, v, &p), kGxSuccess);
    return p;
  };
  // The direction names the fixed parameter as before, and the upper flag picks which bound the
  // piece runs to. With the parameter line asked for, the expected points are (u, v) pairs with z
  // = 0 instead of points in space.
  struct Case {
    uint32_t direction;
    bool upper;
    bool parameterLine;
    GxVector3d start, end;
  };
  for (const Case& c : std::vector<Case>{{0, false, false, at(0.3, 0.4), at(0.3, 0.0)},
                                         {0, true, false, at(0.3, 0.4), at(0.3, 1.0)},
                                         {1, true, false, at(0.3, 0.4), at(1.0, 0.4)},
                                         {1, false, false, at(0.3, 0.4), at(0.0, 0.4)},
                                         {0, true, true, {0.3, 0.4, 0}, {0.3, 1.0, 0}}}) {
    // The number tells the cases apart in a failure message: 12 is direction 1 towards the upper
    // bound, and 3 is direction 0, upper, as a parameter line.
    SCOPED_TRACE(c.direction * 10 + c.upper * 2 + c.parameterLine);
    GxCurve* curve = nullptr;
    ASSERT_EQ(surface->CreateIsoCurveToBoundary(&context, extent, 0.3, 0.4, c.parameterLine, c.upper, c.direction,
                                                1e-7, &curve),
              kGxSuccess);
    ASSERT_NE(curve, nullptr);
    GxVector3d p, q;
    double t0 = 0, t1 = 0;
    curve->GetEndPoints(&p, &q, &t0, &t1);
    // The order of the ends matters: the piece starts at the given point and ends on the boundary,
    // also when it runs towards the lower bound and the parameter falls along it.
    EXPECT_LT((p - c.start).Length(), 1e-6);
    EXPECT_LT((q - c.end).Length(), 1e-6);
    EXPECT_EQ(curve->GetDimension(), c.parameterLine ? 2u : 3u);
    delete curve;
  }
  // A point on the bound it would run to has no piece.
  GxCurve* none = nullptr;
  // From v = 1 to the upper bound v = 1 the piece would have no length. This is reported as
  // degenerate, a status of its own apart from a bad argument, and the output stays null.
  EXPECT_EQ(surface->CreateIsoCurveToBoundary(&context, extent, 0.3, 1.0, false, true, 0, 1e-7, &none), kGxDegenerate);
  EXPECT_EQ(none, nullptr);
  delete surface;
}
