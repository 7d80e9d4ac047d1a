// Local solves of a surface against curves, lines and second surfaces on
// shapes with closed-form answers: a cylinder of radius 2 about z (u
// around from +x, v the height over 3) and planes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/surfaces/GxSurfaceContactTests.h"
#include "geomlib/surfaces/GxSurfaceSolveFunctions.h"
#include "GxTestSurfaceShapes.h"
#include "../solvers/GxTestTracerShapes.h"

using namespace gxsurf;

namespace {

constexpr double kRadius = 2.0;

struct Shapes {
  GxContext context{0, 0, 0, 0};
  GxBSplineSurface* cylinder = MakeCylinder(&context, kRadius, 3.0);
  ~Shapes() { delete cylinder; }
};

GxPlane MakePlane(const GxVector3d& origin, const GxVector3d& x, const GxVector3d& y, double half = 5.0) {
  GxPlane plane(origin, x, y, 1.0, 1.0, GxExtent2d(-half, -half, half, half));
  EXPECT_EQ(plane.BuildBSplineData(), kGxSuccess);
  return plane;
}

// The line from a to b over [0, 1].
GxLine Segment(const GxVector3d& a, const GxVector3d& b) { return GxLine(a, b - a, GxExtent1d{0.0, 1.0}, 1.0, 3); }

double CylinderGap(const GxVector3d& p) { return std::fabs(std::hypot(p.x, p.y) - kRadius); }

GxVector3d At(const GxSurface& s, double u, double v) {
  GxVector3d p;
  EXPECT_EQ(s.EvaluatePoint(u, v, &p), kGxSuccess);
  return p;
}

}  // namespace

TEST(GxSurfaceLocalSolves, CurvesMeetTheSurfaceOrGiveTheirClosestApproach) {
  Shapes s;
  const GxExtent2d domain = s.cylinder->GetNaturalUVDomain();
  struct Case {
    std::string what;
    GxVector3d a, b;
    double u0, v0, t0;
    bool found;
    double t;  // the curve parameter of the meeting point
  };
  // The line y = 1.95 across the cylinder at height 1 crosses it at
  // x = -+0.4444 within 13 degrees of its tangent plane.
  const double x = std::sqrt(4.0 - 1.95 * 1.95);
  const std::vector<Case> cases = {
      {"across", {-5, 0, 1}, {5, 0, 1}, 0.05, 0.3, 0.6, true, 0.7},
      {"across, started on the far side", {-5, 0, 1}, {5, 0, 1}, 0.45, 0.3, 0.2, true, 0.3},
      {"shallow crossing", {-1, 1.95, 1}, {1, 1.95, 1}, 0.24, 0.33, 0.8, true, (x + 1) / 2},
      {"touching", {-3, 2, 1}, {3, 2, 1}, 0.22, 0.2, 0.6, true, 0.5},
      {"beside", {-3, 3, 1}, {3, 3, 1}, 0.22, 0.3, 0.6, false, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GxLine line = Segment(c.a, c.b);
    bool found = true;
    GxPointSolveResult r;
    ASSERT_EQ(s.cylinder->IntersectCurveLocally(domain, line, {0, 1}, 1e-7, c.u0, c.v0, c.t0, &found, &r), kGxSuccess);
    ASSERT_EQ(found, c.found);
    if (!found) continue;
    EXPECT_EQ(r.kind, kGxSolvedOnCurveAndSurface);
    EXPECT_NEAR(r.t, c.t, c.what == "touching" ? 1e-3 : 1e-9);
    GxVector3d q;
    ASSERT_EQ(line.EvaluatePoint(r.t, &q), kGxSuccess);
    EXPECT_LE((At(*s.cylinder, r.u, r.v) - q).Length(), 1e-7);
    EXPECT_LE(CylinderGap(q), 1e-7);
    EXPECT_LT(r.distance, 1e-7);
  }
}

// A line that only touches the surface meets it at a double root, where
// the intersection solve alone settles about 1e-8 along the line from the
// touch; the local solve finds the touch itself. Crossings, a shallow one
// within the touch angle among them, keep their own points.
TEST(GxSurfaceLocalSolves, ALineTouchingTheSurfaceIsMetAtTheTouchItself) {
  Shapes s;
  GxBSplineSurface* sphere = gxtrace::MakeSphere(&s.context, {0.5, -0.2, 0.1}, 1.5);
  GxBSplineSurface* wave = MakeWave(&s.context);
  ASSERT_NE(sphere, nullptr);
  ASSERT_NE(wave, nullptr);
  struct Case {
    std::string what;
    const GxSurface* surface;
    double u, v;    // the touch or crossing, on the surface
    double du, dv;  // the line's direction there, in the tangent plane unless across
    double tilt;    // the line's slope out of the tangent plane (0: a touch)
    double u0, v0, t0;
  };
  // Each line runs over [-1, 1] through the surface point at t = 0 with unit
  // speed.
  const std::vector<Case> cases = {
      {"cylinder touched along a circle", s.cylinder, 0.25, 1.0 / 3, 1, 0, 0, 0.23, 0.3, 0.03},
      {"cylinder touched across its rulings", s.cylinder, 0.1, 0.5, 1, 0.3, 0, 0.12, 0.47, -0.04},
      {"sphere touched off its poles", sphere, 0.15, 0.6, 0.4, 1, 0, 0.16, 0.62, 0.05},
      {"B-spline wave touched", wave, 0.3, 0.6, 1, -0.5, 0, 0.32, 0.58, 0.02},
      {"B-spline wave crossed", wave, 0.3, 0.6, 1, -0.5, 0.8, 0.32, 0.58, 0.02},
      {"cylinder crossed within a degree of its tangent plane", s.cylinder, 0.25, 1.0 / 3, 1, 0, 0.01, 0.2505, 0.34,
       0.004},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GxVector3d p, su, sv, n;
    ASSERT_EQ(c.surface->EvaluatePointAndTangents(c.u, c.v, 1, 1, &p, &su, &sv), kGxSuccess);
    ASSERT_EQ(c.surface->ComputeUnitNormal(c.u, c.v, 1, 1, &n), kGxSuccess);
    GxVector3d d = c.du * su + c.dv * sv;
    d = (1.0 / d.Length()) * d;
    d = d + c.tilt * n;
    d = (1.0 / d.Length()) * d;
    const GxLine line(p, d, GxExtent1d{-1.0, 1.0}, 1.0, 3);
    GxVector3d q;
    ASSERT_EQ(line.EvaluatePoint(0.0, &q), kGxSuccess);
    ASSERT_LT((q - p).Length(), 1e-15);
    bool found = false;
    GxPointSolveResult r;
    ASSERT_EQ(c.surface->IntersectCurveLocally(c.surface->GetNaturalUVDomain(), line, {-1, 1}, 1e-7, c.u0, c.v0,
                                               c.t0, &found, &r),
              kGxSuccess);
    ASSERT_TRUE(found);
    EXPECT_NEAR(r.t, 0.0, 1e-12);
    EXPECT_LT((r.point - p).Length(), 1e-12);
    EXPECT_LT(r.distance, 1e-12);
  }
  delete sphere;
  delete wave;
}

TEST(GxSurfaceLocalSolves, CommonNormalsAndDirectionalTouchesOfACurve) {
  Shapes s;
  const GxExtent2d domain = s.cylinder->GetNaturalUVDomain();
  const GxLine beside = Segment({-3, 3, 1}, {3, 3, 1});
  bool found = false;
  GxPointSolveResult r;
  ASSERT_EQ(s.cylinder->SolveCurveDistanceLocally(domain, beside, {0, 1}, 3, nullptr, 0.22, 0.2, 0.6, &found, &r),
            kGxSuccess);
  ASSERT_TRUE(found);
  EXPECT_NEAR(r.distance, 1.0, 1e-9);
  EXPECT_NEAR(r.t, 0.5, 1e-9);
  EXPECT_LE((r.point - GxVector3d{0, 2, 1}).Length(), 1e-8);
  // Moved along -y the line touches the cylinder a distance 1 ahead; along
  // +y the touching point lies behind it.
  struct Touch {
    GxVector3d w;
    double distance;
  };
  for (const Touch& c : {Touch{{0, -1, 0}, 1.0}, Touch{{0, 1, 0}, -1.0}, Touch{{0, -2, 0}, 1.0}}) {
    found = false;
    ASSERT_EQ(s.cylinder->SolveCurveDistanceLocally(domain, beside, {0, 1}, kGxDirectionalTouch, &c.w, 0.22, 0.2, 0.6,
                                                    &found, &r),
              kGxSuccess);
    ASSERT_TRUE(found) << c.w.y;
    EXPECT_NEAR(r.distance, c.distance, 1e-9) << c.w.y;
    EXPECT_NEAR(r.t, 0.5, 1e-9) << c.w.y;
  }
  EXPECT_EQ(s.cylinder->SolveCurveDistanceLocally(domain, beside, {0, 1}, kGxDirectionalTouch, nullptr, 0.22, 0.2, 0.6,
                                                  &found, &r),
            kGxBadArgument);
  EXPECT_FALSE(found);
  // The common normal lies past the end of the domain (height above 3):
  // the solve is held at the edge short of a solution.
  const GxLine above = Segment({-3, 3, 4}, {3, 3, 4});
  ASSERT_EQ(s.cylinder->SolveCurveDistanceLocally(domain, above, {0, 1}, kGxRejectBoundaryStop, nullptr, 0.22, 0.9, 0.6,
                                                  &found, &r),
            kGxSuccess);
  EXPECT_FALSE(found);
}

TEST(GxSurfaceLocalSolves, LinesMeetTheSurfaceByTangentPlanes) {
  Shapes s;
  const GxExtent2d domain = s.cylinder->GetNaturalUVDomain();
  struct Case {
    std::string what;
    GxVector3d p, d;
    double u0, v0;
    bool found;
    GxVector3d at;
  };
  const std::vector<Case> cases = {
      {"across", {0, -5, 1}, {0, 1, 0}, 0.2, 0.3, true, {0, 2, 1}},
      {"slanted", {0, 0, 0}, {0, 1, 0.5}, 0.2, 0.2, true, {0, 2, 1}},
      {"long direction", {0, -5, 1}, {0, 10, 0}, 0.7, 0.3, true, {0, -2, 1}},
      {"beside", {-3, 3, 1}, {1, 0, 0}, 0.22, 0.3, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool found = !c.found;
    GxPointSolveResult r;
    ASSERT_EQ(s.cylinder->IntersectLineLocally(domain, c.p, c.d, {-20, 20}, 1e-9, 1e-10, c.u0, c.v0, &found, &r),
              kGxSuccess);
    ASSERT_EQ(found, c.found);
    if (!found) continue;
    EXPECT_LE((r.point - c.at).Length(), 1e-8);
    EXPECT_LE((c.p + r.t * c.d - c.at).Length(), 1e-8);
    EXPECT_NEAR(std::fabs(Dot(r.normal, GxVector3d{c.at.x / 2, c.at.y / 2, 0})), 1.0, 1e-8);
  }
  bool found = true;
  GxPointSolveResult r;
  EXPECT_EQ(s.cylinder->IntersectLineLocally(domain, {0, 0, 0}, {0, 0, 0}, {-1, 1}, 1e-9, 1e-10, 0, 0, &found, &r),
            kGxBadArgument);
  EXPECT_FALSE(found);
  // A plane: a crossing line in one step; a parallel one goes to the curve
  // solve at once and finds nothing.
  const GxPlane floor = MakePlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  ASSERT_EQ(floor.IntersectLineLocally(floor.GetUVDomain(), {1, 1, 1}, {0.5, 0, -1}, {-20, 20}, 1e-9, 1e-10, 0.3, 0.3,
                                       &found, &r),
            kGxSuccess);
  ASSERT_TRUE(found);
  EXPECT_NEAR(r.t, 1.0, 1e-12);
  EXPECT_LE((r.point - GxVector3d{1.5, 1, 0}).Length(), 1e-12);
  ASSERT_EQ(floor.IntersectLineLocally(floor.GetUVDomain(), {0, 0, 1}, {1, 1, 0}, {-20, 20}, 1e-9, 1e-10, 0.3, 0.3,
                                       &found, &r),
            kGxSuccess);
  EXPECT_FALSE(found);
}

TEST(GxSurfaceLocalSolves, SurfacesGiveCommonNormalsAndDirectionalTouches) {
  Shapes s;
  const GxExtent2d domain = s.cylinder->GetNaturalUVDomain();
  // A cylinder of radius 1 about the line y = 5, z = 1.5 along x (from
  // x = -1.5 over 3): its point nearest the first, (0, 4, 1.5), at (0.5, 0.5).
  std::unique_ptr<GxBSplineSurface> crossing(MakeCylinder(&s.context, 1.0, 3.0));
  GxAxis2Placement frame;
  ASSERT_EQ(frame.SetOriginAndAxes({-1.5, 5, 1.5}, {0, 1, 0}, {0, 0, 1}), kGxSuccess);
  ASSERT_EQ(crossing->Transform(frame, nullptr), kGxSuccess);
  const GxExtent2d other = crossing->GetNaturalUVDomain();
  bool found = false;
  GxPointSolveResult r;
  ASSERT_EQ(s.cylinder->SolveSurfaceDistanceLocally(domain, *crossing, other, 3, nullptr, 0.22, 0.45, 0.45, 0.45,
                                                    &found, &r),
            kGxSuccess);
  ASSERT_TRUE(found);
  EXPECT_EQ(r.kind, kGxSolvedOnTwoSurfaces);
  EXPECT_NEAR(r.distance, 2.0, 1e-9);
  EXPECT_LE((r.point - GxVector3d{0, 2, 1.5}).Length(), 1e-8);
  EXPECT_NEAR(r.u2, 0.5, 1e-9);
  EXPECT_NEAR(r.v2, 0.5, 1e-9);
  // The second moved along w to touch the first: along -y its point lies
  // behind the first one's as seen along w.
  for (const auto& [w, distance] : {std::pair<GxVector3d, double>{{0, -1, 0}, -2.0}, {{0, 1, 0}, 2.0}}) {
    found = false;
    ASSERT_EQ(s.cylinder->SolveSurfaceDistanceLocally(domain, *crossing, other, kGxDirectionalTouch, &w, 0.22, 0.45,
                                                      0.45, 0.45, &found, &r),
              kGxSuccess);
    ASSERT_TRUE(found) << w.y;
    EXPECT_NEAR(r.distance, distance, 1e-9) << w.y;
    EXPECT_LE((r.point - GxVector3d{0, 2, 1.5}).Length(), 1e-8) << w.y;
  }
  EXPECT_EQ(s.cylinder->SolveSurfaceDistanceLocally(domain, *crossing, other, kGxDirectionalTouch, nullptr, 0.22, 0.45,
                                                    0.45, 0.45, &found, &r),
            kGxBadArgument);
}

TEST(GxSurfaceLocalSolves, SurfacesMeetAtTheNearestPointOrOnASectionPlane) {
  Shapes s;
  const GxExtent2d domain = s.cylinder->GetNaturalUVDomain();
  // The plane y = 1 crosses the cylinder in two lines x = -+sqrt(3).
  const GxPlane cut = MakePlane({0, 1, 0}, {1, 0, 0}, {0, 0, 1});
  const GxExtent2d cutDomain = cut.GetUVDomain();
  bool found = false;
  GxPointSolveResult r;
  ASSERT_EQ(s.cylinder->IntersectSurfaceLocally(domain, cut, cutDomain, 1e-8, 0.1, 0.4, 1.5, 1.1, nullptr, nullptr,
                                                false, &found, &r),
            kGxSuccess);
  ASSERT_TRUE(found);
  EXPECT_EQ(r.kind, kGxSolvedOnTwoSurfaces);
  EXPECT_LE(r.distance, 1e-8);
  EXPECT_NEAR(r.point.x, std::sqrt(3.0), 1e-8);
  EXPECT_NEAR(r.point.y, 1.0, 1e-8);
  EXPECT_LE((At(cut, r.u2, r.v2) - r.point).Length(), 1e-8);
  // A marching step: the point on the plane across z through the starts'
  // midpoint.
  const GxVector3d up{0, 0, 1};
  ASSERT_EQ(s.cylinder->IntersectSurfaceLocally(domain, cut, cutDomain, 1e-8, 0.1, 0.8, 1.5, 2.6, &up, nullptr, false,
                                                &found, &r),
            kGxSuccess);
  ASSERT_TRUE(found);
  const double midZ = (At(*s.cylinder, 0.1, 0.8).z + 2.6) / 2;
  EXPECT_NEAR(r.point.z, midZ, 1e-8);
  EXPECT_NEAR(r.point.x, std::sqrt(3.0), 1e-8);
  // The plane y = 2 touches the cylinder along a generator.
  const GxPlane touching = MakePlane({0, 2, 0}, {1, 0, 0}, {0, 0, 1});
  ASSERT_EQ(s.cylinder->IntersectSurfaceLocally(domain, touching, touching.GetUVDomain(), 1e-6, 0.22, 0.5, 0.2, 1.4,
                                                &up, nullptr, false, &found, &r),
            kGxSuccess);
  ASSERT_TRUE(found);
  EXPECT_LE(CylinderGap(r.point), 1e-6);
  EXPECT_NEAR(r.point.y, 2.0, 1e-6);
  // Parallel normals at the start and no section normal: nothing.
  ASSERT_EQ(s.cylinder->IntersectSurfaceLocally(domain, touching, touching.GetUVDomain(), 1e-6, 0.25, 0.5, 0.0, 1.5,
                                                nullptr, nullptr, false, &found, &r),
            kGxSuccess);
  EXPECT_FALSE(found);
  // A plane that misses the cylinder.
  const GxPlane away = MakePlane({0, 3, 0}, {1, 0, 0}, {0, 0, 1});
  ASSERT_EQ(s.cylinder->IntersectSurfaceLocally(domain, away, away.GetUVDomain(), 1e-8, 0.2, 0.4, 0.5, 1.1, nullptr,
                                                nullptr, false, &found, &r),
            kGxSuccess);
  EXPECT_FALSE(found);
}

TEST(GxSurfaceLocalSolves, AStartOnAnEdgeFinishesOnItsIsoCurveUnlessAMarchComesFromThere) {
  Shapes s;
  const GxExtent2d domain = s.cylinder->GetNaturalUVDomain();
  // The plane y = 1 (u along x, v along z) cut off at height 1.5: it meets
  // the cylinder in the line x = sqrt(3), which leaves the patch through
  // its upper edge at (sqrt(3), 1, 1.5).
  const GxPlane cut = MakePlane({0, 1, 0}, {1, 0, 0}, {0, 0, 1});
  const GxExtent2d lower(-5, 0, 5, 1.5);
  bool found = false;
  GxPointSolveResult r;
  // Started on that edge, with the cylinder's start lower down: the edge's
  // point is taken over the nearest point of the line.
  ASSERT_EQ(cut.IntersectSurfaceLocally(lower, *s.cylinder, domain, 1e-8, 1.6, 1.5, 0.1, 0.2, nullptr, nullptr, true,
                                        &found, &r),
            kGxSuccess);
  ASSERT_TRUE(found);
  EXPECT_DOUBLE_EQ(r.v, 1.5);
  EXPECT_NEAR(r.u, std::sqrt(3.0), 1e-8);
  EXPECT_LE(r.distance, 1e-8);
  // Without the edge handling the nearest point of the line, lower down.
  ASSERT_EQ(cut.IntersectSurfaceLocally(lower, *s.cylinder, domain, 1e-8, 1.6, 1.5, 0.1, 0.2, nullptr, nullptr, false,
                                        &found, &r),
            kGxSuccess);
  ASSERT_TRUE(found);
  const double nearest = r.v;
  EXPECT_LT(nearest, 1.4);
  EXPECT_NEAR(r.u, std::sqrt(3.0), 1e-8);
  // A march that comes from the edge point keeps the Newton point.
  const double reference[2] = {std::sqrt(3.0), 1.5};
  ASSERT_EQ(cut.IntersectSurfaceLocally(lower, *s.cylinder, domain, 1e-8, 1.6, 1.5, 0.1, 0.2, nullptr, reference, true,
                                        &found, &r),
            kGxSuccess);
  ASSERT_TRUE(found);
  EXPECT_NEAR(r.v, nearest, 1e-8);
}

TEST(GxSurfaceSolveFunctions, EarlyStopsDistanceModeAndDegenerateSystems) {
  Shapes s;
  // A point on the surface ends the foot solve at its first evaluation.
  const GxVector3d on = At(*s.cylinder, 0.1, 0.5);
  GxFindPSNormalENFO foot(on, *s.cylinder);
  double xs[2], fs[2], js[4];
  GxTA<double> x(xs, 2), f(fs, 2), j(js, 4);
  x.SetSize(2);
  x[0] = 0.1, x[1] = 0.5;
  bool done = false;
  ASSERT_EQ(foot.Evaluate(x, f, j, done), kGxSuccess);
  EXPECT_TRUE(done);
  // A line that misses the surface turns the meeting system to the closest
  // approach once ten evaluations have passed and the distance grows.
  const GxLine beside = Segment({3, -3, 1}, {3, 3, 1});
  GxCSIntersectENFO meet(beside, *s.cylinder);
  double ys[3], gs[3], ks[9];
  GxTA<double> y(ys, 3), g(gs, 3), k(ks, 9);
  y.SetSize(3);
  y[0] = 0.5, y[1] = 0.0, y[2] = 1.0 / 3.0;
  for (int i = 0; i < 10; ++i) ASSERT_EQ(meet.Evaluate(y, g, k, done), kGxSuccess);
  EXPECT_FALSE(meet.IsInDistanceMode());
  y[0] = 0.9;
  ASSERT_EQ(meet.Evaluate(y, g, k, done), kGxSuccess);
  EXPECT_TRUE(meet.IsInDistanceMode());
  // The moving plane of two surfaces with parallel normals is undefined.
  const GxPlane touching = MakePlane({2, 0, 0}, {0, 1, 0}, {0, 0, 1});
  GxSSPIntersectENFO parallel(*s.cylinder, touching);
  double zs[4], hs[4], ls[16];
  GxTA<double> z(zs, 4), h(hs, 4), l(ls, 16);
  z.SetSize(4);
  z[0] = 0.0, z[1] = 0.5, z[2] = 0.0, z[3] = 1.5;
  EXPECT_EQ(parallel.Evaluate(z, h, l, done), kGxBadArgument);
}

TEST(GxSurfaceContactTests, NearMissesSurviveAtTouchesAndEdgesWhereTheyGrowIntoThePiece) {
  Shapes s;
  const GxExtent2d domain = s.cylinder->GetNaturalUVDomain();
  const uint32_t examined[2] = {1, 1}, ignored[2] = {3, 3};
  // Candidates on the surface point (2, 0, 1) at (u, v) = (0, 1/3), from
  // lines near it.
  struct Case {
    std::string what;
    GxVector3d a, b;
    double t;
    const uint32_t* ends;
    bool keep;
  };
  const std::vector<Case> cases = {
      {"5e-12 off", {2 + 5e-12, -1, 1}, {2 + 5e-12, 1, 1}, 0.5, ignored, true},
      {"closest approach", {2.5, -1, 1}, {2.5, 1, 1}, 0.5, ignored, true},
      {"slanted miss inside", {2.5, -1, 1}, {2.5, 1, 2}, 0.5, ignored, false},
      {"start, growing into the piece", {2.2, 0, 1}, {3.2, 0, 1}, 0.0, examined, true},
      {"start, shrinking into the piece", {2.2, 0, 1}, {1.2, 0.5, 1}, 0.0, examined, false},
      {"start, not examined", {2.2, 0, 1}, {3.2, 0, 1}, 0.0, ignored, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GxLine line = Segment(c.a, c.b);
    GxVector3d q;
    ASSERT_EQ(line.EvaluatePoint(c.t, &q), kGxSuccess);
    const GxContactCandidate candidate{c.t, 0.0, 1.0 / 3.0, (q - GxVector3d{2, 0, 1}).Length()};
    bool keep = !c.keep;
    ASSERT_EQ(GxKeepIntersectionCandidate(*s.cylinder, domain, line, {0, 1}, ignored, ignored, c.ends, candidate, &keep),
              kGxSuccess);
    EXPECT_EQ(keep, c.keep);
  }
}

TEST(GxSurfaceContactTests, TheTwinOfAShallowCrossingIsEstimated) {
  Shapes s;
  const GxExtent2d domain = s.cylinder->GetNaturalUVDomain();
  // y = 1.95 in the plane of a circle of the cylinder: the normal section
  // is that circle, so the twin crossing comes out exactly in t.
  const double x = std::sqrt(4.0 - 1.95 * 1.95);
  const GxLine line = Segment({-1, 1.95, 1}, {1, 1.95, 1});
  bool found = false;
  GxPointSolveResult r;
  ASSERT_EQ(s.cylinder->IntersectCurveLocally(domain, line, {0, 1}, 1e-9, 0.24, 0.33, 0.8, &found, &r), kGxSuccess);
  ASSERT_TRUE(found);
  double t = 0, u = 0, v = 0;
  ASSERT_EQ(GxEstimateSecondCrossing(*s.cylinder, domain, line, {0, 1}, {r.t, r.u, r.v, r.distance}, &found, &t, &u, &v),
            kGxSuccess);
  ASSERT_TRUE(found);
  EXPECT_NEAR(t, (1 - x) / 2, 1e-9);
  EXPECT_NEAR(v, 1.0 / 3.0, 1e-9);
  // A steep crossing has no twin nearby.
  const GxLine steep = Segment({-5, 0, 1}, {5, 0, 1});
  ASSERT_EQ(GxEstimateSecondCrossing(*s.cylinder, domain, steep, {0, 1}, {0.7, 0.0, 1.0 / 3.0, 0.0}, &found, &t, &u, &v),
            kGxSuccess);
  EXPECT_FALSE(found);
  // A line touching the cylinder: the circles only touch, no estimate.
  const GxLine touching = Segment({2, -1, 1}, {2, 1, 1});
  ASSERT_EQ(GxEstimateSecondCrossing(*s.cylinder, domain, touching, {0, 1}, {0.5, 0.0, 1.0 / 3.0, 0.0}, &found, &t, &u,
                                     &v),
            kGxSuccess);
  EXPECT_FALSE(found);
}

TEST(GxSurfaceContactTests, IsoCurvesMeetingASurfaceNearlyAlongItAreTangential) {
  Shapes s;
  const GxExtent2d domain = s.cylinder->GetNaturalUVDomain();
  // The plane z = 1 (u along x, v along y); its iso-line v = c is the line
  // y = c, meeting the circle at x = sqrt(4 - c^2).
  const GxPlane floor = MakePlane({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
  struct Case {
    double c;  // the iso value
    bool tangential;
  };
  // At c = 1.999924 the iso-line meets the cylinder at 89.5 degrees to its
  // normal.
  for (const Case& c : {Case{1.0, false}, Case{1.999924, true}}) {
    const double x = std::sqrt(4.0 - c.c * c.c);
    const double u0 = std::atan2(c.c, x) / (2 * 3.141592653589793);
    GxIsoContact contact;
    ASSERT_EQ(GxIntersectIsoCurveWithSurface(*s.cylinder, domain, floor, 1, c.c, 1e-9, u0, 1.0 / 3.0, x, &contact),
              kGxSuccess);
    ASSERT_TRUE(contact.found) << c.c;
    EXPECT_NEAR(std::fabs(contact.t), x, 1e-6) << c.c;
    EXPECT_EQ(contact.tangential, c.tangential) << c.c;
  }
}
