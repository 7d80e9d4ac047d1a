// The point/surface solver over the patches of a surface's evaluation
// cache, through the surface's point solve: the nearest point of a table
// of points (on the surface, near a pole, near a seam, beyond an edge, far
// away) against dense sampling and against the sampled form a surface
// without a cache takes; every foot of a point; bad requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "../nurbs/GwTestSurfaces.h"
#include "GxTestSolverSurfaces.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/base/GxInterrupt.h"
#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/solvers/GxSolvePointOnPatch.h"
#include "geomlib/solvers/GxSurfaceGlobalSolvers.h"
#include "geomlib/surfaces/GxSurfaceSolveCache.h"

using namespace gxsurf;

TEST(GxSPGlobalSolver, NearestPointsAgreeWithDenseSamplingAndTheSampledForm) {
  GxContext context(0, 0, 0, 0);
  std::mt19937 random(37131);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 2.0, 3.0);  // seam at u = 0 and 1 (x = 2, y = 0)
  GxBSplineSurface* cone = MakeCone(&context, 1.0, 2.0);          // apex (a pole) at the origin, v = 0
  GxBSplineSurface* wave = MakeWave(&context, 0.8);
  gwtest::TestSurface data = gwtest::MakeSurface(3, 3, true, true, random);
  GxBSplineSurface* crumpled = new (&context) GxBSplineSurface(&data.surface);
  struct Case {
    std::string what;
    GxBSplineSurface* surface;
    GxVector3d point;
  };
  const std::vector<Case> cases = {
      {"on the cylinder", cylinder, {0.0, 2.0, 1.5}},
      {"inside the cylinder", cylinder, {0.3, -0.4, 2.0}},
      {"at the seam", cylinder, {2.5, 0.0, 1.0}},
      {"just beside the seam", cylinder, {2.5, -1e-7, 1.0}},
      {"beyond the top rim", cylinder, {3.0, 1.0, 4.5}},
      {"below the bottom, inside", cylinder, {0.5, 0.5, -2.0}},
      {"far away", cylinder, {800.0, -300.0, 50.0}},
      {"at the apex", cone, {0.0, 0.0, 0.0}},
      {"near the apex, below", cone, {1e-3, -2e-3, -0.05}},
      {"on the axis above", cone, {0.0, 0.0, 1.0}},
      {"beyond the wide rim", cone, {1.5, 0.5, 2.6}},
      {"over the wave", wave, {1.7, 2.2, 1.5}},
      {"under a crest", wave, {1.6, 0.2, -0.3}},
      {"beyond a corner", wave, {-1.0, 5.0, 0.4}},
      {"far from the wave", wave, {1e4, 1e4, -1e4}},
      {"in the crumpled net", crumpled, {0.5, -0.5, 0.25}},
      {"beside the crumpled net", crumpled, {7.0, 1.0, -2.0}},
  };
  for (const Case& c : cases) {
    const GxExtent2d e = c.surface->GetNaturalUVDomain();
    ASSERT_NE(GxGetSolveCache(*c.surface, e), nullptr) << c.what;
    GxSolutionArray found;
    ASSERT_EQ(c.surface->SolvePointDistance(e, 0, c.point, 1e-9, nullptr, false, found), kGxSuccess) << c.what;
    ASSERT_EQ(found.GetCount(), 1u) << c.what;
    const GxSolution& s = found[0];
    GxVector3d foot;
    ASSERT_EQ(c.surface->EvaluatePoint(s.a.t1, s.a.t2, &foot), kGxSuccess) << c.what;
    EXPECT_NEAR((foot - c.point).Length(), s.a.value, 1e-12) << c.what;
    EXPECT_LE(s.a.value, DenseDistance(*c.surface, e, c.point, 300) + 1e-9) << c.what;
    // The sampled form of a surface without a cache finds the same distance.
    GxBSplineSurface* plain = PlainCopy(*c.surface);
    ASSERT_EQ(GxGetSolveCache(*plain, e), nullptr) << c.what;
    GxSolutionArray sampled;
    ASSERT_EQ(plain->SolvePointDistance(e, 0, c.point, 1e-9, nullptr, false, sampled), kGxSuccess) << c.what;
    ASSERT_EQ(sampled.GetCount(), 1u) << c.what;
    EXPECT_NEAR(sampled[0].a.value, s.a.value, 1e-9) << c.what;
    // Every foot: the nearest first, each a local minimum of the distance
    // (a foot of a perpendicular, or held by the border or a crease), no
    // two at one surface point.
    GxSolutionArray all;
    ASSERT_EQ(c.surface->SolvePointDistance(e, 0, c.point, 1e-9, nullptr, true, all), kGxSuccess) << c.what;
    ASSERT_GE(all.GetCount(), 1u) << c.what;
    EXPECT_NEAR(all[0].a.value, s.a.value, 1e-9) << c.what;
    for (uint32_t i = 0; i < all.GetCount(); ++i) {
      const double u = all[i].a.t1, v = all[i].a.t2;
      const double h = 1e-5 * (e.UMax() - e.UMin()), k = 1e-5 * (e.VMax() - e.VMin());
      for (const auto& [du, dv] : std::vector<std::pair<double, double>>{{h, 0}, {-h, 0}, {0, k}, {0, -k}}) {
        GxVector3d p;
        c.surface->EvaluatePoint(std::clamp(u + du, e.UMin(), e.UMax()), std::clamp(v + dv, e.VMin(), e.VMax()), &p);
        EXPECT_GE((p - c.point).Length(), all[i].a.value - 1e-9) << c.what << " foot " << i;
      }
      if (i > 0) {
        EXPECT_GE(all[i].a.value, all[i - 1].a.value) << c.what;
      }
    }
    delete plain;
  }
  // A point on the axis of the cylinder is at the radius from every point
  // of a ring: the nearest distance is still the radius.
  GxSolutionArray found;
  ASSERT_EQ(cylinder->SolvePointDistance(cylinder->GetNaturalUVDomain(), 3, {0, 0, 1.5}, 1e-9, nullptr, false, found),
            kGxSuccess);
  ASSERT_EQ(found.GetCount(), 1u);
  EXPECT_NEAR(found[0].a.value, 2.0, 1e-12);
  // A distance bound: no foot farther than it.
  const double bound = 0.4;
  ASSERT_EQ(wave->SolvePointDistance(wave->GetNaturalUVDomain(), 0, {1.7, 2.2, 3.0}, 1e-9, &bound, true, found),
            kGxSuccess);
  EXPECT_EQ(found.GetCount(), 0u);
  delete crumpled;
  delete wave;
  delete cone;
  delete cylinder;
}

TEST(GxSPGlobalSolver, PatchesOfASubExtentAndPointsWithinTheTolerance) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* wave = MakeWave(&context, 0.8);
  const GxExtent2d part(0.5, 1.0, 2.0, 2.5);
  // The nearest point of a part of the domain lies in it, here on its
  // border (the point lies beyond it).
  GxSolutionArray found;
  ASSERT_EQ(wave->SolvePointDistance(part, 0, {3.5, 1.5, 0.0}, 1e-9, nullptr, false, found), kGxSuccess);
  ASSERT_EQ(found.GetCount(), 1u);
  EXPECT_NEAR(found[0].a.t1, 2.0, 1e-12);
  EXPECT_LE(found[0].a.value, DenseDistance(*wave, part, {3.5, 1.5, 0.0}, 300) + 1e-9);
  // The solver itself: type 0 answers the points within the tolerance.
  GxSurfaceCache* cache = GxGetSolveCache(*wave, wave->GetNaturalUVDomain());
  ASSERT_NE(cache, nullptr);
  const GxExtent2d whole = wave->GetNaturalUVDomain();
  GxVector3d on;
  ASSERT_EQ(wave->EvaluatePoint(1.3, 0.7, &on), kGxSuccess);
  for (const auto& [offset, count] : std::vector<std::pair<double, uint32_t>>{{0.0, 1}, {1e-3, 0}}) {
    const GxVector3d point = on + GxVector3d{0, 0, offset};
    GxTreeNode node{};
    GxTree tree(point, 0.0, &node, nullptr);
    GxSPGlobalSolver solver(&tree, cache, &whole);
    GxSolutionArray within;
    ASSERT_EQ(solver.Run(0, 1, 1e-6, kGxNoBound, nullptr, &within), kGxSuccess);
    ASSERT_GE(within.GetCount(), count) << offset;
    if (count == 0) {
      EXPECT_EQ(within.GetCount(), 0u);
    }
    for (uint32_t i = 0; i < within.GetCount(); ++i) {
      EXPECT_LE(within[i].a.value, 1e-6);
      EXPECT_NEAR(within[i].a.t1, 1.3, 1e-6);
      EXPECT_NEAR(within[i].a.t2, 0.7, 1e-6);
    }
  }
  delete wave;
}

TEST(GxSPGlobalSolver, BadRequestsAnswerAStatusAndNoSolutions) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* wave = MakeWave(&context, 0.8);
  const GxExtent2d e = wave->GetNaturalUVDomain();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double negative = -1.0;
  struct Case {
    std::string what;
    GxExtent2d extent;
    GxVector3d point;
    uint32_t type;
    const double* bound;
  };
  const std::vector<Case> cases = {
      {"NaN point", e, {nan, 0, 0}, 0, nullptr},
      {"infinite point", e, {0, std::numeric_limits<double>::infinity(), 0}, 0, nullptr},
      {"empty domain", GxExtent2d(), {1, 1, 1}, 0, nullptr},
      {"unbounded domain", GxExtent2d(-1e300, -1e300, 1e300, 1e300), {1, 1, 1}, 0, nullptr},
      {"unknown type", e, {1, 1, 1}, 7, nullptr},
      {"negative bound", e, {1, 1, 1}, 0, &negative},
  };
  for (const Case& c : cases) {
    GxSolutionArray found;
    found.Add(GxSolution{});
    EXPECT_EQ(wave->SolvePointDistance(c.extent, c.type, c.point, 1e-9, c.bound, false, found), kGxBadArgument)
        << c.what;
    EXPECT_EQ(found.GetCount(), 0u) << c.what;
  }
  // A stop asked by the host ends every solve with its status and no part
  // of the answer.
  uint32_t stop = 1;
  uint32_t* previous = GxGetInterruptFlag();
  GxSetInterruptFlag(&stop);
  GxSolutionArray stopped;
  const GxStatus pointStatus = wave->SolvePointDistance(e, 0, {1, 1, 1}, 1e-9, nullptr, true, stopped);
  const uint32_t pointCount = stopped.GetCount();
  GxSolutionArray crossings;
  const GxStatus lineStatus = wave->IntersectLine({1, 1, -3}, {0, 0, 1}, nullptr, false, e, 1e-9, crossings);
  GxSetInterruptFlag(previous);
  EXPECT_EQ(pointStatus, kGxInterrupted);
  EXPECT_EQ(pointCount, 0u);
  EXPECT_EQ(lineStatus, kGxInterrupted);
  EXPECT_EQ(crossings.GetCount(), 0u);
  // A solver without a surface tree is refused by the run.
  GxTreeNode node{};
  GxTree tree(GxVector3d{0, 0, 0}, 0.0, &node, nullptr);
  GxSPGlobalSolver solver(&tree, nullptr, &e);
  GxSolutionArray found;
  EXPECT_EQ(solver.Run(3, 0, 1e-9, kGxNoBound, nullptr, &found), kGxBadArgument);
  delete wave;
}
