// The common-normal tests of the solvers: pairs of points of a curve and
// a surface, or of two surfaces, whose joining segment is or is not
// normal to both.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GxTestSolverCurves.h"
#include "GxTestSolverSurfaces.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/solvers/GxCommonNormalTests.h"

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
