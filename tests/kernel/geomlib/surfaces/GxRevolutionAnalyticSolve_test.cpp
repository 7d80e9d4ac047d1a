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
        ASSERT_EQ(s->SolvePointDistance(natural, kGxProblemNearest0, p, 1e-9, nullptr, false, general), kGxSuccess);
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
  // 5 degrees past the seam: the angle and the far end of the range.
  const GxVector3d p = f.AtAngle(5.0, 2.5, 0.9);
  GxSolutionArray solutions;
  ASSERT_EQ(s->SolvePointDistanceAnalytically(natural, kGxProblemNearest, p, nullptr, 1e-9, nullptr, false, solutions),
            kGxSuccess);
  ASSERT_EQ(solutions.GetCount(), 2u);
  double angle = 0.0, parameter = 0.0;
  ASSERT_EQ(s->MapParametersToAnalytic(solutions[0].a.t1, solutions[0].a.t2, &angle, &parameter), kGxSuccess);
  EXPECT_NEAR(angle, 5.0, 1e-9);
  EXPECT_NEAR(solutions[1].a.t1, natural.UMax(), 1e-9);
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
