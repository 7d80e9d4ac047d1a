// The curve/surface and surface/surface distance solvers over the
// evaluation caches, through the surface's distance solves: the nearest
// points of a table of pairs against dense sampling (a curve above, across
// and beyond a surface; two surfaces apart, touching, crossing), every
// common normal of a pair; bad requests and operands without a cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "GxTestSolverCurves.h"
#include "GxTestSolverSurfaces.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/solvers/GxCommonNormalTests.h"
#include "geomlib/solvers/GxSurfaceGlobalSolvers.h"
#include "geomlib/surfaces/GxSurfaceSolveCache.h"

using namespace gxsurf;

namespace {

struct CurveCase {
  std::string what;
  GxBSplineSurface* surface;
  GxBSplineCurve* curve;
  double expected;  // the nearest distance when known, else -1
};

// Curves above, through and beyond the wave, along the cylinder's axis and
// round the cylinder; the caller deletes the curves.
std::vector<CurveCase> CurveCases(GxContext* context, GxBSplineSurface* wave, GxBSplineSurface* cylinder) {
  return {
      {"cubic above the wave", wave,
       Cubic(context, {{0.2, 0.5, 1.6}, {1.2, 1.5, 1.2}, {2.0, 2.0, 2.1}, {2.9, 3.0, 1.3}, {3.8, 3.5, 1.9}}), -1},
      {"line through the wave", wave, Line(context, {1, 1, -2}, {2, 2, 2}), 0.0},
      {"line beyond the wave's corner", wave, Line(context, {5, 5, 0}, {6, 4.5, 1}), -1},
      {"line along the cylinder's axis", cylinder, Line(context, {0, 0, 0.5}, {0, 0, 2.5}), 2.0},
      {"ring round the cylinder", cylinder,
       Cubic(context, {{3, -1, 1}, {3.5, 0, 1.2}, {3.2, 1, 1.4}, {2.6, 2, 1.6}, {2.5, 2.5, 1.8}}), -1},
  };
}

}  // namespace


TEST(GxCSGlobalSolver, NearestPointsOfCurvesAndSurfacesAgreeWithDenseSampling) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* wave = MakeWave(&context, 0.8);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 2.0, 3.0);
  const std::vector<CurveCase> cases = CurveCases(&context, wave, cylinder);
  for (const CurveCase& c : cases) {
    ASSERT_NE(c.curve, nullptr) << c.what;
    const GxExtent2d e = c.surface->GetNaturalUVDomain();
    GxExtent1d interval;
    c.curve->GetNaturalInterval(&interval);
    GxSolutionArray found;
    ASSERT_EQ(c.surface->SolveCurveDistance(e, *c.curve, interval, 3, 1e-9, nullptr, false, found), kGxSuccess)
        << c.what;
    ASSERT_EQ(found.GetCount(), 1u) << c.what;
    const GxSolution& s = found[0];
    GxVector3d p, q;
    ASSERT_EQ(c.curve->EvaluatePoint(s.a.t1, &p), kGxSuccess);
    ASSERT_EQ(c.surface->EvaluatePoint(s.a.t2, s.a.extra[0], &q), kGxSuccess);
    EXPECT_NEAR((p - q).Length(), s.a.value, 1e-9) << c.what;
    EXPECT_LE(s.a.value, DenseCurveDistance(*c.surface, e, *c.curve, interval, 400) + 1e-9) << c.what;
    if (c.expected >= 0.0) {
      EXPECT_NEAR(s.a.value, c.expected, 1e-8) << c.what;
    }
    // Every common normal: the nearest first, each within the domains.
    GxSolutionArray all;
    ASSERT_EQ(c.surface->SolveCurveDistance(e, *c.curve, interval, 5, 1e-9, nullptr, true, all), kGxSuccess) << c.what;
    for (uint32_t i = 0; i < all.GetCount(); ++i) {
      EXPECT_GE(all[i].a.t1, interval.m_dMin - 1e-12) << c.what;
      EXPECT_LE(all[i].a.t1, interval.m_dMax + 1e-12) << c.what;
      // Away from the borders a record is a common normal.
      const double t = all[i].a.t1, u = all[i].a.t2, v = all[i].a.extra[0];
      const auto inside = [](double x, double lo, double hi) { return x > lo + 1e-9 && x < hi - 1e-9; };
      if (inside(t, interval.m_dMin, interval.m_dMax) && inside(u, e.UMin(), e.UMax()) &&
          inside(v, e.VMin(), e.VMax())) {
        EXPECT_TRUE(GxIsCurveSurfaceCriticalPoint(*c.surface, u, v, *c.curve, t)) << c.what << " record " << i;
      }
      if (i > 0) {
        EXPECT_GE(all[i].a.value, all[i - 1].a.value) << c.what;
      }
    }
    delete c.curve;
  }
  delete cylinder;
  delete wave;
}

TEST(GxCSGlobalSolver, FarthestPointsOfCurvesAndSurfacesAgreeWithDenseSampling) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* wave = MakeWave(&context, 0.8);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 2.0, 3.0);
  const std::vector<CurveCase> cases = CurveCases(&context, wave, cylinder);
  for (const CurveCase& c : cases) {
    ASSERT_NE(c.curve, nullptr) << c.what;
    const GxExtent2d e = c.surface->GetNaturalUVDomain();
    GxExtent1d interval;
    c.curve->GetNaturalInterval(&interval);
    double dense = 0.0;
    for (int k = 0; k <= 100; ++k) {
      GxVector3d p;
      c.curve->EvaluatePoint(interval.m_dMin + interval.Length() * k / 100, &p);
      dense = std::max(dense, DenseFarthest(*c.surface, e, p, 100));
    }
    GxSolutionArray found;
    ASSERT_EQ(c.surface->SolveCurveDistance(e, *c.curve, interval, 4, 1e-9, nullptr, false, found), kGxSuccess)
        << c.what;
    ASSERT_EQ(found.GetCount(), 1u) << c.what;
    GxVector3d p, q;
    ASSERT_EQ(c.curve->EvaluatePoint(found[0].a.t1, &p), kGxSuccess);
    ASSERT_EQ(c.surface->EvaluatePoint(found[0].a.t2, found[0].a.extra[0], &q), kGxSuccess);
    EXPECT_NEAR((p - q).Length(), found[0].a.value, 1e-9) << c.what;
    EXPECT_GE(found[0].a.value, dense - 1e-9) << c.what;
    // With a distance just short of it, the farthest still comes first.
    const double floor = found[0].a.value - 1e-6;
    GxSolutionArray far;
    ASSERT_EQ(c.surface->SolveCurveDistance(e, *c.curve, interval, 4, 1e-9, &floor, true, far), kGxSuccess)
        << c.what;
    ASSERT_GE(far.GetCount(), 1u) << c.what;
    EXPECT_NEAR(far[0].a.value, found[0].a.value, 1e-9) << c.what;
    for (uint32_t i = 0; i < far.GetCount(); ++i) EXPECT_GE(far[i].a.value, floor - 1e-9) << c.what;
    delete c.curve;
  }
  // Two surfaces: the farthest points are not solved.
  GxSolutionArray none;
  EXPECT_EQ(wave->SolveSurfaceDistance(wave->GetNaturalUVDomain(), *cylinder, cylinder->GetNaturalUVDomain(), 4,
                                       1e-9, nullptr, false, none),
            kGxBadArgument);
  delete cylinder;
  delete wave;
}

TEST(GxSSGlobalSolver, NearestPointsOfTwoSurfacesAgreeWithDenseSampling) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* wave = MakeWave(&context, 0.8);
  GxBSplineSurface* high = MakeWave(&context, -0.5, 2.5);
  GxBSplineSurface* crossing = MakeWave(&context, -0.6, 0.1);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 1.0, 3.0);
  GxBSplineSurface* rectangle = MakeRectangle(&context);
  struct Case {
    std::string what;
    GxBSplineSurface *a, *b;
    double expected;
  };
  const std::vector<Case> cases = {
      {"two waves apart", wave, high, -1},
      {"two crossing waves", wave, crossing, 0.0},
      {"a cylinder over the wave", cylinder, wave, -1},
      {"a rectangle under the high wave", rectangle, high, -1},
  };
  for (const Case& c : cases) {
    const GxExtent2d ea = c.a->GetNaturalUVDomain(), eb = c.b->GetNaturalUVDomain();
    GxSolutionArray found;
    ASSERT_EQ(c.a->SolveSurfaceDistance(ea, *c.b, eb, 3, 1e-9, nullptr, false, found), kGxSuccess) << c.what;
    ASSERT_EQ(found.GetCount(), 1u) << c.what;
    const GxSolution& s = found[0];
    GxVector3d p, q;
    ASSERT_EQ(c.a->EvaluatePoint(s.a.t1, s.a.t2, &p), kGxSuccess);
    ASSERT_EQ(c.b->EvaluatePoint(s.a.extra[0], s.a.extra[1], &q), kGxSuccess);
    EXPECT_NEAR((p - q).Length(), s.a.value, 1e-9) << c.what;
    // Dense: points of the first surface projected onto the second.
    double dense = HUGE_VAL;
    for (int i = 0; i <= 60; ++i)
      for (int j = 0; j <= 60; ++j) {
        GxVector3d x;
        c.a->EvaluatePoint(ea.UMin() + (ea.UMax() - ea.UMin()) * i / 60, ea.VMin() + (ea.VMax() - ea.VMin()) * j / 60,
                           &x);
        GxSolutionArray near;
        ASSERT_EQ(c.b->SolvePointDistance(eb, 0, x, 1e-12, nullptr, false, near), kGxSuccess);
        ASSERT_EQ(near.GetCount(), 1u) << c.what << " " << x.x << " " << x.y << " " << x.z;
        dense = std::min(dense, near[0].a.value);
      }
    EXPECT_LE(s.a.value, dense + 1e-9) << c.what;
    if (c.expected >= 0.0) {
      EXPECT_NEAR(s.a.value, c.expected, 1e-8) << c.what;
    }
    // Every common normal: away from the borders each record is one.
    GxSolutionArray all;
    ASSERT_EQ(c.a->SolveSurfaceDistance(ea, *c.b, eb, 5, 1e-9, nullptr, true, all), kGxSuccess) << c.what;
    const auto inside = [](double x, double lo, double hi) { return x > lo + 1e-9 && x < hi - 1e-9; };
    for (uint32_t i = 0; i < all.GetCount(); ++i) {
      const GxSolutionEnd& r = all[i].a;
      if (inside(r.t1, ea.UMin(), ea.UMax()) && inside(r.t2, ea.VMin(), ea.VMax()) &&
          inside(r.extra[0], eb.UMin(), eb.UMax()) && inside(r.extra[1], eb.VMin(), eb.VMax())) {
        EXPECT_TRUE(GxIsSurfaceSurfaceCriticalPoint(*c.a, r.t1, r.t2, *c.b, r.extra[0], r.extra[1]))
            << c.what << " record " << i;
      }
    }
  }
  // Type 0: the pairs of patches within the tolerance of each other, as
  // the surface intersector takes them; none for surfaces apart.
  for (const auto& [other, meets] : std::vector<std::pair<GxBSplineSurface*, bool>>{{crossing, true}, {high, false}}) {
    const GxExtent2d ea = wave->GetNaturalUVDomain(), eb = other->GetNaturalUVDomain();
    GxSSGlobalSolver solver(GxGetSolveCache(*wave, ea), GxGetSolveCache(*other, eb), &ea, &eb);
    GxSolutionArray pairs;
    ASSERT_EQ(solver.Run(0, 1, 1e-9, kGxNoBound, nullptr, &pairs), kGxSuccess);
    EXPECT_EQ(pairs.GetCount() > 0, meets);
    for (uint32_t i = 0; i < pairs.GetCount(); ++i) {
      EXPECT_EQ(pairs[i].paramCount, 0u);
      ASSERT_NE(pairs[i].nodes[0], nullptr);
      ASSERT_NE(pairs[i].nodes[1], nullptr);
      const GxExtent3d& a = static_cast<const GxTreeNode*>(pairs[i].nodes[0])->m_oBox;
      const GxExtent3d& b = static_cast<const GxTreeNode*>(pairs[i].nodes[1])->m_oBox;
      EXPECT_LE(std::max({a.m_oMin.x - b.m_oMax.x, b.m_oMin.x - a.m_oMax.x, a.m_oMin.y - b.m_oMax.y,
                          b.m_oMin.y - a.m_oMax.y, a.m_oMin.z - b.m_oMax.z, b.m_oMin.z - a.m_oMax.z}),
                1e-9);
    }
    // The same pairs as the framework's own pair search over the two trees.
    GxGlobalSolver plain(GxGetSolveCache(*wave, ea)->GetTree(), GxGetSolveCache(*other, eb)->GetTree(), 0);
    GxSolutionArray all;
    ASSERT_EQ(plain.Run(2, 1, 1e-9, kGxNoBound, nullptr, &all), kGxSuccess);
    std::set<std::pair<const void*, const void*>> mine, theirs;
    for (uint32_t i = 0; i < pairs.GetCount(); ++i) mine.insert({pairs[i].nodes[0], pairs[i].nodes[1]});
    for (uint32_t i = 0; i < all.GetCount(); ++i) theirs.insert({all[i].nodes[0], all[i].nodes[1]});
    EXPECT_EQ(mine.size(), pairs.GetCount());
    EXPECT_EQ(mine, theirs);
  }
  delete rectangle;
  delete cylinder;
  delete crossing;
  delete high;
  delete wave;
}

TEST(GxCSGlobalSolver, BadRequestsAndOperandsWithoutACacheAnswerAStatus) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* wave = MakeWave(&context, 0.8);
  GxBSplineSurface* plain = PlainCopy(*wave);
  GxBSplineCurve* curve = Line(&context, {0, 0, 1}, {3, 3, 1});
  const GxExtent2d e = wave->GetNaturalUVDomain();
  const GxExtent1d unit{0.0, 1.0}, empty;
  const double nan = std::numeric_limits<double>::quiet_NaN(), negative = -1.0;
  struct Case {
    std::string what;
    const GxSurface* surface;
    GxExtent2d extent;
    GxExtent1d interval;
    uint32_t type;
    double tolerance;
    const double* distance;
    GxStatus status;
  };
  const std::vector<Case> cases = {
      {"unknown type", wave, e, unit, 7, 1e-9, nullptr, kGxBadArgument},
      {"NaN tolerance", wave, e, unit, 3, nan, nullptr, kGxBadArgument},
      {"negative distance", wave, e, unit, 3, 1e-9, &negative, kGxBadArgument},
      {"empty domain", wave, GxExtent2d(), unit, 3, 1e-9, nullptr, kGxBadArgument},
      {"empty interval", wave, e, empty, 3, 1e-9, nullptr, kGxBadArgument},
      {"surface without a cache", plain, e, unit, 3, 1e-9, nullptr, kGxOutOfMemory},
  };
  for (const Case& c : cases) {
    GxSolutionArray found;
    found.Add(GxSolution{});
    EXPECT_EQ(c.surface->SolveCurveDistance(c.extent, *curve, c.interval, c.type, c.tolerance, c.distance, false, found),
              c.status)
        << c.what;
    EXPECT_EQ(found.GetCount(), 0u) << c.what;
    found.Add(GxSolution{});
    EXPECT_EQ(c.surface->SolveSurfaceDistance(c.extent, *wave, e, c.type, c.tolerance, c.distance, false, found),
              c.interval.IsEmpty() ? kGxSuccess : c.status)
        << c.what;
    if (!c.interval.IsEmpty()) {
      EXPECT_EQ(found.GetCount(), 0u) << c.what;
    }
  }
  // A distance bound: nothing nearer than the curve's true distance.
  const double bound = 0.01;
  GxSolutionArray found;
  GxBSplineCurve* far = Line(&context, {0, 0, 3}, {3, 3, 3});
  ASSERT_EQ(wave->SolveCurveDistance(e, *far, unit, 3, 1e-9, &bound, false, found), kGxSuccess);
  EXPECT_EQ(found.GetCount(), 0u);
  delete far;
  delete curve;
  delete plain;
  delete wave;
}
