// Point problems of surfaces of revolution solved on the profile and
// carried to the point's angles through the polar tables of the B-spline
// form: the nearest point agrees with the general solve over the form,
// candidates at the seam and on the axis, and the forms the tables do not
// describe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxCone.h"
#include "geomlib/surfaces/GxSurfOfRevolution.h"
#include "GxTestSurfaceShapes.h"

using namespace gxsurf;

namespace {

using Frame = RevolutionFrame;

// A quadratic profile through (radius, height) pairs in the x-z
// half-plane, rational when weights are given, moved off it by offset.
GxBSplineCurve* MakeProfile(GxContext* context, const Frame& f, bool rational, double offset = 0.0) {
  const std::vector<GxVector3d> points = {f.AtAngle(0, 1.0, 0.0) + offset * f.y, f.AtAngle(0, 2.0, 0.8) + offset * f.y,
                                          f.AtAngle(0, 1.2, 1.6) + offset * f.y, f.AtAngle(0, 1.6, 2.4) + offset * f.y};
  const GxTA<double> weights = Array<double>({1.0, 1.7, 0.6, 1.0});
  GxBSplineCurve* curve = nullptr;
  GxBSplineCurve::CreateWithMultiplicities(context, 3, 2, Points(points), 0, Array<unsigned long>({3, 1, 3}),
                                           Array<double>({0, 0.4, 1}), 0, rational ? &weights : nullptr, nullptr,
                                           curve);
  return curve;
}

GxSurfOfRevolution* MakeSurface(GxContext* context, const Frame& f, double a0, double a1, uint32_t swapped,
                                bool rational, double offset = 0.0) {
  auto* s = new (context)
      GxSurfOfRevolution(MakeProfile(context, f, rational, offset), f.o, f.x, f.y, GxExtent2d(a0, 0, a1, 1), swapped);
  EXPECT_EQ(s->BuildBSplineData(), kGxSuccess);
  return s;
}

double Nearest(const GxSolutionArray& solutions) {
  double best = 1e300;
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) best = std::min(best, solutions[i].a.value);
  return best;
}

}  // namespace

TEST(GxRevolutionAnalyticSolve, TheNearestPointAgreesWithTheSolveOverTheForm) {
  GxContext context(0, 0, 0, 0);
  const Frame f;
  struct Row {
    const char* name;
    double a0, a1;
    uint32_t swapped;
    bool rational;
  } rows[] = {
      {"a quarter turn", 0, 90, 0, false},
      {"a range from 30 to 200 degrees", 30, 200, 0, false},
      {"a rational range from 200 to 330 degrees", 200, 330, 0, true},
      {"a range across angle 0", -60, 120, 0, true},
      {"a range past a full turn", 300, 420, 1, false},
      {"exchanged directions, rational", 10, 250, 1, true},
      {"a full turn", 0, 360, 0, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GxSurfOfRevolution* s = MakeSurface(&context, f, row.a0, row.a1, row.swapped, row.rational);
    ASSERT_TRUE(s->GetPolarConversion().IsValid());
    const GxExtent2d natural = s->GetNaturalUVDomain();
    // Points off the surface inside the range, near its ends and beyond
    // them, inside and outside the profile.
    for (double fraction : {0.1, 0.37, 0.5, 0.93}) {
      for (const auto& [r, h] : std::vector<std::pair<double, double>>{{2.4, 0.7}, {0.8, 1.5}, {1.4, 2.9}}) {
        const double angle = row.a0 + (row.a1 - row.a0) * fraction;
        const GxVector3d p = f.AtAngle(angle, r, h);
        GxSolutionArray analytic, general;
        ASSERT_EQ(s->SolvePointDistanceAnalytically(natural, kGxProblemNearest, p, nullptr, 1e-9, nullptr, false,
                                                    analytic),
                  kGxSuccess);
        ASSERT_GE(analytic.GetCount(), 1u);
        for (uint32_t i = 0; i < analytic.GetCount(); ++i) {
          GxVector3d x;
          ASSERT_EQ(s->EvaluatePoint(analytic[i].a.t1, analytic[i].a.t2, &x), kGxSuccess);
          EXPECT_NEAR((x - p).Length(), analytic[i].a.value, 1e-12);
        }
        ASSERT_EQ(s->SolvePointDistance(natural, kGxProblemNearest, p, 1e-9, nullptr, false, general), kGxSuccess);
        ASSERT_EQ(general.GetCount(), 1u);
        EXPECT_NEAR(Nearest(analytic), general[0].a.value, 1e-9) << fraction << " " << r << " " << h;
      }
    }
    // A point of the surface is found on it with problem type 0; a point
    // 0.1 off it is not.
    GxVector3d on, normal;
    const double u = natural.UMin() + 0.4 * (natural.UMax() - natural.UMin());
    const double v = natural.VMin() + 0.6 * (natural.VMax() - natural.VMin());
    ASSERT_EQ(s->EvaluatePoint(u, v, &on), kGxSuccess);
    ASSERT_EQ(s->ComputeUnitNormal(u, v, 1, 1, &normal), kGxSuccess);
    GxSolutionArray found;
    ASSERT_EQ(s->SolvePointDistanceAnalytically(natural, kGxProblemNearest0, on, nullptr, 1e-9, nullptr, false, found),
              kGxSuccess);
    ASSERT_EQ(found.GetCount(), 1u);
    EXPECT_NEAR(found[0].a.t1, u, 1e-7);
    EXPECT_NEAR(found[0].a.t2, v, 1e-7);
    ASSERT_EQ(s->SolvePointDistanceAnalytically(natural, kGxProblemNearest0, on + 0.1 * normal, nullptr, 1e-6, nullptr,
                                                false, found),
              kGxSuccess);
    EXPECT_EQ(found.GetCount(), 0u);
    delete s;
  }
}

TEST(GxRevolutionAnalyticSolve, PointsAtTheSeamAndOnTheAxis) {
  GxContext context(0, 0, 0, 0);
  const Frame f;
  GxSurfOfRevolution* s = MakeSurface(&context, f, 0, 360, 0, false);
  const GxExtent2d natural = s->GetNaturalUVDomain();
  // 5 degrees past the seam: the angle; the far end of the range, which
  // stands in for the point's angle a turn later, is no nearest point.
  const GxVector3d p = f.AtAngle(5.0, 2.5, 0.9);
  GxSolutionArray solutions;
  ASSERT_EQ(s->SolvePointDistanceAnalytically(natural, kGxProblemNearest, p, nullptr, 1e-9, nullptr, false, solutions),
            kGxSuccess);
  ASSERT_EQ(solutions.GetCount(), 1u);
  double angle = 0.0, parameter = 0.0;
  ASSERT_EQ(s->MapParametersToAnalytic(solutions[0].a.t1, solutions[0].a.t2, &angle, &parameter), kGxSuccess);
  EXPECT_NEAR(angle, 5.0, 1e-9);
  // A direction toward increasing angles keeps the first candidate only,
  // the other way the second.
  const GxVector3d up = f.y, down = -1.0 * f.y;
  ASSERT_EQ(s->SolvePointDistanceAnalytically(natural, kGxProblemNearest, p, &up, 1e-9, nullptr, false, solutions),
            kGxSuccess);
  ASSERT_EQ(solutions.GetCount(), 1u);
  ASSERT_EQ(s->MapParametersToAnalytic(solutions[0].a.t1, solutions[0].a.t2, &angle, &parameter), kGxSuccess);
  EXPECT_NEAR(angle, 5.0, 1e-9);
  ASSERT_EQ(s->SolvePointDistanceAnalytically(natural, kGxProblemNearest, p, &down, 1e-9, nullptr, false, solutions),
            kGxSuccess);
  ASSERT_EQ(solutions.GetCount(), 1u);
  EXPECT_NEAR(solutions[0].a.t1, natural.UMax(), 1e-9);
  // On the axis every angle will do: both ends of the range.
  ASSERT_EQ(s->SolvePointDistanceAnalytically(natural, kGxProblemNearest, f.AtAngle(0, 0, 1.2), nullptr, 1e-9, nullptr,
                                              false, solutions),
            kGxSuccess);
  ASSERT_EQ(solutions.GetCount(), 2u);
  EXPECT_NEAR(solutions[0].a.t1, natural.UMin(), 1e-9);
  EXPECT_NEAR(solutions[1].a.t1, natural.UMax(), 1e-9);
  EXPECT_NEAR(solutions[0].a.value, solutions[1].a.value, 1e-9);
  delete s;
}

TEST(GxRevolutionAnalyticSolve, FormsTheTablesDoNotDescribeGoTheGeneralWay) {
  GxContext context(0, 0, 0, 0);
  const Frame f;
  const GxVector3d p = f.AtAngle(40.0, 2.5, 0.9);
  GxSolutionArray solutions;
  // A profile off the axis plane.
  GxSurfOfRevolution* off = MakeSurface(&context, f, 0, 90, 0, false, 0.3);
  EXPECT_EQ(off->SolvePointDistanceAnalytically(off->GetNaturalUVDomain(), kGxProblemNearest, p, nullptr, 1e-9, nullptr,
                                                false, solutions),
            kGxBadArgument);
  delete off;
  // A form reparametrised since its tables were built, and a target that
  // is not a point.
  GxSurfOfRevolution* s = MakeSurface(&context, f, 0, 90, 0, false);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(s->SolvePointDistanceAnalytically(s->GetNaturalUVDomain(), kGxProblemNearest, {nan, 0, 0}, nullptr, 1e-9,
                                              nullptr, false, solutions),
            kGxBadArgument);
  ASSERT_EQ(s->Reparametrize(GxExtent2d(0, 0, 1, 1)), kGxSuccess);
  EXPECT_EQ(s->SolvePointDistanceAnalytically(s->GetNaturalUVDomain(), kGxProblemNearest, p, nullptr, 1e-9, nullptr,
                                              false, solutions),
            kGxBadArgument);
  delete s;
  // The tables follow the form through copies, moves and recognition.
  GxSurfOfRevolution* t = MakeSurface(&context, f, 20, 200, 0, true);
  GxSurface* copy = nullptr;
  ASSERT_EQ(t->Copy(&context, &copy), kGxSuccess);
  EXPECT_TRUE(static_cast<GxSurfOfRevolution*>(copy)->GetPolarConversion().IsValid());
  GxAxis2Placement move;
  ASSERT_EQ(move.SetOriginAndAxes({3, -1, 2}, {0, 0.6, 0.8}, {1, 0, 0}), kGxSuccess);
  ASSERT_EQ(t->Transform(move, nullptr), kGxSuccess);
  ASSERT_TRUE(t->GetPolarConversion().IsValid());
  GxVector3d moved;
  ASSERT_EQ(t->EvaluateAnalyticPoint(100.0, 0.5, &moved), kGxSuccess);
  ASSERT_EQ(t->SolvePointDistanceAnalytically(t->GetNaturalUVDomain(), kGxProblemNearest0, moved, nullptr, 1e-9,
                                              nullptr, false, solutions),
            kGxSuccess);
  ASSERT_EQ(solutions.GetCount(), 1u);
  EXPECT_LT(solutions[0].a.value, 1e-9);
  GxCone* cone = new (&context) GxCone(f.o, f.x, f.y, 1.0, 2.0, 0.0, 180.0, 3.0, 0, 0, 0);
  ASSERT_EQ(cone->BuildBSplineData(), kGxSuccess);
  EXPECT_TRUE(cone->GetPolarConversion().IsValid());
  delete cone;
  delete copy;
  delete t;
}

namespace {

// A surface of revolution about the z axis through the origin.
GxSurfOfRevolution* MakeAboutZ(GxContext* context, GxBSplineCurve* profile, double a0, double a1) {
  auto* s = new (context) GxSurfOfRevolution(profile, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, GxExtent2d(a0, 0, a1, 1), 0);
  EXPECT_EQ(s->BuildBSplineData(), kGxSuccess);
  return s;
}

// The plain B-spline surface of the same net, which has no closed form.
GxBSplineSurface* PlainCopy(GxContext* context, const GxSurface& s) {
  GxBSplineSurface* plain = nullptr;
  EXPECT_EQ(s.ApproximateByBSpline(context, nullptr, nullptr, &plain), kGxSuccess);
  return plain;
}

struct Kind {
  const char* name;
  GxSurfOfRevolution* surface;
  // The distance from a point to the whole surface, or negative where no
  // closed form is at hand.
  double (*distance)(const GxVector3d&);
  std::vector<GxVector3d> points;
};

double Radial(const GxVector3d& p) { return std::hypot(p.x, p.y); }

}  // namespace

// The solve over the domain answers the nearest point in closed form for
// every kind of surface of revolution: the same parameters as the closed
// form itself gives, the distance of the formula where there is one and
// that of the general solve on the same net.
TEST(GxRevolutionAnalyticSolve, TheSolveOverTheDomainTakesTheClosedForm) {
  GxContext context(0, 0, 0, 0);
  const Frame f;
  std::vector<Kind> kinds = {
      {"sphere", MakeAboutZ(&context, gxsurf::MakeCircleProfile(&context, 0.0, 1.0, false), 0, 360),
       [](const GxVector3d& p) { return std::fabs(p.Length() - 1.0); },
       {{0.3, 0.4, 2.0}, {-1.5, 0.2, -0.3}, {0.1, -0.2, 0.3}, {0.0, 0.0, 3.0}, {0.2, -0.9, 0.1}}},
      {"torus", MakeAboutZ(&context, gxsurf::MakeCircleProfile(&context, 3.0, 1.0, true), 0, 360),
       [](const GxVector3d& p) { return std::fabs(std::hypot(Radial(p) - 3.0, p.z) - 1.0); },
       {{4.5, 0.5, 0.3}, {0.5, 0.5, 0.2}, {-2.0, -2.5, -1.5}, {0.0, 3.2, 0.1}}},
      {"cylinder", new (&context) GxCone({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2.0, 2.0, 0.0, 360.0, 3.0, 0, 0, 0),
       [](const GxVector3d& p) { return std::fabs(Radial(p) - 2.0); },
       {{3.0, 1.0, 1.5}, {0.5, 0.2, 2.0}, {-1.0, -2.5, 0.4}}},
      {"cone", new (&context) GxCone({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 2.0, 0.0, 360.0, 3.0, 0, 0, 0), nullptr,
       {{3.0, 1.0, 1.5}, {0.5, 0.2, 2.0}, {-1.0, -2.5, 0.4}}},
      {"free profile, rational", MakeSurface(&context, f, 0, 360, 0, true), nullptr,
       {f.AtAngle(40, 2.4, 0.7), f.AtAngle(200, 0.8, 1.5), f.AtAngle(300, 1.4, 2.9)}},
  };
  for (Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    ASSERT_NE(k.surface, nullptr);
    if (k.surface->GetSurfaceData() == nullptr) {
      ASSERT_EQ(k.surface->BuildBSplineData(), kGxSuccess);
    }
    GxBSplineSurface* plain = PlainCopy(&context, *k.surface);
    ASSERT_NE(plain, nullptr);
    const GxExtent2d natural = k.surface->GetNaturalUVDomain();
    for (const GxVector3d& p : k.points) {
      SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
      GxSolutionArray solved, closed, general;
      ASSERT_EQ(k.surface->SolvePointDistance(natural, kGxProblemNearest, p, 1e-9, nullptr, false, solved), kGxSuccess);
      ASSERT_EQ(k.surface->SolvePointDistanceAnalytically(natural, kGxProblemNearest, p, nullptr, 1e-9, nullptr, false,
                                                          closed),
                kGxSuccess);
      ASSERT_EQ(plain->SolvePointDistance(natural, kGxProblemNearest, p, 1e-9, nullptr, false, general), kGxSuccess);
      ASSERT_EQ(solved.GetCount(), 1u);
      ASSERT_GE(closed.GetCount(), 1u);
      ASSERT_EQ(general.GetCount(), 1u);
      bool same = false;
      for (uint32_t i = 0; i < closed.GetCount(); ++i)
        same = same || (closed[i].a.t1 == solved[0].a.t1 && closed[i].a.t2 == solved[0].a.t2);
      EXPECT_TRUE(same);
      EXPECT_NEAR(solved[0].a.value, general[0].a.value, 1e-9);
      if (k.distance != nullptr) {
        EXPECT_NEAR(solved[0].a.value, k.distance(p), 1e-9);
      }
      GxVector3d x;
      ASSERT_EQ(k.surface->EvaluatePoint(solved[0].a.t1, solved[0].a.t2, &x), kGxSuccess);
      EXPECT_NEAR((x - p).Length(), solved[0].a.value, 1e-12);
    }
    delete plain;
    delete k.surface;
  }
}

// Problem type 0 gives the places of a point on the surface: every
// parameter pair whose point lies within the tolerance, in the order of
// the parameters; none for a point off it. The closed form and the
// general solve on the same net agree, at a seam, at a pole and at the
// corner of two seams.
TEST(GxRevolutionAnalyticSolve, EveryPlaceOfAPointOnTheSurface) {
  GxContext context(0, 0, 0, 0);
  GxSurfOfRevolution* cylinder =
      new (&context) GxCone({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2.0, 2.0, 0.0, 360.0, 3.0, 0, 0, 0);
  ASSERT_EQ(cylinder->BuildBSplineData(), kGxSuccess);
  GxSurfOfRevolution* sphere = MakeAboutZ(&context, gxsurf::MakeCircleProfile(&context, 0.0, 1.0, false), 0, 360);
  GxSurfOfRevolution* torus = MakeAboutZ(&context, gxsurf::MakeCircleProfile(&context, 3.0, 1.0, true), 0, 360);
  struct Row {
    const char* what;
    GxSurfOfRevolution* surface;
    GxVector3d point;
    uint32_t places;
    // At a pole the general solve finds the pole's point on each patch
    // along the collapsed side: more places, each of them the pole.
    bool pole = false;
  };
  const std::vector<Row> rows = {
      {"cylinder, inside its sides", cylinder, {0.0, 2.0, 1.0}, 1},
      {"cylinder, on its seam", cylinder, {2.0, 0.0, 1.5}, 2},
      {"cylinder, 1e-3 off it", cylinder, {2.001, 0.0, 1.5}, 0},
      {"sphere, at its pole", sphere, {0.0, 0.0, 1.0}, 2, true},
      {"sphere, off it", sphere, {0.0, 0.5, 0.5}, 0},
      {"torus, at the corner of its seams", torus, {4.0, 0.0, 0.0}, 4},
      {"torus, on its outer equator", torus, {0.0, -4.0, 0.0}, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    GxBSplineSurface* plain = PlainCopy(&context, *row.surface);
    ASSERT_NE(plain, nullptr);
    const GxExtent2d natural = row.surface->GetNaturalUVDomain();
    for (const GxSurface* s : {static_cast<const GxSurface*>(row.surface), static_cast<const GxSurface*>(plain)}) {
      SCOPED_TRACE(s == plain ? "general solve" : "closed form");
      GxSolutionArray all, first;
      ASSERT_EQ(s->SolvePointDistance(natural, kGxProblemNearest0, row.point, 1e-9, nullptr, true, all), kGxSuccess);
      if (row.pole && s == plain) {
        ASSERT_GE(all.GetCount(), row.places);
      } else {
        ASSERT_EQ(all.GetCount(), row.places);
      }
      for (uint32_t i = 0; i < all.GetCount(); ++i) {
        GxVector3d x;
        ASSERT_EQ(s->EvaluatePoint(all[i].a.t1, all[i].a.t2, &x), kGxSuccess);
        EXPECT_LE((x - row.point).Length(), 1e-9);
        EXPECT_NEAR(all[i].a.value, (x - row.point).Length(), 1e-12);
        if (i > 0) {
          EXPECT_TRUE(all[i - 1].a.t1 < all[i].a.t1 || (all[i - 1].a.t1 == all[i].a.t1 && all[i - 1].a.t2 < all[i].a.t2));
        }
      }
      // Without all solutions, the first place alone.
      ASSERT_EQ(s->SolvePointDistance(natural, kGxProblemNearest0, row.point, 1e-9, nullptr, false, first), kGxSuccess);
      ASSERT_EQ(first.GetCount(), std::min(row.places, 1u));
      if (row.places > 0) {
        EXPECT_EQ(first[0].a.t1, all[0].a.t1);
        EXPECT_EQ(first[0].a.t2, all[0].a.t2);
      }
    }
    delete plain;
  }
  delete torus;
  delete sphere;
  delete cylinder;
}
