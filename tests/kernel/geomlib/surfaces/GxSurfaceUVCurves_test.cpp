// Curves lying on a surface followed in its parameter space: the marching
// helpers (clamping with periods, the normal-line test, tangents pinned to
// edges, the Bezier chain) and the uv images they build, checked by
// mapping them back through the surface.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/base/GxAxis2Placement.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/surfaces/GxSurfOfRevolution.h"
#include "geomlib/surfaces/GxUVMarching.h"
#include "GxTestSurfaceShapes.h"

using namespace gxsurf;


TEST(GxUVMarching, ClampingWrapsClosedDirectionsNearTheReference) {
  const GxExtent2d d(0, 0, 1, 1);
  GxUVMarchMode periodic;
  periodic.periodic = true;
  periodic.closedU = true;
  struct Row {
    const char* name;
    GxUVMarchMode mode;
    double u, v;
    const double* reference;
    double expectU, expectV;
  };
  const double nearStart[2] = {0.1, 0.5}, nearEnd[2] = {0.9, 0.5};
  GxUVMarchMode plain = periodic;
  plain.periodic = false;
  const Row rows[] = {
      {"near the start", periodic, 2.3, 1.4, nearStart, 0.3, 1.0},
      {"near the end", periodic, 2.3, 1.4, nearEnd, 1.3, 1.0},
      {"without reference", periodic, 2.3, -0.2, nullptr, 2.3, 0.0},
      {"not periodic: the closure is ignored", plain, 2.3, 0.5, nearStart, 1.0, 0.5},
  };
  for (const Row& row : rows) {
    double uv[2] = {row.u, row.v};
    GxClampUVPoint(d, row.mode, uv, row.reference);
    EXPECT_NEAR(uv[0], row.expectU, 1e-12) << row.name;
    EXPECT_NEAR(uv[1], row.expectV, 1e-12) << row.name;
  }
  const double outside[2] = {1.5, 0.5}, onEdge[2] = {0.3, 1.0 - 1e-8};
  EXPECT_TRUE(GxUVPointInDomain(d, outside, periodic, 0.0));
  EXPECT_FALSE(GxUVPointInDomain(d, outside, plain, 0.0));
  EXPECT_TRUE(GxUVPointOnBoundary(d, onEdge, periodic, 1e-6));
}

TEST(GxUVMarching, APointIsTestedOnTheNormalLine) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* s = MakeWave(&context);
  ASSERT_NE(s, nullptr);
  const GxExtent2d d = s->GetNaturalUVDomain();
  GxVector3d p, n;
  ASSERT_EQ(s->EvaluatePoint(0.3, 0.6, &p), kGxSuccess);
  ASSERT_EQ(s->ComputeUnitNormal(0.3, 0.6, 1, 1, &n), kGxSuccess);
  bool found = false;
  GxStatus reason = kGxSuccess;
  double d2 = 0.0;
  ASSERT_EQ(GxTestCurvePointOverUV(*s, d, 0.3, 0.6, p + 0.3 * n, 1e-9, {}, &found, &reason, &d2), kGxSuccess);
  EXPECT_TRUE(found);
  EXPECT_NEAR(d2, 0.09, 1e-12);
  // Off the normal line: inside the domain it left the surface, on the
  // edge it ran off the domain.
  ASSERT_EQ(GxTestCurvePointOverUV(*s, d, 0.3, 0.6, p + GxVector3d{0.01, 0, 0}, 1e-4, {}, &found, &reason, &d2),
            kGxSuccess);
  EXPECT_FALSE(found);
  EXPECT_EQ(reason, kGxUVOffSurface);
  ASSERT_EQ(s->EvaluatePoint(1.0, 0.6, &p), kGxSuccess);
  ASSERT_EQ(GxTestCurvePointOverUV(*s, d, 1.0, 0.6, p + GxVector3d{0, 0.01, 0}, 1e-4, {}, &found, &reason, &d2),
            kGxSuccess);
  EXPECT_FALSE(found);
  EXPECT_EQ(reason, kGxUVOffDomain);
  delete s;
}

TEST(GxUVMarching, TangentsAlongAnEdgeArePinned) {
  const GxExtent2d d(0, 0, 1, 2);
  struct Row {
    const char* name;
    GxUVRecord a, b;
    bool pinnedU, pinnedV;
  };
  const Row rows[] = {
      {"both on u min", {0, 0.2, 1, 1}, {0, 0.8, 1, 1}, true, false},
      {"both on v max", {0.2, 2, 1, 1}, {0.7, 2, 1, 1}, false, true},
      {"one off the edge", {0, 0.2, 1, 1}, {0.1, 0.8, 1, 1}, false, false},
      {"one point on v max within 1e-4", {0.5, 2 - 5e-5, 1, 1}, {0.5, 2 - 5e-5, 1, 1}, false, true},
      {"one point near v max beyond 1e-4", {0.5, 2 - 5e-4, 1, 1}, {0.5, 2 - 5e-4, 1, 1}, false, false},
      {"one point near u max within 1e-3", {1 - 5e-4, 1, 1, 1}, {1 - 5e-4, 1, 1, 1}, true, false},
  };
  for (const Row& row : rows) {
    GxUVRecord a = row.a, b = row.b;
    GxPinBoundaryTangents(d, &a, &b);
    EXPECT_EQ(a.du == 0.0 && b.du == 0.0, row.pinnedU) << row.name;
    EXPECT_EQ(a.dv == 0.0 && b.dv == 0.0, row.pinnedV) << row.name;
  }
}

TEST(GxUVMarching, TheChainMakesOneCubicPerRunOfSegments) {
  GxContext context(0, 0, 0, 0);
  GxUVBezierChain chain(10000);
  GxTA<GxCurve*> curves;
  const GxExtent2d d(0, 0, 1, 1);
  const GxUVRecord r[4] = {{0, 0, 1, 0.5}, {0.3, 0.1, 1, 0.5}, {0.6, 0.3, 1, 1}, {0.9, 0.6, 0.5, 1}};
  for (int k = 0; k < 3; ++k) ASSERT_EQ(chain.AppendHermite(&context, d, r[k], r[k + 1], 0.3 * k, 0.3 * (k + 1), {}, curves), kGxSuccess);
  EXPECT_EQ(curves.GetCount(), 0u);
  ASSERT_EQ(chain.Flush(&context, curves), kGxSuccess);
  ASSERT_EQ(curves.GetCount(), 1u);
  EXPECT_TRUE(chain.IsEmpty());
  auto* curve = static_cast<GxBSplineCurve*>(curves[0]);
  uint32_t dimension = 0, degree = 0, form = 0, knotType = 0;
  GxTA<GxVector3d> points;
  GxTA<unsigned long> m;
  GxTA<double> knots, weights;
  ASSERT_EQ(curve->GetDefinition(&dimension, &degree, points, &form, m, knots, &knotType, weights), kGxSuccess);
  EXPECT_EQ(dimension, 2u);
  EXPECT_EQ(degree, 3u);
  EXPECT_EQ(points.GetCount(), 10u);
  ASSERT_EQ(m.GetCount(), 4u);
  EXPECT_EQ(m[0] * 1000 + m[1] * 100 + m[2] * 10 + m[3], 4334u);
  // The joints are the records' points; a segment that does not continue
  // the chain starts a new curve.
  GxVector3d p;
  ASSERT_EQ(curve->EvaluatePoint(0.6, &p), kGxSuccess);
  EXPECT_LT((p - GxVector3d{0.6, 0.3, 0}).Length(), 1e-12);
  ASSERT_EQ(chain.AppendHermite(&context, d, r[0], r[1], 0.0, 0.3, {}, curves), kGxSuccess);
  ASSERT_EQ(chain.AppendHermite(&context, d, r[2], r[3], 0.6, 0.9, {}, curves), kGxSuccess);
  EXPECT_EQ(curves.GetCount(), 2u);
  DeleteAll(curves);
}

TEST(GxUVMarching, ShortSegmentsAreAcceptedUntested) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* s = MakeRectangle(&context);
  GxBSplineCurve* c = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateLine(&context, 3, {0, 0, 5}, {2, 1, 5}, c), kGxSuccess);
  GxExtent1d interval;
  c->GetNaturalInterval(&interval);
  const double length = interval.m_dMax - interval.m_dMin;
  const GxUVRecord far1{0, 0, 0, 0}, far2{0.9, 0.1, 0, 0};
  bool accepted = false;
  ASSERT_EQ(GxTestHermiteSegment(*s, s->GetNaturalUVDomain(), *c, 0.0, far1, 0.0009 * length, far2, 1e-6, {},
                                 &accepted),
            kGxSuccess);
  EXPECT_TRUE(accepted);
  // The same segment over a longer range is measured: the curve lies 5
  // off the surface's normal lines at the quarter points.
  ASSERT_EQ(GxTestHermiteSegment(*s, s->GetNaturalUVDomain(), *c, 0.0, far1, 0.5 * length, far2, 1e-6, {}, &accepted),
            kGxSuccess);
  EXPECT_FALSE(accepted);
  delete c;
  delete s;
}

TEST(GxSurfaceUVCurves, ASegmentOnAFlatPatchBecomesAUVLine) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* s = MakeRectangle(&context);
  ASSERT_NE(s, nullptr);
  struct Row {
    const char* name;
    double height;
  };
  // On the patch, and 0.5 above it: the march follows the offset.
  const Row rows[] = {{"on the patch", 0.0}, {"half a unit above", 0.5}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GxBSplineCurve* c = nullptr;
    ASSERT_EQ(GxBSplineCurve::CreateLine(&context, 3, {0.2, 0.1, row.height}, {1.5, 0.8, row.height}, c), kGxSuccess);
    GxExtent1d interval;
    c->GetNaturalInterval(&interval);
    GxTA<GxCurve*> uv;
    double deviation = -1.0, value = 0.0;
    ASSERT_EQ(s->CreateUVCurvesFromCurve(&context, s->GetNaturalUVDomain(), *c, interval, 1e-6, &deviation, &value, uv),
              kGxSuccess);
    ASSERT_EQ(uv.GetCount(), 1u);
    ASSERT_TRUE(uv[0]->IsKindOf(kGxClassBSplineCurve));
    EXPECT_EQ(static_cast<GxBSplineCurve*>(uv[0])->GetControlPointCount(), 2);
    EXPECT_NEAR(value, row.height, 1e-9);
    EXPECT_NEAR(deviation, row.height, 1e-9);
    GxVector3d start, end;
    uv[0]->GetEndPoints(&start, &end, nullptr, nullptr);
    EXPECT_LT((start - GxVector3d{0.1, 0.1, 0}).Length() + (end - GxVector3d{0.75, 0.8, 0}).Length(), 1e-9);
    DeleteAll(uv);
    delete c;
  }
  delete s;
}

TEST(GxSurfaceUVCurves, ACurveTracedOnAWaveIsRecovered) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* s = MakeWave(&context);
  ASSERT_NE(s, nullptr);
  const GxExtent2d d = s->GetNaturalUVDomain();
  // Model-space curves made from uv curves, one crossing the knot lines,
  // one running into a corner.
  struct Row {
    const char* name;
    std::vector<GxVector3d> uvPoints;
  };
  const Row rows[] = {
      {"an arc across the knot lines", {{0.1, 0.2, 0}, {0.4, 0.9, 0}, {0.8, 0.7, 0}, {0.9, 0.1, 0}}},
      {"a sweep into a corner", {{0.2, 0.6, 0}, {0.5, 0.5, 0}, {0.7, 0.9, 0}, {1.0, 1.0, 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GxBSplineCurve* uvCurve = nullptr;
    ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(&context, 2, 3, Points(row.uvPoints), 0,
                                                       Array<unsigned long>({4, 4}), Array<double>({0, 1}), 0,
                                                       nullptr, nullptr, uvCurve),
              kGxSuccess);
    GxBSplineCurve* c = nullptr;
    double made = 0.0;
    ASSERT_EQ(s->CreateCurveFromUVCurve(&context, d, *uvCurve, {0, 1}, 1e-7, &made, &c, false), kGxSuccess);
    GxTA<GxCurve*> uv;
    double deviation = -1.0, value = 0.0;
    ASSERT_EQ(s->CreateUVCurvesFromCurve(&context, d, *c, {0, 1}, 1e-5, &deviation, &value, uv), kGxSuccess);
    ASSERT_GE(uv.GetCount(), 1u);
    EXPECT_LT(deviation, 1e-5);
    EXPECT_LT(value, 1e-6);
    EXPECT_LT(ImageDeviation(*s, *c, uv), 1e-5);
    GxExtent1d first, last;
    uv[0]->GetNaturalInterval(&first);
    uv[uv.GetCount() - 1]->GetNaturalInterval(&last);
    EXPECT_NEAR(first.m_dMin, 0.0, 1e-12);
    EXPECT_NEAR(last.m_dMax, 1.0, 1e-12);
    DeleteAll(uv);
    delete c;
    delete uvCurve;
  }
  delete s;
}

TEST(GxSurfaceUVCurves, WithoutACurveCacheOrACurveOnTheSurfaceItFails) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* s = MakeRectangle(&context);
  ASSERT_NE(s, nullptr);
  // A curve without context has no evaluation cache.
  GxBSplineCurve* c = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateLine(&context, 3, {0.2, 0.1, 0}, {1.5, 0.8, 0}, c), kGxSuccess);
  GxBSplineCurve loose(*c);
  GxExtent1d interval;
  c->GetNaturalInterval(&interval);
  GxTA<GxCurve*> uv;
  double deviation = 0.0, value = 0.0;
  EXPECT_EQ(s->CreateUVCurvesFromCurve(&context, s->GetNaturalUVDomain(), loose, interval, 1e-6, &deviation, &value, uv),
            kGxOutOfMemory);
  EXPECT_EQ(uv.GetCount(), 0u);
  EXPECT_EQ(s->CreateUVCurvesFromCurve(&context, s->GetNaturalUVDomain(), *c, interval, 0.0, &deviation, &value, uv),
            kGxBadArgument);
  delete c;
  delete s;
}

TEST(GxSurfaceUVCurves, PeriodicModeFollowsACurveAcrossTheSeam) {
  GxContext context(0, 0, 0, 0);
  // A cylinder of radius 1 and height 2, u round from the seam at angle 0.
  GxBSplineSurface* s = MakeCylinder(&context, 1.0, 2.0);
  ASSERT_NE(s, nullptr);
  const GxExtent2d d = s->GetNaturalUVDomain();
  // A helix piece from -40 to 40 degrees, climbing from 0.4 to 1.6.
  GxBSplineCurve* c = MakeHelix(&context, -40.0, 40.0, 0.4, 1.6);
  ASSERT_NE(c, nullptr);
  GxTA<GxCurve*> uv;
  double deviation = -1.0, value = 1.6180339887;
  ASSERT_EQ(s->CreateUVCurvesFromCurve(&context, d, *c, {0, 1}, 1e-3, &deviation, &value, uv), kGxSuccess);
  ASSERT_EQ(uv.GetCount(), 1u);
  EXPECT_LT(value, 1e-3);
  EXPECT_LT(ImageDeviation(*s, *c, uv), 2e-3);
  // The image runs on through the seam (u past 1) over the whole curve
  // instead of stopping there or jumping a whole turn.
  GxVector3d start, end;
  uv[0]->GetEndPoints(&start, &end, nullptr, nullptr);
  EXPECT_LT(start.x, 1.0);
  EXPECT_GT(end.x, 1.0);
  EXPECT_LT(end.x - start.x, 0.3);
  EXPECT_NEAR(start.y, 0.2, 1e-6);
  EXPECT_NEAR(end.y, 0.8, 1e-6);
  DeleteAll(uv);
  // Any other marker (1.618 too) is the plain mode: its image stays in the
  // domain, so it stops at the seam, and the part it could not follow is
  // reported with the image made so far.
  value = 1.618;
  EXPECT_EQ(s->CreateUVCurvesFromCurve(&context, d, *c, {0, 1}, 1e-3, &deviation, &value, uv), kGxUVOffDomain);
  ASSERT_EQ(uv.GetCount(), 1u);
  uv[0]->GetEndPoints(&start, &end, nullptr, nullptr);
  EXPECT_NEAR(start.y, 0.2, 1e-6);
  EXPECT_LT(end.y, 0.8);
  EXPECT_LE(end.x, d.UMax());
  DeleteAll(uv);
  delete c;
  delete s;
}

TEST(GxSurfaceUVCurves, AStartAtAPoleTakesItsAngleFromFurtherAlong) {
  GxContext context(0, 0, 0, 0);
  // A cone with its apex on v = 0: a generator line from the apex has an
  // ill-defined u at its start.
  GxBSplineSurface* s = MakeCone(&context, 1.0, 2.0);
  ASSERT_NE(s, nullptr);
  const GxExtent2d d = s->GetNaturalUVDomain();
  GxVector3d top;
  ASSERT_EQ(s->EvaluatePoint(0.3, 1.0, &top), kGxSuccess);
  GxBSplineCurve* c = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateLine(&context, 3, {0, 0, 0}, top, c), kGxSuccess);
  GxExtent1d interval;
  c->GetNaturalInterval(&interval);
  GxTA<GxCurve*> uv;
  double deviation = -1.0, value = 0.0;
  ASSERT_EQ(s->CreateUVCurvesFromCurve(&context, d, *c, interval, 1e-6, &deviation, &value, uv), kGxSuccess);
  ASSERT_GE(uv.GetCount(), 1u);
  EXPECT_LT(deviation, 1e-5);
  GxVector3d start, end;
  uv[0]->GetEndPoints(&start, &end, nullptr, nullptr);
  EXPECT_NEAR(end.x, 0.3, 1e-6);
  EXPECT_NEAR(end.y, 1.0, 1e-6);
  EXPECT_NEAR(start.y, 0.0, 1e-6);
  DeleteAll(uv);
  delete c;
  delete s;
}

TEST(GxSurfaceUVCurves, ACurveAlongAnIsoLineGetsTheIsoLine) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* s = MakeWave(&context);
  ASSERT_NE(s, nullptr);
  GxBSplineCurve* iso = nullptr;
  ASSERT_EQ(s->CreateIsoCurveApproximation(&context, 1, 0.3, 0.0, &iso, nullptr), kGxSuccess);
  GxExtent1d interval;
  iso->GetNaturalInterval(&interval);
  GxTA<GxCurve*> uv;
  double deviation = -1.0, value = -1.0;
  ASSERT_EQ(s->CreateUVCurvesFromCurve(&context, s->GetNaturalUVDomain(), *iso, interval, 1e-7, &deviation, &value, uv),
            kGxSuccess);
  ASSERT_EQ(uv.GetCount(), 1u);
  ASSERT_TRUE(uv[0]->IsKindOf(kGxClassBSplineCurve));
  EXPECT_EQ(static_cast<GxBSplineCurve*>(uv[0])->GetControlPointCount(), 2);
  GxVector3d start, end;
  uv[0]->GetEndPoints(&start, &end, nullptr, nullptr);
  EXPECT_NEAR(start.y, 0.3, 1e-9);
  EXPECT_NEAR(end.y, 0.3, 1e-9);
  EXPECT_NEAR(std::fabs(end.x - start.x), 1.0, 1e-9);
  EXPECT_LT(deviation, 1e-7);
  DeleteAll(uv);
  delete iso;
  delete s;
}

TEST(GxSurfaceUVCurves, AStartOnTheSeamKeepsTheImagesThatFollowTheCurve) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* s = MakeCylinder(&context, 1.0, 2.0);
  ASSERT_NE(s, nullptr);
  const GxExtent2d d = s->GetNaturalUVDomain();
  // A helix piece from the seam (angle 0) to 70 degrees: its start has
  // the two parameters u = 0 and u = 1.
  GxBSplineCurve* c = MakeHelix(&context, 0.0, 70.0, 0.2, 1.6);
  ASSERT_NE(c, nullptr);
  GxTA<GxCurve*> uv;
  double deviation = -1.0, value = 0.0;
  ASSERT_EQ(s->CreateUVCurvesFromCurve(&context, d, *c, {0, 1}, 1e-3, &deviation, &value, uv), kGxSuccess);
  ASSERT_GE(uv.GetCount(), 1u);
  EXPECT_LT(deviation, 2e-3);
  EXPECT_LT(ImageDeviation(*s, *c, uv), 2e-3);
  bool whole = false;
  for (uint32_t k = 0; k < uv.GetCount(); ++k) {
    GxExtent1d interval;
    uv[k]->GetNaturalInterval(&interval);
    whole = whole || (interval.m_dMin < 1e-9 && interval.m_dMax > 1.0 - 1e-9);
  }
  EXPECT_TRUE(whole);
  DeleteAll(uv);
  delete c;
  delete s;
}

namespace {

GxBSplineSurface* MakeRevolved(GxContext* context, GxBSplineCurve* profile) {
  auto* s = new (context) GxSurfOfRevolution(profile, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, GxExtent2d(0, 0, 360, 1), 0);
  EXPECT_EQ(s->BuildBSplineData(), kGxSuccess);
  return s;
}

}  // namespace

// Curves traced on surfaces from uv cubics come back in their own
// parameter: each image's points at equal parameters lie on the curve, the
// deviation reported is the one measured so, the distance reported is the
// curve's from the surface (none here), and a start at a pole is no
// failure once its image is made. A straight uv image run unevenly stays
// as run.
TEST(GxSurfaceUVCurves, ImagesOfCurvesOnSurfacesFollowTheCurvesParameter) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 1.0, 2.0);
  GxBSplineSurface* torus = MakeRevolved(&context, MakeCircleProfile(&context, 3.0, 1.0, true));
  GxBSplineSurface* sphere = MakeRevolved(&context, MakeCircleProfile(&context, 0.0, 1.0, false));
  struct Row {
    const char* name;
    const GxBSplineSurface* surface;
    std::vector<GxVector3d> uvPoints;
    double deviation;  // at equal parameters
  };
  // From the pole the image sets off in the direction and at the speed
  // the curve leaves it, so its first thousandth keeps the tolerance too.
  const Row rows[] = {
      {"a helix run unevenly on a cylinder", cylinder,
       {{0.1, 0.1, 0}, {0.125, 0.14, 0}, {0.15, 0.18, 0}, {0.6, 0.9, 0}}, 1e-5},
      {"an arc on a torus", torus, {{20, 0.1, 0}, {80, 0.4, 0}, {150, 0.2, 0}, {200, 0.6, 0}}, 1e-5},
      {"an arc from a sphere's pole", sphere, {{100, 0, 0}, {120, 0.3, 0}, {160, 0.5, 0}, {200, 0.7, 0}}, 1e-6},
      {"a turning arc from a sphere's pole", sphere, {{30, 0, 0}, {90, 0.15, 0}, {200, 0.3, 0}, {330, 0.6, 0}}, 1e-6},
      {"an arc to a sphere's pole", sphere, {{100, 0.3, 0}, {150, 0.5, 0}, {200, 0.8, 0}, {250, 1, 0}}, 1e-6},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const GxExtent2d d = row.surface->GetNaturalUVDomain();
    GxBSplineCurve* uvCurve = nullptr;
    ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(&context, 2, 3, Points(row.uvPoints), 0,
                                                       Array<unsigned long>({4, 4}), Array<double>({0, 1}), 0,
                                                       nullptr, nullptr, uvCurve),
              kGxSuccess);
    GxBSplineCurve* c = nullptr;
    double made = 0.0;
    ASSERT_EQ(row.surface->CreateCurveFromUVCurve(&context, d, *uvCurve, {0, 1}, 1e-9, &made, &c, false), kGxSuccess);
    ASSERT_LT(made, 1e-8);
    GxTA<GxCurve*> uv;
    double deviation = -1.0, value = 0.0;
    ASSERT_EQ(row.surface->CreateUVCurvesFromCurve(&context, d, *c, {0, 1}, 1e-6, &deviation, &value, uv), kGxSuccess);
    ASSERT_GE(uv.GetCount(), 1u);
    const double measured = ImageDeviation(*row.surface, *c, uv);
    EXPECT_LT(measured, row.deviation);
    EXPECT_GE(deviation, measured - 1e-9);
    EXPECT_LT(deviation, row.deviation);
    EXPECT_LT(value, 1e-6);
    DeleteAll(uv);
    delete c;
    delete uvCurve;
  }
  delete cylinder;
  delete torus;
  delete sphere;
}

// In the periodic mode an image whose start lies on the seam of a closed
// direction is placed in the period the curve runs into: the images of
// curves leaving the seam either way lie in the domain, so that a face's
// loop stays within its surface.
TEST(GxSurfaceUVCurves, PeriodicImagesFromTheSeamLieInTheDomain) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 1.0, 2.0);
  GxBSplineSurface* sphere = MakeRevolved(&context, MakeCircleProfile(&context, 0.0, 1.0, false));
  struct Row {
    const char* name;
    const GxBSplineSurface* surface;
    std::vector<GxVector3d> uvPoints;
    double turn;  // radians about the axis: a hair off the seam, either side
  };
  // The sphere's arcs climb to within a few degrees of its pole and come
  // back, as an edge round a hole in a ball does.
  const Row rows[] = {
      {"a helix up from the seam", cylinder, {{0, 0.1, 0}, {0.05, 0.3, 0}, {0.15, 0.5, 0}, {0.2, 0.9, 0}}, -1e-12},
      {"a helix down to the seam", cylinder, {{0.8, 0.1, 0}, {0.85, 0.3, 0}, {0.95, 0.5, 0}, {1, 0.9, 0}}, 1e-12},
      {"a helix back to the seam", cylinder, {{0, 0.1, 0}, {0.2, 0.3, 0}, {0.15, 0.5, 0}, {0, 0.9, 0}}, -1e-12},
      {"an arc from the seam near the pole", sphere, {{0, 0.86, 0}, {60, 0.97, 0}, {110, 0.7, 0}, {20, 0.6, 0}},
       -1e-12},
      {"an arc to the seam near the pole", sphere, {{340, 0.6, 0}, {250, 0.7, 0}, {300, 0.97, 0}, {360, 0.86, 0}},
       1e-12},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const GxExtent2d d = row.surface->GetNaturalUVDomain();
    GxBSplineCurve* uvCurve = nullptr;
    ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(&context, 2, 3, Points(row.uvPoints), 0,
                                                       Array<unsigned long>({4, 4}), Array<double>({0, 1}), 0,
                                                       nullptr, nullptr, uvCurve),
              kGxSuccess);
    GxBSplineCurve* c = nullptr;
    double made = 0.0;
    ASSERT_EQ(row.surface->CreateCurveFromUVCurve(&context, d, *uvCurve, {0, 1}, 1e-9, &made, &c, false), kGxSuccess);
    GxAxis2Placement turn;
    ASSERT_EQ(turn.SetOriginAndAxes({0, 0, 0}, {std::cos(row.turn), std::sin(row.turn), 0},
                                    {-std::sin(row.turn), std::cos(row.turn), 0}),
              kGxSuccess);
    ASSERT_EQ(c->Transform(turn, nullptr), kGxSuccess);
    GxTA<GxCurve*> uv;
    double deviation = -1.0, value = 1.6180339887;
    ASSERT_EQ(row.surface->CreateUVCurvesFromCurve(&context, d, *c, {0, 1}, 1e-6, &deviation, &value, uv), kGxSuccess);
    ASSERT_EQ(uv.GetCount(), 1u);
    EXPECT_LT(ImageDeviation(*row.surface, *c, uv), 1e-5);
    double lo = 1e300, hi = -1e300;
    for (int k = 0; k <= 200; ++k) {
      GxVector3d p;
      ASSERT_EQ(uv[0]->EvaluatePoint(k / 200.0, &p), kGxSuccess);
      lo = std::min(lo, p.x);
      hi = std::max(hi, p.x);
    }
    const double slack = 1e-6 * (d.UMax() - d.UMin());
    EXPECT_GE(lo, d.UMin() - slack);
    EXPECT_LE(hi, d.UMax() + slack);
    DeleteAll(uv);
    delete c;
    delete uvCurve;
  }
  delete cylinder;
  delete sphere;
}
