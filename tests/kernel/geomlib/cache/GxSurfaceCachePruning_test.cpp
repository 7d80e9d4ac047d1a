// The solvers skip the patches of a face's surface that lie outside the
// face: projections, line and curve intersections on a holed sheet and on
// a trimmed cubic patch find what the face holds and nothing in its hole,
// unless the pruning is paused, the surface is on no face or the face's
// cache is stale; where the answer lies in the face it is the one of the
// whole surface.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GxTestFaceOnSurface.h"
#include "GxTestPatchLeaves.h"
#include "../surfaces/GxTestSurfaceShapes.h"
#include "../topology/GxTestBreps.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/cache/GxFaceSolveScope.h"
#include "geomlib/cache/GxGlobalCache.h"
#include "geomlib/cache/GxPruningPause.h"
#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/cache/GxTrimSrfCache.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxClassRecord.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxGeometryOwnerGuard.h"
#include "geomlib/topology/GxLoop.h"

namespace {

// A B-spline surface of the degree over [0, size]^2 with spans of the
// step, its points (x, y, height(x, y)).
template <typename Height>
GxBSplineSurface* MakeSheet(GxContext* context, uint32_t degree, double size, uint32_t spans, Height height) {
  const uint32_t n = spans + degree;
  std::vector<GxVector3d> net;
  for (uint32_t i = 0; i < n; ++i)
    for (uint32_t j = 0; j < n; ++j) {
      const double x = size * i / (n - 1), y = size * j / (n - 1);
      net.push_back({x, y, height(x, y)});
    }
  std::vector<unsigned long> mults(spans + 1, 1);
  mults.front() = mults.back() = degree + 1;
  std::vector<double> knots;
  for (uint32_t k = 0; k <= spans; ++k) knots.push_back(size * k / spans);
  GxBSplineSurface* surface = nullptr;
  EXPECT_EQ(GxBSplineSurface::CreateWithMultiplicities(context, degree, degree, gxsurf::Points(net),
                                                       gxsurf::Array(mults), gxsurf::Array(mults),
                                                       gxsurf::Array(knots), gxsurf::Array(knots), nullptr, surface),
            kGxSuccess);
  return surface;
}

GxBSplineCurve* UVLine(GxContext* context, const GxVector3d& a, const GxVector3d& b) {
  GxLine* line = nullptr;
  EXPECT_EQ(GxLine::CreateFromPoints(context, 2, a, b, line), kGxSuccess);
  return line;
}

GxTrimSrfCache* TrimmedCacheOf(GxFace* face) {
  GxObject* entry = GxGlobalCache::GetOrCreate(kGxCacheKindTrimmedSurface, face->GetSurface());
  return entry != nullptr && entry->IsKindOf(kGxClassTrimSrfCache) ? static_cast<GxTrimSrfCache*>(entry) : nullptr;
}

// How a solve sees the face's surface: kept to the face, with its pruning
// paused, or with the surface on no face.
enum class View { kPruned, kPaused, kNoFace };

// The feet of the point on the surface over the extent (every distinct
// local minimum, the nearest first).
std::vector<GxVector3d> Feet(GxSurface* surface, const GxExtent2d& extent, const GxVector3d& point, View view) {
  GxPruningPause pause(view == View::kPaused ? surface : nullptr);
  GxFaceSolveScope onFace(view == View::kPruned ? surface : nullptr);
  GxGeometryOwnerGuard guard(surface);
  if (view == View::kNoFace) GxSetGeometryOwner(surface, nullptr);
  GxSolutionArray solutions;
  EXPECT_EQ(surface->SolvePointDistance(extent, 3, point, 1e-9, nullptr, true, solutions), kGxSuccess);
  std::vector<GxVector3d> feet;
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) feet.push_back({solutions[i].a.t1, solutions[i].a.t2, 0});
  return feet;
}

// The (u, v) where the vertical line through (x, y), or the same segment
// as a curve, meets the surface.
std::vector<GxVector3d> Hits(GxContext* context, GxSurface* surface, const GxExtent2d& extent, double x, double y,
                             bool asCurve, View view) {
  GxPruningPause pause(view == View::kPaused ? surface : nullptr);
  GxFaceSolveScope onFace(view == View::kPruned ? surface : nullptr);
  GxGeometryOwnerGuard guard(surface);
  if (view == View::kNoFace) GxSetGeometryOwner(surface, nullptr);
  GxSolutionArray solutions;
  if (asCurve) {
    GxLine* line = nullptr;
    EXPECT_EQ(GxLine::CreateFromPoints(context, 3, {x, y, -2}, {x, y, 2}, line), kGxSuccess);
    GxExtent1d interval;
    line->GetNaturalInterval(&interval);
    EXPECT_EQ(surface->IntersectCurve(extent, *line, interval, 1e-9, solutions), kGxSuccess);
    delete line;
  } else {
    EXPECT_EQ(surface->IntersectLine({x, y, -2}, {0, 0, 1}, nullptr, false, extent, 1e-9, solutions), kGxSuccess);
  }
  std::vector<GxVector3d> hits;
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) hits.push_back({solutions[i].a.t2, solutions[i].a.extra[0], 0});
  return hits;
}

bool SamePoints(const std::vector<GxVector3d>& a, const std::vector<GxVector3d>& b, double tolerance) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if ((a[i] - b[i]).Length() > tolerance) return false;
  return true;
}

// Whether every patch the solvers see at (u, v) within 1e-9 (the deepest
// nodes above the box leaves, as the solvers stop there; two or four on a
// shared side or corner) lies outside the face.
bool OnlyOutsidePatchesAt(const GxTreeNode* node, double u, double v) {
  const GxExtent2d box = GxSurfaceCache::GetPatch(node)->GetBox();
  constexpr double e = 1e-9;
  if (u < box.UMin() - e || u > box.UMax() + e || v < box.VMin() - e || v > box.VMax() + e) return true;
  if (!node->HasChildren() || node->m_pLeft->m_uiKind == kGxSurfaceBoxLeaf)
    return GxSurfaceCache::GetPatch(node)->m_uiRegion == kGxRegionOutside;
  return OnlyOutsidePatchesAt(node->m_pLeft, u, v) && OnlyOutsidePatchesAt(node->m_pRight, u, v);
}

bool OnlyOutsidePatchesAt(GxTrimSrfCache* cache, double u, double v) {
  return OnlyOutsidePatchesAt(cache->GetTree()->GetRoot(), u, v);
}

// Whether the face holds (u, v), inside or on its boundary, by its loops
// alone (not through the trimmed cache).
bool FaceHolds(GxFace* face, double u, double v) {
  GxClassRecord record;
  record.m_uiKind = kGxClassUnclassified;
  EXPECT_EQ(face->ClassifyParameterPoint(u, v, 1, 1, &record, nullptr, nullptr), kGxSuccess);
  return record.m_uiKind == kGxClassInside || record.m_uiKind == kGxClassOnEdge ||
         record.m_uiKind == kGxClassAtVertex;
}

// A flat sheet [0, 4]^2 of 8 x 8 bilinear patches with the hole [1, 3]^2.
class GxSurfaceCachePruningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = gxtest::MakeContext();
    GxContext* cx = context_.get();
    surface_ = MakeSheet(cx, 1, 4.0, 8, [](double, double) { return 0.0; });
    ASSERT_NE(surface_, nullptr);
    const GxVector3d c[8] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0}};
    std::vector<std::vector<GxBSplineCurve*>> loops(2);
    for (int k = 0; k < 4; ++k) {
      loops[0].push_back(UVLine(cx, c[k], c[(k + 1) % 4]));
      loops[1].push_back(UVLine(cx, c[4 + k], c[4 + (k + 1) % 4]));
    }
    brep_ = gxtest::BuildFaceOnSurface(cx, surface_, loops, &face_);
    ASSERT_NE(face_, nullptr);
    cache_ = TrimmedCacheOf(face_);
    ASSERT_NE(cache_, nullptr);
    ASSERT_TRUE(cache_->HasClassifiedLeaves());
  }
  void TearDown() override { delete brep_; }

  gxtest::ContextPtr context_;
  GxBSplineSurface* surface_ = nullptr;
  GxBrep* brep_ = nullptr;
  GxFace* face_ = nullptr;
  GxTrimSrfCache* cache_ = nullptr;
  const GxExtent2d whole_{0, 0, 4, 4};
};

// An outside patch is skipped only in a solve kept to the face while the
// trimming is ready, current and pruning; every other node, the outside
// patch in a plain solve of the surface, and the nodes of a plain surface
// cache, are looked at.
TEST_F(GxSurfaceCachePruningTest, OnlyATrustedPruningCacheSkipsItsOutsidePatches) {
  std::vector<GxTreeNode*> leaves;
  gxtest::CollectLeaves(cache_->GetTree()->GetRoot(), leaves);
  GxTreeNode* outside = nullptr;
  GxTreeNode* boundary = nullptr;
  for (GxTreeNode* leaf : leaves) {
    const uint32_t region = GxSurfaceCache::GetPatch(leaf)->m_uiRegion;
    if (region == kGxRegionOutside && outside == nullptr) outside = leaf;
    if (region == kGxRegionBoundary && boundary == nullptr) boundary = leaf;
  }
  ASSERT_NE(outside, nullptr);
  ASSERT_NE(boundary, nullptr);
  EXPECT_TRUE(GxSurfaceCache::IsPatchActive(outside));
  {
    // A scope for another surface keeps nothing to this face.
    GxBSplineSurface* other = MakeSheet(context_.get(), 1, 1.0, 2, [](double, double) { return 0.0; });
    ASSERT_NE(other, nullptr);
    {
      const GxFaceSolveScope elsewhere(other);
      EXPECT_TRUE(GxSurfaceCache::IsPatchActive(outside));
    }
    delete other;
  }
  const GxFaceSolveScope onFace(surface_);
  EXPECT_FALSE(GxSurfaceCache::IsPatchActive(outside));
  EXPECT_TRUE(GxSurfaceCache::IsPatchActive(boundary));
  EXPECT_TRUE(GxSurfaceCache::IsPatchActive(nullptr));
  struct Case {
    const char* name;
    uint32_t GxTrimFlags::*flag;
    uint32_t value;
  };
  const Case cases[] = {
      {"pruning paused", &GxTrimFlags::m_uiPruning, 0},
      {"stale", &GxTrimFlags::m_uiStale, 1},
      {"not ready", &GxTrimFlags::m_uiReady, 0},
  };
  GxTrimFlags& flags = cache_->GetTrimFlags();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t saved = flags.*c.flag;
    flags.*c.flag = c.value;
    EXPECT_TRUE(GxSurfaceCache::IsPatchActive(outside));
    flags.*c.flag = saved;
    EXPECT_FALSE(GxSurfaceCache::IsPatchActive(outside));
  }
  // The pause, and a trace's setting of the untrimmed flag, come back.
  {
    GxPruningPause pause(surface_, 1);
    EXPECT_TRUE(GxSurfaceCache::IsPatchActive(outside));
    EXPECT_EQ(flags.m_uiUntrimmed, 1u);
    {
      GxPruningPause inner(surface_, 0);
      EXPECT_EQ(flags.m_uiUntrimmed, 0u);
    }
    EXPECT_EQ(flags.m_uiUntrimmed, 1u);
    EXPECT_EQ(flags.m_uiPruning, 0u);
  }
  EXPECT_EQ(flags.m_uiUntrimmed, 0u);
  EXPECT_EQ(flags.m_uiPruning, 1u);
  EXPECT_FALSE(GxSurfaceCache::IsPatchActive(outside));
  // The plain cache of the same surface knows no face.
  GxObject* plain = GxGlobalCache::GetOrCreate(kGxCacheKindSurface, surface_);
  ASSERT_NE(plain, nullptr);
  GxTree* tree = static_cast<GxSurfaceCache*>(plain)->EnsureTree();
  ASSERT_NE(tree, nullptr);
  std::vector<GxTreeNode*> plainLeaves;
  gxtest::CollectLeaves(tree->GetRoot(), plainLeaves);
  for (GxTreeNode* leaf : plainLeaves) EXPECT_TRUE(GxSurfaceCache::IsPatchActive(leaf));
}

// Over the face the projection finds what the whole surface gives; over
// the hole it finds no foot in the hole, neither in its outside patches nor
// in the hole part of a patch along its rim, while the paused pruning and
// the surface on no face find the foot in the hole.
TEST_F(GxSurfaceCachePruningTest, ProjectionsFindNoFootOutsideTheFace) {
  ASSERT_TRUE(OnlyOutsidePatchesAt(cache_, 2, 2));
  ASSERT_FALSE(OnlyOutsidePatchesAt(cache_, 1.2, 2.1));
  struct Case {
    const char* name;
    GxVector3d point;
    bool prunedFindsIt;
  };
  const Case cases[] = {
      {"above the face", {0.7, 3.2, 1}, true},
      {"below the face", {3.6, 0.4, -0.5}, true},
      {"above the face beside the hole", {3.3, 2, 0.2}, true},
      {"above the hole's rim", {1.2, 2.1, 1}, false},
      {"above the hole's middle", {2, 2, 1}, false},
      {"below the hole", {2.3, 1.8, -0.3}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GxVector3d foot{c.point.x, c.point.y, 0};
    const std::vector<GxVector3d> whole = Feet(surface_, whole_, c.point, View::kNoFace);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_LT((whole[0] - foot).Length(), 1e-7);
    EXPECT_TRUE(SamePoints(Feet(surface_, whole_, c.point, View::kPaused), whole, 1e-9));
    const std::vector<GxVector3d> pruned = Feet(surface_, whole_, c.point, View::kPruned);
    if (c.prunedFindsIt) {
      EXPECT_TRUE(SamePoints(pruned, whole, 1e-9));
    } else {
      for (const GxVector3d& f : pruned) EXPECT_FALSE(OnlyOutsidePatchesAt(cache_, f.x, f.y));
      for (const GxVector3d& f : pruned) EXPECT_GT((f - foot).Length(), 0.15);
    }
    for (const GxVector3d& f : pruned) EXPECT_TRUE(FaceHolds(face_, f.x, f.y)) << f.x << ", " << f.y;
  }
  // The pruning is back after the paused solves.
  EXPECT_EQ(cache_->GetTrimFlags().m_uiPruning, 1u);
}

// Over a grid across the hole's rim, the patches along it holding both
// face and hole: every foot and every hit that is kept lies in the face;
// where the whole-surface answer lies in the face it is kept, elsewhere
// nothing is found there, also in the hole part of a patch along the rim;
// the paused pruning keeps the whole-surface foot.
TEST_F(GxSurfaceCachePruningTest, EveryKeptSolutionLiesInTheFace) {
  uint32_t inRimPatchHole = 0;
  for (int i = 0; i < 9; ++i) {
    for (int j = 0; j < 9; ++j) {
      const double x = 0.6 + 0.35 * i, y = 0.6 + 0.35 * j;
      SCOPED_TRACE(::testing::Message() << "over (" << x << ", " << y << ")");
      const bool held = FaceHolds(face_, x, y);
      if (!held && !OnlyOutsidePatchesAt(cache_, x, y)) ++inRimPatchHole;
      const GxVector3d point{x, y, 0.5};
      const std::vector<GxVector3d> whole = Feet(surface_, whole_, point, View::kNoFace);
      ASSERT_EQ(whole.size(), 1u);
      EXPECT_TRUE(SamePoints(Feet(surface_, whole_, point, View::kPaused), whole, 1e-9));
      const std::vector<GxVector3d> pruned = Feet(surface_, whole_, point, View::kPruned);
      for (const GxVector3d& f : pruned) EXPECT_TRUE(FaceHolds(face_, f.x, f.y)) << f.x << ", " << f.y;
      if (held) EXPECT_TRUE(SamePoints(pruned, whole, 1e-9));
      else for (const GxVector3d& f : pruned) EXPECT_GT((f - whole[0]).Length(), 0.1);
      for (const bool asCurve : {false, true}) {
        const std::vector<GxVector3d> hits = Hits(context_.get(), surface_, whole_, x, y, asCurve, View::kPruned);
        if (held) EXPECT_TRUE(SamePoints(hits, Hits(context_.get(), surface_, whole_, x, y, asCurve, View::kNoFace), 1e-9));
        else EXPECT_TRUE(hits.empty()) << (asCurve ? "curve" : "line");
      }
    }
  }
  EXPECT_GE(inRimPatchHole, 4u);
}

// A line or curve through the hole misses the face but meets the bare
// surface; through the face it meets both at the same point.
TEST_F(GxSurfaceCachePruningTest, LinesThroughTheHoleMissTheFace) {
  struct Case {
    const char* name;
    double x, y;
    bool inFace;
  };
  const Case cases[] = {
      {"through the face", 0.6, 0.3, true},
      {"through the face beside the hole", 3.4, 2.2, true},
      {"through the hole's middle", 2, 2, false},
      {"through the hole off its middle", 1.9, 2.4, false},
  };
  for (bool asCurve : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.name << (asCurve ? ", as a curve" : ", as a line"));
      const std::vector<GxVector3d> whole = Hits(context_.get(), surface_, whole_, c.x, c.y, asCurve, View::kNoFace);
      ASSERT_EQ(whole.size(), 1u);
      EXPECT_LT((whole[0] - GxVector3d{c.x, c.y, 0}).Length(), 1e-7);
      EXPECT_TRUE(SamePoints(Hits(context_.get(), surface_, whole_, c.x, c.y, asCurve, View::kPaused), whole, 1e-9));
      const std::vector<GxVector3d> pruned = Hits(context_.get(), surface_, whole_, c.x, c.y, asCurve, View::kPruned);
      if (c.inFace) {
        EXPECT_TRUE(SamePoints(pruned, whole, 1e-9));
      } else {
        EXPECT_TRUE(pruned.empty());
      }
    }
  }
}

// The nearest point of the sheet to a tilted segment (as a curve) and to
// a tilted small sheet lies in the face where both are over the face, and
// is the whole surface's; over the hole the face gives none in the hole.
TEST_F(GxSurfaceCachePruningTest, DistancesToCurvesAndSurfacesSkipTheHole) {
  GxContext* cx = context_.get();
  struct Case {
    const char* name;
    GxVector3d a, b;
    bool inFace;
  };
  const Case cases[] = {
      {"over the face", {0.3, 3.0, 0.5}, {0.7, 3.4, 0.8}, true},
      {"over the hole", {1.7, 2.0, 0.5}, {2.3, 2.2, 0.8}, false},
      {"over the hole's rim", {1.15, 1.8, 0.3}, {1.35, 2.3, 0.6}, false},
  };
  for (const Case& c : cases) {
    GxLine* segment = nullptr;
    ASSERT_EQ(GxLine::CreateFromPoints(cx, 3, c.a, c.b, segment), kGxSuccess);
    GxExtent1d interval;
    segment->GetNaturalInterval(&interval);
    // The small sheet: the segment swept across it and upwards, its first
    // corner lowest.
    const GxVector3d side{-0.1, 0.1, 0.05};
    GxBSplineSurface* other = nullptr;
    ASSERT_EQ(GxBSplineSurface::CreateWithMultiplicities(
                  cx, 1, 1, gxsurf::Points({c.a, c.a + side, c.b, c.b + side}), gxsurf::Array<unsigned long>({2, 2}),
                  gxsurf::Array<unsigned long>({2, 2}), gxsurf::Array<double>({0, 1}), gxsurf::Array<double>({0, 1}),
                  nullptr, other),
              kGxSuccess);
    for (bool toSurface : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.name << (toSurface ? ", to a sheet" : ", to a curve"));
      const auto nearest = [&](View view) {
        GxPruningPause pause(view == View::kPaused ? surface_ : nullptr);
        GxFaceSolveScope onFace(view == View::kPruned ? surface_ : nullptr);
        GxGeometryOwnerGuard guard(surface_);
        if (view == View::kNoFace) GxSetGeometryOwner(surface_, nullptr);
        GxSolutionArray solutions;
        std::vector<GxVector3d> feet;
        if (toSurface) {
          EXPECT_EQ(surface_->SolveSurfaceDistance(whole_, *other, GxExtent2d(0, 0, 1, 1), 3, 1e-9, nullptr, false,
                                                   solutions),
                    kGxSuccess);
          for (uint32_t i = 0; i < solutions.GetCount(); ++i) feet.push_back({solutions[i].a.t1, solutions[i].a.t2, 0});
        } else {
          EXPECT_EQ(surface_->SolveCurveDistance(whole_, *segment, interval, 3, 1e-9, nullptr, false, solutions),
                    kGxSuccess);
          for (uint32_t i = 0; i < solutions.GetCount(); ++i)
            feet.push_back({solutions[i].a.t2, solutions[i].a.extra[0], 0});
        }
        return feet;
      };
      const std::vector<GxVector3d> whole = nearest(View::kNoFace);
      ASSERT_EQ(whole.size(), 1u);
      EXPECT_LT((whole[0] - GxVector3d{c.a.x, c.a.y, 0}).Length(), 1e-6);
      EXPECT_TRUE(SamePoints(nearest(View::kPaused), whole, 1e-9));
      const std::vector<GxVector3d> pruned = nearest(View::kPruned);
      if (c.inFace) {
        EXPECT_TRUE(SamePoints(pruned, whole, 1e-9));
      } else {
        for (const GxVector3d& f : pruned) EXPECT_FALSE(OnlyOutsidePatchesAt(cache_, f.x, f.y));
        for (const GxVector3d& f : pruned) EXPECT_GT((f - whole[0]).Length(), 0.1);
      }
      for (const GxVector3d& f : pruned) EXPECT_TRUE(FaceHolds(face_, f.x, f.y)) << f.x << ", " << f.y;
    }
    delete other;
    delete segment;
  }
}

// A face that changes marks its cache stale: the stale cache prunes
// nothing, and the next solve prunes by the face's new loops.
TEST_F(GxSurfaceCachePruningTest, AStaleCacheIsNotTrusted) {
  const GxVector3d above{2, 2, 1};
  ASSERT_TRUE(Feet(surface_, whole_, above, View::kPruned).empty() ||
              (Feet(surface_, whole_, above, View::kPruned)[0] - GxVector3d{2, 2, 0}).Length() > 0.4);
  std::vector<GxTreeNode*> leaves;
  gxtest::CollectLeaves(cache_->GetTree()->GetRoot(), leaves);
  std::vector<GxTreeNode*> outside;
  for (GxTreeNode* leaf : leaves)
    if (GxSurfaceCache::GetPatch(leaf)->m_uiRegion == kGxRegionOutside) outside.push_back(leaf);
  ASSERT_FALSE(outside.empty());
  GxTA<GxLoop*> loops;
  face_->GetLoops(loops);
  ASSERT_EQ(loops.GetCount(), 2u);
  GxLoop* hole = loops[1];
  ASSERT_EQ(face_->RemoveLoop(hole), kGxSuccess);
  face_->Notify(kGxEventAboutToChange, nullptr, nullptr);
  ASSERT_EQ(GxGlobalCache::Find(kGxCacheKindTrimmedSurface, surface_), cache_);
  EXPECT_EQ(cache_->GetTrimFlags().m_uiStale, 1u);
  for (GxTreeNode* leaf : outside) EXPECT_TRUE(GxSurfaceCache::IsPatchActive(leaf));
  // Without the hole the face holds the foot.
  const std::vector<GxVector3d> feet = Feet(surface_, whole_, above, View::kPruned);
  ASSERT_EQ(feet.size(), 1u);
  EXPECT_LT((feet[0] - GxVector3d{2, 2, 0}).Length(), 1e-7);
  // The hole back: pruned again.
  ASSERT_EQ(face_->AddLoop(hole), kGxSuccess);
  face_->Notify(kGxEventAboutToChange, nullptr, nullptr);
  for (const GxVector3d& f : Feet(surface_, whole_, above, View::kPruned))
    EXPECT_GT((f - GxVector3d{2, 2, 0}).Length(), 0.4);
}

// The length the curves span between their ends (straight curves that do
// not overlap), deleted after.
double SpannedLength(GxTA<GxCurve*>& curves) {
  double length = 0.0;
  for (uint32_t i = 0; i < curves.GetCount(); ++i) {
    GxExtent1d interval;
    curves[i]->GetNaturalInterval(&interval);
    GxVector3d a, b;
    EXPECT_EQ(curves[i]->EvaluatePoint(interval.m_dMin, &a), kGxSuccess);
    EXPECT_EQ(curves[i]->EvaluatePoint(interval.m_dMax, &b), kGxSuccess);
    length += (b - a).Length();
    delete curves[i];
  }
  curves.SetSize(0);
  return length;
}

// A curve dropped onto the sheet from over the hole, and a second sheet
// that cuts it over the hole alone, are traced over the whole surface, as
// on a surface on no face; the face's pruning is back afterwards.
TEST_F(GxSurfaceCachePruningTest, TracesRunOverTheWholeSurface) {
  GxContext* cx = context_.get();
  GxLine* across = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(cx, 3, {1.5, 2.2, 0.3}, {3.5, 2.2, 0.3}, across), kGxSuccess);
  GxExtent1d interval;
  across->GetNaturalInterval(&interval);
  GxBSplineSurface* cut = nullptr;
  ASSERT_EQ(GxBSplineSurface::CreateWithMultiplicities(
                cx, 1, 1, gxsurf::Points({{2, 1.5, -1}, {2, 1.5, 1}, {2, 2.5, -1}, {2, 2.5, 1}}),
                gxsurf::Array<unsigned long>({2, 2}), gxsurf::Array<unsigned long>({2, 2}),
                gxsurf::Array<double>({0, 1}), gxsurf::Array<double>({0, 1}), nullptr, cut),
            kGxSuccess);
  const uint32_t boundaries[2] = {1, 1};
  for (View view : {View::kPruned, View::kNoFace}) {
    SCOPED_TRACE(view == View::kPruned ? "on the face" : "on no face");
    GxFaceSolveScope onFace(view == View::kPruned ? surface_ : nullptr);
    GxGeometryOwnerGuard guard(surface_);
    if (view == View::kNoFace) GxSetGeometryOwner(surface_, nullptr);
    GxTA<GxCurve*> uv;
    double deviation = 0.0, distance = 0.0;
    ASSERT_EQ(surface_->DropCurve(cx, whole_, *across, interval, 1e-6, &deviation, &distance, uv), kGxSuccess);
    EXPECT_NEAR(SpannedLength(uv), 2.0, 1e-6);
    GxTA<GxCurve*> curves;
    ASSERT_EQ(surface_->IntersectSurface(cx, whole_, *cut, GxExtent2d(0, 0, 1, 1), boundaries, nullptr, nullptr,
                                         &curves, nullptr, nullptr, nullptr, nullptr),
              kGxSuccess);
    EXPECT_NEAR(SpannedLength(curves), 1.0, 1e-6);
    const GxTrimFlags& flags = cache_->GetTrimFlags();
    EXPECT_EQ(flags.m_uiPruning, 1u);
    EXPECT_EQ(flags.m_uiUntrimmed, 0u);
  }
  delete cut;
  delete across;
}

// A bicubic patch of 8 x 8 spans trimmed by two iso-lines and a curve
// bowed into the triangle they make: wherever the whole surface's foot lies in the face the pruned
// projection finds the same, and it never finds a foot in an outside
// patch.
TEST(GxSurfaceCachePruningPatch, ProjectionsOnATrimmedPatchAgreeInsideTheFace) {
  gxtest::ContextPtr context = gxtest::MakeContext();
  GxContext* cx = context.get();
  GxBSplineSurface* surface =
      MakeSheet(cx, 3, 1.0, 8, [](double x, double y) { return 0.15 * std::sin(2.0 * x + y) * std::cos(x - y); });
  ASSERT_NE(surface, nullptr);
  const GxVector3d a{0.1, 0.1, 0}, b{0.9, 0.1, 0}, c{0.9, 0.9, 0};
  GxBSplineCurve* bow = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(cx, 2, 2, gxsurf::Points({c, {0.7, 0.3, 0}, a}),
                                                     kGxCurveFormGeneral, gxsurf::Array<unsigned long>({3, 3}),
                                                     gxsurf::Array<double>({0, 1}), 0, nullptr, nullptr, bow),
            kGxSuccess);
  GxFace* face = nullptr;
  GxBrep* brep = gxtest::BuildFaceOnSurface(cx, surface, {{UVLine(cx, a, b), UVLine(cx, b, c), bow}}, &face);
  ASSERT_NE(face, nullptr);
  GxTrimSrfCache* cache = TrimmedCacheOf(face);
  ASSERT_NE(cache, nullptr);
  ASSERT_TRUE(cache->HasClassifiedLeaves());
  const GxExtent2d extent(0.1, 0.1, 0.9, 0.9);
  uint32_t inFace = 0, pruned = 0;
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j < 7; ++j) {
      const double u = 0.13 + 0.74 * i / 6.0, v = 0.13 + 0.74 * j / 6.0;
      GxVector3d on, du, dv;
      ASSERT_EQ(surface->EvaluatePointAndTangents(u, v, 1, 1, &on, &du, &dv), kGxSuccess);
      GxVector3d normal = Cross(du, dv);
      normal = (1.0 / normal.Length()) * normal;
      const GxVector3d point = on + 0.05 * normal;
      SCOPED_TRACE(::testing::Message() << "above (" << u << ", " << v << ")");
      const std::vector<GxVector3d> whole = Feet(surface, extent, point, View::kNoFace);
      ASSERT_FALSE(whole.empty());
      const std::vector<GxVector3d> found = Feet(surface, extent, point, View::kPruned);
      for (const GxVector3d& f : found) EXPECT_FALSE(OnlyOutsidePatchesAt(cache, f.x, f.y));
      if (OnlyOutsidePatchesAt(cache, whole[0].x, whole[0].y)) {
        ++pruned;
        continue;
      }
      GxClassRecord record;
      ASSERT_EQ(face->ClassifyParameterPoint(whole[0].x, whole[0].y, 0, 1, &record, nullptr, nullptr), kGxSuccess);
      if (record.m_uiKind != kGxClassInside) continue;
      ++inFace;
      ASSERT_FALSE(found.empty());
      EXPECT_LT((found[0] - whole[0]).Length(), 1e-9);
    }
  // Both kinds of answer were met.
  EXPECT_GT(inFace, 5u);
  EXPECT_GT(pruned, 5u);
  delete brep;
}

}  // namespace

namespace {

// Dense samples of a face's surface: the grid points over the domain, and
// those the face holds with dense samples along its loops' sides
// (straight in the parameters).
struct FaceSamples {
  const GxSurface& surface;
  std::vector<GxVector3d> uvs, all, held;

  FaceSamples(const GxSurface& s, GxFace* face, const std::vector<std::vector<GxVector3d>>& loops) : surface(s) {
    const GxExtent2d domain = surface.GetNaturalUVDomain();
    const auto at = [&](double u, double v) {
      GxVector3d p;
      EXPECT_EQ(surface.EvaluatePoint(u, v, &p), kGxSuccess);
      return p;
    };
    constexpr int kSteps = 80;
    for (int i = 0; i <= kSteps; ++i)
      for (int j = 0; j <= kSteps; ++j) {
        const double u = domain.UMin() + (domain.UMax() - domain.UMin()) * i / kSteps;
        const double v = domain.VMin() + (domain.VMax() - domain.VMin()) * j / kSteps;
        uvs.push_back({u, v, 0});
        all.push_back(at(u, v));
        if (FaceHolds(face, u, v)) held.push_back(all.back());
      }
    for (const std::vector<GxVector3d>& corners : loops)
      for (size_t k = 0; k < corners.size(); ++k) {
        const GxVector3d& a = corners[k];
        const GxVector3d& b = corners[(k + 1) % corners.size()];
        for (int i = 0; i <= 2000; ++i) held.push_back(at(a.x + (b.x - a.x) * i / 2000, a.y + (b.y - a.y) * i / 2000));
      }
  }
  // The face's nearest point by its samples.
  double OfFace(const GxVector3d& point) const {
    double best = HUGE_VAL;
    for (const GxVector3d& p : held) best = std::min(best, (p - point).Length());
    return best;
  }
  // The surface's, refined by the local projection (which no cache prunes).
  double OfSurface(const GxVector3d& point) const {
    std::size_t nearest = 0;
    for (std::size_t k = 0; k < all.size(); ++k)
      if ((all[k] - point).Length() < (all[nearest] - point).Length()) nearest = k;
    bool found = false;
    GxPointSolveResult r;
    EXPECT_EQ(surface.ProjectPointLocally(surface.GetNaturalUVDomain(), point, uvs[nearest].x, uvs[nearest].y, &found,
                                          &r),
              kGxSuccess);
    return found ? std::min(r.distance, (all[nearest] - point).Length()) : (all[nearest] - point).Length();
  }
};

}  // namespace

// A surface that carries a face, whether the face covers part of the
// domain or all of it with a hole, answers its own nearest point for
// points all around it, whatever the face's trimming; a solve kept to the
// face answers the face's nearest point, on its trimming where the
// surface's own lies outside it: never success with nothing either way.
TEST(GxSurfaceCachePruningNearest, ASurfaceBearingAFaceStillAnswersItsNearestPoint) {
  gxtest::ContextPtr context = gxtest::MakeContext();
  GxContext* cx = context.get();
  const auto wave = [](double x, double y) { return 0.3 * std::sin(1.3 * x) * std::cos(1.1 * y); };
  const struct {
    const char* what;
    std::vector<std::vector<GxVector3d>> loops;
  } faces[] = {
      {"a face over part of the domain", {{{0.8, 0.4, 0}, {3.2, 0.4, 0}, {3.2, 3.6, 0}, {0.8, 3.6, 0}}}},
      {"a face over the domain with a square hole",
       {{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, {{1.5, 1.5, 0}, {1.5, 2.5, 0}, {2.5, 2.5, 0}, {2.5, 1.5, 0}}}},
  };
  const GxExtent2d domain(0, 0, 4, 4);
  for (const auto& f : faces) {
    SCOPED_TRACE(f.what);
    GxBSplineSurface* surface = MakeSheet(cx, 3, 4.0, 6, wave);
    ASSERT_NE(surface, nullptr);
    std::vector<std::vector<GxBSplineCurve*>> loops;
    for (const std::vector<GxVector3d>& corners : f.loops) {
      loops.emplace_back();
      for (size_t k = 0; k < corners.size(); ++k)
        loops.back().push_back(UVLine(cx, corners[k], corners[(k + 1) % corners.size()]));
    }
    GxFace* face = nullptr;
    GxBrep* brep = gxtest::BuildFaceOnSurface(cx, surface, loops, &face);
    ASSERT_NE(face, nullptr);
    GxTrimSrfCache* cache = TrimmedCacheOf(face);
    ASSERT_NE(cache, nullptr);
    ASSERT_TRUE(cache->HasClassifiedLeaves());
    const FaceSamples samples(*surface, face, f.loops);
    uint32_t beyondTheFace = 0;
    for (int k = 0; k < 40; ++k) {
      const double a = 2.0 * M_PI * k / 40.0;
      const GxVector3d point{2.0 + 2.6 * std::cos(a), 2.0 + 2.6 * std::sin(a), k % 2 == 0 ? 0.7 : -0.6};
      SCOPED_TRACE(::testing::Message() << "point " << k);
      const double ofFace = samples.OfFace(point);
      const double ofSurface = samples.OfSurface(point);
      if (ofSurface < ofFace - 1e-3) ++beyondTheFace;
      for (const bool keptToFace : {false, true}) {
        SCOPED_TRACE(keptToFace ? "kept to the face" : "on the surface");
        GxFaceSolveScope onFace(keptToFace ? surface : nullptr);
        GxSolutionArray found;
        ASSERT_EQ(surface->SolvePointDistance(domain, 3, point, 1e-9, nullptr, false, found), kGxSuccess);
        ASSERT_EQ(found.GetCount(), 1u);
        if (keptToFace) {
          EXPECT_TRUE(FaceHolds(face, found[0].a.t1, found[0].a.t2));
          EXPECT_LE(found[0].a.value, ofFace + 1e-7);
        } else {
          EXPECT_LE(found[0].a.value, ofSurface + 1e-7);
        }
        GxVector3d foot;
        ASSERT_EQ(surface->EvaluatePoint(found[0].a.t1, found[0].a.t2, &foot), kGxSuccess);
        EXPECT_NEAR((foot - point).Length(), found[0].a.value, 1e-9);
      }
    }
    if (f.loops.size() == 1) {
      EXPECT_GT(beyondTheFace, 20u);
    }
    EXPECT_EQ(cache->GetTrimFlags().m_uiPruning, 1u);
    delete brep;
  }
}
