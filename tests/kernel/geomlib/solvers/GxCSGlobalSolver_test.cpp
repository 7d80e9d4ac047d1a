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
#include <utility>
#include <vector>

#include "GxTestSolverCurves.h"
#include "GxTestSolverSurfaces.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/base/GxInterrupt.h"
#include "geomlib/cache/GxCurveCache.h"
#include "geomlib/cache/GxGlobalCache.h"
#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/solvers/GxCommonNormalTests.h"
#include "geomlib/solvers/GxSolveCurveOnPatch.h"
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

// The surface pairs of the surface/surface tables: two waves apart, two
// crossing waves, a cylinder over the wave, a rectangle under the high
// wave; expected is the nearest distance when known, else -1.
struct SurfacePairs {
  struct Case {
    std::string what;
    GxBSplineSurface *a, *b;
    double expected;
  };
  explicit SurfacePairs(GxContext* context)
      : wave(MakeWave(context, 0.8)),
        high(MakeWave(context, -0.5, 2.5)),
        crossing(MakeWave(context, -0.6, 0.1)),
        cylinder(MakeCylinder(context, 1.0, 3.0)),
        rectangle(MakeRectangle(context)) {}
  ~SurfacePairs() {
    delete rectangle;
    delete cylinder;
    delete crossing;
    delete high;
    delete wave;
  }
  std::vector<Case> Cases() const {
    return {{"two waves apart", wave, high, -1},
            {"two crossing waves", wave, crossing, 0.0},
            {"a cylinder over the wave", cylinder, wave, -1},
            {"a rectangle under the high wave", rectangle, high, -1}};
  }
  GxBSplineSurface *wave, *high, *crossing, *cylinder, *rectangle;
};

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
  delete cylinder;
  delete wave;
}

TEST(GxSSGlobalSolver, NearestPointsOfTwoSurfacesAgreeWithDenseSampling) {
  GxContext context(0, 0, 0, 0);
  const SurfacePairs pairs(&context);
  GxBSplineSurface *wave = pairs.wave, *high = pairs.high, *crossing = pairs.crossing;
  for (const SurfacePairs::Case& c : pairs.Cases()) {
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
        ASSERT_EQ(c.b->SolvePointDistance(eb, 3, x, 1e-12, nullptr, false, near), kGxSuccess);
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
}

// The nearest distance from each of n + 1 samples of the curve to the
// surface, less d.
std::vector<double> SampledGaps(const GxSurface& s, const GxExtent2d& e, const GxCurve& c, const GxExtent1d& i, int n,
                                double d) {
  std::vector<double> gaps;
  for (int k = 0; k <= n; ++k) {
    GxVector3d p;
    c.EvaluatePoint(i.m_dMin + i.Length() * k / n, &p);
    GxSolutionArray near;
    EXPECT_EQ(s.SolvePointDistance(e, 3, p, 1e-12, nullptr, false, near), kGxSuccess);
    gaps.push_back(near.GetCount() > 0 ? near[0].a.value - d : HUGE_VAL);
  }
  return gaps;
}

TEST(GxCSGlobalSolver, PointsOfACurveAtADistanceAgreeWithDenseSampling) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* wave = MakeWave(&context, 0.8);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 2.0, 3.0);
  GxBSplineSurface* rectangle = MakeRectangle(&context);
  std::vector<CurveCase> cases = CurveCases(&context, wave, cylinder);
  // A cubic over the rectangle whose height (its distance to the
  // rectangle) has its least value z(tm) between the samples: at that
  // distance the curve touches it without crossing.
  const double z[4] = {2.0, 0.5, 1.0, 2.0};
  const double qa = (z[1] - z[0]) - 2.0 * (z[2] - z[1]) + (z[3] - z[2]);
  const double qb = -2.0 * (z[1] - z[0]) + 2.0 * (z[2] - z[1]), qc = z[1] - z[0];
  const double r1 = (-qb - std::sqrt(qb * qb - 4.0 * qa * qc)) / (2.0 * qa),
               r2 = (-qb + std::sqrt(qb * qb - 4.0 * qa * qc)) / (2.0 * qa);
  const double tm = r1 > 0.0 && r1 < 1.0 ? r1 : r2;
  const double w = 1.0 - tm;
  const double lowest = w * w * w * z[0] + 3 * w * w * tm * z[1] + 3 * w * tm * tm * z[2] + tm * tm * tm * z[3];
  GxBSplineCurve* touching =
      Spline(&context, 3, {{0.4, 0.5, z[0]}, {0.8, 0.5, z[1]}, {1.2, 0.5, z[2]}, {1.6, 0.5, z[3]}}, {4, 4}, {0.0, 1.0});
  cases.push_back({"cubic touching the distance over the rectangle", rectangle, touching, lowest});
  for (const CurveCase& c : cases) {
    ASSERT_NE(c.curve, nullptr) << c.what;
    const GxExtent2d e = c.surface->GetNaturalUVDomain();
    GxExtent1d interval;
    c.curve->GetNaturalInterval(&interval);
    const int n = 400;
    const std::vector<double> base = SampledGaps(*c.surface, e, *c.curve, interval, n, 0.0);
    const double lo = *std::min_element(base.begin(), base.end()), hi = *std::max_element(base.begin(), base.end());
    // A curve at one distance all along (the cylinder's axis) has no
    // crossings to find.
    if (hi - lo < 1e-6) {
      delete c.curve;
      continue;
    }
    std::vector<double> distances = {lo + 0.3 * (hi - lo), lo + 0.7 * (hi - lo)};
    if (c.expected >= 0.0 && c.surface == rectangle) distances = {c.expected};
    for (const double d : distances) {
      const std::string what = c.what + " at " + std::to_string(d);
      GxSolutionArray found;
      ASSERT_EQ(c.surface->SolveCurveDistance(e, *c.curve, interval, 6, 1e-9, &d, true, found), kGxSuccess) << what;
      // Each record: the curve point at the distance from the surface,
      // the surface point its nearest; in the order of the curve.
      for (uint32_t i = 0; i < found.GetCount(); ++i) {
        GxVector3d p, q;
        ASSERT_EQ(c.curve->EvaluatePoint(found[i].a.t1, &p), kGxSuccess);
        ASSERT_EQ(c.surface->EvaluatePoint(found[i].a.t2, found[i].a.extra[0], &q), kGxSuccess);
        EXPECT_NEAR((p - q).Length(), d, 1e-8) << what << " record " << i;
        EXPECT_NEAR(found[i].a.value, d, 1e-8) << what << " record " << i;
        GxSolutionArray near;
        ASSERT_EQ(c.surface->SolvePointDistance(e, 3, p, 1e-12, nullptr, false, near), kGxSuccess);
        EXPECT_NEAR(near[0].a.value, d, 1e-8) << what << " record " << i;
        if (i > 0) {
          EXPECT_GT(found[i].a.t1, found[i - 1].a.t1) << what;
        }
      }
      // None missed: a record within every change of sign of the sampling.
      const std::vector<double> gaps = SampledGaps(*c.surface, e, *c.curve, interval, n, d);
      for (int k = 0; k < n; ++k) {
        if ((gaps[k] < 0.0) == (gaps[k + 1] < 0.0)) continue;
        const double a = interval.m_dMin + interval.Length() * k / n;
        const double b = interval.m_dMin + interval.Length() * (k + 1) / n;
        bool hit = false;
        for (uint32_t i = 0; i < found.GetCount(); ++i)
          hit = hit || (found[i].a.t1 >= a - 1e-6 && found[i].a.t1 <= b + 1e-6);
        EXPECT_TRUE(hit) << what << " between " << a << " and " << b;
      }
      if (c.surface == rectangle) {
        ASSERT_EQ(found.GetCount(), 1u) << what;
        EXPECT_NEAR(found[0].a.t1, tm, 1e-4) << what;
      }
      // allSolutions false: the first of them.
      GxSolutionArray first;
      ASSERT_EQ(c.surface->SolveCurveDistance(e, *c.curve, interval, 6, 1e-9, &d, false, first), kGxSuccess) << what;
      ASSERT_EQ(first.GetCount(), std::min(found.GetCount(), 1u)) << what;
      if (first.GetCount() == 1) {
        EXPECT_NEAR(first[0].a.t1, found[0].a.t1, 1e-9) << what;
      }
    }
    // Beyond the curve's distances: none.
    const double beyond = hi + 0.1, below = std::max(0.0, lo - 0.1);
    for (const double d : {beyond, below}) {
      if (lo < 0.1 && d == below) continue;
      GxSolutionArray none;
      ASSERT_EQ(c.surface->SolveCurveDistance(e, *c.curve, interval, 6, 1e-9, &d, true, none), kGxSuccess) << c.what;
      EXPECT_EQ(none.GetCount(), 0u) << c.what << " at " << d;
    }
    delete c.curve;
  }
  // A surface without an evaluation cache: its sampled point solves give
  // the same points.
  GxBSplineSurface* plain = PlainCopy(*wave);
  GxBSplineCurve* above =
      Cubic(&context, {{0.2, 0.5, 1.6}, {1.2, 1.5, 1.2}, {2.0, 2.0, 2.1}, {2.9, 3.0, 1.3}, {3.8, 3.5, 1.9}});
  const GxExtent2d e = wave->GetNaturalUVDomain();
  const GxExtent1d unit{0.0, 1.0};
  const std::vector<double> base = SampledGaps(*wave, e, *above, unit, 100, 0.0);
  const double d = 0.5 * (*std::min_element(base.begin(), base.end()) + *std::max_element(base.begin(), base.end()));
  GxSolutionArray cached, sampled;
  ASSERT_EQ(wave->SolveCurveDistance(e, *above, unit, 6, 1e-9, &d, true, cached), kGxSuccess);
  ASSERT_EQ(plain->SolveCurveDistance(e, *above, unit, 6, 1e-9, &d, true, sampled), kGxSuccess);
  ASSERT_GE(cached.GetCount(), 1u);
  ASSERT_EQ(sampled.GetCount(), cached.GetCount());
  for (uint32_t i = 0; i < cached.GetCount(); ++i) EXPECT_NEAR(sampled[i].a.t1, cached[i].a.t1, 1e-7) << i;
  delete above;
  delete plain;
  delete rectangle;
  delete cylinder;
  delete wave;
}

TEST(GxSSGlobalSolver, FarthestPointsOfTwoSurfacesAgreeWithDenseSampling) {
  GxContext context(0, 0, 0, 0);
  const SurfacePairs pairs(&context);
  for (const SurfacePairs::Case& c : pairs.Cases()) {
    const GxExtent2d ea = c.a->GetNaturalUVDomain(), eb = c.b->GetNaturalUVDomain();
    double dense = 0.0;
    for (int i = 0; i <= 24; ++i)
      for (int j = 0; j <= 24; ++j) {
        GxVector3d x;
        c.a->EvaluatePoint(ea.UMin() + (ea.UMax() - ea.UMin()) * i / 24, ea.VMin() + (ea.VMax() - ea.VMin()) * j / 24,
                           &x);
        dense = std::max(dense, DenseFarthest(*c.b, eb, x, 48));
      }
    GxSolutionArray found;
    ASSERT_EQ(c.a->SolveSurfaceDistance(ea, *c.b, eb, 4, 1e-9, nullptr, false, found), kGxSuccess) << c.what;
    ASSERT_EQ(found.GetCount(), 1u) << c.what;
    const GxSolution& s = found[0];
    GxVector3d p, q;
    ASSERT_EQ(c.a->EvaluatePoint(s.a.t1, s.a.t2, &p), kGxSuccess);
    ASSERT_EQ(c.b->EvaluatePoint(s.a.extra[0], s.a.extra[1], &q), kGxSuccess);
    EXPECT_NEAR((p - q).Length(), s.a.value, 1e-9) << c.what;
    EXPECT_GE(s.a.value, dense - 1e-9) << c.what;
    // With a distance just short of it the farthest still comes first and
    // nothing nearer is kept; with one beyond it, nothing.
    const double floor = s.a.value - 1e-6, beyond = s.a.value + 1e-3;
    GxSolutionArray far, none;
    ASSERT_EQ(c.a->SolveSurfaceDistance(ea, *c.b, eb, 4, 1e-9, &floor, true, far), kGxSuccess) << c.what;
    ASSERT_GE(far.GetCount(), 1u) << c.what;
    EXPECT_NEAR(far[0].a.value, s.a.value, 1e-9) << c.what;
    for (uint32_t i = 0; i < far.GetCount(); ++i) EXPECT_GE(far[i].a.value, floor - 1e-9) << c.what;
    ASSERT_EQ(c.a->SolveSurfaceDistance(ea, *c.b, eb, 4, 1e-9, &beyond, true, none), kGxSuccess) << c.what;
    EXPECT_EQ(none.GetCount(), 0u) << c.what;
  }
}

TEST(GxSSGlobalSolver, PointsOfASurfaceAtADistanceFromAnotherAgreeWithDenseSampling) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* wave = MakeWave(&context, 0.8);
  GxBSplineSurface* high = MakeWave(&context, -0.5, 2.5);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 1.0, 3.0);
  struct Case {
    std::string what;
    GxBSplineSurface *a, *b;
    double fraction;  // of the way from the nearest to the farthest distance
  };
  const std::vector<Case> cases = {
      {"the wave from the high wave, near", wave, high, 0.2},
      {"the wave from the high wave, far", wave, high, 0.6},
      {"the high wave from the cylinder", high, cylinder, 0.4},
  };
  for (const Case& c : cases) {
    const GxExtent2d ea = c.a->GetNaturalUVDomain(), eb = c.b->GetNaturalUVDomain();
    GxSolutionArray nearest, farthest;
    ASSERT_EQ(c.a->SolveSurfaceDistance(ea, *c.b, eb, 3, 1e-9, nullptr, false, nearest), kGxSuccess) << c.what;
    ASSERT_EQ(c.a->SolveSurfaceDistance(ea, *c.b, eb, 4, 1e-9, nullptr, false, farthest), kGxSuccess) << c.what;
    ASSERT_EQ(nearest.GetCount(), 1u);
    ASSERT_EQ(farthest.GetCount(), 1u);
    const double d = nearest[0].a.value + c.fraction * (farthest[0].a.value - nearest[0].a.value);
    GxSolutionArray found;
    ASSERT_EQ(c.a->SolveSurfaceDistance(ea, *c.b, eb, 6, 1e-9, &d, true, found), kGxSuccess) << c.what;
    const auto gapAt = [&](double u, double v, GxVector3d* p) {
      c.a->EvaluatePoint(u, v, p);
      GxSolutionArray near;
      EXPECT_EQ(c.b->SolvePointDistance(eb, 3, *p, 1e-12, nullptr, false, near), kGxSuccess);
      return near.GetCount() > 0 ? near[0].a.value - d : HUGE_VAL;
    };
    for (uint32_t i = 0; i < found.GetCount(); ++i) {
      GxVector3d p, q;
      EXPECT_NEAR(gapAt(found[i].a.t1, found[i].a.t2, &p), 0.0, 1e-8) << c.what << " record " << i;
      ASSERT_EQ(c.b->EvaluatePoint(found[i].a.extra[0], found[i].a.extra[1], &q), kGxSuccess);
      EXPECT_NEAR((p - q).Length(), d, 1e-8) << c.what << " record " << i;
    }
    // None missed along the knot lines of the first surface, which are
    // sides of its patches.
    for (int line = 0; line < 2; ++line)
      for (int knot = 0; knot <= 3; ++knot) {
        const int n = 150;
        std::vector<double> gaps;
        GxVector3d p;
        for (int k = 0; k <= n; ++k) {
          const double s = 3.0 * k / n;
          gaps.push_back(line == 0 ? gapAt(knot, s, &p) : gapAt(s, knot, &p));
        }
        for (int k = 0; k < n; ++k) {
          if ((gaps[k] < 0.0) == (gaps[k + 1] < 0.0)) continue;
          const double a = 3.0 * k / n - 1e-6, b = 3.0 * (k + 1) / n + 1e-6;
          bool hit = false;
          for (uint32_t i = 0; i < found.GetCount(); ++i) {
            const double fixed = line == 0 ? found[i].a.t1 : found[i].a.t2;
            const double along = line == 0 ? found[i].a.t2 : found[i].a.t1;
            hit = hit || (std::fabs(fixed - knot) < 1e-9 && along >= a && along <= b);
          }
          EXPECT_TRUE(hit) << c.what << (line == 0 ? " u = " : " v = ") << knot << " between " << a << " and " << b;
        }
      }
    GxSolutionArray first, none;
    ASSERT_EQ(c.a->SolveSurfaceDistance(ea, *c.b, eb, 6, 1e-9, &d, false, first), kGxSuccess) << c.what;
    EXPECT_EQ(first.GetCount(), std::min(found.GetCount(), 1u)) << c.what;
    const double beyond = farthest[0].a.value + 0.1;
    ASSERT_EQ(c.a->SolveSurfaceDistance(ea, *c.b, eb, 6, 1e-9, &beyond, true, none), kGxSuccess) << c.what;
    EXPECT_EQ(none.GetCount(), 0u) << c.what;
  }
  delete cylinder;
  delete high;
  delete wave;
}

// A zero tolerance asks for the points at a distance as closely as the
// solves go: the same points as at 1e-9, none dropped for a gap of an ulp.
TEST(GxCSGlobalSolver, PointsAtADistanceWithAZeroToleranceAreStillFound) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* wave = MakeWave(&context, 0.8);
  GxBSplineSurface* high = MakeWave(&context, -0.5, 2.5);
  GxBSplineCurve* through = Line(&context, {1, 1, -2}, {2, 2, 2});
  const GxExtent2d e = wave->GetNaturalUVDomain();
  const GxExtent1d unit{0.0, 1.0};
  const double d = 0.5;
  GxSolutionArray loose, exact;
  ASSERT_EQ(wave->SolveCurveDistance(e, *through, unit, 6, 1e-9, &d, true, loose), kGxSuccess);
  ASSERT_EQ(wave->SolveCurveDistance(e, *through, unit, 6, 0.0, &d, true, exact), kGxSuccess);
  ASSERT_GE(loose.GetCount(), 1u);
  ASSERT_EQ(exact.GetCount(), loose.GetCount());
  for (uint32_t i = 0; i < exact.GetCount(); ++i) {
    EXPECT_NEAR(exact[i].a.t1, loose[i].a.t1, 1e-9) << i;
    EXPECT_NEAR(exact[i].a.value, d, 1e-8) << i;
  }
  GxSolutionArray nearest, farthest;
  ASSERT_EQ(wave->SolveSurfaceDistance(e, *high, e, 3, 1e-9, nullptr, false, nearest), kGxSuccess);
  ASSERT_EQ(wave->SolveSurfaceDistance(e, *high, e, 4, 1e-9, nullptr, false, farthest), kGxSuccess);
  const double between = nearest[0].a.value + 0.2 * (farthest[0].a.value - nearest[0].a.value);
  GxSolutionArray looseSides, exactSides;
  ASSERT_EQ(wave->SolveSurfaceDistance(e, *high, e, 6, 1e-9, &between, true, looseSides), kGxSuccess);
  ASSERT_EQ(wave->SolveSurfaceDistance(e, *high, e, 6, 0.0, &between, true, exactSides), kGxSuccess);
  ASSERT_GE(looseSides.GetCount(), 1u);
  EXPECT_EQ(exactSides.GetCount(), looseSides.GetCount());
  for (uint32_t i = 0; i < exactSides.GetCount(); ++i) EXPECT_NEAR(exactSides[i].a.value, between, 1e-8) << i;
  delete through;
  delete high;
  delete wave;
}

// Checks the records of every extremum of a distance over n parameters:
// each a local minimum (kind2 0) or maximum (kind2 1) of distanceAt on a
// 3^n grid of probes a thousandth of each range away, nearest first, the
// first the nearest distance and the largest the farthest.
template <typename DistanceAt>
void ExpectExtrema(const std::string& what, const GxSolutionArray& all, uint32_t n, const double* lo, const double* hi,
                   double nearest, double farthest, DistanceAt distanceAt) {
  ASSERT_GE(all.GetCount(), 2u) << what;
  EXPECT_NEAR(all[0].a.value, nearest, 1e-8) << what;
  double largest = 0.0;
  bool minimum = false, maximum = false;
  for (uint32_t i = 0; i < all.GetCount(); ++i) {
    const GxSolutionEnd& r = all[i].a;
    const double x[4] = {r.t1, r.t2, r.extra[0], r.extra[1]};
    EXPECT_NEAR(distanceAt(x), r.value, 1e-9) << what << " record " << i;
    if (i > 0) {
      EXPECT_GE(r.value, all[i - 1].a.value) << what;
    }
    largest = std::max(largest, r.value);
    minimum = minimum || all[i].kind2 == 0;
    maximum = maximum || all[i].kind2 == 1;
    uint32_t probes = 1;
    for (uint32_t k = 0; k < n; ++k) probes *= 3;
    for (uint32_t probe = 0; probe < probes; ++probe) {
      double y[4] = {x[0], x[1], x[2], x[3]};
      for (uint32_t k = 0, code = probe; k < n; ++k, code /= 3)
        y[k] = std::clamp(x[k] + (double(code % 3) - 1.0) * 1e-3 * (hi[k] - lo[k]), lo[k], hi[k]);
      const double e = distanceAt(y);
      if (all[i].kind2 == 0) {
        EXPECT_GE(e, r.value - 1e-9) << what << " minimum " << i << " probe " << probe;
      } else {
        EXPECT_LE(e, r.value + 1e-9) << what << " maximum " << i << " probe " << probe;
      }
    }
  }
  EXPECT_TRUE(minimum && maximum) << what;
  EXPECT_NEAR(largest, farthest, 1e-8) << what;
}

TEST(GxCSGlobalSolver, EveryExtremumOfTheDistanceIsAMinimumOrAMaximumAsMarked) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* wave = MakeWave(&context, 0.8);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 2.0, 3.0);
  const std::vector<CurveCase> cases = CurveCases(&context, wave, cylinder);
  for (const CurveCase& c : cases) {
    ASSERT_NE(c.curve, nullptr) << c.what;
    const GxExtent2d e = c.surface->GetNaturalUVDomain();
    GxExtent1d interval;
    c.curve->GetNaturalInterval(&interval);
    GxSolutionArray nearest, farthest, all;
    ASSERT_EQ(c.surface->SolveCurveDistance(e, *c.curve, interval, 3, 1e-9, nullptr, false, nearest), kGxSuccess);
    ASSERT_EQ(c.surface->SolveCurveDistance(e, *c.curve, interval, 4, 1e-9, nullptr, false, farthest), kGxSuccess);
    ASSERT_EQ(c.surface->SolveCurveDistance(e, *c.curve, interval, 9, 1e-9, nullptr, false, all), kGxSuccess)
        << c.what;
    const double lo[3] = {interval.m_dMin, e.UMin(), e.VMin()}, hi[3] = {interval.m_dMax, e.UMax(), e.VMax()};
    ExpectExtrema(c.what, all, 3, lo, hi, nearest[0].a.value, farthest[0].a.value, [&](const double* x) {
      GxVector3d p, q;
      c.curve->EvaluatePoint(x[0], &p);
      c.surface->EvaluatePoint(x[1], x[2], &q);
      return (p - q).Length();
    });
    delete c.curve;
  }
  delete cylinder;
  delete wave;
}

TEST(GxSSGlobalSolver, EveryExtremumOfTheDistanceIsAMinimumOrAMaximumAsMarked) {
  GxContext context(0, 0, 0, 0);
  const SurfacePairs pairs(&context);
  for (const SurfacePairs::Case& c : pairs.Cases()) {
    if (c.a == pairs.cylinder) continue;
    const GxExtent2d ea = c.a->GetNaturalUVDomain(), eb = c.b->GetNaturalUVDomain();
    GxSolutionArray nearest, farthest, all;
    ASSERT_EQ(c.a->SolveSurfaceDistance(ea, *c.b, eb, 3, 1e-9, nullptr, false, nearest), kGxSuccess);
    ASSERT_EQ(c.a->SolveSurfaceDistance(ea, *c.b, eb, 4, 1e-9, nullptr, false, farthest), kGxSuccess);
    ASSERT_EQ(c.a->SolveSurfaceDistance(ea, *c.b, eb, 9, 1e-9, nullptr, false, all), kGxSuccess) << c.what;
    const double lo[4] = {ea.UMin(), ea.VMin(), eb.UMin(), eb.VMin()};
    const double hi[4] = {ea.UMax(), ea.VMax(), eb.UMax(), eb.VMax()};
    ExpectExtrema(c.what, all, 4, lo, hi, nearest[0].a.value, farthest[0].a.value, [&](const double* x) {
      GxVector3d p, q;
      c.a->EvaluatePoint(x[0], x[1], &p);
      c.b->EvaluatePoint(x[2], x[3], &q);
      return (p - q).Length();
    });
  }
}

// A wave of 13 x 13 cubic spans (169 patches or more) at the height.
GxBSplineSurface* FineWave(GxContext* context, double lift) {
  const int n = 16;
  std::vector<GxVector3d> net;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) net.push_back({0.25 * i, 0.25 * j, lift + 0.3 * std::sin(0.9 * i) * std::cos(0.6 * j)});
  std::vector<unsigned long> multiplicities(n - 2, 1);
  multiplicities.front() = multiplicities.back() = 4;
  std::vector<double> knots;
  for (int k = 0; k < n - 2; ++k) knots.push_back(k);
  GxBSplineSurface* s = nullptr;
  GxBSplineSurface::CreateWithMultiplicities(context, 3, 3, Points(net), Array<unsigned long>(multiplicities),
                                             Array<unsigned long>(multiplicities), Array<double>(knots),
                                             Array<double>(knots), nullptr, s);
  return s;
}

// Every extremum solves every pair of patches: two surfaces of 13 x 13
// spans (169 patches or more each) have too many pairs, and say so before
// solving any, with no records; on a part of one of them (three spans
// each way) the same search runs.
TEST(GxSSGlobalSolver, EveryExtremumOfTwoFinelyDividedSurfacesIsRefusedWithAStatus) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* low = FineWave(&context, 0.0);
  GxBSplineSurface* high = FineWave(&context, 2.0);
  ASSERT_NE(low, nullptr);
  ASSERT_NE(high, nullptr);
  const GxExtent2d whole = low->GetNaturalUVDomain(), part(0.0, 0.0, 3.0, 3.0);
  GxSolutionArray all;
  all.Add(GxSolution{});
  EXPECT_EQ(low->SolveSurfaceDistance(whole, *high, whole, 9, 1e-9, nullptr, false, all), kGxNotAvailable);
  EXPECT_EQ(all.GetCount(), 0u);
  ASSERT_EQ(low->SolveSurfaceDistance(part, *high, part, 9, 1e-9, nullptr, false, all), kGxSuccess);
  EXPECT_GE(all.GetCount(), 1u);
  delete high;
  delete low;
}

// The same for a curve of 200 cubic spans above the fine wave: too many
// pairs over the whole of both, refused with no records; over three spans
// of the curve and a part of the wave the search runs.
TEST(GxCSGlobalSolver, EveryExtremumOfAFinelyDividedCurveAndSurfaceIsRefusedWithAStatus) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* wave = FineWave(&context, 0.0);
  const int n = 203;
  std::vector<GxVector3d> points;
  for (int i = 0; i < n; ++i) points.push_back({3.25 * i / (n - 1), 1.5 + 0.4 * std::sin(0.7 * i), 1.0 + 0.2 * std::cos(1.3 * i)});
  std::vector<unsigned long> multiplicities(n - 2, 1);
  multiplicities.front() = multiplicities.back() = 4;
  std::vector<double> knots;
  for (int k = 0; k < n - 2; ++k) knots.push_back(k);
  GxBSplineCurve* curve = Spline(&context, 3, points, multiplicities, knots);
  ASSERT_NE(wave, nullptr);
  ASSERT_NE(curve, nullptr);
  GxSolutionArray all;
  all.Add(GxSolution{});
  EXPECT_EQ(wave->SolveCurveDistance(wave->GetNaturalUVDomain(), *curve, GxExtent1d{0.0, n - 3.0}, 9, 1e-9, nullptr,
                                     false, all),
            kGxNotAvailable);
  EXPECT_EQ(all.GetCount(), 0u);
  ASSERT_EQ(wave->SolveCurveDistance(GxExtent2d(0.0, 0.0, 3.0, 3.0), *curve, GxExtent1d{0.0, 3.0}, 9, 1e-9, nullptr,
                                     false, all),
            kGxSuccess);
  EXPECT_GE(all.GetCount(), 1u);
  delete curve;
  delete wave;
}

TEST(GxCSGlobalSolver, TheEndsOfTwoCurvesAreSolvedAgainstTheOtherWhereTheirStatesAllow) {
  // A along x from the origin, B across it at x = 2, one higher: A's ends
  // are nearest B's middle, B's ends nearest A's end.
  GxContext context(0, 0, 0, 0);
  GxBSplineCurve* a = Line(&context, {0, 0, 0}, {1, 0, 0});
  GxBSplineCurve* b = Line(&context, {2, -1, 1}, {2, 1, 1});
  const GxExtent1d unit{0.0, 1.0};
  struct Record {
    double ta, tb, distance;
  };
  struct Case {
    std::string what;
    uint32_t endsA[2], endsB[2];
    std::vector<Record> expected;
  };
  const double r2 = std::sqrt(2.0), r3 = std::sqrt(3.0), r5 = std::sqrt(5.0);
  const std::vector<Case> cases = {
      {"every end", {1, 1}, {1, 1}, {{0, 0.5, r5}, {1, 0.5, r2}, {1, 0, r3}, {1, 1, r3}}},
      {"a start held inside, an end at a crease", {3, 1}, {1, 2}, {{1, 0.5, r2}, {1, 0, r3}}},
      {"ends on creases: the starts only", {2, 2}, {0, 2}, {{0, 0.5, r5}, {1, 0, r3}}},
      {"no end searched", {3, 3}, {3, 7}, {}},
  };
  for (const Case& c : cases) {
    GxSolutionArray found;
    ASSERT_EQ(GxSolveCurveEndsAgainstCurve(*a, unit, c.endsA, *b, unit, c.endsB, 3, 1e-9, found), kGxSuccess)
        << c.what;
    ASSERT_EQ(found.GetCount(), c.expected.size()) << c.what;
    for (uint32_t i = 0; i < found.GetCount(); ++i) {
      EXPECT_NEAR(found[i].a.t1, c.expected[i].ta, 1e-9) << c.what << " " << i;
      EXPECT_NEAR(found[i].a.t2, c.expected[i].tb, 1e-9) << c.what << " " << i;
      EXPECT_NEAR(found[i].a.value, c.expected[i].distance, 1e-9) << c.what << " " << i;
      EXPECT_EQ(found[i].paramCount, 2u) << c.what;
    }
  }
  const uint32_t all[2] = {1, 1};
  GxSolutionArray none;
  EXPECT_EQ(GxSolveCurveEndsAgainstCurve(*a, unit, all, *b, unit, all, 5, 1e-9, none), kGxBadArgument);
  EXPECT_EQ(none.GetCount(), 0u);
  delete b;
  delete a;
}

// The meetings (type 0) of curves with the wave, in the order of the
// curve, against the sign changes of the gap along it (the curve point's
// offset from its nearest surface point along the normal there, sampled
// densely): one meeting in each sampled interval where the sign changes.
TEST(GxCSGlobalSolver, MeetingsOfACurveAndASurfaceAgreeWithTheGapsSignChanges) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* wave = MakeWave(&context, 0.8);
  const GxExtent2d e = wave->GetNaturalUVDomain();
  struct Case {
    std::string what;
    GxBSplineCurve* curve;
  };
  const std::vector<Case> cases = {
      {"cubic above the wave", Cubic(&context, {{0.2, 0.5, 1.6}, {1.2, 1.5, 1.2}, {2.0, 2.0, 2.1}, {2.9, 3.0, 1.3},
                                                {3.8, 3.5, 1.9}})},
      {"line through the wave", Line(&context, {1, 1, -2}, {2, 2, 2})},
      {"line skimming along the crest", Line(&context, {0.1, 1.5, 0.1}, {3.9, 1.5, 0.1})},
      {"cubic weaving through the wave",
       Cubic(&context, {{0.3, 0.4, -0.6}, {1.0, 1.0, 1.2}, {2.0, 1.8, -0.9}, {3.0, 2.5, 0.9}, {3.7, 3.6, -0.4}})},
  };
  constexpr int kSamples = 800;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.curve, nullptr);
    GxExtent1d interval;
    c.curve->GetNaturalInterval(&interval);
    const auto gap = [&](double t) {
      GxVector3d p, at, du, dv;
      EXPECT_EQ(c.curve->EvaluatePoint(t, &p), kGxSuccess);
      GxSolutionArray foot;
      EXPECT_EQ(wave->SolvePointDistance(e, 3, p, 1e-12, nullptr, false, foot), kGxSuccess);
      EXPECT_EQ(foot.GetCount(), 1u);
      EXPECT_EQ(wave->EvaluatePointAndTangents(foot[0].a.t1, foot[0].a.t2, 1, 1, &at, &du, &dv), kGxSuccess);
      return Dot(p - at, Cross(du, dv));
    };
    std::vector<double> changes;  // the start of each interval of a sign change
    const double step = interval.Length() / kSamples;
    double last = gap(interval.m_dMin);
    for (int k = 1; k <= kSamples; ++k) {
      const double g = gap(interval.m_dMin + k * step);
      if ((g < 0.0) != (last < 0.0)) changes.push_back(interval.m_dMin + (k - 1) * step);
      last = g;
    }
    GxSolutionArray found;
    ASSERT_EQ(wave->SolveCurveDistance(e, *c.curve, interval, 0, 1e-9, nullptr, true, found), kGxSuccess);
    ASSERT_EQ(found.GetCount(), changes.size());
    for (uint32_t i = 0; i < found.GetCount(); ++i) {
      const GxSolution& s = found[i];
      EXPECT_GE(s.a.t1, changes[i] - 1e-9) << "meeting " << i;
      EXPECT_LE(s.a.t1, changes[i] + step + 1e-9) << "meeting " << i;
      GxVector3d p, q;
      ASSERT_EQ(c.curve->EvaluatePoint(s.a.t1, &p), kGxSuccess);
      ASSERT_EQ(wave->EvaluatePoint(s.a.t2, s.a.extra[0], &q), kGxSuccess);
      EXPECT_LE((p - q).Length(), 1e-9) << "meeting " << i;
      EXPECT_NEAR((p - q).Length(), s.a.value, 1e-12) << "meeting " << i;
    }
    // Two surfaces meet along curves, which no list of pairs holds.
    GxSolutionArray pairs;
    EXPECT_EQ(wave->SolveSurfaceDistance(e, *wave, e, 0, 1e-9, nullptr, true, pairs), kGxBadArgument);
    delete c.curve;
  }
  delete wave;
}

// A run of the surface solvers on a problem type their local steps do not
// solve (the framework's types measured with directions, an axis or
// signs, or a distance problem given to an intersection solver) ends with
// a status once a pair reaches a step, not with solutions of another
// problem; the types they solve still succeed on the same operands.
TEST(GxSurfaceSolvers, TypesTheirLocalStepsDoNotSolveEndTheRunWithAStatus) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* wave = MakeWave(&context, 0.8);
  const GxExtent2d e = wave->GetNaturalUVDomain();
  GxSurfaceCache* cache = GxGetSolveCache(*wave, e, false);
  ASSERT_NE(cache, nullptr);
  GxBSplineCurve* curve = Line(&context, {1, 1, -2}, {2, 2, 2});
  GxCurveCacheEntry* entry = nullptr;
  GxCurveCache* curveCache = nullptr;
  ASSERT_EQ(GxCurveCache::GetForCurve(curve, &entry, &curveCache), kGxSuccess);
  const GxExtent1d interval = curveCache->GetInterval();
  GxTreeNode pointNode{};
  GxTree pointTree(GxVector3d{1.5, 1.5, 0.2}, 0.0, &pointNode, nullptr);
  // A direction, an axis point and a view direction: every type's data.
  const double data[9] = {0, 0, 1, 2, 2, 0, 1, 0, 0};
  enum Solver { kPoint, kCurve, kSurfaces, kCurveMeeting, kLineMeeting };
  const auto run = [&](Solver which, uint32_t type) {
    GxSolutionArray found;
    switch (which) {
      case kPoint: {
        GxSPGlobalSolver solver(&pointTree, cache, &e);
        return solver.Run(type, 1, 1e-9, kGxNoBound, data, &found);
      }
      case kCurve: {
        GxCSGlobalSolver solver(curveCache->GetTree(), curveCache, cache, &interval, &e);
        return solver.Run(type, 1, 1e-9, kGxNoBound, data, &found);
      }
      case kSurfaces: {
        GxSSGlobalSolver solver(cache, cache, &e, &e);
        return solver.Run(type, 1, 1e-9, kGxNoBound, data, &found);
      }
      case kCurveMeeting: {
        GxCSIGlobalSolver solver(curveCache->GetTree(), curveCache, cache, 0, &interval, &e);
        return solver.Run(type, 1, 1e-9, kGxNoBound, data, &found);
      }
      default: {
        GxLSIGlobalSolver solver(cache, &e, {1, 1, -2}, {1, 1, 4}, nullptr, 0, 1e-9);
        return solver.Run(type, 1, 1e-9, kGxNoBound, data, &found);
      }
    }
  };
  struct Case {
    std::string what;
    Solver solver;
    std::vector<uint32_t> refused, solved;
  };
  const std::vector<Case> cases = {
      {"point and surface", kPoint, {1, 7, 9, 13, 15, 16, 17, 18, 19}, {0, 3, 4, 5, 6}},
      {"curve and surface", kCurve, {1, 2, 6, 7, 9, 10, 13, 15, 17, 18, 19}, {0, 3, 4, 5}},
      {"two surfaces", kSurfaces, {1, 2, 6, 7, 9, 12, 14, 15, 17, 19}, {0, 3, 4, 5}},
      {"curve meeting the surface", kCurveMeeting, {3, 5, 15, 19}, {0}},
      {"line meeting the surface", kLineMeeting, {3, 4, 17}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const uint32_t type : c.refused) EXPECT_EQ(run(c.solver, type), kGxNotAvailable) << "type " << type;
    for (const uint32_t type : c.solved) EXPECT_EQ(run(c.solver, type), kGxSuccess) << "type " << type;
  }
  delete curve;
  delete wave;
}

TEST(GxCSGlobalSolver, BadRequestsAndOperandsWithoutACacheAnswerAStatus) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* wave = MakeWave(&context, 0.8);
  GxBSplineSurface* plain = PlainCopy(*wave);
  GxBSplineCurve* curve = Line(&context, {0, 0, 1}, {3, 3, 1});
  const GxExtent2d e = wave->GetNaturalUVDomain();
  const GxExtent1d unit{0.0, 1.0}, empty;
  const double nan = std::numeric_limits<double>::quiet_NaN(), negative = -1.0, one = 1.0;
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
      {"points at a distance without one", wave, e, unit, 6, 1e-9, nullptr, kGxBadArgument},
      {"points at a NaN distance", wave, e, unit, 6, 1e-9, &nan, kGxBadArgument},
      {"points at a negative distance", wave, e, unit, 6, 1e-9, &negative, kGxBadArgument},
      {"farthest from a NaN tolerance", wave, e, unit, 4, nan, nullptr, kGxBadArgument},
      {"points at a distance over an unbounded domain", wave, GxExtent2d(-1e300, 0.0, 1e300, 1.0), unit, 6, 1e-9,
       &one, kGxBadArgument},
      {"extrema over an unbounded domain", wave, GxExtent2d(0.0, -1e300, 1.0, 1e300), unit, 9, 1e-9, nullptr,
       kGxBadArgument},
      {"extrema with a NaN tolerance", wave, e, unit, 9, nan, nullptr, kGxBadArgument},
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

namespace {

// The same solvers searching depth first, as every other problem type.
class DepthFirstCS : public GxCSGlobalSolver {
 public:
  template <typename... Args>
  explicit DepthFirstCS(Args&&... args) : GxCSGlobalSolver(std::forward<Args>(args)...) {
    m_bNearestFirst = false;
  }
};
class DepthFirstSS : public GxSSGlobalSolver {
 public:
  template <typename... Args>
  explicit DepthFirstSS(Args&&... args) : GxSSGlobalSolver(std::forward<Args>(args)...) {
    m_bNearestFirst = false;
  }
};

// The records of two runs of the nearest points: the same best record,
// and each record of one among the other's (the order of records of one
// value may differ with the order they were found in, and a point on the
// side shared by two pairs may come from either, alike to rounding).
void ExpectSameNearest(const GxSolutionArray& a, const GxSolutionArray& b, const std::string& what) {
  ASSERT_EQ(a.GetCount(), b.GetCount()) << what;
  ASSERT_GT(a.GetCount(), 0u) << what;
  EXPECT_NEAR(a[0].a.value, b[0].a.value, 1e-10) << what;
  const auto same = [](const GxSolution& r, const GxSolution& s) {
    return std::fabs(r.a.value - s.a.value) <= 1e-9 && std::fabs(r.a.t1 - s.a.t1) <= 1e-9 &&
           std::fabs(r.a.t2 - s.a.t2) <= 1e-9 && std::fabs(r.a.extra[0] - s.a.extra[0]) <= 1e-9 &&
           std::fabs(r.a.extra[1] - s.a.extra[1]) <= 1e-9;
  };
  for (const auto& [from, to] : {std::pair{&a, &b}, std::pair{&b, &a}})
    for (uint32_t i = 0; i < from->GetCount(); ++i) {
      bool found = false;
      for (uint32_t j = 0; j < to->GetCount() && !found; ++j) found = same((*from)[i], (*to)[j]);
      EXPECT_TRUE(found) << what << " record " << i;
    }
}

}  // namespace

// The nearest points are searched nearest pair first, which prunes more
// pairs than the depth-first search but must keep every pair that holds
// an answer: both searches answer alike, from no bound and from a bound
// above the answer, keeping all records within the tolerance or the best;
// a stop asked by the host ends the search with its status.
TEST(GxCSGlobalSolver, NearestFirstSearchAnswersAsTheDepthFirstOne) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* wave = MakeWave(&context, 0.8);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 2.0, 3.0);
  for (const CurveCase& c : CurveCases(&context, wave, cylinder)) {
    const GxExtent2d e = c.surface->GetNaturalUVDomain();
    GxSurfaceCache* cache = GxGetSolveCache(*c.surface, e, false);
    GxCurveCacheEntry* entry = nullptr;
    GxCurveCache* curveCache = nullptr;
    ASSERT_NE(cache, nullptr) << c.what;
    ASSERT_EQ(GxCurveCache::GetForCurve(c.curve, &entry, &curveCache), kGxSuccess) << c.what;
    const GxExtent1d interval = curveCache->GetInterval();
    for (const double bound : {kGxNoBound, 25.0})
      for (const uint32_t keepAll : {0u, 1u}) {
        GxSolutionArray nearest, deep;
        GxCSGlobalSolver solver(curveCache->GetTree(), curveCache, cache, &interval, &e);
        DepthFirstCS plain(curveCache->GetTree(), curveCache, cache, &interval, &e);
        ASSERT_EQ(solver.Run(3, keepAll, 1e-6, bound, nullptr, &nearest), kGxSuccess) << c.what;
        ASSERT_EQ(plain.Run(3, keepAll, 1e-6, bound, nullptr, &deep), kGxSuccess) << c.what;
        ASSERT_GT(nearest.GetCount(), 0u) << c.what;
        ExpectSameNearest(nearest, deep, c.what);
      }
    uint32_t stop = 1;
    uint32_t* previous = GxGetInterruptFlag();
    GxSetInterruptFlag(&stop);
    GxSolutionArray stopped;
    GxCSGlobalSolver solver(curveCache->GetTree(), curveCache, cache, &interval, &e);
    const GxStatus status = solver.Run(3, 1, 1e-6, kGxNoBound, nullptr, &stopped);
    GxSetInterruptFlag(previous);
    EXPECT_EQ(status, kGxInterrupted) << c.what;
    delete c.curve;
  }
  SurfacePairs pairs(&context);
  for (const SurfacePairs::Case& c : pairs.Cases()) {
    const GxExtent2d ea = c.a->GetNaturalUVDomain(), eb = c.b->GetNaturalUVDomain();
    GxSurfaceCache* a = GxGetSolveCache(*c.a, ea, false);
    GxSurfaceCache* b = GxGetSolveCache(*c.b, eb, false);
    ASSERT_NE(a, nullptr) << c.what;
    ASSERT_NE(b, nullptr) << c.what;
    for (const uint32_t keepAll : {0u, 1u}) {
      GxSolutionArray nearest, deep;
      GxSSGlobalSolver solver(a, b, &ea, &eb);
      DepthFirstSS plain(a, b, &ea, &eb);
      ASSERT_EQ(solver.Run(3, keepAll, 1e-6, kGxNoBound, nullptr, &nearest), kGxSuccess) << c.what;
      ASSERT_EQ(plain.Run(3, keepAll, 1e-6, kGxNoBound, nullptr, &deep), kGxSuccess) << c.what;
      ASSERT_GT(nearest.GetCount(), 0u) << c.what;
      ExpectSameNearest(nearest, deep, c.what);
    }
  }
  delete cylinder;
  delete wave;
}

// The nearest points on caches whose leaves wait for their refinement (the
// search refines those it cannot drop) are those on the whole caches: each
// question asked first of fresh surfaces, again once their trees are
// whole; the first runs leave some leaves unrefined.
TEST(GxCSGlobalSolver, DeferredCachesAnswerAsWholeOnes) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* wave = MakeWave(&context, 0.8);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 2.0, 3.0);
  SurfacePairs pairs(&context);
  std::vector<CurveCase> curves = CurveCases(&context, wave, cylinder);
  const auto deferred = [](const GxSurface& s) {
    GxObject* entry = GxGlobalCache::GetOrCreate(kGxCacheKindSurface, const_cast<GxSurface*>(&s));
    return entry != nullptr && static_cast<GxSurfaceCache*>(entry)->IsDeferred();
  };
  EXPECT_TRUE(deferred(*wave));
  EXPECT_TRUE(deferred(*pairs.wave));
  std::vector<GxSolutionArray> first(curves.size() + pairs.Cases().size());
  const auto ask = [&](std::vector<GxSolutionArray>& out) {
    for (std::size_t k = 0; k < curves.size(); ++k) {
      const CurveCase& c = curves[k];
      GxExtent1d interval;
      c.curve->GetNaturalInterval(&interval);
      ASSERT_EQ(c.surface->SolveCurveDistance(c.surface->GetNaturalUVDomain(), *c.curve, interval, 3, 1e-9, nullptr,
                                              true, out[k]),
                kGxSuccess)
          << c.what;
    }
    const std::vector<SurfacePairs::Case> cases = pairs.Cases();
    for (std::size_t k = 0; k < cases.size(); ++k) {
      const SurfacePairs::Case& c = cases[k];
      ASSERT_EQ(c.a->SolveSurfaceDistance(c.a->GetNaturalUVDomain(), *c.b, c.b->GetNaturalUVDomain(), 3, 1e-9, nullptr,
                                          true, out[curves.size() + k]),
                kGxSuccess)
          << c.what;
    }
  };
  ask(first);
  // Still deferred after its runs: the search left leaves alone.
  EXPECT_TRUE(deferred(*wave));
  for (GxBSplineSurface* s : {wave, cylinder, pairs.wave, pairs.high, pairs.crossing, pairs.cylinder, pairs.rectangle}) {
    ASSERT_NE(GxGetSolveCache(*s, s->GetNaturalUVDomain(), false), nullptr);
    EXPECT_FALSE(deferred(*s));
  }
  std::vector<GxSolutionArray> again(first.size());
  ask(again);
  for (std::size_t k = 0; k < first.size(); ++k)
    ExpectSameNearest(first[k], again[k], k < curves.size() ? curves[k].what : pairs.Cases()[k - curves.size()].what);
  for (CurveCase& c : curves) delete c.curve;
  // The pairs of leaves within the tolerance found on deferred trees are
  // those of the whole trees (the same nodes: a leaf is refined once). A
  // solver on deferred trees holds their pairing while it lives, whatever
  // asks for the whole tree meanwhile; one made for the whole trees
  // completes them.
  GxBSplineSurface* low = MakeWave(&context, 0.8);
  GxBSplineSurface* crossing = MakeWave(&context, -0.6, 0.1);
  const GxExtent2d ea = low->GetNaturalUVDomain(), eb = crossing->GetNaturalUVDomain();
  auto* a = static_cast<GxSurfaceCache*>(GxGlobalCache::GetOrCreate(kGxCacheKindSurface, low));
  auto* b = static_cast<GxSurfaceCache*>(GxGlobalCache::GetOrCreate(kGxCacheKindSurface, crossing));
  ASSERT_TRUE(a != nullptr && b != nullptr && a->IsDeferred() && b->IsDeferred());
  const auto pairsOf = [&](std::set<std::pair<const void*, const void*>>* out) {
    GxSSGlobalSolver solver(a, b, &ea, &eb, true);
    GxSolutionArray found;
    ASSERT_EQ(solver.Run(0, 1, 1e-9, kGxNoBound, nullptr, &found), kGxSuccess);
    for (uint32_t i = 0; i < found.GetCount(); ++i) out->insert({found[i].nodes[0], found[i].nodes[1]});
  };
  std::set<std::pair<const void*, const void*>> onDeferred, onWhole;
  pairsOf(&onDeferred);
  EXPECT_FALSE(onDeferred.empty());
  {
    GxSSGlobalSolver held(a, b, &ea, &eb, true);
    ASSERT_NE(a->GetTree(), nullptr);
    EXPECT_TRUE(a->IsDeferred());
  }
  ASSERT_NE(GxGetSolveCache(*low, ea, false), nullptr);
  ASSERT_NE(GxGetSolveCache(*crossing, eb, false), nullptr);
  EXPECT_FALSE(a->IsDeferred() || b->IsDeferred());
  pairsOf(&onWhole);
  EXPECT_EQ(onDeferred, onWhole);
  GxBSplineSurface* fresh = MakeWave(&context, 0.5);
  auto* c = static_cast<GxSurfaceCache*>(GxGlobalCache::GetOrCreate(kGxCacheKindSurface, fresh));
  ASSERT_TRUE(c != nullptr && c->IsDeferred());
  {
    GxSSGlobalSolver whole(c, b, &ea, &eb);
    EXPECT_FALSE(c->IsDeferred());
  }
  delete fresh;
  delete crossing;
  delete low;
  delete cylinder;
  delete wave;
}
