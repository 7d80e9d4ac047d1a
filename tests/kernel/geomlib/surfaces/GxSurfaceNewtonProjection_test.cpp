// The Newton projection near a start pair: it must find the foot the
// global solve finds for points near the surface (plain, rational and
// closed nets, across the seam), hold on the bounds or say it gave up
// where the foot lies beyond them, answer planes in closed form, and give
// a status for bad input, other kinds and an expired time budget.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <thread>

#include "GxTestSurfaceShapes.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/base/GxTimeBudget.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxOffsetSurface.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/surfaces/GxSurfaceNewtonSteps.h"

using namespace gxsurf;

namespace {

// A point off the surface point at (u, v) along its normal.
GxVector3d Above(const GxSurface& s, double u, double v, double height) {
  GxVector3d p, n;
  s.EvaluatePoint(u, v, &p);
  s.ComputeUnitNormal(u, v, 1, 1, &n);
  return p + height * n;
}

}  // namespace

TEST(GxSurfaceNewtonProjection, AgreesWithTheGlobalSolveNearTheSurface) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* wave = MakeWave(&context);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 2.0, 3.0);  // rational, closed in u
  ASSERT_NE(wave, nullptr);
  ASSERT_NE(cylinder, nullptr);
  struct Row {
    std::string name;
    const GxSurface* surface;
    double u, v, height, u0, v0;
    bool wrap;
  };
  const Row rows[] = {
      {"wave, inside", wave, 0.3, 0.6, 0.05, 0.35, 0.55, false},
      {"wave, below", wave, 0.7, 0.2, -0.1, 0.6, 0.3, false},
      {"wave, on it", wave, 0.45, 0.45, 0.0, 0.5, 0.4, false},
      {"wave, across the knot lines", wave, 0.55, 0.52, 0.02, 0.4, 0.4, false},
      {"wave, near a corner", wave, 0.02, 0.97, 0.03, 0.1, 0.9, false},
      {"cylinder, outside", cylinder, 0.3, 0.5, 0.4, 0.33, 0.4, false},
      {"cylinder, inside", cylinder, 0.6, 0.8, -0.5, 0.55, 0.7, false},
      {"cylinder, by a quarter knot", cylinder, 0.25, 0.5, 0.2, 0.2, 0.5, false},
      {"cylinder, across the seam", cylinder, 0.02, 0.5, 0.3, 0.95, 0.5, true},
      {"cylinder, back across the seam", cylinder, 0.97, 0.3, 0.3, 0.04, 0.35, true},
  };
  for (const Row& r : rows) {
    const GxVector3d x = Above(*r.surface, r.u, r.v, r.height);
    bool found = false;
    GxPointSolveResult result;
    ASSERT_EQ(r.surface->ProjectPointFast(r.surface->GetNaturalUVDomain(), 3, x, r.u0, r.v0, 1e-10, false, &found,
                                          &result, r.wrap),
              kGxSuccess)
        << r.name;
    ASSERT_TRUE(found) << r.name;
    GxSolutionArray global;
    ASSERT_EQ(r.surface->SolvePointDistance(r.surface->GetNaturalUVDomain(), 3, x, 1e-10, nullptr, false, global),
              kGxSuccess)
        << r.name;
    ASSERT_GE(global.GetCount(), 1u) << r.name;
    EXPECT_NEAR(result.distance, global[0].a.value, 1e-9) << r.name;
    EXPECT_NEAR(result.distance, std::fabs(r.height), 1e-9) << r.name;
    GxVector3d foot;
    ASSERT_EQ(r.surface->EvaluatePoint(result.u, result.v, &foot), kGxSuccess);
    EXPECT_LT((foot - result.point).Length(), 1e-12) << r.name;
    EXPECT_LT((result.point - Above(*r.surface, r.u, r.v, 0.0)).Length(), 1e-7) << r.name;
    EXPECT_EQ(result.kind, kGxSolvedOnSurface);
    const GxExtent2d d = r.surface->GetNaturalUVDomain();
    EXPECT_TRUE(result.u >= d.UMin() && result.u <= d.UMax() && result.v >= d.VMin() && result.v <= d.VMax())
        << r.name;
  }
  delete wave;
  delete cylinder;
}

TEST(GxSurfaceNewtonProjection, FeetBeyondTheDomain) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* rectangle = MakeRectangle(&context);  // [0, 2] x [0, 1] in z = 0
  ASSERT_NE(rectangle, nullptr);
  const GxExtent2d d = rectangle->GetNaturalUVDomain();
  const GxVector3d beyond{2.5, 0.5, 0.3};
  // Local minima on the bounds are taken in mode 3: the foot on u = 1 of
  // the net, whose offset is normal to that edge.
  bool found = false;
  GxPointSolveResult result;
  ASSERT_EQ(rectangle->ProjectPointFast(d, 3, beyond, 0.5, 0.5, 1e-9, false, &found, &result, false), kGxSuccess);
  ASSERT_TRUE(found);
  EXPECT_LT((result.point - GxVector3d{2.0, 0.5, 0.0}).Length(), 1e-9);
  EXPECT_NEAR(result.distance, std::sqrt(0.25 + 0.09), 1e-9);
  // Otherwise the steps give up on the bound: not found, the record as it
  // was.
  GxPointSolveResult untouched;
  untouched.u = 7.0;
  found = true;
  ASSERT_EQ(rectangle->ProjectPointFast(d, 0, beyond, 0.5, 0.5, 1e-9, false, &found, &untouched, false), kGxSuccess);
  EXPECT_FALSE(found);
  EXPECT_EQ(untouched.u, 7.0);
  // On the continuation past the domain the foot of the plane's
  // perpendicular is found.
  ASSERT_EQ(rectangle->ProjectPointFast(d, 0, beyond, 0.5, 0.5, 1e-9, true, &found, &result, false), kGxSuccess);
  ASSERT_TRUE(found);
  EXPECT_LT((result.point - GxVector3d{2.5, 0.5, 0.0}).Length(), 1e-9);
  EXPECT_NEAR(result.u, 1.25, 1e-9);
  delete rectangle;
}

TEST(GxSurfaceNewtonProjection, PlanesInClosedForm) {
  GxContext context(0, 0, 0, 0);
  GxPlane* plane = nullptr;
  ASSERT_EQ(GxPlane::CreateFromOriginAndNormal(&context, {1, 2, 3}, {0, 0, 1}, plane), kGxSuccess);
  const GxVector3d x{4, -1, 5};
  for (uint32_t mode : {0u, 3u, 5u}) {
    bool found = true;
    GxPointSolveResult result;
    ASSERT_EQ(plane->ProjectPointFast(plane->GetNaturalUVDomain(), mode, x, 0, 0, 1e-9, false, &found, &result, false),
              kGxSuccess);
    // The foot is always stored; mode 0 finds it only within the tolerance.
    EXPECT_EQ(found, mode != 0) << mode;
    EXPECT_NEAR(result.distance, 2.0, 1e-12);
    EXPECT_LT((result.point - GxVector3d{4, -1, 3}).Length(), 1e-12);
    GxVector3d p;
    ASSERT_EQ(plane->EvaluatePoint(result.u, result.v, &p), kGxSuccess);
    EXPECT_LT((p - result.point).Length(), 1e-12);
  }
  bool found = false;
  GxPointSolveResult result;
  ASSERT_EQ(plane->ProjectPointFast(plane->GetNaturalUVDomain(), 0, {4, -1, 3}, 9, 9, 1e-9, false, &found, &result,
                                    false),
            kGxSuccess);
  EXPECT_TRUE(found);
  delete plane;
}

TEST(GxSurfaceNewtonProjection, BadInputOtherKindsAndAnExpiredBudget) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* wave = MakeWave(&context);
  ASSERT_NE(wave, nullptr);
  const GxExtent2d d = wave->GetNaturalUVDomain();
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const GxVector3d x = Above(*wave, 0.4, 0.4, 0.1);
  struct Row {
    const char* name;
    GxVector3d point;
    double u0, v0, tolerance;
  };
  const Row rows[] = {
      {"NaN point", {nan, 0, 0}, 0.5, 0.5, 1e-9},
      {"infinite point", {0, inf, 0}, 0.5, 0.5, 1e-9},
      {"NaN start", x, nan, 0.5, 1e-9},
      {"infinite start", x, 0.5, -inf, 1e-9},
      {"NaN tolerance", x, 0.5, 0.5, nan},
  };
  for (const Row& r : rows) {
    bool found = true;
    GxPointSolveResult result;
    result.u = 7.0;
    EXPECT_EQ(wave->ProjectPointFast(d, 3, r.point, r.u0, r.v0, r.tolerance, false, &found, &result, false),
              kGxBadArgument)
        << r.name;
    EXPECT_FALSE(found) << r.name;
    EXPECT_EQ(result.u, 7.0) << r.name;
  }
  bool found = true;
  GxPointSolveResult result;
  EXPECT_EQ(wave->ProjectPointFast(d, 3, x, 0.4, 0.4, 1e-9, false, nullptr, &result, false), kGxBadArgument);
  EXPECT_EQ(wave->ProjectPointFast(d, 3, x, 0.4, 0.4, 1e-9, false, &found, nullptr, false), kGxBadArgument);
  uint32_t hit = 5;
  double u = 0, v = 0;
  EXPECT_EQ(GxSurface::ProjectPointNewton(*wave, x, 0.4, 0.4, 0.0, &hit, &u, &v, nullptr, false, false, false, false),
            kGxBadArgument);
  // A tolerance below the floor (or negative) is raised to it.
  ASSERT_EQ(wave->ProjectPointFast(d, 3, x, 0.5, 0.5, -1.0, false, &found, &result, false), kGxSuccess);
  EXPECT_TRUE(found);
  EXPECT_NEAR(result.distance, 0.1, 1e-9);
  // Kinds other than planes and B-spline surfaces have no fast projection.
  GxOffsetSurface offset(wave, 0.1, false);
  found = true;
  EXPECT_EQ(offset.ProjectPointFast(d, 3, x, 0.4, 0.4, 1e-9, false, &found, &result, false), kGxBadArgument);
  EXPECT_FALSE(found);

  // An expired budget stops the tangent-plane steps on this thread only;
  // the Newton steps that settle first are not timed.
  GxBSplineSurface* rectangle = MakeRectangle(&context);
  ASSERT_NE(rectangle, nullptr);
  GxSetTimeLimit(0.0f);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(GxIsTimeLimitExceeded());
  bool other = true;
  std::thread([&other] { other = GxIsTimeLimitExceeded(); }).join();
  EXPECT_FALSE(other);
  EXPECT_EQ(rectangle->ProjectPointFast(rectangle->GetNaturalUVDomain(), 0, {2.5, 0.5, 0.3}, 0.5, 0.5, 1e-9, false,
                                        &found, &result, false),
            kGxBadArgument);
  EXPECT_FALSE(found);
  EXPECT_EQ(wave->ProjectPointFast(d, 3, x, 0.4, 0.4, 1e-9, false, &found, &result, false), kGxSuccess);
  EXPECT_TRUE(found);
  GxSetTimeLimit(-1.0f);
  EXPECT_FALSE(GxIsTimeLimitExceeded());
  EXPECT_EQ(rectangle->ProjectPointFast(rectangle->GetNaturalUVDomain(), 0, {2.5, 0.5, 0.3}, 0.5, 0.5, 1e-9, false,
                                        &found, &result, false),
            kGxSuccess);
  delete rectangle;
  delete wave;
}

TEST(GxSurfaceNewtonProjection, StepHelpers) {
  const double knots[] = {0.0, 0.25, 0.5, 1.0};
  struct Span {
    double x;
    uint32_t side, index;
  };
  const Span spans[] = {{0.0, 1, 0}, {0.0, 0, 0}, {0.25, 1, 1}, {0.25, 0, 0}, {0.3, 0, 1}, {0.3, 1, 1},
                        {1.0, 1, 3}, {1.0, 0, 2},  {-1.0, 1, 0}, {-1.0, 0, 0}, {2.0, 1, 2}, {2.0, 0, 2}};
  for (const Span& s : spans) {
    uint32_t index = 99;
    ASSERT_EQ(GxFindDistinctKnotSpan(s.x, knots, 4, s.side, &index), kGxSuccess);
    EXPECT_EQ(index, s.index) << s.x << " side " << s.side;
  }
  uint32_t index = 99;
  EXPECT_EQ(GxFindDistinctKnotSpan(0.3, knots, 4, 2, &index), kGxBadArgument);
  EXPECT_EQ(index, 99u);

  const GxExtent2d d(0.0, 0.0, 1.0, 2.0);
  double du = 0.5, dv = -3.0;
  bool clipped = false, negative = false;
  ASSERT_EQ(GxClipStepToDomain(d, 0.8, 1.0, &du, &dv, &clipped, &negative), kGxSuccess);
  EXPECT_TRUE(clipped);
  EXPECT_NEAR(du, 0.2, 1e-15);
  EXPECT_NEAR(dv, -1.0, 1e-15);
  EXPECT_TRUE(negative);
  // From outside the step is cut where it enters.
  du = 2.0, dv = 0.1;
  ASSERT_EQ(GxClipStepToDomain(d, -0.5, 1.0, &du, &dv, &clipped, &negative), kGxSuccess);
  EXPECT_TRUE(clipped);
  EXPECT_NEAR(du, 0.5, 1e-15);
  EXPECT_FALSE(negative);
  du = 0.1, dv = 0.1;
  ASSERT_EQ(GxClipStepToDomain(d, 0.5, 1.0, &du, &dv, &clipped, &negative), kGxSuccess);
  EXPECT_FALSE(clipped);
  EXPECT_EQ(du, 0.1);
}

TEST(GxSurfaceNewtonProjection, StepsStopAtACreaseOfTheNet) {
  GxContext context(0, 0, 0, 0);
  // Quadratic in u with a double knot at 0.5: a crease along u = 0.5.
  std::vector<GxVector3d> net;
  const double xs[5] = {0.0, 0.25, 0.5, 0.75, 1.0}, zs[5] = {0.0, 0.3, 0.0, 0.3, 0.0};
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 2; ++j) net.push_back({xs[i], double(j), zs[i]});
  GxBSplineSurface* creased = nullptr;
  ASSERT_EQ(GxBSplineSurface::CreateWithMultiplicities(&context, 2, 1, Points(net), Array<unsigned long>({3, 2, 3}),
                                                       Array<unsigned long>({2, 2}), Array<double>({0, 0.5, 1}),
                                                       Array<double>({0, 1}), nullptr, creased),
            kGxSuccess);
  uint32_t sideU = 1, sideV = 1;
  double du = 0.4, dv = 0.1;
  int32_t cu = 9, cv = 9;
  ASSERT_EQ(GxLimitStepAtKnotLines(*creased, creased->GetNaturalUVDomain(), 0.3, 0.5, false, &sideU, &sideV, &du, &dv,
                                   &cu, &cv),
            kGxSuccess);
  EXPECT_EQ(cu, 0);
  EXPECT_EQ(cv, 2);
  EXPECT_NEAR(du, 0.2 + 1e-12, 1e-15);
  EXPECT_EQ(dv, 0.1);
  EXPECT_EQ(sideU, 1u);
  // Downward the side turns to the left of the knot.
  du = -0.4;
  ASSERT_EQ(GxLimitStepAtKnotLines(*creased, creased->GetNaturalUVDomain(), 0.7, 0.5, false, &sideU, &sideV, &du, &dv,
                                   &cu, &cv),
            kGxSuccess);
  EXPECT_NEAR(du, -0.2 - 1e-12, 1e-15);
  EXPECT_EQ(sideU, 0u);
  // Points either side of the crease project to their own side.
  for (const double x : {0.3, 0.7}) {
    const GxVector3d p = Above(*creased, x, 0.5, 0.01);
    bool found = false;
    GxPointSolveResult result;
    ASSERT_EQ(creased->ProjectPointFast(creased->GetNaturalUVDomain(), 3, p, 1.0 - x, 0.5, 1e-10, false, &found,
                                        &result, false),
              kGxSuccess);
    if (found) {
      GxSolutionArray global;
      ASSERT_EQ(creased->SolvePointDistance(creased->GetNaturalUVDomain(), 3, p, 1e-10, nullptr, false, global),
                kGxSuccess);
      ASSERT_GE(global.GetCount(), 1u);
      EXPECT_GE(result.distance, global[0].a.value - 1e-9);
    }
  }
  delete creased;
}
