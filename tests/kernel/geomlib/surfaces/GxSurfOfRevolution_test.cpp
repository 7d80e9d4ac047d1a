// Surfaces of revolution and cones: the analytic points and partials
// against their closed forms, the swept B-spline form lying on the
// analytic surface, circles, generators, projection near poles, seams and
// apexes, and definitions that make no surface.
#include "geomlib/surfaces/GxSurfOfRevolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxAnalyticIntersection.h"
#include "geomlib/surfaces/GxCone.h"
#include "geomlib/surfaces/GxOffsetSurface.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/surfaces/GxSTEPSurface.h"
#include "GxTestSurfaceShapes.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

using Frame = gxsurf::RevolutionFrame;

// A quadratic profile given by (radius, height) pairs in the frame's x-z
// half-plane, moved off that plane by `offset` along y.
GxBSplineCurve* MakeProfile(GxContext* context, const Frame& f, const std::vector<std::pair<double, double>>& rh,
                            double offset = 0.0) {
  std::vector<GxVector3d> points;
  for (const auto& [r, h] : rh) points.push_back(f.At(r, offset, h));
  GxBSplineCurve* curve = nullptr;
  GxBSplineCurve::CreateWithMultiplicities(context, 3, 2, gxsurf::Points(points), 0,
                                           gxsurf::Array<unsigned long>({3, 1, 3}), gxsurf::Array<double>({0, 0.4, 1}),
                                           0, nullptr, nullptr, curve);
  return curve;
}

// The profile point in frame coordinates (radius, height) at t.
void ProfileLocal(const GxCurve& profile, const Frame& f, double t, double* r, double* h) {
  GxVector3d p;
  ASSERT_EQ(profile.EvaluatePoint(t, &p), kGxSuccess);
  *r = Dot(p - f.o, f.x);
  *h = Dot(p - f.o, f.z);
}

// Every parameter pair of the B-spline form lies on the analytic surface:
// the analytic point at its mapped parameters is the same point.
void ExpectBSplineFormOnTheSurface(const GxSurfOfRevolution& s, const char* name) {
  const GxExtent2d n = s.GetNaturalUVDomain();
  for (int i = 0; i <= 12; ++i)
    for (int j = 0; j <= 6; ++j) {
      const double a = n.UMin() + (n.UMax() - n.UMin()) * i / 12, b = n.VMin() + (n.VMax() - n.VMin()) * j / 6;
      GxVector3d p, q;
      double u = 0, v = 0;
      ASSERT_EQ(s.EvaluatePoint(a, b, &p), kGxSuccess) << name;
      ASSERT_EQ(s.MapParametersToAnalytic(a, b, &u, &v), kGxSuccess) << name;
      ASSERT_EQ(s.EvaluateAnalyticPoint(u, v, &q), kGxSuccess) << name;
      EXPECT_NEAR((p - q).Length(), 0.0, 1e-12) << name << " at " << a << ", " << b;
      // And back: the B-spline parameters of the analytic pair give the point.
      double sa = 0, sb = 0;
      GxVector3d r;
      ASSERT_EQ(s.MapParametersFromAnalytic(u, v, &sa, &sb), kGxSuccess) << name;
      ASSERT_EQ(s.EvaluatePoint(sa, sb, &r), kGxSuccess) << name;
      EXPECT_NEAR((p - r).Length(), 0.0, 1e-12) << name << " at " << a << ", " << b;
    }
}

// Samples of a section curve (count + 1 evenly over its range): each lies
// in the plane and on the surface, its foot of the problem type within the
// tolerance; more (a point's test of the caller's own) for each when given.
template <class More>
void ExpectInPlaneAndOnSurface(const GxCurve& curve, const GxSurface& surface, const GxPlane& plane, int count,
                               double planeTolerance, uint32_t problem, double footTolerance, More more) {
  const GxVector3d n = plane.GetFrame().m_oZ, q = plane.GetFrame().m_oOrigin;
  GxExtent1d range;
  curve.GetNaturalInterval(&range);
  for (int i = 0; i <= count; ++i) {
    GxVector3d p;
    ASSERT_EQ(curve.EvaluatePoint(range.m_dMin + (range.m_dMax - range.m_dMin) * i / count, &p), kGxSuccess);
    EXPECT_LT(std::fabs(Dot(p - q, n)), planeTolerance) << i;
    more(p, i);
    GxSolutionArray feet;
    ASSERT_EQ(surface.SolvePointDistance(surface.GetNaturalUVDomain(), problem, p, 1e-9, nullptr, false, feet),
              kGxSuccess);
    ASSERT_EQ(feet.GetCount(), 1u);
    EXPECT_LT(feet[0].a.value, footTolerance) << i;
  }
}

}  // namespace

TEST(GxSurfOfRevolution, AnalyticPointsAndPartialsFollowTheTurnedProfile) {
  GxContext context(0, 0, 0, 0);
  const Frame f;
  GxBSplineCurve* profile = MakeProfile(&context, f, {{1.0, 0.0}, {2.5, 1.0}, {0.5, 2.0}, {1.5, 3.0}});
  GxSurfOfRevolution* s =
      new (&context) GxSurfOfRevolution(profile, f.o, f.x, f.y, GxExtent2d(0.0, 0.0, 360.0, 1.0), 0);
  EXPECT_TRUE(s->IsKindOf(kGxClassBSplineSurface));
  EXPECT_TRUE(s->IsAnalytic());
  EXPECT_TRUE(s->IsProfileInAxisPlane());
  for (double u : {0.0, 17.0, 90.0, 211.5, 360.0})
    for (double v : {0.0, 0.2, 0.4, 0.73, 1.0}) {
      double r = 0, h = 0;
      ProfileLocal(*s->GetProfile(), f, v, &r, &h);
      GxVector3d d[16];
      ASSERT_EQ(s->EvaluateAnalyticDerivatives(u, v, 3, 3, d), kGxSuccess);
      const double c = std::cos(u * kDeg), sn = std::sin(u * kDeg);
      EXPECT_NEAR((d[0] - f.At(r * c, r * sn, h)).Length(), 0.0, 1e-13) << u << " " << v;
      // d/du per degree: the circle of radius r.
      EXPECT_NEAR((d[4] - (kDeg * r) * (-sn * f.x + c * f.y)).Length(), 0.0, 1e-13);
      EXPECT_NEAR((d[8] + (kDeg * kDeg * r) * (c * f.x + sn * f.y)).Length(), 0.0, 1e-13);
      // Partials in v and mixed ones against central differences.
      const double e = 1e-5;
      GxVector3d pp[16], pm[16];
      ASSERT_EQ(s->EvaluateAnalyticDerivatives(u, std::min(v + e, 1.0), 1, 1, pp), kGxSuccess);
      ASSERT_EQ(s->EvaluateAnalyticDerivatives(u, std::max(v - e, 0.0), 1, 1, pm), kGxSuccess);
      const double span = std::min(v + e, 1.0) - std::max(v - e, 0.0);
      if (v > 0.0 && v < 1.0 && v != 0.4) {  // inside a span of the profile
        EXPECT_NEAR((d[1] - (1.0 / span) * (pp[0] - pm[0])).Length(), 0.0, 1e-6) << u << " " << v;
        EXPECT_NEAR((d[5] - (1.0 / span) * (pp[2] - pm[2])).Length(), 0.0, 1e-6) << u << " " << v;
      }
    }
  // Clamped into the domain; the point alone is not clamped.
  GxVector3d a[4], b;
  ASSERT_EQ(s->EvaluateAnalyticDerivatives(400.0, 2.0, 0, 0, a), kGxSuccess);
  ASSERT_EQ(s->EvaluateAnalyticPoint(360.0, 1.0, &b), kGxSuccess);
  EXPECT_EQ((a[0] - b).Length(), 0.0);
  // A profile off the plane of the axis is flagged.
  GxSurfOfRevolution off(MakeProfile(&context, f, {{1.0, 0.0}, {2.0, 1.0}, {1.0, 2.0}, {1.0, 3.0}}, 1e-6), f.o, f.x,
                         f.y, GxExtent2d(0.0, 0.0, 360.0, 1.0), 0);
  EXPECT_FALSE(off.IsProfileInAxisPlane());
  delete s;
}

TEST(GxSurfOfRevolution, SweptBSplineFormsLieOnTheAnalyticSurface) {
  GxContext context(0, 0, 0, 0);
  const Frame f;
  struct Case {
    const char* name;
    double a0, a1;
    uint32_t swapped;
  } cases[] = {{"full turn", 0, 360, 0}, {"part", 30, 200, 0}, {"small part", -20, 10, 0},
               {"full turn swapped", 0, 360, 1}, {"part swapped", 45, 300, 1}};
  for (const Case& c : cases) {
    // In the context (evaluating partials needs one), the profile made
    // first.
    GxBSplineCurve* profile = MakeProfile(&context, f, {{1.0, 0.0}, {2.5, 1.0}, {0.0, 2.0}, {1.5, 3.0}});
    GxSurfOfRevolution& s =
        *new (&context) GxSurfOfRevolution(profile, f.o, f.x, f.y, GxExtent2d(c.a0, 0.0, c.a1, 1.0), c.swapped);
    ASSERT_EQ(s.BuildBSplineData(), kGxSuccess) << c.name;
    ExpectBSplineFormOnTheSurface(s, c.name);
    // The angular knots are the angles of the arc ends: there the
    // parameter is the angle.
    GxTA<double> knots;
    ASSERT_EQ(s.GetKnots(c.swapped != 0 ? 1 : 0, knots, nullptr), kGxSuccess);
    EXPECT_EQ(knots[0], c.a0);
    EXPECT_EQ(knots[knots.GetCount() - 1], c.a1);
    for (uint32_t k = 0; k < knots.GetCount(); ++k) {
      GxVector3d p, q;
      ASSERT_EQ(c.swapped != 0 ? s.EvaluatePoint(0.73, knots[k], &p) : s.EvaluatePoint(knots[k], 0.73, &p), kGxSuccess);
      ASSERT_EQ(s.EvaluateAnalyticPoint(knots[k], 0.73, &q), kGxSuccess);
      EXPECT_NEAR((p - q).Length(), 0.0, 1e-12) << c.name;
    }
    EXPECT_EQ(s.IsClosedInDirection(s.GetNaturalUVDomain(), c.swapped, nullptr), c.a1 - c.a0 == 360.0 ? 1u : 0u)
        << c.name;
    delete &s;
  }
}

TEST(GxSurfOfRevolution, CirclesGeneratorsAndCones) {
  GxContext context(0, 0, 0, 0);
  const Frame f;
  // Parallel circles of a surface of revolution.
  GxSurfOfRevolution s(MakeProfile(&context, f, {{1.0, 0.0}, {2.5, 1.0}, {0.5, 2.0}, {1.5, 3.0}}), f.o, f.x, f.y,
                       GxExtent2d(10.0, 0.0, 250.0, 1.0), 0);
  GxBSplineCurve* circle = nullptr;
  double radius = 0;
  GxVector3d centre;
  ASSERT_EQ(s.CreateParallelCircle(&context, 0.6, &circle, &radius, &centre), kGxSuccess);
  double r = 0, h = 0;
  ProfileLocal(*s.GetProfile(), f, 0.6, &r, &h);
  EXPECT_NEAR(radius, r, 1e-13);
  EXPECT_NEAR((centre - f.At(0, 0, h)).Length(), 0.0, 1e-13);
  GxExtent1d interval;
  circle->GetNaturalInterval(&interval);
  GxVector3d start, onSurface;
  ASSERT_EQ(circle->EvaluatePoint(interval.m_dMin, &start), kGxSuccess);
  ASSERT_EQ(s.EvaluateAnalyticPoint(10.0, 0.6, &onSurface), kGxSuccess);
  EXPECT_NEAR((start - onSurface).Length(), 0.0, 1e-12);
  delete circle;
  EXPECT_EQ(s.CreateParallelCircle(&context, 1.5, &circle, &radius, &centre), kGxBadArgument);

  // Cones against O + r(v)(cos u x + sin u y) + v z.
  struct ConeCase {
    const char* name;
    double r1, r2, a0, a1, h;
    uint32_t segment;
  } cones[] = {{"frustum", 1.0, 2.0, 0, 360, 3.0, 0},   {"apex", 0.0, 1.5, 0, 360, 2.0, 0},
               {"narrowing", 2.0, 0.5, 20, 160, 1.0, 1}, {"cylinder", 1.5, 1.5, 0, 360, 4.0, 0}};
  for (const ConeCase& c : cones) {
    GxCone cone(f.o, f.x, f.y, c.r1, c.r2, c.a0, c.a1, c.h, 0, 0, c.segment);
    ASSERT_NE(cone.GetProfile(), nullptr) << c.name;
    EXPECT_EQ(cone.IsCylinder(), c.r1 == c.r2) << c.name;
    for (double u : {c.a0, 0.5 * (c.a0 + c.a1), c.a1})
      for (double v : {0.0, 0.3 * c.h, c.h}) {
        GxVector3d p;
        ASSERT_EQ(cone.EvaluateAnalyticPoint(u, v, &p), kGxSuccess);
        const double rv = c.r1 + (c.r2 - c.r1) * v / c.h;
        EXPECT_NEAR((p - f.At(rv * std::cos(u * kDeg), rv * std::sin(u * kDeg), v)).Length(), 0.0, 1e-13) << c.name;
      }
    ASSERT_EQ(cone.BuildBSplineData(), kGxSuccess) << c.name;
    ExpectBSplineFormOnTheSurface(cone, c.name);
  }
  // The generator at 90 degrees of a cone of half-angle 45 and radius 1
  // passes O + y along (z + y) / sqrt(2); half-angle 0 is a cylinder.
  GxCone wide(f.o, f.x, f.y, 1.0, 45.0, 0, 0);
  GxCurve* generator = nullptr;
  ASSERT_EQ(wide.CreateMeridianCurve(&context, 90.0, &generator), kGxSuccess);
  GxVector3d d[2];
  ASSERT_EQ(generator->Evaluate(0.0, 1, true, d), kGxSuccess);
  EXPECT_NEAR((d[0] - (f.o + f.y)).Length(), 0.0, 1e-14);
  GxVector3d unit = d[1];
  ASSERT_EQ(unit.Normalize(), kGxSuccess);
  EXPECT_NEAR((unit - std::sqrt(0.5) * (f.z + f.y)).Length(), 0.0, 1e-14);
  delete generator;
  GxCone straight(f.o, f.x, f.y, 2.0, 0.0, 0, 0);
  EXPECT_TRUE(straight.IsCylinder());
  ASSERT_EQ(straight.CreateMeridianCurve(&context, 0.0, &generator), kGxSuccess);
  ASSERT_EQ(generator->Evaluate(5.0, 1, true, d), kGxSuccess);
  EXPECT_NEAR((d[1] - f.z).Length(), 0.0, 1e-15);
  delete generator;
  // Radii compare exactly.
  EXPECT_FALSE(GxCone(f.o, f.x, f.y, 1.0, 1.0 + 1e-15, 0, 360, 1.0, 0, 0, 0).IsCylinder());

  // Circles at the height of a point: within the tolerance of an end, the
  // end; beyond it, no circle; at an apex, degenerate.
  GxCone frustum(f.o, f.x, f.y, 1.0, 2.0, 0, 360, 3.0, 0, 0, 0);
  const double e = 1e-6;
  ASSERT_EQ(frustum.CreateParallelCircleAtPoint(&context, f.At(5, 0, -e / 2), e, &circle), kGxSuccess);
  circle->GetNaturalInterval(&interval);
  ASSERT_EQ(circle->EvaluatePoint(interval.m_dMin, &start), kGxSuccess);
  EXPECT_NEAR((start - f.At(1, 0, 0)).Length(), 0.0, 1e-14);
  delete circle;
  ASSERT_EQ(frustum.CreateParallelCircleAtPoint(&context, f.At(0, 3, 1.5), e, &circle), kGxSuccess);
  ASSERT_EQ(circle->EvaluatePoint(interval.m_dMin, &start), kGxSuccess);
  EXPECT_NEAR((start - f.At(1.5, 0, 1.5)).Length(), 0.0, 1e-14);
  delete circle;
  circle = nullptr;
  EXPECT_EQ(frustum.CreateParallelCircleAtPoint(&context, f.At(5, 0, -2 * e), e, &circle), kGxBadArgument);
  GxCone pointed(f.o, f.x, f.y, 0.0, 1.0, 0, 360, 1.0, 0, 0, 0);
  EXPECT_EQ(pointed.CreateParallelCircleAtPoint(&context, f.o, e, &circle), kGxDegenerate);
  EXPECT_EQ(circle, nullptr);
  // Reversed sense runs the circle the other way: a quarter along is at -y.
  GxCone reversed(f.o, f.x, f.y, 1.0, 1.0, 0, 360, 1.0, 0, 1, 0);
  ASSERT_EQ(reversed.CreateParallelCircleAtPoint(&context, f.o, e, &circle), kGxSuccess);
  circle->GetNaturalInterval(&interval);
  ASSERT_EQ(circle->EvaluatePoint(interval.m_dMin + interval.Length() / 4, &start), kGxSuccess);
  EXPECT_NEAR((start - f.At(0, -1, 0)).Length(), 0.0, 1e-12);
  delete circle;
}

TEST(GxSurfOfRevolution, ProjectionFindsTheGlobalNearestPointNearPolesSeamsAndApexes) {
  GxContext context(0, 0, 0, 0);
  const Frame f;
  // A sphere of radius 2: the half circle from the south to the north pole.
  const double arcFrame[9] = {f.o.x, f.o.y, f.o.z, -f.z.x, -f.z.y, -f.z.z, f.x.x, f.x.y, f.x.z};
  GxBSplineCurve* half = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateCircularArc(&context, 3, arcFrame, 2.0, 0.0, 180.0, 0, half), kGxSuccess);
  GxExtent1d interval;
  half->GetNaturalInterval(&interval);
  GxSurfOfRevolution& sphere =
      *new (&context) GxSurfOfRevolution(half, f.o, f.x, f.y, GxExtent2d(0, interval.m_dMin, 360, interval.m_dMax), 0);
  GxCone& apex = *new (&context) GxCone(f.o, f.x, f.y, 0.0, 2.0, 0, 360, 2.0, 0, 0, 0);
  GxCone& cylinder = *new (&context) GxCone(f.o, f.x, f.y, 1.0, 1.0, 0, 360, 2.0, 1, 0, 0);
  ASSERT_EQ(sphere.BuildBSplineData(), kGxSuccess);
  ASSERT_EQ(apex.BuildBSplineData(), kGxSuccess);
  ASSERT_EQ(cylinder.BuildBSplineData(), kGxSuccess);
  const GxVector3d targets[] = {f.At(0, 0, 2.3),      f.At(0.01, 0, -2.5),  f.At(0.3, -1e-3, 1.9), f.At(3, -1e-9, 1),
                                f.At(3, 1e-9, 1),     f.At(0, 0, -1),       f.At(0.2, 0.1, 0.05),  f.At(-2, 0.5, 2.5),
                                f.At(0.5, 0, 1),      f.At(0, 0, 1),        f.At(1e-7, 0, 0.5),    f.At(4, -3, -1)};
  const std::pair<const char*, const GxSurfOfRevolution*> surfaces[] = {
      {"sphere", &sphere}, {"cone with apex", &apex}, {"cylinder", &cylinder}};
  for (const auto& [name, s] : surfaces) {
    const GxExtent2d n = s->GetNaturalUVDomain();
    const GxExtent2d& a = s->GetAnalyticDomain();
    for (const GxVector3d& x : targets) {
      GxSolutionArray solutions;
      ASSERT_EQ(s->SolvePointDistance(n, 3, x, 1e-9, nullptr, false, solutions), kGxSuccess) << name;
      ASSERT_EQ(solutions.GetCount(), 1u) << name;
      // Dense sampling of the analytic surface.
      double dense = 1e300;
      for (int i = 0; i <= 360; ++i)
        for (int j = 0; j <= 400; ++j) {
          GxVector3d p;
          ASSERT_EQ(s->EvaluateAnalyticPoint(a.UMin() + (a.UMax() - a.UMin()) * i / 360,
                                             a.VMin() + (a.VMax() - a.VMin()) * j / 400, &p),
                    kGxSuccess);
          dense = std::min(dense, (p - x).Length());
        }
      EXPECT_LE(solutions[0].a.value, dense + 1e-12) << name;
      EXPECT_GE(solutions[0].a.value, dense - 0.02) << name;
      if (s == &sphere) {
        EXPECT_NEAR(solutions[0].a.value, std::fabs((x - f.o).Length() - 2.0), 1e-9) << name;
      }
    }
  }
  delete &sphere;
  delete &apex;
  delete &cylinder;
}

// A torus's nearest points a hair round from the joints of its profile's
// arcs, on a meridian between the joints round the axis and on those
// joints: the points' own feet, not the joints (the profile's angle was
// once snapped to 0 or 180 degrees within 1.4 microradians, and its
// parameter to its segment's end within 1e-6 radians).
TEST(GxSurfOfRevolution, PointsBesideTheJointsOfATorusHaveTheirOwnFeet) {
  GxContext context(0, 0, 0, 0);
  auto* torus = new (&context) GxSurfOfRevolution(gxsurf::MakeCircleProfile(&context, 3.0, 1.0, true), {0, 0, 0},
                                                  {1, 0, 0}, {0, 1, 0}, GxExtent2d(0, 0, 360, 1), 0);
  ASSERT_EQ(torus->BuildBSplineData(), kGxSuccess);
  const GxExtent2d n = torus->GetNaturalUVDomain();
  for (const double around : {21.0, 90.0, 180.0, 270.0})
    for (const double profile : {0.0, 90.0, 180.0, 270.0})
      for (const double offset : {1e-5, -1e-5, 1e-7, -1e-7})
        for (const double rise : {0.0, 1e-3}) {
          const double t = (around + offset) * kDeg, p = (profile - 0.7 * offset) * kDeg;
          const double r = 3.0 + (1.0 + rise) * std::cos(p);
          const GxVector3d x{r * std::cos(t), r * std::sin(t), (1.0 + rise) * std::sin(p)};
          GxSolutionArray solutions;
          ASSERT_EQ(torus->SolvePointDistance(n, 3, x, 1e-12, nullptr, false, solutions), kGxSuccess);
          ASSERT_EQ(solutions.GetCount(), 1u);
          GxVector3d foot;
          ASSERT_EQ(torus->EvaluatePoint(solutions[0].a.t1, solutions[0].a.t2, &foot), kGxSuccess);
          EXPECT_NEAR((foot - x).Length(), solutions[0].a.value, 1e-12);
          EXPECT_LE(solutions[0].a.value, rise + 1e-11)
              << around << " and " << profile << " degrees, " << offset << " round, " << rise << " off";
        }
  delete torus;
}

TEST(GxSurfOfRevolution, DefinitionsThatMakeNoSurfaceAnswerAStatus) {
  GxContext context(0, 0, 0, 0);
  const Frame f;
  GxVector3d p[4];
  GxSurfOfRevolution bare(nullptr, f.o, f.x, f.y, GxExtent2d(0, 0, 360, 1), 0);
  EXPECT_EQ(bare.BuildBSplineData(), kGxBadArgument);
  EXPECT_EQ(bare.EvaluateAnalyticPoint(0, 0, p), kGxBadArgument);
  GxSurfOfRevolution skew(MakeProfile(&context, f, {{1, 0}, {2, 1}, {1, 2}, {1, 3}}), f.o, f.x, f.x + f.y,
                          GxExtent2d(0, 0, 360, 1), 0);
  EXPECT_EQ(skew.BuildBSplineData(), kGxDegenerate);
  EXPECT_EQ(skew.EvaluateAnalyticPoint(0, 0, p), kGxBadArgument);
  GxSurfOfRevolution lost(MakeProfile(&context, f, {{1, 0}, {2, 1}, {1, 2}, {1, 3}}), {std::nan(""), 0, 0}, f.x, f.y,
                          GxExtent2d(0, 0, 360, 1), 0);
  EXPECT_EQ(lost.BuildBSplineData(), kGxDegenerate);
  EXPECT_EQ(lost.EvaluateAnalyticPoint(0, 0, p), kGxBadArgument);
  struct Case {
    const char* name;
    GxExtent2d domain;
  } cases[] = {{"more than a turn", GxExtent2d(0, 0, 400, 1)},
               {"empty angular range", GxExtent2d(10, 0, 10, 1)},
               {"unordered", GxExtent2d(90, 0, 10, 1)},
               {"unbounded angle", GxExtent2d(-1e300, 0, 10, 1)}};
  for (const Case& c : cases) {
    GxSurfOfRevolution s(MakeProfile(&context, f, {{1, 0}, {2, 1}, {1, 2}, {1, 3}}), f.o, f.x, f.y, c.domain, 0);
    EXPECT_EQ(s.BuildBSplineData(), kGxBadArgument) << c.name;
    EXPECT_EQ(s.GetSurfaceData(), nullptr) << c.name;
  }
  GxSurfOfRevolution s(MakeProfile(&context, f, {{1, 0}, {2, 1}, {1, 2}, {1, 3}}), f.o, f.x, f.y,
                       GxExtent2d(0, 0, 360, 1), 0);
  EXPECT_EQ(s.EvaluateAnalyticPoint(std::nan(""), 0.5, p), kGxBadArgument);
  EXPECT_EQ(s.EvaluateAnalyticDerivatives(0.0, std::nan(""), 1, 1, p), kGxBadArgument);
  EXPECT_EQ(s.EvaluateAnalyticDerivatives(0.0, 0.5, kGxMaxAnalyticOrder + 1, 0, p), kGxBadArgument);
  EXPECT_EQ(s.MapParametersToAnalytic(std::nan(""), 0.5, &p[0].x, &p[0].y), kGxBadArgument);
  EXPECT_EQ(s.MapParametersFromAnalytic(std::nan(""), 0.5, &p[0].x, &p[0].y), kGxBadArgument);
  EXPECT_EQ(s.MapParametersFromAnalytic(0.0, std::nan(""), &p[0].x, &p[0].y), kGxBadArgument);
  EXPECT_EQ(s.MapParametersFromAnalytic(1000.0, 0.5, &p[0].x, &p[0].y), kGxBadArgument);
  // Cones of a non-finite radius or a half-angle of 90 degrees or more have no generator.
  EXPECT_EQ(GxCone(f.o, f.x, f.y, std::nan(""), 10.0, 0, 0).GetProfile(), nullptr);
  EXPECT_EQ(GxCone(f.o, f.x, f.y, 1.0, 90.0, 0, 0).GetProfile(), nullptr);
  EXPECT_EQ(GxCone(f.o, f.x, f.y, 1.0, 2.0, 0, 360, -1.0, 0, 0, 0).BuildBSplineData(), kGxBadArgument);
}

TEST(GxSurfOfRevolution, AnglesOfPointsNearTheSeamAndOutsideTheRange) {
  const Frame f;
  GxContext context(0, 0, 0, 0);
  struct Case {
    const char* name;
    double a0, a1;           // angular range
    double angle, r, h;      // the point, about the axis
    std::vector<double> expected;
  };
  const std::vector<Case> cases = {
      {"on the axis", 0, 360, 0, 0, 1.5, {0, 360}},
      {"inside", 0, 360, 30, 2, 1, {30}},
      {"below the seam, full turn", 0, 360, 5, 2, 1, {5, 360}},
      {"above the seam, full turn", 0, 360, -5, 2, 1, {0, 355}},
      {"past the seam", 0, 360, -30, 2, 1, {330}},
      {"inside a quarter", 0, 90, 45, 1, -1, {45}},
      {"just beyond a quarter, clamped", 0, 90, 95, 1, 0, {90}},
      {"far outside a quarter", 0, 90, 200, 1, 0, {}},
      {"before a range starting at 20", 20, 90, -5, 1, 0, {}},
      {"just before a range starting at 20", 20, 90, 15, 1, 0, {20}},
      {"17 degrees before a range starting at 20", 20, 90, 3, 1, 0, {}},
      {"inside a range across angle 0, below it", -60, 120, -42, 2, 1, {-42}},
      {"inside a range across angle 0, just below it", -60, 120, -5, 2, 1, {-5}},
      {"inside a range across angle 0, above it", -60, 120, 80, 2, 1, {80}},
      {"inside a range past a full turn", 300, 420, 30, 2, 1, {390}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GxSurfOfRevolution s(MakeProfile(&context, f, {{1, 0}, {2, 1}, {1, 2}, {1, 3}}), f.o, f.x, f.y,
                               GxExtent2d(c.a0, 0, c.a1, 1), 0);
    const double t = c.angle * kDeg;
    const GxVector3d p = f.At(c.r * std::cos(t), c.r * std::sin(t), c.h);
    GxVector3d q;
    uint32_t count = 9;
    double angles[2] = {-1, -1};
    ASSERT_EQ(s.ComputeAngleParameters(p, &q, &count, angles), kGxSuccess);
    ASSERT_EQ(count, c.expected.size());
    for (uint32_t i = 0; i < count; ++i) EXPECT_NEAR(angles[i], c.expected[i], 1e-10) << i;
    EXPECT_NEAR((q - f.At(c.r, 0, c.h)).Length(), 0, 1e-12);
  }
}

TEST(GxSurfOfRevolution, InvertedPointsGiveBackTheirParametersAndHowUniqueTheyAre) {
  const Frame f;
  GxContext context(0, 0, 0, 0);
  const GxSurfOfRevolution s(MakeProfile(&context, f, {{1, 0}, {2.5, 1}, {0.5, 2}, {1.5, 3}}), f.o, f.x, f.y,
                             GxExtent2d(0, 0, 360, 1), 0);
  const GxExtent2d extent(0, 0, 360, 1);
  struct Case {
    double u, v;
    uint32_t location;
  };
  // On the surface: the same parameters come back (5 degrees is also a
  // seam candidate, but 360 is not taken for it).
  for (const Case& c : std::vector<Case>{{30, 0.3, kGxLocationUnique},
                                         {200, 0.8, kGxLocationUnique},
                                         {5, 0.5, kGxLocationAtSeam},
                                         {355, 0.6, kGxLocationAtSeam}}) {
    SCOPED_TRACE(c.u);
    GxVector3d p;
    ASSERT_EQ(s.EvaluateAnalyticPoint(c.u, c.v, &p), kGxSuccess);
    double u = -1, v = -1;
    uint32_t location = 9;
    ASSERT_EQ(s.LocatePointParameter(extent, p, 1e-9, &u, &v, &location), kGxSuccess);
    EXPECT_NEAR(u, c.u, 1e-9);
    EXPECT_NEAR(v, c.v, 1e-7);
    EXPECT_EQ(location, c.location);
  }
  // Off the surface along the normal: the foot's parameters.
  {
    GxVector3d d[4];  // S, Sv, Su, Suv
    ASSERT_EQ(s.EvaluateAnalyticDerivatives(120, 0.4, 1, 1, d), kGxSuccess);
    GxVector3d n = Cross(d[2], d[1]);
    ASSERT_EQ(n.Normalize(), kGxSuccess);
    double u = -1, v = -1;
    uint32_t location = 9;
    ASSERT_EQ(s.LocatePointParameter(extent, d[0] + 0.05 * n, 1e-9, &u, &v, &location), kGxSuccess);
    EXPECT_NEAR(u, 120, 1e-9);
    EXPECT_NEAR(v, 0.4, 1e-6);
  }
  // On the axis any angle will do.
  {
    double u = -1, v = -1;
    uint32_t location = 9;
    ASSERT_EQ(s.LocatePointParameter(extent, f.At(0, 0, 1.5), 1e-9, &u, &v, &location), kGxSuccess);
    EXPECT_EQ(location, kGxLocationOnAxis);
  }
  // A quarter turn has no angle for a point half a turn away.
  const GxSurfOfRevolution quarter(MakeProfile(&context, f, {{1, 0}, {2.5, 1}, {0.5, 2}, {1.5, 3}}), f.o, f.x, f.y,
                                   GxExtent2d(0, 0, 90, 1), 0);
  double u = -1, v = -1;
  uint32_t location = 9;
  EXPECT_EQ(quarter.LocatePointParameter(GxExtent2d(0, 0, 90, 1), f.At(-2, 0.1, 1), 1e-9, &u, &v, &location),
            kGxBadArgument);
  EXPECT_EQ(u, -1);
}

TEST(GxSurfOfRevolution, ProfilesOffTheAxisPlaneInvertThroughTheirBSplineForm) {
  // A surface made on the stack has no context of its own: its B-spline
  // form's partials are evaluated in the thread's.
  const Frame f;
  GxContext context(0, 0, 0, 0);
  GxSurfOfRevolution s(MakeProfile(&context, f, {{1, 0}, {2.5, 1}, {0.5, 2}, {1.5, 3}}, 0.1), f.o, f.x, f.y,
                       GxExtent2d(0, 0, 360, 1), 0);
  ASSERT_EQ(s.GetContext(), nullptr);
  ASSERT_EQ(s.BuildBSplineData(), kGxSuccess);
  const GxExtent2d extent(0, 0, 360, 1);
  struct Case {
    double u, v, off;  // off: distance along the normal
  };
  for (const Case& c : std::vector<Case>{{30, 0.3, 0.0}, {200, 0.8, 0.0}, {120, 0.45, 0.05}, {300, 0.6, -0.02}}) {
    SCOPED_TRACE(c.u);
    GxVector3d d[4];  // S, Sv, Su, Suv
    ASSERT_EQ(s.EvaluateAnalyticDerivatives(c.u, c.v, 1, 1, d), kGxSuccess);
    GxVector3d n = Cross(d[2], d[1]);
    ASSERT_EQ(n.Normalize(), kGxSuccess);
    double u = -1, v = -1;
    uint32_t location = 9;
    ASSERT_EQ(s.LocatePointParameter(extent, d[0] + c.off * n, 1e-9, &u, &v, &location), kGxSuccess);
    EXPECT_NEAR(u, c.u, 1e-6);
    EXPECT_NEAR(v, c.v, 1e-6);
    EXPECT_EQ(location, kGxLocationUnique);
  }
}

TEST(GxSurfOfRevolution, SwappedDirectionsAndRotatedCones) {
  const Frame f;
  GxContext context(0, 0, 0, 0);
  // A frustum of radii 1 and 2 over 3 in height and [0, 180] degrees.
  auto* cone = new (&context) GxCone(f.o, f.x, f.y, 1.0, 2.0, 0.0, 180.0, 3.0, 0, 0, 0);
  ASSERT_EQ(cone->BuildBSplineData(), kGxSuccess);
  const GxExtent2d n = cone->GetNaturalUVDomain();
  const double s = n.UMin() + 0.3 * (n.UMax() - n.UMin()), t = n.VMin() + 0.6 * (n.VMax() - n.VMin());
  GxVector3d p;
  ASSERT_EQ(cone->EvaluatePoint(s, t, &p), kGxSuccess);
  double u0 = 0, v0 = 0;
  ASSERT_EQ(cone->MapParametersToAnalytic(s, t, &u0, &v0), kGxSuccess);
  // Exchanged: the B-spline form at (t, s) is the same point with the same
  // analytic parameters; twice gives the cone back.
  ASSERT_EQ(cone->SwapUV(), kGxSuccess);
  EXPECT_EQ(cone->IsUVSwapped(), 1u);
  EXPECT_EQ(cone->IsReversedSense(), 1u);
  GxVector3d q;
  ASSERT_EQ(cone->EvaluatePoint(t, s, &q), kGxSuccess);
  EXPECT_LT((p - q).Length(), 1e-13);
  double u = 0, v = 0;
  ASSERT_EQ(cone->MapParametersToAnalytic(t, s, &u, &v), kGxSuccess);
  EXPECT_NEAR(u, u0, 1e-9);
  EXPECT_NEAR(v, v0, 1e-12);
  ASSERT_EQ(cone->SwapUV(), kGxSuccess);
  EXPECT_EQ(cone->IsUVSwapped(), 0u);
  EXPECT_EQ(cone->IsReversedSense(), 0u);

  // Turned by 90 degrees about the axis: S'(u, v) = S(u + 90, v).
  GxCone* turned = nullptr;
  ASSERT_EQ(cone->CreateRotatedCone(&context, 90.0, &turned), kGxSuccess);
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(turned->GetAnalyticDomain().UMax(), 180.0);
  EXPECT_EQ(turned->GetAnalyticDomain().VMax(), 3.0);
  EXPECT_DOUBLE_EQ(turned->GetRadius2(), 2.0);
  for (double a : {0.0, 45.0, 90.0}) {
    for (double h : {0.0, 1.5, 3.0}) {
      GxVector3d x, y;
      ASSERT_EQ(turned->EvaluateAnalyticPoint(a, h, &x), kGxSuccess);
      ASSERT_EQ(cone->EvaluateAnalyticPoint(a + 90.0, h, &y), kGxSuccess);
      EXPECT_LT((x - y).Length(), 1e-12) << a << " " << h;
    }
  }
  ExpectBSplineFormOnTheSurface(*turned, "turned");
  delete turned;
  delete cone;
}

TEST(GxSurfOfRevolution, RotatedSurfacesStartAtTheirMeridian) {
  const Frame f;
  GxContext context(0, 0, 0, 0);
  GxSurfOfRevolution s(MakeProfile(&context, f, {{1, 0}, {2.5, 1}, {0.5, 2}, {1.5, 3}}), f.o, f.x, f.y,
                       GxExtent2d(0, 0, 360, 1), 0);
  ASSERT_EQ(s.BuildBSplineData(), kGxSuccess);
  GxSurfOfRevolution* turned = nullptr;
  ASSERT_EQ(s.CreateRotatedSurface(&context, 200.0, &turned), kGxSuccess);
  ASSERT_NE(turned, nullptr);
  ASSERT_NE(turned->GetSurfaceData(), nullptr);
  for (double a : {0.0, 60.0, 150.0})
    for (double h : {0.0, 0.5, 1.0}) {
      GxVector3d x, y;
      ASSERT_EQ(turned->EvaluateAnalyticPoint(a, h, &x), kGxSuccess);
      ASSERT_EQ(s.EvaluateAnalyticPoint(a + 200.0, h, &y), kGxSuccess);
      EXPECT_LT((x - y).Length(), 1e-12) << a << " " << h;
    }
  ExpectBSplineFormOnTheSurface(*turned, "turned");
  delete turned;
}

TEST(GxSurfOfRevolution, PlanesThroughOrAcrossTheAxisMeetItInMeridiansOrCircles) {
  const Frame f;
  GxContext context(0, 0, 0, 0);
  auto make = [&](double a1) {
    auto* s = new (&context) GxSurfOfRevolution(MakeProfile(&context, f, {{1, 0}, {2.5, 1}, {0.5, 2}, {1.5, 3}}),
                                                f.o, f.x, f.y, GxExtent2d(0, 0, a1, 1), 0);
    EXPECT_EQ(s->BuildBSplineData(), kGxSuccess);
    return s;
  };
  GxSurfOfRevolution* whole = make(360);
  GxSurfOfRevolution* quarter = make(90);
  const GxPlane across(f.At(0, 0, 1.5), f.z), through(f.o, f.y), oblique(f.o, f.y + 0.3 * f.z),
      beside(f.At(0, 2, 0), f.y);
  struct Case {
    const char* name;
    const GxSurfOfRevolution* surface;
    const GxPlane* plane;
    uint32_t curves;
    uint32_t notHandled;
  };
  for (const Case& c : {Case{"across", whole, &across, 1, 0}, Case{"through", whole, &through, 2, 0},
                        Case{"through a quarter turn", quarter, &through, 1, 0},
                        Case{"oblique", whole, &oblique, 0, 1}, Case{"beside", whole, &beside, 0, 1}}) {
    SCOPED_TRACE(c.name);
    GxAnalyticIntersection answer;
    ASSERT_EQ(c.surface->IntersectWithPlane(&context, *c.plane, nullptr, answer), kGxSuccess);
    ASSERT_EQ(answer.curves.GetCount(), c.curves);
    EXPECT_EQ(answer.notHandled, c.notHandled);
    for (uint32_t k = 0; k < answer.curves.GetCount(); ++k)
      ExpectInPlaneAndOnSurface(*answer.curves[k], *c.surface, *c.plane, 10, 1e-6, kGxProblemNearest, 1e-6,
                                [](const GxVector3d&, int) {});
  }
  delete quarter;
  delete whole;
}

// A whole sphere of revolution (a half circle of radius 2 from pole to
// pole about the axis, a full turn) met by an oblique plane: the circle
// about the centre's foot of radius sqrt(4 - d^2). A zone short of a
// pole, a half turn and a plane about touching are left to the tracer.
TEST(GxSurfOfRevolution, ObliquePlanesThroughAWholeSphereMeetItInOneCircle) {
  const Frame f;
  GxContext context(0, 0, 0, 0);
  auto make = [&](double fromAngle, double turn, double cutBelow = 0.0) {
    // The arc in the frame's x-z half-plane, from below the centre (angle 0
    // at -z) up over +x.
    const double frame[9] = {f.o.x, f.o.y, f.o.z, -f.z.x, -f.z.y, -f.z.z, f.x.x, f.x.y, f.x.z};
    GxBSplineCurve* half = nullptr;
    EXPECT_EQ(GxBSplineCurve::CreateCircularArc(&context, 3, frame, 2.0, fromAngle, 180.0, 0, half), kGxSuccess);
    GxExtent1d interval;
    half->GetNaturalInterval(&interval);
    // cutBelow: the share of the profile's range the v domain leaves out.
    const double vMin = interval.m_dMin + cutBelow * (interval.m_dMax - interval.m_dMin);
    auto* s = new (&context) GxSurfOfRevolution(half, f.o, f.x, f.y, GxExtent2d(0, vMin, turn, interval.m_dMax), 0);
    EXPECT_EQ(s->BuildBSplineData(), kGxSuccess);
    return s;
  };
  GxSurfOfRevolution* whole = make(0, 360);
  GxSurfOfRevolution* cut = make(0, 360, 0.3);
  GxSurfOfRevolution* zone = make(30, 360);
  GxSurfOfRevolution* half = make(0, 180);
  const GxVector3d tilted = f.x + 0.5 * f.y + 2.0 * f.z;
  const double d = 1.2;
  const GxPlane oblique(f.o + (d / tilted.Length()) * tilted, tilted),
      missing(f.o + (2.5 / tilted.Length()) * tilted, tilted),
      touching(f.o + (1.9999999 / tilted.Length()) * tilted, tilted);
  struct Case {
    const char* name;
    const GxSurfOfRevolution* surface;
    const GxPlane* plane;
    uint32_t curves;
    uint32_t notHandled;
  };
  for (const Case& c : {Case{"oblique", whole, &oblique, 1, 0}, Case{"missing", whole, &missing, 0, 0},
                        Case{"touching", whole, &touching, 0, 1}, Case{"zone", zone, &oblique, 0, 1}, Case{"zone by its domain", cut, &oblique, 0, 1},
                        Case{"half turn", half, &oblique, 0, 1}}) {
    SCOPED_TRACE(c.name);
    GxAnalyticIntersection answer;
    ASSERT_EQ(c.surface->IntersectWithPlane(&context, *c.plane, nullptr, answer), kGxSuccess);
    ASSERT_EQ(answer.curves.GetCount(), c.curves);
    EXPECT_EQ(answer.notHandled, c.notHandled);
    if (c.curves == 0) continue;
    const GxVector3d foot = f.o + (d / tilted.Length()) * tilted;
    const GxCurve& curve = *answer.curves[0];
    GxExtent1d range;
    curve.GetNaturalInterval(&range);
    EXPECT_TRUE(curve.IsClosed(range, 1e-12));
    ExpectInPlaneAndOnSurface(curve, *c.surface, *c.plane, 24, 1e-12, kGxProblemNearest0, 1e-9,
                              [&](const GxVector3d& p, int i) {
                                EXPECT_NEAR((p - foot).Length(), std::sqrt(4.0 - d * d), 1e-12) << i;
                              });
  }
  delete cut;
  delete half;
  delete zone;
  delete whole;
}

TEST(GxSurfOfRevolution, OffsetConesLieAtTheirDistance) {
  const Frame f;
  GxContext context(0, 0, 0, 0);
  // A frustum of radii 1 and 2 over a height of 3 and half a turn.
  auto* cone = new (&context) GxCone(f.o, f.x, f.y, 1.0, 2.0, 0.0, 180.0, 3.0, 0, 0, 0);
  ASSERT_EQ(cone->BuildBSplineData(), kGxSuccess);
  const GxExtent2d n = cone->GetNaturalUVDomain();
  for (double d : {0.25, -0.25}) {
    SCOPED_TRACE(d);
    GxTA<GxSurface*> offsets;
    ASSERT_EQ(cone->CreateOffsetSurfaces(&context, d, 1e-9, offsets), kGxSuccess);
    ASSERT_EQ(offsets.GetCount(), 1u);
    const GxSurface& offset = *offsets[0];
    EXPECT_TRUE(offset.IsKindOf(kGxClassCone));
    for (int i = 0; i <= 4; ++i)
      for (int j = 0; j <= 4; ++j) {
        const double u = n.UMin() + (n.UMax() - n.UMin()) * i / 4, v = n.VMin() + (n.VMax() - n.VMin()) * j / 4;
        GxVector3d p, normal;
        ASSERT_EQ(cone->EvaluatePoint(u, v, &p), kGxSuccess);
        ASSERT_EQ(cone->ComputeUnitNormal(u, v, 1, 1, &normal), kGxSuccess);
        // The point of the offset along the normal of the cone at (u, v).
        GxSolutionArray feet;
        ASSERT_EQ(offset.SolvePointDistance(offset.GetNaturalUVDomain(), kGxProblemNearest, p + d * normal, 1e-9,
                                            nullptr, false, feet),
                  kGxSuccess);
        ASSERT_EQ(feet.GetCount(), 1u);
        EXPECT_LT(feet[0].a.value, 1e-7) << u << " " << v;
      }
    delete offsets[0];
  }
  delete cone;
  // A cylinder of radius 1 offset by its radius toward the axis has none.
  auto* cylinder = new (&context) GxCone(f.o, f.x, f.y, 1.0, 1.0, 0.0, 180.0, 3.0, 0, 0, 0);
  ASSERT_EQ(cylinder->BuildBSplineData(), kGxSuccess);
  GxVector3d p, normal;
  const GxExtent2d c = cylinder->GetNaturalUVDomain();
  ASSERT_EQ(cylinder->EvaluatePoint(c.UMin(), 0.5 * (c.VMin() + c.VMax()), &p), kGxSuccess);
  ASSERT_EQ(cylinder->ComputeUnitNormal(c.UMin(), 0.5 * (c.VMin() + c.VMax()), 1, 1, &normal), kGxSuccess);
  const double inward = Dot(normal, f.x) > 0 ? -1.0 : 1.0;
  GxTA<GxSurface*> offsets;
  ASSERT_EQ(cylinder->CreateOffsetSurfaces(&context, inward, 1e-9, offsets), kGxSuccess);
  EXPECT_EQ(offsets.GetCount(), 0u);
  delete cylinder;
}

TEST(GxSurfOfRevolution, OffsetSurfacesOfRevolutionSweepTheOffsetProfile) {
  const Frame f;
  GxContext context(0, 0, 0, 0);
  // A sphere of radius 2 over three quarters of a turn and a wavy profile,
  // each with its directions as made and exchanged.
  const double arcFrame[9] = {f.o.x, f.o.y, f.o.z, -f.z.x, -f.z.y, -f.z.z, f.x.x, f.x.y, f.x.z};
  for (uint32_t swapped : {0u, 1u}) {
    GxBSplineCurve* half = nullptr;
    ASSERT_EQ(GxBSplineCurve::CreateCircularArc(&context, 3, arcFrame, 2.0, 0.0, 180.0, 0, half), kGxSuccess);
    GxExtent1d interval;
    half->GetNaturalInterval(&interval);
    auto* sphere = new (&context)
        GxSurfOfRevolution(half, f.o, f.x, f.y, GxExtent2d(0, interval.m_dMin, 270, interval.m_dMax), 0);
    // (The profile is made before the surface's block: an allocation
    // between them would leave the surface without its context.)
    GxBSplineCurve* wavyProfile = MakeProfile(&context, f, {{1, 0}, {2.5, 1}, {1.5, 2}, {1.8, 3}});
    auto* wavy = new (&context) GxSurfOfRevolution(wavyProfile, f.o, f.x, f.y, GxExtent2d(30, 0, 200, 1), 0);
    for (GxSurfOfRevolution* s : {sphere, wavy}) {
      ASSERT_EQ(s->BuildBSplineData(), kGxSuccess);
      if (swapped != 0) {
        ASSERT_EQ(s->SwapUV(), kGxSuccess);
      }
      const GxExtent2d n = s->GetNaturalUVDomain();
      for (double d : {0.3, -0.3}) {
        SCOPED_TRACE(testing::Message() << (s == sphere ? "sphere" : "wavy") << " swapped " << swapped << " d " << d);
        GxTA<GxSurface*> offsets;
        ASSERT_EQ(s->CreateOffsetSurfaces(&context, d, 1e-7, offsets), kGxSuccess);
        ASSERT_EQ(offsets.GetCount(), 1u);
        const GxSurface& offset = *offsets[0];
        EXPECT_FALSE(offset.IsKindOf(kGxClassOffsetSurface));
        const GxExtent2d m = offset.GetNaturalUVDomain();
        EXPECT_NEAR(m.UMin(), n.UMin(), 1e-12);
        EXPECT_NEAR(m.VMax(), n.VMax(), 1e-12);
        for (int i = 0; i <= 4; ++i)
          for (int j = 1; j < 4; ++j) {
            const double u = n.UMin() + (n.UMax() - n.UMin()) * i / 4, v = n.VMin() + (n.VMax() - n.VMin()) * j / 4;
            GxVector3d p, normal;
            ASSERT_EQ(s->EvaluatePoint(u, v, &p), kGxSuccess);
            ASSERT_EQ(s->ComputeUnitNormal(u, v, 1, 1, &normal), kGxSuccess);
            // The point along the normal lies on the offset, whose own
            // points lie at the distance from the surface.
            GxSolutionArray feet;
            ASSERT_EQ(offset.SolvePointDistance(m, kGxProblemNearest, p + d * normal, 1e-9, nullptr, false, feet),
                      kGxSuccess);
            ASSERT_EQ(feet.GetCount(), 1u);
            EXPECT_LT(feet[0].a.value, 1e-6) << u << " " << v;
            GxVector3d q;
            ASSERT_EQ(offset.EvaluatePoint(u, v, &q), kGxSuccess);
            if (s == sphere) {
              EXPECT_NEAR((q - f.o).Length(), 2.0 + d * Dot(normal, (1.0 / 2.0) * (p - f.o)), 1e-6);
            }
          }
        delete offsets[0];
      }
    }
    delete sphere;
    delete wavy;
  }
}

TEST(GxSurfOfRevolution, PointSolvesAnswerInAnalyticParameters) {
  const Frame f;
  GxContext context(0, 0, 0, 0);
  GxBSplineCurve* profile = MakeProfile(&context, f, {{1, 0}, {2.5, 1}, {1.5, 2}, {1.8, 3}});
  auto* s = new (&context) GxSurfOfRevolution(profile, f.o, f.x, f.y, GxExtent2d(0, 0, 300, 1), 0);
  ASSERT_EQ(s->BuildBSplineData(), kGxSuccess);
  // The angle's B-spline parameter gives back the analytic point.
  for (double a : {0.0, 17.0, 75.0, 100.0, 299.0, 300.0}) {
    double p = 0;
    ASSERT_EQ(s->MapAngleToBSplineParameter(a, &p), kGxSuccess);
    GxVector3d x, y;
    ASSERT_EQ(s->EvaluatePoint(p, 0.4, &x), kGxSuccess);
    ASSERT_EQ(s->EvaluateAnalyticPoint(a, 0.4, &y), kGxSuccess);
    EXPECT_LT((x - y).Length(), 1e-12) << a;
  }
  double unused = 0;
  EXPECT_EQ(s->MapAngleToBSplineParameter(301.0, &unused), kGxBadArgument);
  // Over the whole domain and over [30, 120] x [0.2, 0.9]: the foot's
  // analytic point at the answered parameters, inside the extent, at the
  // answered distance; a point at angle 200 has its foot on the extent's
  // edge at 120 degrees.
  struct Case {
    GxExtent2d extent;
    GxVector3d point;
    double angle;  // the expected angle, or -1 for any
  } cases[] = {
      {GxExtent2d(0, 0, 300, 1), f.At(3 * std::cos(50 * kDeg), 3 * std::sin(50 * kDeg), 1.5), 50},
      {GxExtent2d(0, 0, 300, 1), f.At(0.5 * std::cos(250 * kDeg), 0.5 * std::sin(250 * kDeg), 0.4), 250},
      {GxExtent2d(30, 0.2, 120, 0.9), f.At(2 * std::cos(200 * kDeg), 2 * std::sin(200 * kDeg), 1.0), 120},
      {GxExtent2d(30, 0.2, 120, 0.9), f.At(2 * std::cos(60 * kDeg), 2 * std::sin(60 * kDeg), 2.9), 60},
  };
  for (const Case& c : cases) {
    GxSolutionArray feet;
    ASSERT_EQ(s->SolvePointDistanceSpecialized(c.extent, kGxProblemNearest, c.point, 1e-9, nullptr, false, feet),
              kGxSuccess);
    ASSERT_EQ(feet.GetCount(), 1u);
    const double u = feet[0].a.t1, v = feet[0].a.t2;
    EXPECT_GE(u, c.extent.UMin());
    EXPECT_LE(u, c.extent.UMax());
    EXPECT_GE(v, c.extent.VMin());
    EXPECT_LE(v, c.extent.VMax());
    EXPECT_NEAR(u, c.angle, 1e-6);
    GxVector3d q;
    ASSERT_EQ(s->EvaluateAnalyticPoint(u, v, &q), kGxSuccess);
    EXPECT_NEAR((q - c.point).Length(), feet[0].a.value, 1e-9);
  }
  GxSolutionArray feet;
  EXPECT_EQ(s->SolvePointDistanceSpecialized(GxExtent2d(-10, 0, 100, 1), kGxProblemNearest, f.o, 1e-9, nullptr, false,
                                             feet),
            kGxBadArgument);
  delete s;
  // A frustum of radii 1 and 2 over heights [0, 3], its parameters (angle,
  // height), its directions as made and exchanged.
  for (uint32_t swapped : {0u, 1u}) {
    GxCone cone(f.o, f.x, f.y, 1.0, 2.0, 0.0, 300.0, 3.0, swapped, 0, 0);
    ASSERT_EQ(cone.BuildBSplineData(), kGxSuccess);
    const GxVector3d x = f.At(3 * std::cos(80 * kDeg), 3 * std::sin(80 * kDeg), 1.0);
    ASSERT_EQ(cone.SolvePointDistanceSpecialized(GxExtent2d(0, 0, 300, 3), kGxProblemNearest, x, 1e-9, nullptr, false,
                                                 feet),
              kGxSuccess);
    ASSERT_EQ(feet.GetCount(), 1u) << swapped;
    EXPECT_NEAR(feet[0].a.t1, 80.0, 1e-6) << swapped;
    GxVector3d q;
    ASSERT_EQ(cone.EvaluateAnalyticPoint(feet[0].a.t1, feet[0].a.t2, &q), kGxSuccess);
    EXPECT_NEAR((q - x).Length(), feet[0].a.value, 1e-9) << swapped;
  }
}

TEST(GxSurfOfRevolution, MovedSurfacesAndConesDeriveTheirAnalyticDataAgain) {
  const Frame f;
  GxContext context(0, 0, 0, 0);
  auto* surface = new (&context) GxSurfOfRevolution(MakeProfile(&context, f, {{1, 0}, {2.5, 1}, {0.5, 2}, {1.5, 3}}),
                                                    f.o, f.x, f.y, GxExtent2d(0, 0, 270, 1), 0);
  ASSERT_EQ(surface->BuildBSplineData(), kGxSuccess);
  auto* cone = new (&context) GxCone(f.o, f.x, f.y, 1.0, 2.0, 0.0, 180.0, 3.0, 0, 0, 0);
  ASSERT_EQ(cone->BuildBSplineData(), kGxSuccess);
  // A turn about a slanted axis and a shift, with the scale 2.
  GxAxis2Placement move;
  ASSERT_EQ(move.SetOriginAndAxes({3, -1, 2}, {0, 0.6, 0.8}, {1, 0, 0}), kGxSuccess);
  const double twice[3] = {2, 2, 2}, uneven[3] = {1, 2, 1};
  for (GxSurfOfRevolution* s : {surface, static_cast<GxSurfOfRevolution*>(cone)}) {
    SCOPED_TRACE(s->GetTypeId());
    const GxExtent2d d = s->GetAnalyticDomain();
    std::vector<GxVector3d> before;
    for (int i = 0; i <= 4; ++i)
      for (int j = 0; j <= 4; ++j) {
        GxVector3d p;
        ASSERT_EQ(s->EvaluateAnalyticPoint(d.UMin() + (d.UMax() - d.UMin()) * i / 4,
                                           d.VMin() + (d.VMax() - d.VMin()) * j / 4, &p),
                  kGxSuccess);
        before.push_back(p);
      }
    EXPECT_EQ(s->Transform(move, uneven), kGxBadArgument);
    ASSERT_EQ(s->Transform(move, twice), kGxSuccess);
    // Every analytic point moved as the form; the form still on the surface.
    const GxExtent2d e = s->GetAnalyticDomain();
    std::vector<GxVector3d> after;
    for (int i = 0; i <= 4; ++i)
      for (int j = 0; j <= 4; ++j) {
        GxVector3d p;
        ASSERT_EQ(s->EvaluateAnalyticPoint(e.UMin() + (e.UMax() - e.UMin()) * i / 4,
                                           e.VMin() + (e.VMax() - e.VMin()) * j / 4, &p),
                  kGxSuccess);
        after.push_back(p);
      }
    for (size_t k = 0; k < before.size(); ++k) {
      const GxVector3d want = move.TransformPoint(2.0 * before[k]);
      double nearest = 1e300;
      for (const GxVector3d& p : after) nearest = std::fmin(nearest, (p - want).Length());
      EXPECT_LT(nearest, 1e-9) << k;
    }
    ExpectBSplineFormOnTheSurface(*s, "moved");
  }
  EXPECT_NEAR(cone->GetRadius1(), 2.0, 1e-12);
  EXPECT_NEAR(cone->GetRadius2(), 4.0, 1e-12);
  delete cone;
  delete surface;
}

// The view in the defining parameters evaluates a revolution and a frustum
// at the angle asked (between the arc ends too, where the B-spline form's
// parameter is not the angle): points and first partials are the analytic
// ones; a point is not clamped, the partials are, and orders above the
// first are refused.
TEST(GxSurfOfRevolution, TheDefiningParameterViewEvaluatesAtTheAngleAsked) {
  GxContext context(0, 0, 0, 0);
  const Frame f;
  auto* revolution = new (&context) GxSurfOfRevolution(
      MakeProfile(&context, f, {{3, 0}, {3.8, 0.7}, {3.2, 1.4}, {2.6, 2}}), f.o, f.x, f.y, GxExtent2d(0, 0, 300, 1), 0);
  auto* frustum = new (&context) GxCone(f.o, f.x, f.y, 1.0, 2.0, 0.0, 270.0, 3.0, 0, 0, 0);
  ASSERT_EQ(revolution->BuildBSplineData(), kGxSuccess);
  ASSERT_EQ(frustum->BuildBSplineData(), kGxSuccess);
  for (GxSurfOfRevolution* base : {revolution, static_cast<GxSurfOfRevolution*>(frustum)}) {
    SCOPED_TRACE(base == revolution ? "revolution" : "frustum");
    const GxSTEPSurface view(base, false);
    const GxExtent2d d = base->GetAnalyticDomain();
    for (const double u : {0.0, 20.0, 45.0, 112.5, 200.0, d.UMax()})
      for (const double t : {0.0, 0.3, 1.0}) {
        const double v = d.VMin() + t * (d.VMax() - d.VMin());
        SCOPED_TRACE(::testing::Message() << "at " << u << ", " << v);
        GxVector3d p, exact[4], partials[4];
        ASSERT_EQ(view.EvaluatePoint(u, v, &p), kGxSuccess);
        ASSERT_EQ(base->EvaluateAnalyticDerivatives(u, v, 1, 1, exact), kGxSuccess);
        EXPECT_LT((p - exact[0]).Length(), 1e-12);
        ASSERT_EQ(view.Evaluate(u, v, 1, 1, 1, 1, 0, partials), kGxSuccess);
        for (const int k : {0, 1, 2}) EXPECT_LT((partials[k] - exact[k]).Length(), 1e-12) << "entry " << k;
      }
    GxVector3d p, q, partials[9];
    ASSERT_EQ(view.EvaluatePoint(d.UMax() + 30.0, d.VMin(), &p), kGxSuccess);
    ASSERT_EQ(base->EvaluateAnalyticPoint(d.UMax() + 30.0, d.VMin(), &q), kGxSuccess);
    EXPECT_LT((p - q).Length(), 1e-12);
    EXPECT_EQ(view.Evaluate(d.UMax(), d.VMin(), 2, 1, 1, 1, 0, partials), kGxBadArgument);
  }
  delete revolution;
  delete frustum;
}

// A half sphere without an evaluation cache: the sampled search starts
// from distinct points, not from the many samples of its pole, and finds
// the nearest point beside the pole on its side.
TEST(GxSurfOfRevolution, TheSampledSearchFindsANearestPointBesideAPole) {
  auto* sphere = new (static_cast<GxContext*>(nullptr)) GxSurfOfRevolution(
      gxsurf::MakeCircleProfile(nullptr, 0.0, 1.0, false), {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, GxExtent2d(0, 0, 180, 1), 0);
  ASSERT_EQ(sphere->BuildBSplineData(), kGxSuccess);
  ASSERT_EQ(sphere->GetEvalCache(), nullptr);
  const GxExtent2d e = sphere->GetNaturalUVDomain();
  for (const double degrees : {1.0, 2.0, 3.0}) {
    SCOPED_TRACE(::testing::Message() << degrees << " degrees from the pole");
    // Beyond the u = 180 side, toward its half circle at the angle from the
    // pole: the nearest point is on the half circle there.
    const double a = degrees * kDeg;
    const GxVector3d target{-1.5 * std::sin(a), -1.0, -1.5 * std::cos(a)};
    GxSolutionArray found;
    ASSERT_EQ(sphere->SolvePointDistance(e, 3, target, 1e-9, nullptr, false, found), kGxSuccess);
    ASSERT_EQ(found.GetCount(), 1u);
    EXPECT_NEAR(found[0].a.value, std::sqrt(1.25), 1e-7);
  }
  // Beyond its side next to the pole, off the half circles: no farther
  // than a dense grid's nearest point.
  const GxVector3d target{-0.0827, -1.605, -1.915};
  double dense = HUGE_VAL;
  for (int i = 0; i <= 400; ++i)
    for (int j = 0; j <= 400; ++j) {
      GxVector3d p;
      ASSERT_EQ(sphere->EvaluatePoint(e.UMin() + (e.UMax() - e.UMin()) * i / 400,
                                      e.VMin() + (e.VMax() - e.VMin()) * j / 400, &p),
                kGxSuccess);
      dense = std::min(dense, (p - target).Length());
    }
  GxSolutionArray found;
  ASSERT_EQ(sphere->SolvePointDistance(e, 3, target, 1e-9, nullptr, false, found), kGxSuccess);
  ASSERT_EQ(found.GetCount(), 1u);
  EXPECT_LE(found[0].a.value, dense + 1e-9);
  delete sphere;
}
