// The common-normal tests of the solvers: pairs of points of a curve and
// a surface, or of two surfaces, whose joining segment is or is not
// normal to both.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "GxTestSolverCurves.h"
#include "GxTestSolverSurfaces.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/solvers/GxCommonNormalTests.h"
#include "geomlib/surfaces/GxOffsetSurface.h"
#include "geomlib/surfaces/GxPlane.h"

using namespace gxsurf;

TEST(GxCommonNormalTests, JoiningSegmentsNormalToBothOperands) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* rectangle = MakeRectangle(&context);  // z = 0, x = 2u, y = v
  GxBSplineSurface* wave = MakeWave(&context, 0.8, 2.0);
  // Lines over the rectangle, t in [0, 1]; at t = 0.5 they pass (1, 0.5, h).
  GxBSplineCurve* across = Line(&context, {0.5, 0.5, 1.0}, {1.5, 0.5, 1.0});
  GxBSplineCurve* rising = Line(&context, {0.5, 0.5, 0.5}, {1.5, 0.5, 1.5});
  GxBSplineCurve* inPlane = Line(&context, {0.5, 0.5, 0.0}, {1.5, 0.5, 0.0});
  struct CurveCase {
    std::string what;
    const GxCurve* curve;
    double u, v, t;
    bool expected;
  };
  const std::vector<CurveCase> curves = {
      {"foot of a parallel line", across, 0.5, 0.5, 0.5, true},
      {"beside the foot", across, 0.51, 0.5, 0.5, false},
      {"off the foot along the line", across, 0.5, 0.5, 0.6, false},
      {"a rising line over its foot", rising, 0.5, 0.5, 0.5, false},
      {"coincident points", inPlane, 0.5, 0.5, 0.5, true},
  };
  for (const CurveCase& c : curves)
    EXPECT_EQ(GxIsCurveSurfaceCriticalPoint(*rectangle, c.u, c.v, *c.curve, c.t), c.expected) << c.what;
  // The wave lifted over the rectangle: where it slopes, the vertical
  // segment to the rectangle is not normal to it.
  GxVector3d d[4];
  ASSERT_EQ(wave->Evaluate(1.5, 1.5, 1, 1, 1, 1, 1, d), kGxSuccess);
  ASSERT_TRUE(std::fabs(d[1].z) > 1e-3 || std::fabs(d[2].z) > 1e-3);
  EXPECT_FALSE(GxIsSurfaceSurfaceCriticalPoint(*wave, 1.5, 1.5, *rectangle, d[0].x / 2.0, d[0].y));
  // Two planes apart: every vertical pair is a common normal, a slanted
  // one is not.
  GxBSplineSurface* lifted = nullptr;
  GxBSplineSurface::CreateWithMultiplicities(&context, 1, 1, Points({{0, 0, 1}, {0, 1, 1}, {2, 0, 1}, {2, 1, 1}}),
                                             Array<unsigned long>({2, 2}), Array<unsigned long>({2, 2}),
                                             Array<double>({0, 1}), Array<double>({0, 1}), nullptr, lifted);
  ASSERT_NE(lifted, nullptr);
  EXPECT_TRUE(GxIsSurfaceSurfaceCriticalPoint(*lifted, 0.3, 0.7, *rectangle, 0.3, 0.7));
  EXPECT_FALSE(GxIsSurfaceSurfaceCriticalPoint(*lifted, 0.3, 0.7, *rectangle, 0.31, 0.7));
  delete lifted;
  delete inPlane;
  delete rising;
  delete across;
  delete wave;
  delete rectangle;
}

// A common normal is a strict minimum of the distance only where the
// Hessian of the squared distance is positive definite: the top of a dome
// under a plane, not over one (the distance is largest there along the
// dome), not two parallel planes (every pair of facing points is as near);
// likewise for a curve and a surface.
TEST(GxCommonNormalTests, StrictMinimaOfTheDistanceBetweenSurfaces) {
  GxContext context(0, 0, 0, 0);
  // A bicubic dome over [0, 3]^2, its inner control points raised.
  std::vector<GxVector3d> net;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) net.push_back({1.0 * i, 1.0 * j, (i % 3 != 0 && j % 3 != 0) ? 1.0 : 0.0});
  GxBSplineSurface* dome = nullptr;
  ASSERT_EQ(GxBSplineSurface::CreateWithMultiplicities(&context, 3, 3, Points(net), Array<unsigned long>({4, 4}),
                                                       Array<unsigned long>({4, 4}), Array<double>({0, 1}),
                                                       Array<double>({0, 1}), nullptr, dome),
            kGxSuccess);
  GxBSplineSurface* above = MakeQuad(&context, {0, 0, 2}, {3, 0, 2}, {0, 3, 2}, {3, 3, 2});
  GxBSplineSurface* below = MakeQuad(&context, {0, 0, -1}, {3, 0, -1}, {0, 3, -1}, {3, 3, -1});
  GxBSplineSurface* lifted = MakeQuad(&context, {0, 0, 3}, {3, 0, 3}, {0, 3, 3}, {3, 3, 3});
  // The dome's top and the points of the planes over and under it.
  ASSERT_TRUE(GxIsSurfaceSurfaceCriticalPoint(*dome, 0.5, 0.5, *above, 0.5, 0.5));
  ASSERT_TRUE(GxIsSurfaceSurfaceCriticalPoint(*dome, 0.5, 0.5, *below, 0.5, 0.5));
  struct Case {
    std::string what;
    const GxSurface *a, *b;
    bool strict;
  };
  const std::vector<Case> cases = {
      {"the dome's top under a plane", dome, above, true},
      {"a plane over the dome's top", above, dome, true},
      {"the dome's top over a plane", dome, below, false},
      {"facing points of parallel planes", above, lifted, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(GxIsSurfaceSurfaceStrictMinimum(*c.a, 0.5, 0.5, *c.b, 0.5, 0.5), c.strict);
  }
  // Lines across the dome's top: over it the nearest, under it the
  // farthest along the dome; a line in a plane, along it.
  GxBSplineCurve* over = Line(&context, {0, 1.5, 2}, {3, 1.5, 2});
  GxBSplineCurve* under = Line(&context, {0, 1.5, -1}, {3, 1.5, -1});
  GxBSplineCurve* along = Line(&context, {0, 1.5, 3}, {3, 1.5, 3});
  GxExtent1d interval;
  over->GetNaturalInterval(&interval);
  const double t = 0.5 * (interval.m_dMin + interval.m_dMax);
  ASSERT_TRUE(GxIsCurveSurfaceCriticalPoint(*dome, 0.5, 0.5, *over, t));
  EXPECT_TRUE(GxIsCurveSurfaceStrictMinimum(*dome, 0.5, 0.5, *over, t));
  EXPECT_FALSE(GxIsCurveSurfaceStrictMinimum(*dome, 0.5, 0.5, *under, t));
  EXPECT_FALSE(GxIsCurveSurfaceStrictMinimum(*above, 0.5, 0.5, *along, t));
  delete along;
  delete under;
  delete over;
  delete lifted;
  delete below;
  delete above;
  delete dome;
}

// The joint test of a common normal that is a strict minimum evaluates
// each operand once, to order 2, and answers as the two tests do: it rests
// on the point and the first partials not depending on the order asked
// (of every kind here, to the bit), and repairs a vanishing partial (the
// cone's apex) as the strict-minimum test does.
TEST(GxCommonNormalTests, OneEvaluationOfEachOperandAnswersAsBothTests) {
  GxContext context(0, 0, 0, 0);
  std::vector<GxVector3d> net;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) net.push_back({1.0 * i, 1.0 * j, (i % 3 != 0 && j % 3 != 0) ? 1.0 : 0.0});
  GxBSplineSurface* dome = nullptr;
  ASSERT_EQ(GxBSplineSurface::CreateWithMultiplicities(&context, 3, 3, Points(net), Array<unsigned long>({4, 4}),
                                                       Array<unsigned long>({4, 4}), Array<double>({0, 1}),
                                                       Array<double>({0, 1}), nullptr, dome),
            kGxSuccess);
  GxBSplineSurface* wave = MakeWave(&context, 0.8, 2.0);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 1.5, 2.0);
  GxBSplineSurface* cone = MakeCone(&context, 1.5, 2.0);
  GxBSplineSurface* above = MakeQuad(&context, {0, 0, 2}, {3, 0, 2}, {0, 3, 2}, {3, 3, 2});
  auto* plane = new (&context) GxPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2.0, 1.0, GxExtent2d(0, 0, 1, 1));
  auto* offset = new (&context) GxOffsetSurface(wave, 0.5, false);
  ASSERT_TRUE(dome && wave && cylinder && cone && above && plane && offset);
  const std::vector<std::pair<const char*, const GxSurface*>> surfaces = {
      {"dome", dome}, {"wave", wave},   {"cylinder", cylinder}, {"cone", cone},
      {"plane", plane}, {"offset", offset}, {"bilinear", above}};
  GxBSplineCurve* over = Line(&context, {0, 1.5, 2}, {3, 1.5, 2});
  GxBSplineCurve* bent = Cubic(&context, {{0, 0, 3}, {1, 2, 1}, {1.5, 0, 2.5}, {2, -1, 2}, {3, 1, 3}});
  ASSERT_TRUE(over && bent);
  GxExtent1d interval;
  over->GetNaturalInterval(&interval);
  const double tm = 0.5 * (interval.m_dMin + interval.m_dMax);
  // The top of the dome under the line and under the plane: strict minima.
  EXPECT_TRUE(GxIsCurveSurfaceStrictMinimalNormal(*dome, 0.5, 0.5, *over, tm));
  EXPECT_TRUE(GxIsSurfaceSurfaceStrictMinimalNormal(*dome, 0.5, 0.5, *above, 0.5, 0.5));
  EXPECT_FALSE(GxIsSurfaceSurfaceStrictMinimalNormal(*dome, 0.51, 0.5, *above, 0.5, 0.5));
  const double fractions[] = {0.0, 0.25, 0.5, 0.7, 1.0};
  for (const auto& [what, s] : surfaces) {
    SCOPED_TRACE(what);
    const GxExtent2d e = s->GetNaturalUVDomain();
    for (double fu : fractions)
      for (double fv : fractions) {
        const double u = e.UMin() + fu * (e.UMax() - e.UMin()), v = e.VMin() + fv * (e.VMax() - e.VMin());
        GxVector3d first[4], second[9];
        // Where the second order cannot be had (an offset's), neither
        // test answers that it is a strict minimum.
        ASSERT_EQ(s->Evaluate(u, v, 1, 1, 1, 1, 1, first), kGxSuccess);
        if (s->Evaluate(u, v, 2, 2, 1, 1, 0, second) == kGxSuccess) {
          for (const auto& [a, b] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 3}}) {
            EXPECT_TRUE(first[a].x == second[b].x && first[a].y == second[b].y && first[a].z == second[b].z)
                << "entry " << a << " at (" << u << ", " << v << ")";
          }
        }
        for (const GxCurve* c : {static_cast<const GxCurve*>(over), static_cast<const GxCurve*>(bent)}) {
          GxExtent1d range;
          c->GetNaturalInterval(&range);
          for (double t : {range.m_dMin, 0.5 * (range.m_dMin + range.m_dMax), range.m_dMax})
            EXPECT_EQ(GxIsCurveSurfaceStrictMinimalNormal(*s, u, v, *c, t),
                      GxIsCurveSurfaceCriticalPoint(*s, u, v, *c, t) && GxIsCurveSurfaceStrictMinimum(*s, u, v, *c, t))
                << "(" << u << ", " << v << ", " << t << ")";
        }
        EXPECT_EQ(GxIsSurfaceSurfaceStrictMinimalNormal(*s, u, v, *dome, 0.5, 0.5),
                  GxIsSurfaceSurfaceCriticalPoint(*s, u, v, *dome, 0.5, 0.5) &&
                      GxIsSurfaceSurfaceStrictMinimum(*s, u, v, *dome, 0.5, 0.5))
            << "(" << u << ", " << v << ")";
      }
  }
  GxExtent1d range;
  bent->GetNaturalInterval(&range);
  for (double t : {range.m_dMin, 0.4, range.m_dMax}) {
    GxVector3d first[2], second[3];
    ASSERT_EQ(bent->Evaluate(t, 1, true, first), kGxSuccess);
    ASSERT_EQ(bent->Evaluate(t, 2, true, second), kGxSuccess);
    for (int k = 0; k < 2; ++k)
      EXPECT_TRUE(first[k].x == second[k].x && first[k].y == second[k].y && first[k].z == second[k].z) << t;
  }
  delete bent;
  delete over;
  delete offset;
  delete plane;
  delete above;
  delete cone;
  delete cylinder;
  delete wave;
  delete dome;
}
