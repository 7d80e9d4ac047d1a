// B-spline surfaces continued past their domain: points and partials of
// the linear continuation against hand-worked values on a bilinear patch
// and a curved patch, wrapping of closed directions, and normals outside.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GxTestSurfaceShapes.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/surfaces/GxPlane.h"

using namespace gxsurf;

namespace {

// S(u, v) = (u, v, u v) over [0, 1] x [0, 1]: Su = (1, 0, v), Sv = (0, 1, u), Suv = (0, 0, 1).
GxBSplineSurface* MakeSaddle(GxContext* context) {
  GxBSplineSurface* s = nullptr;
  GxBSplineSurface::CreateWithMultiplicities(context, 1, 1, Points({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}}),
                                             Array<unsigned long>({2, 2}), Array<unsigned long>({2, 2}),
                                             Array<double>({0, 1}), Array<double>({0, 1}), nullptr, s);
  return s;
}

// A surface kind without a continuation.
struct NoContinuation : GxSurface {};

}  // namespace

TEST(GxBSplineSurfaceExtension, PositionCodesOfPairsAgainstAnExtent) {
  const GxExtent2d e(0.0, 0.0, 1.0, 2.0);
  struct Case {
    double u, v, cu, cv;
    uint32_t code;
  };
  for (const Case& c : {Case{-1, 1, 0, 1, 0}, Case{1, 1, 1, 1, 1}, Case{0.5, -3, 0.5, 0, 2}, Case{0.5, 2, 0.5, 2, 3},
                        Case{2, 3, 1, 2, 4}, Case{0, 0, 0, 0, 4}, Case{0.5, 1, 0.5, 1, 5}}) {
    double u = 0, v = 0;
    EXPECT_EQ(GxBSplineSurface::ClampToExtent(e, c.u, c.v, &u, &v), c.code) << c.u << " " << c.v;
    EXPECT_EQ(u, c.cu);
    EXPECT_EQ(v, c.cv);
  }
}

TEST(GxBSplineSurfaceExtension, TheContinuationIsLinearAcrossEdgesAndBilinearAcrossCorners) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* s = MakeSaddle(&context);
  ASSERT_NE(s, nullptr);
  struct Case {
    double u, v;
    GxVector3d point, su, sv;
  };
  // The saddle is bilinear, so its continuation is the saddle itself.
  // Beyond u max at v = 0.5: S(1, .5) + .5 Su(1, .5) = (1.5, .5, .75), and
  // Sv = Sv(1, .5) + .5 Suv. Beyond v min at u = .4: S(.4, 0) - .2 Sv(.4, 0)
  // = (.4, -.2, -.08), and Su = Su(.4, 0) - .2 Suv.
  // Corner (1.2, 1.3): S(1,1) + .2 Su + .3 Sv + .06 Suv = (1.2, 1.3, 1.56).
  // Corner (-.5, -.5): S(0,0) - .5 Su - .5 Sv + .25 Suv = (-.5, -.5, .25).
  const Case cases[] = {
      {1.5, 0.5, {1.5, 0.5, 0.75}, {1, 0, 0.5}, {0, 1, 1.5}},
      {0.4, -0.2, {0.4, -0.2, -0.08}, {1, 0, -0.2}, {0, 1, 0.4}},
      {1.2, 1.3, {1.2, 1.3, 1.56}, {1, 0, 1.3}, {0, 1, 1.2}},
      {-0.5, -0.5, {-0.5, -0.5, 0.25}, {1, 0, -0.5}, {0, 1, -0.5}},
      {0.3, 0.6, {0.3, 0.6, 0.18}, {1, 0, 0.6}, {0, 1, 0.3}},
  };
  for (const Case& c : cases) {
    GxVector3d d[3 * 3];
    ASSERT_EQ(s->EvaluateWithExtension(c.u, c.v, 2, 2, 1, 1, 0, true, d), kGxSuccess);
    EXPECT_NEAR((d[0] - c.point).Length(), 0.0, 1e-15) << c.u << " " << c.v;
    EXPECT_NEAR((d[3] - c.su).Length(), 0.0, 1e-15) << c.u << " " << c.v;
    EXPECT_NEAR((d[1] - c.sv).Length(), 0.0, 1e-15) << c.u << " " << c.v;
    EXPECT_NEAR((d[4] - GxVector3d{0, 0, 1}).Length(), 0.0, 1e-15);
    for (int k : {2, 5, 6, 7, 8}) EXPECT_EQ(d[k].Length(), 0.0) << k;
    GxVector3d p;
    ASSERT_EQ(s->EvaluatePointWithExtension(c.u, c.v, true, &p), kGxSuccess);
    EXPECT_NEAR((p - c.point).Length(), 0.0, 1e-15);
  }
  // Without the flag a pair outside is clamped.
  GxVector3d p;
  ASSERT_EQ(s->EvaluatePointWithExtension(1.5, 0.5, false, &p), kGxSuccess);
  EXPECT_NEAR((p - GxVector3d{1, 0.5, 0.5}).Length(), 0.0, 1e-15);
  // Order 4 only beyond the boundary is refused.
  GxVector3d d[5];
  EXPECT_EQ(s->EvaluateWithExtension(1.5, 0.5, 4, 0, 1, 1, 0, true, d), kGxBadArgument);
  EXPECT_EQ(s->EvaluateWithExtension(0.5, 0.5, 4, 0, 1, 1, 0, true, d), kGxSuccess);
  delete s;
}

TEST(GxBSplineSurfaceExtension, ClosedDirectionsWrapAndCurvedEdgesContinueAlongTheirTangent) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 2.0, 3.0);
  ASSERT_NE(cylinder, nullptr);
  GxVector3d p, q;
  // u is closed: 1.25 is the point at 0.25.
  ASSERT_EQ(cylinder->EvaluatePointWithExtension(1.25, 0.5, true, &p), kGxSuccess);
  ASSERT_EQ(cylinder->EvaluatePoint(0.25, 0.5, &q), kGxSuccess);
  EXPECT_NEAR((p - q).Length(), 0.0, 1e-13);
  // v is open: beyond the top the generator goes on straight, 3 per unit of v.
  ASSERT_EQ(cylinder->EvaluatePointWithExtension(0.0, 1.5, true, &p), kGxSuccess);
  EXPECT_NEAR((p - GxVector3d{2, 0, 4.5}).Length(), 0.0, 1e-13);
  // Beyond v, outside in both: the normal of the continuation is the
  // cylinder's outward (or inward) radial direction at u.
  GxVector3d n, inside;
  ASSERT_EQ(cylinder->ComputeUnitNormalWithExtension(0.25 + 1.0, 1.5, 1, 1, true, &n), kGxSuccess);
  ASSERT_EQ(cylinder->ComputeUnitNormal(0.25, 0.5, 1, 1, &inside), kGxSuccess);
  EXPECT_NEAR((n - inside).Length(), 0.0, 1e-12);
  // A surface collapsed to a point has no continuation normal.
  GxBSplineSurface* point = MakePointSurface(&context, {1, 2, 3});
  EXPECT_EQ(point->ComputeUnitNormalWithExtension(0.3, -0.5, 1, 1, true, &n), kGxBadArgument);
  delete point;
  delete cylinder;
}

TEST(GxBSplineSurfaceExtension, ProjectionsFindFeetBeyondTheEdge) {
  GxContext context(0, 0, 0, 0);
  // The patch z = 0 over [0, 1]^2 as a plain B-spline surface, and the same
  // plane with scales (2, 1).
  GxBSplineSurface* patch = nullptr;
  ASSERT_EQ(GxBSplineSurface::CreateWithMultiplicities(
                &context, 1, 1, gxsurf::Points({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}),
                gxsurf::Array<unsigned long>({2, 2}), gxsurf::Array<unsigned long>({2, 2}),
                gxsurf::Array<double>({0, 1}), gxsurf::Array<double>({0, 1}), nullptr, patch),
            kGxSuccess);
  GxPlane* plane = new (&context) GxPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2.0, 1.0, GxExtent2d(0, 0, 0.5, 1));
  ASSERT_EQ(plane->BuildBSplineData(), kGxSuccess);
  const GxExtent2d domain(0, 0, 1, 1);
  // The point 0.3 above the continuation, 0.1 beyond u = 1.
  const GxVector3d x{1.1, 0.5, 0.3};
  struct Case {
    const GxBSplineSurface* surface;
    uint32_t type;
    bool extend;
    double u, distance;
  };
  for (const Case& c : {Case{patch, 3, true, 1.1, 0.3}, Case{patch, 3, false, 1.0, std::sqrt(0.1)},
                        Case{patch, 0, true, 1.0, std::sqrt(0.1)}, Case{plane, 3, false, 0.55, 0.3}}) {
    SCOPED_TRACE(c.u + c.type + (c.extend ? 10 : 0));
    GxSolutionArray solutions;
    const GxExtent2d& extent = c.surface == plane ? plane->GetNaturalUVDomain() : domain;
    ASSERT_EQ(c.surface->ProjectPointWithExtension(extent, c.type, x, 1e-9, nullptr, false, c.extend, solutions),
              kGxSuccess);
    ASSERT_GE(solutions.GetCount(), 1u);
    EXPECT_NEAR(solutions[0].a.t1, c.u, 1e-9);
    EXPECT_NEAR(solutions[0].a.t2, 0.5, 1e-9);
    EXPECT_NEAR(solutions[0].a.value, c.distance, 1e-9);
  }
  delete plane;
  delete patch;
}

TEST(GxBSplineSurfaceExtension, TangentsAndParameterDirectionsOnTheContinuation) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* saddle = MakeSaddle(&context);
  GxBSplineSurface* cone = MakeCone(&context, 1.0, 2.0);
  ASSERT_TRUE(saddle && cone);
  // Past u max at (1.5, 0.5): from the edge point (1, 0.5) by du = 0.5,
  // P = S + du Su, Su unchanged, Sv = Sv + du Suv.
  GxVector3d p, su, sv;
  ASSERT_EQ(saddle->EvaluatePointAndTangentsWithExtension(1.5, 0.5, 1, 1, &p, &su, &sv, true), kGxSuccess);
  EXPECT_LT((p - GxVector3d{1.5, 0.5, 0.75}).Length(), 1e-14);
  EXPECT_LT((su - GxVector3d{1, 0, 0.5}).Length(), 1e-14);
  EXPECT_LT((sv - GxVector3d{0, 1, 1.5}).Length(), 1e-14);
  // Combinations of the continuation's tangents come back as their
  // coefficients; without the extension they are read at the edge, where
  // the v tangent differs.
  const GxVector3d vectors[2] = {2.0 * su - 3.0 * sv, Cross(su, sv)};
  double uv[2][2] = {{9, 9}, {9, 9}};
  ASSERT_EQ(saddle->ComputeUVDirectionsWithExtension(1.5, 0.5, 1, 1, 2, vectors, uv, true), kGxSuccess);
  EXPECT_NEAR(uv[0][0], 2.0, 1e-12);
  EXPECT_NEAR(uv[0][1], -3.0, 1e-12);
  EXPECT_NEAR(uv[1][0], 0.0, 1e-12);
  EXPECT_NEAR(uv[1][1], 0.0, 1e-12);
  double plain[2][2], clear[2][2];
  ASSERT_EQ(saddle->ComputeUVDirections(1.5, 0.5, 1, 1, 2, vectors, plain), kGxSuccess);
  ASSERT_EQ(saddle->ComputeUVDirectionsWithExtension(1.5, 0.5, 1, 1, 2, vectors, clear, false), kGxSuccess);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_EQ(clear[i][j], plain[i][j]) << i << j;
  EXPECT_GT(std::fabs(plain[0][1] + 3.0), 1e-3);
  // Inside the domain the repairs are those of the plain evaluation: at the
  // cone's apex the vanished u tangent is taken from just inside.
  GxVector3d q, qu, qv;
  ASSERT_EQ(cone->EvaluatePointAndTangentsWithExtension(0.3, 0.0, 1, 1, &p, &su, &sv, true), kGxSuccess);
  ASSERT_EQ(cone->EvaluatePointAndTangents(0.3, 0.0, 1, 1, &q, &qu, &qv), kGxSuccess);
  EXPECT_GT(su.Length(), 1e-9);
  EXPECT_LT((p - q).Length() + (su - qu).Length() + (sv - qv).Length(), 1e-15);
  // A kind without a continuation, and missing outputs, are refused.
  NoContinuation bare;
  for (bool extend : {false, true}) {
    EXPECT_EQ(bare.EvaluatePointAndTangentsWithExtension(0.5, 0.5, 1, 1, &p, &su, &sv, extend), kGxBadArgument);
    EXPECT_EQ(bare.ComputeUVDirectionsWithExtension(0.5, 0.5, 1, 1, 2, vectors, uv, extend), kGxBadArgument);
    EXPECT_EQ(saddle->ComputeUVDirectionsWithExtension(1.5, 0.5, 1, 1, 2, nullptr, uv, extend), kGxBadArgument);
  }
  EXPECT_EQ(bare.ReverseDirection(0), kGxBadArgument);
  delete saddle;
  delete cone;
}
