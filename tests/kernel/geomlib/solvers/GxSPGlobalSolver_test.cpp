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
#include "geomlib/cache/GxGlobalCache.h"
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
    ASSERT_EQ(c.surface->SolvePointDistance(e, 3, c.point, 1e-9, nullptr, false, found), kGxSuccess) << c.what;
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
    ASSERT_EQ(plain->SolvePointDistance(e, 3, c.point, 1e-9, nullptr, false, sampled), kGxSuccess) << c.what;
    ASSERT_EQ(sampled.GetCount(), 1u) << c.what;
    EXPECT_NEAR(sampled[0].a.value, s.a.value, 1e-9) << c.what;
    // Every foot: the nearest first, each a local minimum of the distance
    // (a foot of a perpendicular, or held by the border or a crease), no
    // two at one surface point.
    GxSolutionArray all;
    ASSERT_EQ(c.surface->SolvePointDistance(e, 3, c.point, 1e-9, nullptr, true, all), kGxSuccess) << c.what;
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
  ASSERT_EQ(wave->SolvePointDistance(wave->GetNaturalUVDomain(), 3, {1.7, 2.2, 3.0}, 1e-9, &bound, true, found),
            kGxSuccess);
  EXPECT_EQ(found.GetCount(), 0u);
  delete crumpled;
  delete wave;
  delete cone;
  delete cylinder;
}

// The nearest point of a fresh surface, whose cache refines only the
// patches the search reaches, is that of the whole cache: each point asked
// first of the fresh surface, which leaves the cache deferred, again once
// its tree is whole.
TEST(GxSPGlobalSolver, DeferredCachesAnswerAsWholeOnes) {
  GxContext context(0, 0, 0, 0);
  const auto deferred = [](GxSurface& s) {
    GxObject* entry = GxGlobalCache::GetOrCreate(kGxCacheKindSurface, &s);
    return entry != nullptr && static_cast<GxSurfaceCache*>(entry)->IsDeferred();
  };
  struct Case {
    const char* what;
    GxBSplineSurface* (*make)(GxContext*);
    GxVector3d point;
  };
  const Case cases[] = {
      {"over the wave", [](GxContext* c) { return MakeWave(c, 0.8); }, {1.7, 2.2, 1.5}},
      {"under a crest", [](GxContext* c) { return MakeWave(c, 0.8); }, {1.6, 0.2, -0.3}},
      {"beyond a corner", [](GxContext* c) { return MakeWave(c, 0.8); }, {-1.0, 5.0, 0.4}},
      {"inside the cylinder", [](GxContext* c) { return MakeCylinder(c, 2.0, 3.0); }, {0.3, -0.4, 2.0}},
      {"at the seam", [](GxContext* c) { return MakeCylinder(c, 2.0, 3.0); }, {2.5, 0.0, 1.0}},
      {"near the apex", [](GxContext* c) { return MakeCone(c, 1.0, 2.0); }, {1e-3, -2e-3, -0.05}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GxBSplineSurface* surface = c.make(&context);
    const GxExtent2d e = surface->GetNaturalUVDomain();
    ASSERT_TRUE(deferred(*surface));
    GxSolutionArray first, whole;
    ASSERT_EQ(surface->SolvePointDistance(e, 3, c.point, 1e-9, nullptr, false, first), kGxSuccess);
    EXPECT_TRUE(deferred(*surface));
    ASSERT_NE(GxGetSolveCache(*surface, e, false), nullptr);
    ASSERT_FALSE(deferred(*surface));
    ASSERT_EQ(surface->SolvePointDistance(e, 3, c.point, 1e-9, nullptr, false, whole), kGxSuccess);
    ASSERT_EQ(first.GetCount(), 1u);
    ASSERT_EQ(whole.GetCount(), 1u);
    EXPECT_NEAR(first[0].a.value, whole[0].a.value, 1e-12);
    GxVector3d p, q;
    ASSERT_EQ(surface->EvaluatePoint(first[0].a.t1, first[0].a.t2, &p), kGxSuccess);
    ASSERT_EQ(surface->EvaluatePoint(whole[0].a.t1, whole[0].a.t2, &q), kGxSuccess);
    EXPECT_LT((p - q).Length(), 1e-9);
    delete surface;
  }
}

namespace {

// -1 when no nearby point of the extent is nearer than the record's
// distance, 1 when none is farther, 0 otherwise.
int ExtremumKind(const GxSurface& s, const GxExtent2d& e, const GxSolution& r, const GxVector3d& x) {
  const double h = 1e-5 * (e.UMax() - e.UMin()), k = 1e-5 * (e.VMax() - e.VMin());
  bool nearer = false, farther = false;
  for (const auto& [du, dv] : std::vector<std::pair<double, double>>{{h, 0}, {-h, 0}, {0, k}, {0, -k}}) {
    GxVector3d p;
    s.EvaluatePoint(std::clamp(r.a.t1 + du, e.UMin(), e.UMax()), std::clamp(r.a.t2 + dv, e.VMin(), e.VMax()), &p);
    const double d = (p - x).Length();
    nearer = nearer || d < r.a.value - 1e-9;
    farther = farther || d > r.a.value + 1e-9;
  }
  return !nearer ? -1 : !farther ? 1 : 0;
}

}  // namespace

TEST(GxSPGlobalSolver, FarthestPointsAndAllExtremaAgreeWithDenseSampling) {
  GxContext context(0, 0, 0, 0);
  std::mt19937 random(37132);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 2.0, 3.0);
  GxBSplineSurface* cone = MakeCone(&context, 1.0, 2.0);
  GxBSplineSurface* wave = MakeWave(&context, 0.8);
  gwtest::TestSurface data = gwtest::MakeSurface(3, 3, true, true, random);
  GxBSplineSurface* crumpled = new (&context) GxBSplineSurface(&data.surface);
  struct Case {
    std::string what;
    GxBSplineSurface* surface;
    GxExtent2d extent;
    GxVector3d point;
  };
  const GxExtent2d none;
  const std::vector<Case> cases = {
      {"on the axis of the cylinder (rings of maxima)", cylinder, none, {0.0, 0.0, 1.5}},
      {"below the cylinder, off its axis", cylinder, none, {0.5, 0.5, -2.0}},
      {"at the seam", cylinder, none, {2.5, 0.0, 1.0}},
      {"at the apex", cone, none, {0.0, 0.0, 0.0}},
      {"above the cone", cone, none, {0.3, -0.2, 1.0}},
      {"over the wave", wave, none, {1.7, 2.2, 1.5}},
      {"under the wave's middle", wave, none, {2.0, 2.0, -0.2}},
      {"beyond a corner of the wave", wave, none, {-1.0, 5.0, 0.4}},
      {"far from the wave", wave, none, {1e4, 1e4, -1e4}},
      {"over a part of the wave", wave, GxExtent2d(0.5, 1.0, 2.0, 2.5), {1.2, 1.8, 0.9}},
      {"beside a part of the wave", wave, GxExtent2d(0.5, 1.0, 2.0, 2.5), {4.5, 1.5, 0.0}},
      {"in the crumpled net", crumpled, none, {0.5, -0.5, 0.25}},
      {"beside the crumpled net", crumpled, none, {7.0, 1.0, -2.0}},
  };
  for (const Case& c : cases) {
    const GxExtent2d e = c.extent.UMin() > c.extent.UMax() ? c.surface->GetNaturalUVDomain() : c.extent;
    const double dense = DenseFarthest(*c.surface, e, c.point, 300);
    GxSolutionArray found;
    ASSERT_EQ(c.surface->SolvePointDistance(e, 4, c.point, 1e-9, nullptr, false, found), kGxSuccess) << c.what;
    ASSERT_EQ(found.GetCount(), 1u) << c.what;
    GxVector3d at;
    ASSERT_EQ(c.surface->EvaluatePoint(found[0].a.t1, found[0].a.t2, &at), kGxSuccess) << c.what;
    EXPECT_NEAR((at - c.point).Length(), found[0].a.value, 1e-12) << c.what;
    EXPECT_GE(found[0].a.value, dense - 1e-9) << c.what;
    EXPECT_TRUE(found[0].a.t1 >= e.UMin() && found[0].a.t1 <= e.UMax() && found[0].a.t2 >= e.VMin() &&
                found[0].a.t2 <= e.VMax())
        << c.what;
    const double farthest = found[0].a.value;
    // Every local maximum, the farthest first.
    GxSolutionArray maxima;
    ASSERT_EQ(c.surface->SolvePointDistance(e, 4, c.point, 1e-9, nullptr, true, maxima), kGxSuccess) << c.what;
    ASSERT_GE(maxima.GetCount(), 1u) << c.what;
    EXPECT_NEAR(maxima[0].a.value, farthest, 1e-9) << c.what;
    for (uint32_t i = 0; i < maxima.GetCount(); ++i) {
      EXPECT_EQ(ExtremumKind(*c.surface, e, maxima[i], c.point), 1) << c.what << " maximum " << i;
      if (i > 0) {
        EXPECT_LE(maxima[i].a.value, maxima[i - 1].a.value) << c.what;
      }
    }
    // A distance keeps the maxima no nearer than it.
    const double floor = farthest - 1e-6;
    GxSolutionArray far;
    ASSERT_EQ(c.surface->SolvePointDistance(e, 4, c.point, 1e-9, &floor, true, far), kGxSuccess) << c.what;
    ASSERT_GE(far.GetCount(), 1u) << c.what;
    for (uint32_t i = 0; i < far.GetCount(); ++i) EXPECT_GE(far[i].a.value, floor - 1e-9) << c.what;
    // All extrema (type 9), and every foot (type 5), which the descents
    // and climbs find as the same points: the nearest and the farthest
    // among them, each record a minimum (kind2 0) or a maximum (kind2 1),
    // nearest first.
    GxSolutionArray nearest;
    ASSERT_EQ(c.surface->SolvePointDistance(e, 3, c.point, 1e-9, nullptr, false, nearest), kGxSuccess) << c.what;
    for (const uint32_t type : {9u, 5u}) {
      SCOPED_TRACE(type == 9 ? "every extremum" : "every foot");
      GxSolutionArray extrema;
      ASSERT_EQ(c.surface->SolvePointDistance(e, type, c.point, 1e-9, nullptr, false, extrema), kGxSuccess)
          << c.what;
      ASSERT_GE(extrema.GetCount(), 2u) << c.what;
      EXPECT_NEAR(extrema[0].a.value, nearest[0].a.value, 1e-9) << c.what;
      double largest = 0.0;
      for (uint32_t i = 0; i < extrema.GetCount(); ++i) {
        largest = std::max(largest, extrema[i].a.value);
        EXPECT_EQ(ExtremumKind(*c.surface, e, extrema[i], c.point), extrema[i].kind2 == 1 ? 1 : -1)
            << c.what << " extremum " << i;
        if (i > 0) {
          EXPECT_GE(extrema[i].a.value, extrema[i - 1].a.value) << c.what;
        }
      }
      EXPECT_NEAR(largest, farthest, 1e-9) << c.what;
    }
  }
  delete crumpled;
  delete wave;
  delete cone;
  delete cylinder;
}

TEST(GxSPGlobalSolver, EveryMaximumOfOnePatchIsFound) {
  // The rectangle is one patch; from a point over it off its middle, each
  // of its four corners is a local maximum of the distance, each at its own
  // distance, and the foot below the point the one minimum.
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* rectangle = MakeRectangle(&context);
  const GxExtent2d e = rectangle->GetNaturalUVDomain();
  const GxVector3d point{0.9, 0.4, 0.3};
  GxSolutionArray maxima, extrema;
  ASSERT_EQ(rectangle->SolvePointDistance(e, 4, point, 1e-9, nullptr, true, maxima), kGxSuccess);
  ASSERT_EQ(rectangle->SolvePointDistance(e, 9, point, 1e-9, nullptr, true, extrema), kGxSuccess);
  ASSERT_EQ(maxima.GetCount(), 4u);
  ASSERT_EQ(extrema.GetCount(), 5u);
  EXPECT_EQ(extrema[0].kind2, 0u);
  EXPECT_NEAR(extrema[0].a.value, 0.3, 1e-9);
  for (const double u : {0.0, 1.0})
    for (const double v : {0.0, 1.0}) {
      GxVector3d corner;
      ASSERT_EQ(rectangle->EvaluatePoint(u, v, &corner), kGxSuccess);
      const double d = (corner - point).Length();
      for (const GxSolutionArray* found : {&maxima, &extrema}) {
        bool seen = false;
        for (uint32_t i = 0; i < found->GetCount(); ++i)
          seen = seen || (std::fabs((*found)[i].a.t1 - u) < 1e-9 && std::fabs((*found)[i].a.t2 - v) < 1e-9 &&
                          std::fabs((*found)[i].a.value - d) < 1e-9 && (found == &maxima || (*found)[i].kind2 == 1));
        EXPECT_TRUE(seen) << "corner " << u << " " << v;
      }
    }
  for (uint32_t i = 1; i < maxima.GetCount(); ++i) EXPECT_GE(maxima[i - 1].a.value, maxima[i].a.value);
  delete rectangle;
}

TEST(GxSPGlobalSolver, AControlPointIsExtremeWhereTheWholeNetLiesBeyondIt) {
  // The rectangle's net: (0, 0, 0), (0, 1, 0), (2, 0, 0), (2, 1, 0), one
  // patch.
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* rectangle = MakeRectangle(&context);
  const GxExtent2d e = rectangle->GetNaturalUVDomain();
  GxSurfaceCache* cache = GxGetSolveCache(*rectangle, e);
  ASSERT_NE(cache, nullptr);
  GxTreeNode* node = cache->GetTree()->GetRoot();
  while (node->HasChildren()) node = node->m_pLeft;
  GxPreparedPatch patch;
  bool usable = false;
  ASSERT_EQ(GxPrepareCachePatch(cache, node, &e, &patch, &usable), kGxSuccess);
  ASSERT_TRUE(usable);
  ASSERT_EQ(patch.extent.UMin(), e.UMin());
  ASSERT_EQ(patch.extent.VMin(), e.VMin());
  struct Case {
    std::string what;
    GxVector3d point;
    bool extreme;
  };
  const std::vector<Case> cases = {
      {"beyond the corner and above the plane", {-1.0, -1.0, 0.5}, true},
      {"above the middle", {1.0, 0.5, 1.0}, false},
      {"in the plane beyond a side", {-1.0, 0.5, 0.0}, false},
      {"below the corner: the whole net on the plane through it", {0.0, 0.0, -1.0}, false},
      {"on the corner", {0.0, 0.0, 0.0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(GxIsExtremeControlPoint(patch, c.point, 0, 0), c.extreme) << c.what;
  EXPECT_FALSE(GxIsExtremeControlPoint(patch, {-1.0, -1.0, 0.5}, 9, 0)) << "no such control point";
  // From beyond the corner the nearest point is the corner itself.
  GxSolutionArray found;
  ASSERT_EQ(rectangle->SolvePointDistance(e, 3, {-1.0, -1.0, 0.5}, 1e-9, nullptr, false, found), kGxSuccess);
  ASSERT_EQ(found.GetCount(), 1u);
  EXPECT_NEAR(found[0].a.value, 1.5, 1e-12);
  EXPECT_NEAR(found[0].a.t1, 0.0, 1e-12);
  EXPECT_NEAR(found[0].a.t2, 0.0, 1e-12);
  delete rectangle;
}

TEST(GxSPGlobalSolver, PointsAtADistanceLieOnItAndFindEveryCurveOfThem) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 2.0, 3.0);
  GxBSplineSurface* wave = MakeWave(&context, 0.8);
  const GxExtent2d ce = cylinder->GetNaturalUVDomain(), we = wave->GetNaturalUVDomain();
  const auto solve = [](const GxSurface& s, const GxExtent2d& e, const GxVector3d& x, double d, bool all) {
    GxSolutionArray found;
    EXPECT_EQ(s.SolvePointDistance(e, 6, x, 1e-9, &d, all, found), kGxSuccess);
    for (uint32_t i = 0; i < found.GetCount(); ++i) {
      GxVector3d p;
      s.EvaluatePoint(found[i].a.t1, found[i].a.t2, &p);
      EXPECT_NEAR((p - x).Length(), d, 1e-9) << i;
      EXPECT_NEAR(found[i].a.value, d, 1e-9) << i;
    }
    return found;
  };
  // From a point on the cylinder's axis the points at the distance form
  // two circles, 0.5 above and below it: found all round both.
  const GxVector3d axis{0.0, 0.0, 1.5};
  GxSolutionArray circles = solve(*cylinder, ce, axis, std::sqrt(4.25), true);
  for (const double z : {1.0, 2.0}) {
    std::vector<double> angles;
    for (uint32_t i = 0; i < circles.GetCount(); ++i) {
      GxVector3d p;
      cylinder->EvaluatePoint(circles[i].a.t1, circles[i].a.t2, &p);
      EXPECT_TRUE(std::fabs(p.z - 1.0) < 1e-6 || std::fabs(p.z - 2.0) < 1e-6) << p.z;
      if (std::fabs(p.z - z) < 1e-6) angles.push_back(std::atan2(p.y, p.x));
    }
    ASSERT_GE(angles.size(), 3u) << z;
    std::sort(angles.begin(), angles.end());
    double gap = angles.front() + 2.0 * M_PI - angles.back();
    for (std::size_t i = 1; i < angles.size(); ++i) gap = std::max(gap, angles[i] - angles[i - 1]);
    EXPECT_LT(gap, M_PI) << z;
  }
  // allSolutions false keeps one of them.
  EXPECT_EQ(solve(*cylinder, ce, axis, std::sqrt(4.25), false).GetCount(), 1u);
  // Over the wave, between its nearest and farthest points: some; beyond
  // either: none.
  const GxVector3d over{1.7, 2.2, 1.5};
  GxSolutionArray nearest, farthest;
  ASSERT_EQ(wave->SolvePointDistance(we, 3, over, 1e-9, nullptr, false, nearest), kGxSuccess);
  ASSERT_EQ(wave->SolvePointDistance(we, 4, over, 1e-9, nullptr, false, farthest), kGxSuccess);
  const double lo = nearest[0].a.value, hi = farthest[0].a.value;
  EXPECT_GE(solve(*wave, we, over, 0.5 * (lo + hi), true).GetCount(), 1u);
  EXPECT_GE(solve(*wave, we, over, 0.9 * hi + 0.1 * lo, true).GetCount(), 1u);
  EXPECT_EQ(solve(*wave, we, over, 0.99 * lo, true).GetCount(), 0u);
  EXPECT_EQ(solve(*wave, we, over, hi + 1e-3, true).GetCount(), 0u);
  // A point just off the middle of an inner patch: the curve at a little
  // more than its distance is a small loop inside the patch, found once.
  GxVector3d d[4];
  ASSERT_EQ(wave->Evaluate(1.5, 1.5, 1, 1, 1, 1, 1, d), kGxSuccess);
  GxVector3d n = Cross(d[2], d[1]);
  ASSERT_EQ(n.Normalize(), kGxSuccess);
  const GxVector3d off = d[0] + 0.05 * n;
  GxSolutionArray loop = solve(*wave, we, off, 0.05 + 1e-3, true);
  ASSERT_GE(loop.GetCount(), 1u);
  for (uint32_t i = 0; i < loop.GetCount(); ++i) {
    EXPECT_NEAR(loop[i].a.t1, 1.5, 0.1);
    EXPECT_NEAR(loop[i].a.t2, 1.5, 0.1);
  }
  // Over the rectangle's middle line, the points at the distance form a
  // circle inside it that touches its sides v = 0 and v = 1 without
  // crossing them, at u = 0.53 between the samples of the sides: both
  // touches are found.
  GxBSplineSurface* rectangle = MakeRectangle(&context);
  const GxExtent2d re = rectangle->GetNaturalUVDomain();
  GxSolutionArray circle = solve(*rectangle, re, {1.06, 0.5, 0.3}, std::sqrt(0.34), true);
  for (const double v : {0.0, 1.0}) {
    bool touched = false;
    for (uint32_t i = 0; i < circle.GetCount(); ++i)
      touched = touched || (std::fabs(circle[i].a.t1 - 0.53) < 1e-4 && std::fabs(circle[i].a.t2 - v) < 1e-9);
    EXPECT_TRUE(touched) << "side v = " << v;
  }
  delete rectangle;
  // One nearly flat quartic patch (one patch of its cache) with two low
  // humps: from high over its middle the points a little farther than the
  // nearest form two small loops inside the patch, one round each hump; a
  // point of each is found.
  GxBSplineSurface* humps = nullptr;
  std::vector<GxVector3d> net;
  const double heights[5] = {0.0, 0.01, -0.01, 0.01, 0.0};
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 2; ++j) net.push_back({0.75 * i, double(j), heights[i]});
  ASSERT_EQ(GxBSplineSurface::CreateWithMultiplicities(&context, 4, 1, gxsurf::Points(net),
                                                       gxsurf::Array<unsigned long>({5, 5}),
                                                       gxsurf::Array<unsigned long>({2, 2}),
                                                       gxsurf::Array<double>({0, 1}), gxsurf::Array<double>({0, 1}),
                                                       nullptr, humps),
            kGxSuccess);
  const GxExtent2d he = humps->GetNaturalUVDomain();
  const GxVector3d high{1.5, 0.5, 1000.0};
  GxSolutionArray nearestHump;
  ASSERT_EQ(humps->SolvePointDistance(he, 3, high, 1e-9, nullptr, false, nearestHump), kGxSuccess);
  GxSolutionArray loops = solve(*humps, he, high, nearestHump[0].a.value + 2e-5, true);
  bool left = false, right = false;
  for (uint32_t i = 0; i < loops.GetCount(); ++i) {
    left = left || loops[i].a.t1 < 0.5;
    right = right || loops[i].a.t1 > 0.5;
  }
  EXPECT_TRUE(left && right) << loops.GetCount();
  delete humps;
  delete wave;
  delete cylinder;
}

TEST(GxSPGlobalSolver, AClimbPastAnInnerSideEndsAtTheFarthestPointBeyondThePatch) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* wave = MakeWave(&context, 0.8);
  const GxExtent2d e = wave->GetNaturalUVDomain();
  GxSurfaceCache* cache = GxGetSolveCache(*wave, e);
  ASSERT_NE(cache, nullptr);
  // The leaf holding (0.5, 0.5): its upper sides are inner, and from a
  // point beyond the opposite corner of the domain the distance grows on
  // across them.
  const GxVector3d point{-3.0, -3.0, 0.0};
  std::vector<GxTreeNode*> stack{cache->GetTree()->GetRoot()};
  GxPreparedPatch patch;
  bool usable = false;
  while (!stack.empty()) {
    GxTreeNode* node = stack.back();
    stack.pop_back();
    if (node->HasChildren()) {
      stack.push_back(node->m_pLeft);
      stack.push_back(node->m_pRight);
      continue;
    }
    GxPreparedPatch candidate;
    bool ok = false;
    ASSERT_EQ(GxPrepareCachePatch(cache, node, &e, &candidate, &ok), kGxSuccess);
    if (ok && candidate.extent.UMin() <= 0.5 && candidate.extent.UMax() >= 0.5 && candidate.extent.VMin() <= 0.5 &&
        candidate.extent.VMax() >= 0.5)
      patch = candidate, usable = true;
  }
  ASSERT_TRUE(usable);
  ASSERT_LT(patch.extent.UMax(), e.UMax());
  GxSolutionArray found;
  ASSERT_EQ(GxSolvePointOnPatchFarthest(*wave, patch, point, true, found), kGxSuccess);
  ASSERT_EQ(found.GetCount(), 1u);
  EXPECT_GT(found[0].a.t1, patch.extent.UMax());
  EXPECT_GE(found[0].a.value, DenseFarthest(*wave, e, point, 300) - 1e-9);
  EXPECT_EQ(found[0].kind2, 1u);
  delete wave;
}

TEST(GxSPGlobalSolver, PatchesOfASubExtentAndPointsWithinTheTolerance) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* wave = MakeWave(&context, 0.8);
  const GxExtent2d part(0.5, 1.0, 2.0, 2.5);
  // The nearest point of a part of the domain lies in it, here on its
  // border (the point lies beyond it).
  GxSolutionArray found;
  ASSERT_EQ(wave->SolvePointDistance(part, 3, {3.5, 1.5, 0.0}, 1e-9, nullptr, false, found), kGxSuccess);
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
  const double infinite = std::numeric_limits<double>::infinity();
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
      {"points at a distance without one", e, {1, 1, 1}, 6, nullptr},
      {"points at an infinite distance", e, {1, 1, 1}, 6, &infinite},
      {"farthest points from a NaN point", e, {nan, 0, 0}, 4, nullptr},
  };
  for (const Case& c : cases) {
    GxSolutionArray found;
    found.Add(GxSolution{});
    EXPECT_EQ(wave->SolvePointDistance(c.extent, c.type, c.point, 1e-9, c.bound, false, found), kGxBadArgument)
        << c.what;
    EXPECT_EQ(found.GetCount(), 0u) << c.what;
  }
  // Without the evaluation cache the farthest points, the points at a
  // distance and the extrema come from the sampled form: the same farthest
  // and nearest distances, every record where it should be.
  GxBSplineSurface* plain = PlainCopy(*wave);
  for (const GxVector3d& x : {GxVector3d{1.7, 2.2, 1.5}, GxVector3d{0.5, 2.5, -1.0}, GxVector3d{5.0, -1.0, 0.3}}) {
    GxSolutionArray cached, sampled;
    ASSERT_EQ(wave->SolvePointDistance(e, 4, x, 1e-9, nullptr, false, cached), kGxSuccess);
    ASSERT_EQ(plain->SolvePointDistance(e, 4, x, 1e-9, nullptr, false, sampled), kGxSuccess);
    ASSERT_EQ(sampled.GetCount(), 1u);
    EXPECT_NEAR(sampled[0].a.value, cached[0].a.value, 1e-9);
    const double farthest = cached[0].a.value;
    ASSERT_EQ(wave->SolvePointDistance(e, 3, x, 1e-9, nullptr, false, cached), kGxSuccess);
    const double nearest = cached[0].a.value;
    ASSERT_EQ(plain->SolvePointDistance(e, 9, x, 1e-9, nullptr, false, sampled), kGxSuccess);
    ASSERT_GE(sampled.GetCount(), 2u);
    EXPECT_NEAR(sampled[0].a.value, nearest, 1e-9);
    double largest = 0.0;
    for (uint32_t i = 0; i < sampled.GetCount(); ++i) {
      largest = std::max(largest, sampled[i].a.value);
      // Each a minimum or a maximum as marked, among its neighbours.
      for (const double du : {-1e-3, 0.0, 1e-3})
        for (const double dv : {-1e-3, 0.0, 1e-3}) {
          GxVector3d p;
          plain->EvaluatePoint(std::clamp(sampled[i].a.t1 + du, e.UMin(), e.UMax()),
                               std::clamp(sampled[i].a.t2 + dv, e.VMin(), e.VMax()), &p);
          if (sampled[i].kind2 == 0) {
            EXPECT_GE((p - x).Length(), sampled[i].a.value - 1e-9) << i;
          } else {
            EXPECT_LE((p - x).Length(), sampled[i].a.value + 1e-9) << i;
          }
        }
    }
    EXPECT_NEAR(largest, farthest, 1e-9);
    const double d = 0.5 * (nearest + farthest);
    ASSERT_EQ(plain->SolvePointDistance(e, 6, x, 1e-9, &d, true, sampled), kGxSuccess);
    EXPECT_GE(sampled.GetCount(), 1u);
    for (uint32_t i = 0; i < sampled.GetCount(); ++i) {
      GxVector3d p;
      plain->EvaluatePoint(sampled[i].a.t1, sampled[i].a.t2, &p);
      EXPECT_NEAR((p - x).Length(), d, 1e-9) << i;
    }
  }
  delete plain;
  // A stop asked by the host ends every solve with its status and no part
  // of the answer.
  uint32_t stop = 1;
  uint32_t* previous = GxGetInterruptFlag();
  GxSetInterruptFlag(&stop);
  GxSolutionArray stopped;
  const GxStatus pointStatus = wave->SolvePointDistance(e, 3, {1, 1, 1}, 1e-9, nullptr, true, stopped);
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
