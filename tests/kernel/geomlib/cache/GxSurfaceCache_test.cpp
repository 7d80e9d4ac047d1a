// Surface evaluation caches: the patches reproduce the surface (exactly for
// B-spline surfaces, within the tolerance for others), their boxes and
// cones hold it, the hierarchy pairs neighbours, and the global cache
// builds one per surface and drops it when the surface changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "GxTestPatchLeaves.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/base/GxDirectionCone.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/cache/GxGlobalCache.h"
#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "../base/GxConeTestSupport.h"
#include "../surfaces/GxTestSurfaceShapes.h"

using namespace gxsurf;

namespace {

constexpr double kAngle = 0.3490658503988659;

// Degrees (p, q) over nu x nv uniform spans of [0, 1]^2, the net from f.
GxBSplineSurface* MakeNet(GxContext* context, uint32_t p, uint32_t q, uint32_t nu, uint32_t nv,
                          const std::function<double(double, double)>& f) {
  std::vector<GxVector3d> net;
  const uint32_t ru = nu + p, rv = nv + q;
  for (uint32_t i = 0; i < ru; ++i)
    for (uint32_t j = 0; j < rv; ++j) {
      const double x = double(i) / (ru - 1), y = double(j) / (rv - 1);
      net.push_back({x, y, f(x, y)});
    }
  std::vector<unsigned long> mu(nu + 1, 1), mv(nv + 1, 1);
  mu.front() = mu.back() = p + 1;
  mv.front() = mv.back() = q + 1;
  std::vector<double> ku, kv;
  for (uint32_t i = 0; i <= nu; ++i) ku.push_back(double(i) / nu);
  for (uint32_t j = 0; j <= nv; ++j) kv.push_back(double(j) / nv);
  GxBSplineSurface* s = nullptr;
  GxBSplineSurface::CreateWithMultiplicities(context, p, q, Points(net), Array(mu), Array(mv), Array(ku), Array(kv),
                                             nullptr, s);
  return s;
}

double Wave(double x, double y) { return 0.4 * std::sin(3.0 * x + 1.0) * std::cos(2.0 * y); }

bool BoxHolds(const GxExtent3d& box, const GxVector3d& p, double slack) {
  return p.x >= box.m_oMin.x - slack && p.x <= box.m_oMax.x + slack && p.y >= box.m_oMin.y - slack &&
         p.y <= box.m_oMax.y + slack && p.z >= box.m_oMin.z - slack && p.z <= box.m_oMax.z + slack;
}

// A shallow paraboloid over [-1, 1]^2 that only evaluates: no knots, no
// net.
class Paraboloid : public GxSurface {
 public:
  static constexpr double kA = 0.2;
  GxExtent2d GetNaturalUVDomain() const override { return GxExtent2d(-1, -1, 1, 1); }
  GxStatus Evaluate(double u, double v, uint32_t ou, uint32_t ov, uint32_t, uint32_t, uint16_t,
                    GxVector3d* out) const override {
    for (uint32_t i = 0; i <= ou; ++i)
      for (uint32_t j = 0; j <= ov; ++j) {
        GxVector3d d;
        if (i == 0 && j == 0) d = {u, v, kA * (u * u + v * v)};
        if (i == 1 && j == 0) d = {1, 0, 2 * kA * u};
        if (i == 0 && j == 1) d = {0, 1, 2 * kA * v};
        if ((i == 2 && j == 0) || (i == 0 && j == 2)) d = {0, 0, 2 * kA};
        out[(ov + 1) * i + j] = d;
      }
    return kGxSuccess;
  }
  GxStatus EvaluatePoint(double u, double v, GxVector3d* point) const override {
    *point = {u, v, kA * (u * u + v * v)};
    return kGxSuccess;
  }
};

}  // namespace

TEST(GxSurfaceCache, BezierLeavesReproduceABSplineSurface) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* s = MakeNet(&context, 3, 2, 3, 2, Wave);
  ASSERT_NE(s, nullptr);
  const GxExtent2d d = s->GetNaturalUVDomain();
  GxSurfaceCache cache(s, d, 0.01, kAngle, 0, 0, 0, 0.001);
  ASSERT_EQ(cache.Build(), kGxSuccess);
  EXPECT_EQ(cache.GetGridSizeU(), 3u);
  EXPECT_EQ(cache.GetGridSizeV(), 2u);
  ASSERT_EQ(cache.GetContinuity(0).GetCount(), 4u);
  ASSERT_EQ(cache.GetContinuity(1).GetCount(), 3u);
  GxTree* tree = cache.EnsureTree();
  ASSERT_NE(tree, nullptr);
  std::vector<GxTreeNode*> leaves;
  gxtest::CollectLeaves(tree->GetRoot(), leaves);
  EXPECT_GT(leaves.size(), 6u);  // refined past the knot spans
  double area = 0.0;
  for (GxTreeNode* leaf : leaves) {
    const GxSrfPatch* patch = GxSurfaceCache::GetPatch(leaf);
    const GxExtent2d box = patch->GetBox();
    area += (box.UMax() - box.UMin()) * (box.VMax() - box.VMin());
    GxBSplineSurface piece(patch->m_pBezier, 1);
    for (int i = 0; i <= 4; ++i)
      for (int j = 0; j <= 4; ++j) {
        const double u = box.UMin() + (box.UMax() - box.UMin()) * i / 4, v = box.VMin() + (box.VMax() - box.VMin()) * j / 4;
        GxVector3d a, b;
        ASSERT_EQ(s->EvaluatePoint(u, v, &a), kGxSuccess);
        ASSERT_EQ(piece.EvaluatePoint(u, v, &b), kGxSuccess);
        EXPECT_LT((a - b).Length(), 1e-12);
        EXPECT_TRUE(BoxHolds(leaf->m_oBox, a, 1e-12));
        EXPECT_LT(patch->m_oVolume.DistanceToPoint(a), 1e-12);
      }
    // Flat enough: the slab is within the chord tolerance, or the leaf
    // has reached the smallest size.
    GxExtent1d e0, e1, e2;
    patch->m_oVolume.GetIntervals(&e0, &e1, &e2);
    EXPECT_TRUE(e2.Length() <= 0.01 || box.UMax() - box.UMin() < 0.002 || box.VMax() - box.VMin() < 0.002);
  }
  EXPECT_NEAR(area, 1.0, 1e-12);
  // Every interior box holds its children's, and the root's parameter box
  // is the domain.
  std::function<void(const GxTreeNode*)> check = [&](const GxTreeNode* node) {
    if (!node->HasChildren()) return;
    for (const GxTreeNode* child : {node->m_pLeft, node->m_pRight}) {
      EXPECT_EQ(child->m_pParent, node);
      EXPECT_TRUE(BoxHolds(node->m_oBox, child->m_oBox.m_oMin, 0) && BoxHolds(node->m_oBox, child->m_oBox.m_oMax, 0));
      check(child);
    }
  };
  check(tree->GetRoot());
  const GxExtent2d rootBox = GxSurfaceCache::GetPatch(tree->GetRoot())->GetBox();
  EXPECT_EQ(rootBox.UMin(), 0.0);
  EXPECT_EQ(rootBox.VMax(), 1.0);
  EXPECT_GT(cache.GetMemorySize(), sizeof(GxSurfaceCache));
  // The root's cone holds every normal of the surface.
  const GxDirectionCone* cone = cache.GetPatchNormalCone(tree->GetRoot());
  ASSERT_NE(cone, nullptr);
  EXPECT_TRUE(cone->IsBounded());
  for (int i = 0; i <= 30; ++i)
    for (int j = 0; j <= 30; ++j) {
      GxVector3d n;
      ASSERT_EQ(s->ComputeUnitNormal(i / 30.0, j / 30.0, 1, 1, &n), kGxSuccess);
      EXPECT_TRUE(gxcone::Holds(*cone, n));
    }
  delete s;
}

TEST(GxSurfaceCache, FlatNetsAreNotSplitAndNeighboursPairUp) {
  GxContext context(0, 0, 0, 0);
  struct Case {
    uint32_t nu, nv;
    // Children counts of the root's left and right child (0 for a leaf).
    int left, right;
  };
  // One span: the root is the leaf. Four rows pair twice; of three rows
  // the third passes to the next level unchanged.
  for (const Case& c : {Case{1, 1, -1, -1}, Case{4, 1, 2, 2}, Case{3, 1, 2, 0}}) {
    SCOPED_TRACE(c.nu);
    GxBSplineSurface* s = MakeNet(&context, 1, 1, c.nu, c.nv, [](double x, double y) { return 0.5 * x - y; });
    ASSERT_NE(s, nullptr);
    GxSurfaceCache cache(s, s->GetNaturalUVDomain(), 0.01, kAngle, 0, 0, 0, 0);
    ASSERT_EQ(cache.Build(), kGxSuccess);
    GxTreeNode* root = cache.EnsureTree()->GetRoot();
    if (c.left < 0) {
      EXPECT_FALSE(root->HasChildren());
      EXPECT_EQ(root->m_uiKind, kGxSurfaceBezierLeaf);
      // A flat bilinear patch has a single normal.
      const GxDirectionCone* cone = cache.GetPatchNormalCone(root);
      ASSERT_NE(cone, nullptr);
      EXPECT_EQ(cone->GetState(), kGxConeSingle);
    } else {
      ASSERT_TRUE(root->HasChildren());
      EXPECT_EQ(root->m_uiKind, kGxSurfaceInteriorNode);
      EXPECT_EQ(root->m_pLeft->HasChildren() ? 2 : 0, c.left);
      EXPECT_EQ(root->m_pRight->HasChildren() ? 2 : 0, c.right);
      EXPECT_EQ(GxSurfaceCache::GetPatch(root)->m_uiSplitDirection, 0u);
    }
    delete s;
  }
}

TEST(GxSurfaceCache, NodesMeetingABoxAndTheLowestContinuity) {
  GxContext context(0, 0, 0, 0);
  // Two flat spans each way; the u knot 0.5 joins with a corner (degree 1).
  GxBSplineSurface* s = MakeNet(&context, 1, 1, 2, 2, [](double x, double) { return std::fabs(x - 0.5); });
  ASSERT_NE(s, nullptr);
  GxSurfaceCache cache(s, s->GetNaturalUVDomain(), 0.01, kAngle, 0, 0, 0, 0);
  ASSERT_EQ(cache.Build(), kGxSuccess);
  // A box touching the leaf [0, 0.5] x [0, 0.5] at its corner only (within
  // 1e-12) finds that leaf and every node above it, and no other leaf.
  GxTA<GxTreeNode*> nodes;
  ASSERT_EQ(cache.FindNodesInBox(GxExtent2d(-1, -1, 1e-13, 1e-13), nodes), kGxSuccess);
  const GxTreeNode* leaf = nullptr;
  for (uint32_t k = 0; k < nodes.GetCount(); ++k) {
    if (nodes[k]->HasChildren()) continue;
    EXPECT_EQ(leaf, nullptr);
    leaf = nodes[k];
    const GxExtent2d box = GxSurfaceCache::GetPatch(leaf)->GetBox();
    EXPECT_EQ(box.UMin(), 0.0);
    EXPECT_EQ(box.VMin(), 0.0);
  }
  ASSERT_NE(leaf, nullptr);
  for (const GxTreeNode* node = leaf; node != nullptr; node = node->m_pParent) {
    bool found = false;
    for (uint32_t k = 0; k < nodes.GetCount(); ++k) found = found || nodes[k] == node;
    EXPECT_TRUE(found);
  }
  // The crease lies inside the whole domain, not strictly inside a half.
  EXPECT_LT(cache.FindLowestContinuityInBox(GxExtent2d(0, 0, 1, 1)), kGxPatchInsideContinuity);
  EXPECT_EQ(cache.FindLowestContinuityInBox(GxExtent2d(0, 0, 0.5, 0.5)), kGxPatchInsideContinuity);
  EXPECT_EQ(cache.FindLowestContinuityInBox(GxExtent2d(0.5 + 1e-13, 0, 1, 0.5)), kGxPatchInsideContinuity);
  delete s;
}

// Splits in the parameter box only: box leaves with the halves of the
// parent's box and its region state, no Bezier data; a box leaf splits so
// again without being asked; nodes with children do not split.
TEST(GxSurfaceCache, ABoxOnlySplitHalvesTheParameterBox) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* s = MakeNet(&context, 1, 1, 2, 2, [](double x, double) { return std::fabs(x - 0.5); });
  ASSERT_NE(s, nullptr);
  GxSurfaceCache cache(s, s->GetNaturalUVDomain(), 0.01, kAngle, 0, 0, 0, 0);
  ASSERT_EQ(cache.Build(), kGxSuccess);
  GxTA<GxTreeNode*> nodes;
  ASSERT_EQ(cache.FindNodesInBox(GxExtent2d(0.1, 0.1, 0.1, 0.1), nodes), kGxSuccess);
  GxTreeNode* leaf = nullptr;
  for (uint32_t k = 0; k < nodes.GetCount(); ++k)
    if (!nodes[k]->HasChildren()) leaf = nodes[k];
  ASSERT_NE(leaf, nullptr);
  ASSERT_EQ(leaf->m_uiKind, kGxSurfaceBezierLeaf);
  GxSurfaceCache::GetPatch(leaf)->m_uiRegion = 3;
  const GxExtent2d box = GxSurfaceCache::GetPatch(leaf)->GetBox();
  ASSERT_EQ(cache.SplitNode(leaf, 1, true), kGxSuccess);
  ASSERT_TRUE(leaf->HasChildren());
  const double mv = 0.5 * (box.VMin() + box.VMax());
  const GxTreeNode* children[2] = {leaf->m_pLeft, leaf->m_pRight};
  const double lows[2] = {box.VMin(), mv}, highs[2] = {mv, box.VMax()};
  for (int h = 0; h < 2; ++h) {
    const GxSrfPatch* patch = GxSurfaceCache::GetPatch(children[h]);
    EXPECT_EQ(children[h]->m_uiKind, kGxSurfaceBoxLeaf);
    EXPECT_EQ(patch->m_pBezier, nullptr);
    EXPECT_EQ(patch->m_uiRegion, 3u);
    EXPECT_EQ(patch->m_pEdgeRing, nullptr);
    EXPECT_EQ(patch->m_pVertexRing, nullptr);
    EXPECT_EQ(patch->GetBox().UMin(), box.UMin());
    EXPECT_EQ(patch->GetBox().UMax(), box.UMax());
    EXPECT_EQ(patch->GetBox().VMin(), lows[h]);
    EXPECT_EQ(patch->GetBox().VMax(), highs[h]);
  }
  EXPECT_EQ(GxSurfaceCache::GetPatch(leaf)->m_uiSplitDirection, 1u);
  // A box leaf splits in its box only, whatever the flag says.
  GxTreeNode* low = leaf->m_pLeft;
  ASSERT_EQ(cache.SplitNode(low, 0, false), kGxSuccess);
  EXPECT_EQ(low->m_pLeft->m_uiKind, kGxSurfaceBoxLeaf);
  EXPECT_EQ(GxSurfaceCache::GetPatch(low->m_pRight)->GetBox().UMin(), 0.5 * (box.UMin() + box.UMax()));
  // The query reaches the new leaves.
  ASSERT_EQ(cache.FindNodesInBox(GxExtent2d(box.UMax() - 1e-3, lows[0], box.UMax() - 1e-3, lows[0] + 1e-3), nodes),
            kGxSuccess);
  bool found = false;
  for (uint32_t k = 0; k < nodes.GetCount(); ++k) found = found || nodes[k] == low->m_pRight;
  EXPECT_TRUE(found);
  EXPECT_EQ(cache.SplitNode(leaf, 0, true), kGxBadArgument);
  EXPECT_EQ(cache.SplitNode(low->m_pLeft, 2, true), kGxBadArgument);
  EXPECT_EQ(cache.SplitNode(nullptr, 0, true), kGxBadArgument);
  delete s;
}

TEST(GxSurfaceCache, ATooFineSurfaceGetsAUniformBicubicGrid) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* s = MakeNet(&context, 1, 1, 150, 150, [](double x, double y) { return x + 2 * y; });
  ASSERT_NE(s, nullptr);
  GxSurfaceCache cache(s, s->GetNaturalUVDomain(), 0.01, kAngle, 0, 0, 0, 0);
  ASSERT_EQ(cache.Build(), kGxSuccess);
  EXPECT_EQ(cache.GetGridSizeU(), 99u);
  EXPECT_EQ(cache.GetGridSizeV(), 99u);
  const GxTA<GxContinuityType>& u = cache.GetContinuity(0);
  ASSERT_EQ(u.GetCount(), 100u);
  EXPECT_EQ(u[0], kGxContinuityGap);
  EXPECT_EQ(u[50], kGxContinuityG1);
  EXPECT_EQ(u[99], kGxContinuityGap);
  delete s;
}

TEST(GxSurfaceCache, BicubicPatchesFollowASurfaceWithoutNet) {
  GxContext context(0, 0, 0, 0);
  Paraboloid* s = new (&context) Paraboloid();
  ASSERT_NE(s, nullptr);
  GxSurfaceCache cache(s, s->GetNaturalUVDomain(), 0.005, kAngle, 0, 0, 0, 0);
  ASSERT_EQ(cache.Build(), kGxSuccess);
  EXPECT_EQ(cache.GetGridSizeU(), 1u);
  std::vector<GxTreeNode*> leaves;
  gxtest::CollectLeaves(cache.EnsureTree()->GetRoot(), leaves);
  EXPECT_GT(leaves.size(), 4u);
  for (GxTreeNode* leaf : leaves) {
    const GxSrfPatch* patch = GxSurfaceCache::GetPatch(leaf);
    const GxExtent2d box = patch->GetBox();
    GxBSplineSurface piece(patch->m_pBezier, 1);
    for (int i = 0; i <= 2; ++i)
      for (int j = 0; j <= 2; ++j) {
        const double u = box.UMin() + (box.UMax() - box.UMin()) * i / 2, v = box.VMin() + (box.VMax() - box.VMin()) * j / 2;
        GxVector3d a, b;
        ASSERT_EQ(s->EvaluatePoint(u, v, &a), kGxSuccess);
        ASSERT_EQ(piece.EvaluatePoint(u, v, &b), kGxSuccess);
        // A paraboloid is a bicubic patch of itself: Hermite data are exact.
        EXPECT_LT((a - b).Length(), 1e-12);
      }
  }
  delete s;
}

TEST(GxSurfaceCache, TheGlobalCacheBuildsOneAndDropsItOnChange) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* s = MakeNet(&context, 2, 2, 2, 2, Wave);
  ASSERT_NE(s, nullptr);
  GxObject* entry = GxGlobalCache::GetOrCreate(kGxCacheKindSurface, s);
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(entry->IsKindOf(kGxClassSurfaceCache));
  EXPECT_EQ(GxGlobalCache::GetOrCreate(kGxCacheKindSurface, s), entry);
  EXPECT_EQ(static_cast<GxSurfaceCache*>(entry)->GetSurface(), s);
  s->Notify(kGxEventAboutToChange, nullptr, nullptr);
  EXPECT_EQ(GxGlobalCache::Find(kGxCacheKindSurface, s), nullptr);
  // A surface made without a context has no cache.
  GxBSplineSurface* loose = MakeNet(nullptr, 1, 1, 1, 1, [](double, double) { return 0.0; });
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(GxGlobalCache::GetOrCreate(kGxCacheKindSurface, loose), nullptr);
  delete loose;
  delete s;
}

TEST(GxSurfaceCache, ASurfaceWithoutNetIsBoundedThroughItsCache) {
  GxContext context(0, 0, 0, 0);
  Paraboloid* s = new (&context) Paraboloid();
  ASSERT_NE(s, nullptr);
  GxExtent3d box, other;
  GxParallelepiped slab;
  GxDirectionCone cone;
  ASSERT_EQ(s->ComputeBoundingVolume(s->GetNaturalUVDomain(), &box, &slab, &cone), kGxSuccess);
  // The same box whatever the extent asked for.
  ASSERT_EQ(s->ComputeBoundingVolume(GxExtent2d(0, 0, 0.1, 0.1), &other, nullptr), kGxSuccess);
  EXPECT_EQ((box.m_oMin - other.m_oMin).Length() + (box.m_oMax - other.m_oMax).Length(), 0.0);
  ASSERT_TRUE(cone.IsBounded());
  for (int i = 0; i <= 20; ++i)
    for (int j = 0; j <= 20; ++j) {
      const double u = -1 + i / 10.0, v = -1 + j / 10.0;
      GxVector3d p, n;
      ASSERT_EQ(s->EvaluatePoint(u, v, &p), kGxSuccess);
      EXPECT_TRUE(BoxHolds(box, p, 0));
      EXPECT_EQ(slab.DistanceToPoint(p), 0.0);
      ASSERT_EQ(s->ComputeUnitNormal(u, v, 1, 1, &n), kGxSuccess);
      EXPECT_TRUE(gxcone::Holds(cone, n));
    }
  // Grown by a twentieth of the half-diagonal: z runs from 0 to 0.4.
  EXPECT_LT(box.m_oMin.z, 0.0);
  EXPECT_GT(box.m_oMax.z, 0.4);
  // Without a context there is no cache to bound it by.
  Paraboloid loose;
  EXPECT_EQ(loose.ComputeBoundingVolume(loose.GetNaturalUVDomain(), &box, nullptr), kGxOutOfMemory);
  delete s;
}

// Nets of high degree with random heights: one surface's cache stays
// within a bounded size, whether its patches are refined until the budget
// is spent or the surface is cut on a grid, and its solves still find the
// points of the surface.
TEST(GxSurfaceCache, OneSurfaceCacheStaysWithinABoundedSizeForAHostileNet) {
  const struct {
    uint32_t degree, spans;
  } cases[] = {{20, 1}, {32, 1}, {12, 4}, {32, 18}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "degree " << c.degree << " over " << c.spans << " spans");
    GxContext context(0, 0, 0, 0);
    std::mt19937 random(c.degree * 100 + c.spans);
    std::uniform_real_distribution<double> height(-1.0, 1.0);
    GxBSplineSurface* s = MakeNet(&context, c.degree, c.degree, c.spans, c.spans,
                                  [&](double, double) { return height(random); });
    ASSERT_NE(s, nullptr);
    GxObject* entry = GxGlobalCache::GetOrCreate(kGxCacheKindSurface, s);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->IsKindOf(kGxClassSurfaceCache));
    EXPECT_LT(static_cast<GxSurfaceCache*>(entry)->GetMemorySize(), std::size_t{64} << 20);
    const GxExtent2d domain(0, 0, 1, 1);
    for (const double u : {0.1, 0.55, 0.9}) {
      GxVector3d p;
      ASSERT_EQ(s->EvaluatePoint(u, 0.37, &p), kGxSuccess);
      GxSolutionArray found;
      ASSERT_EQ(s->SolvePointDistance(domain, 3, p, 1e-9, nullptr, false, found), kGxSuccess);
      ASSERT_EQ(found.GetCount(), 1u);
      EXPECT_LT(found[0].a.value, 1e-7) << "at u = " << u;
    }
    delete s;
  }
}

namespace {

// The two trees node by node: kinds, boxes, parameter boxes, split
// directions, continuity, and the normal cones asked for (root and
// leaves); a difference is reported with its path.
void ExpectSameTree(GxSurfaceCache& a, const GxTreeNode* x, GxSurfaceCache& b, const GxTreeNode* y,
                    const std::string& path) {
  ASSERT_EQ(x->HasChildren(), y->HasChildren()) << path;
  EXPECT_EQ(x->m_uiKind, y->m_uiKind) << path;
  const auto same = [](const GxVector3d& u, const GxVector3d& v) { return u.x == v.x && u.y == v.y && u.z == v.z; };
  EXPECT_TRUE(same(x->m_oBox.m_oMin, y->m_oBox.m_oMin)) << path;
  EXPECT_TRUE(same(x->m_oBox.m_oMax, y->m_oBox.m_oMax)) << path;
  const GxSrfPatch *p = GxSurfaceCache::GetPatch(x), *q = GxSurfaceCache::GetPatch(y);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(p->m_aBox[k], q->m_aBox[k]) << path;
  for (int k = 0; k < 5; ++k) EXPECT_EQ(p->m_aContinuity[k], q->m_aContinuity[k]) << path;
  EXPECT_EQ(p->m_uiDeferred, 0u) << path;
  if (x->HasChildren()) {
    EXPECT_EQ(p->m_uiSplitDirection, q->m_uiSplitDirection) << path;
    ExpectSameTree(a, x->m_pLeft, b, y->m_pLeft, path + "l");
    ExpectSameTree(a, x->m_pRight, b, y->m_pRight, path + "r");
  }
  if (!x->HasChildren() || path.empty()) {
    const GxDirectionCone *c = a.GetPatchNormalCone(const_cast<GxTreeNode*>(x)),
                          *d = b.GetPatchNormalCone(const_cast<GxTreeNode*>(y));
    ASSERT_TRUE(c != nullptr && d != nullptr) << path;
    EXPECT_EQ(c->GetState(), d->GetState()) << path;
    EXPECT_TRUE(same(c->GetAxis(), d->GetAxis())) << path;
    EXPECT_EQ(c->GetAngleExtent().UMin(), d->GetAngleExtent().UMin()) << path;
    EXPECT_EQ(c->GetAngleExtent().VMax(), d->GetAngleExtent().VMax()) << path;
  }
}

// The split directions of the interior nodes above the grid's leaves.
void Pairing(const GxTreeNode* node, std::string* out) {
  if (node->m_uiKind != kGxSurfaceInteriorNode) return;
  *out += std::to_string(GxSurfaceCache::GetPatch(node)->m_uiSplitDirection);
  Pairing(node->m_pLeft, out);
  Pairing(node->m_pRight, out);
}

}  // namespace

// A deferred build, refined in part as a search would (some leaves out of
// grid order, the cones of the tree asked for before), then asked for the
// whole tree, is the whole build's tree node for node. A request for the
// whole tree while a deferred search runs refines every leaf but keeps
// the pairing the search holds; the pairing is made again after it, and
// on some of these surfaces it differs from the deferred one.
TEST(GxSurfaceCache, ADeferredBuildCompletesToTheWholeBuildsTree) {
  GxContext context(0, 0, 0, 0);
  struct Case {
    uint32_t p, q, nu, nv;
    std::function<double(double, double)> f;
  };
  const std::vector<Case> cases = {
      {3, 3, 5, 5, Wave},
      {3, 2, 3, 2, Wave},
      {2, 3, 4, 6, [](double x, double y) { return 0.8 * std::sin(6.0 * x) * std::cos(5.0 * y); }},
      {3, 3, 6, 6, [](double x, double y) { return 2.0 * x * x + 0.05 * std::sin(20.0 * y); }},
      {3, 3, 4, 4, [](double x, double y) { return std::sin(9.0 * x * y); }},
      {1, 1, 1, 1, [](double x, double y) { return x * y; }},
      {3, 3, 8, 3, [](double x, double y) { return 1.5 * std::sin(12.0 * x) + 0.1 * y; }},
  };
  std::mt19937 random(11);
  uint32_t repaired = 0;
  for (std::size_t n = 0; n < cases.size(); ++n) {
    const Case& c = cases[n];
    GxBSplineSurface* s = MakeNet(&context, c.p, c.q, c.nu, c.nv, c.f);
    ASSERT_NE(s, nullptr) << n;
    const GxExtent2d d = s->GetNaturalUVDomain();
    GxSurfaceCache whole(s, d, 0.01, kAngle, 0, 0, 0, 0.001), deferred(s, d, 0.01, kAngle, 0, 0, 0, 0.001);
    ASSERT_EQ(whole.Build(), kGxSuccess) << n;
    ASSERT_EQ(deferred.BuildDeferred(), kGxSuccess) << n;
    ASSERT_TRUE(deferred.IsDeferred()) << n;
    GxTree* tree = deferred.GetSearchTree();
    ASSERT_NE(tree, nullptr) << n;
    std::string before;
    Pairing(tree->GetRoot(), &before);
    ASSERT_NE(deferred.GetPatchNormalCone(tree->GetRoot()), nullptr) << n;
    std::vector<GxTreeNode*> leaves;
    gxtest::CollectLeaves(tree->GetRoot(), leaves);
    EXPECT_EQ(leaves.size(), std::size_t{c.nu} * c.nv) << n;
    std::shuffle(leaves.begin(), leaves.end(), random);
    for (std::size_t k = 0; k < leaves.size() / 2; ++k) {
      ASSERT_TRUE(GxSurfaceCache::IsDeferredLeaf(leaves[k])) << n;
      ASSERT_EQ(deferred.RefineDeferred(leaves[k]), kGxSuccess) << n;
      EXPECT_FALSE(GxSurfaceCache::IsDeferredLeaf(leaves[k])) << n;
    }
    {
      GxDeferredSearchScope scope(&deferred, nullptr);
      ASSERT_EQ(deferred.GetTree(), tree) << n;
      EXPECT_TRUE(deferred.IsDeferred()) << n;
      std::string during;
      Pairing(tree->GetRoot(), &during);
      EXPECT_EQ(during, before) << n;
      std::vector<GxTreeNode*> refined;
      gxtest::CollectLeaves(tree->GetRoot(), refined);
      for (const GxTreeNode* leaf : refined) EXPECT_FALSE(GxSurfaceCache::IsDeferredLeaf(leaf)) << n;
    }
    ASSERT_EQ(deferred.EnsureTree(), tree) << n;
    EXPECT_FALSE(deferred.IsDeferred()) << n;
    std::string after;
    Pairing(tree->GetRoot(), &after);
    if (after != before) ++repaired;
    ExpectSameTree(whole, whole.GetTree()->GetRoot(), deferred, tree->GetRoot(), "");
    EXPECT_EQ(whole.GetMemorySize(), deferred.GetMemorySize()) << n;
    delete s;
  }
  EXPECT_GT(repaired, 0u);
  // Approximated patches are refined at once: their boxes need not hold the
  // surface before.
  Paraboloid bowl;
  GxSurfaceCache whole(&bowl, bowl.GetNaturalUVDomain(), 0.01, kAngle, 0, 0, 0, 0.001),
      deferred(&bowl, bowl.GetNaturalUVDomain(), 0.01, kAngle, 0, 0, 0, 0.001);
  ASSERT_EQ(whole.Build(), kGxSuccess);
  ASSERT_EQ(deferred.BuildDeferred(), kGxSuccess);
  EXPECT_FALSE(deferred.IsDeferred());
  ExpectSameTree(whole, whole.GetTree()->GetRoot(), deferred, deferred.GetSearchTree()->GetRoot(), "");
}
