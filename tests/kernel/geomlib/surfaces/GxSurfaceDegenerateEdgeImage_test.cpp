// A curve shrunk to a point on a pole of a sphere maps onto the whole
// collapsed edge; anywhere else, or for a curve with a length, nothing is
// mapped and no curve is made.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../solvers/GxTestTracerShapes.h"
#include "GxTestSurfaceShapes.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"

using namespace gxsurf;

namespace {

// The unit sphere: u the longitude over [0, 1], v from the south pole
// (v = 0) to the north pole (v = 1); both rows of poles collapse.
GxBSplineSurface* MakeSphere(GxContext* context) { return gxtrace::MakeSphere(context, {0, 0, 0}, 1.0); }

}  // namespace

TEST(GxSurfaceDegenerateEdgeImage, PointCurvesOnAPoleMapOntoTheWholeEdge) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* sphere = MakeSphere(&context);
  ASSERT_NE(sphere, nullptr);
  const GxExtent2d d = sphere->GetNaturalUVDomain();
  struct Row {
    std::string name;
    GxVector3d point;
    double u0, v0, edgeV;
  };
  const Row rows[] = {
      {"south pole", {0, 0, -1}, 0.3, 0.05, 0.0},
      {"north pole", {0, 0, 1}, 0.7, 0.9, 1.0},
      {"just off the north pole", {0, 0, 1.0 + 1e-12}, 0.1, 0.95, 1.0},
  };
  for (const Row& r : rows) {
    GxBSplineCurve* dot = nullptr;
    ASSERT_EQ(GxBSplineCurve::CreatePointCurve(&context, 3, r.point, dot), kGxSuccess);
    GxExtent1d whole;
    dot->GetNaturalInterval(&whole);
    // A piece of the curve's interval: the uv curve runs over it.
    const GxExtent1d own{whole.m_dMin + 0.2 * whole.Length(), whole.m_dMin + 0.6 * whole.Length()};
    uint32_t mapped = 0;
    double distance = -1.0;
    GxBSplineCurve* uv = nullptr;
    ASSERT_EQ(sphere->MapPointCurveToDegenerateEdge(d, *dot, own, r.u0, r.v0, 1e-9, &mapped, &distance, &uv),
              kGxSuccess)
        << r.name;
    ASSERT_EQ(mapped, 1u) << r.name;
    ASSERT_NE(uv, nullptr) << r.name;
    EXPECT_LT(distance, 1e-9) << r.name;
    GxExtent1d range;
    uv->GetNaturalInterval(&range);
    EXPECT_NEAR(range.m_dMin, own.m_dMin, 1e-12) << r.name;
    EXPECT_NEAR(range.m_dMax, own.m_dMax, 1e-12) << r.name;
    GxVector3d a, b;
    ASSERT_EQ(uv->EvaluatePoint(range.m_dMin, &a), kGxSuccess);
    ASSERT_EQ(uv->EvaluatePoint(range.m_dMax, &b), kGxSuccess);
    // The edge line is at the foot's v, within the projection's tolerance
    // of the pole.
    EXPECT_NEAR(a.x, d.UMin(), 1e-12) << r.name;
    EXPECT_NEAR(b.x, d.UMax(), 1e-12) << r.name;
    EXPECT_NEAR(a.y, r.edgeV, 1e-8) << r.name;
    EXPECT_EQ(a.y, b.y) << r.name;
    delete uv;
    delete dot;
  }
  delete sphere;
}

TEST(GxSurfaceDegenerateEdgeImage, NothingIsMappedOffThePolesOrForARealCurve) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* sphere = MakeSphere(&context);
  ASSERT_NE(sphere, nullptr);
  const GxExtent2d d = sphere->GetNaturalUVDomain();
  GxBSplineCurve* equator = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreatePointCurve(&context, 3, {1, 0, 0}, equator), kGxSuccess);
  GxBSplineCurve* chord = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateLine(&context, 3, {0, 0, 1}, {0.1, 0, 1}, chord), kGxSuccess);
  GxBSplineCurve* pole = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreatePointCurve(&context, 3, {0, 0, 1}, pole), kGxSuccess);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    std::string name;
    const GxCurve* curve;
    double tolerance;
    GxStatus status;
  };
  const Row rows[] = {
      {"a point on the equator", equator, 1e-7, kGxSuccess},
      {"a curve with a length", chord, 1e-7, kGxSuccess},
      {"a NaN tolerance", pole, nan, kGxBadArgument},
      {"no tolerance", pole, 0.0, kGxBadArgument},
  };
  for (const Row& r : rows) {
    GxExtent1d own;
    r.curve->GetNaturalInterval(&own);
    uint32_t mapped = 7;
    double distance = -1.0;
    GxBSplineCurve* uv = nullptr;
    EXPECT_EQ(sphere->MapPointCurveToDegenerateEdge(d, *r.curve, own, 0.2, 0.9, r.tolerance, &mapped, &distance, &uv),
              r.status)
        << r.name;
    EXPECT_EQ(mapped, 0u) << r.name;
    EXPECT_EQ(uv, nullptr) << r.name;
    EXPECT_EQ(distance, -1.0) << r.name;
  }
  GxExtent1d own;
  pole->GetNaturalInterval(&own);
  uint32_t mapped = 0;
  double distance = 0.0;
  EXPECT_EQ(sphere->MapPointCurveToDegenerateEdge(d, *pole, own, 0.2, 0.9, 1e-7, &mapped, &distance, nullptr),
            kGxBadArgument);
  GxBSplineCurve* uv = nullptr;
  EXPECT_EQ(sphere->MapPointCurveToDegenerateEdge(d, *pole, GxExtent1d{}, 0.2, 0.9, 1e-7, &mapped, &distance, &uv),
            kGxBadArgument);
  EXPECT_EQ(uv, nullptr);
  delete pole;
  delete chord;
  delete equator;
  delete sphere;
}
