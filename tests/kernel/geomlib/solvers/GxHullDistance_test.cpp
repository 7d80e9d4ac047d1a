// The hull bound of the distance solvers: pairs of nets with known gaps
// (flat nets face to face, an arch whose control points dip below it, so
// that only its halves prove the gap), the bound never proving apart two
// patches of real caches that sampling finds within reach, and the nets it
// refuses to read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "GxTestSolverCurves.h"
#include "GxTestSolverSurfaces.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/cache/GxCurveCache.h"
#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/solvers/GxGlobalSolver.h"
#include "geomlib/solvers/GxHullDistance.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/surfaces/GxSurfaceSolveCache.h"

using namespace gxsurf;

namespace {

// A non-rational net of rows x columns Cartesian points.
GxHullNet Net(uint32_t rows, uint32_t columns, const std::vector<GxVector3d>& points) {
  GxHullNet net;
  net.rows = rows;
  net.columns = columns;
  net.splittable = true;
  for (uint32_t k = 0; k < rows * columns; ++k) {
    net.points[k][0] = points[k].x, net.points[k][1] = points[k].y, net.points[k][2] = points[k].z;
    net.points[k][3] = 1.0;
  }
  return net;
}

// The unit square at height z as a bilinear net.
GxHullNet Square(double z) { return Net(2, 2, {{0, 0, z}, {0, 1, z}, {1, 0, z}, {1, 1, z}}); }

std::vector<const GxTreeNode*> Leaves(const GxTreeNode* root) {
  std::vector<const GxTreeNode*> out, stack{root};
  while (!stack.empty()) {
    const GxTreeNode* node = stack.back();
    stack.pop_back();
    if (GxIsSplittableNode(node)) {
      stack.push_back(node->m_pLeft);
      if (node->m_pRight != nullptr) stack.push_back(node->m_pRight);
    } else {
      out.push_back(node);
    }
  }
  return out;
}

// Points of the surface over the leaf's parameter box, n x n.
std::vector<GxVector3d> Samples(const GxSurface& s, const GxTreeNode* leaf, int n) {
  const GxExtent2d box = GxSurfaceCache::GetPatch(leaf)->GetBox();
  std::vector<GxVector3d> out;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      GxVector3d p;
      s.EvaluatePoint(box.UMin() + (box.UMax() - box.UMin()) * i / (n - 1),
                      box.VMin() + (box.VMax() - box.VMin()) * j / (n - 1), &p);
      out.push_back(p);
    }
  return out;
}

double Nearest(const std::vector<GxVector3d>& a, const std::vector<GxVector3d>& b) {
  double best = HUGE_VAL;
  for (const GxVector3d& p : a)
    for (const GxVector3d& q : b) best = std::min(best, (p - q).Length());
  return best;
}

}  // namespace

TEST(GxHullDistance, NetsWithKnownGapsAreProvenApartBelowTheGapOnly) {
  // An arch from z = 1 down to z = -0.5 at its middle and up again, whose
  // inner control points lie at z = -1, over a square at z = -0.8: the
  // whole hulls meet, the arch keeps 0.3 away.
  const GxHullNet arch = Net(1, 4, {{0.2, 0.5, 1}, {0.4, 0.5, -1}, {0.6, 0.5, -1}, {0.8, 0.5, 1}});
  GxHullNet rigid = arch;
  rigid.splittable = false;
  struct Case {
    std::string what;
    GxHullNet a, b;
    double reach;
    bool apart;
  };
  const std::vector<Case> cases = {
      {"squares 1 apart, reach 0.99", Square(0), Square(1), 0.99, true},
      {"squares 1 apart, reach 1.01", Square(0), Square(1), 1.01, false},
      {"a square and itself", Square(0), Square(0), 0.0, false},
      {"squares 1 apart, reach 0", Square(0), Square(1), 0.0, true},
      {"arch over a square, reach 0.25", arch, Square(-0.8), 0.25, true},
      {"arch over a square, reach 0.31", arch, Square(-0.8), 0.31, false},
      {"arch that cannot be halved", rigid, Square(-0.8), 0.25, false},
      {"a square beside an arch", Square(-0.8), arch, 0.25, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(GxHullsApartBeyond(c.a, c.b, c.reach), c.apart);
  }
  // The halving's room is each thread's own: threads testing at once
  // answer alike.
  std::vector<int> wrong(4, 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < wrong.size(); ++t)
    threads.emplace_back([&cases, &wrong, t] {
      for (int round = 0; round < 200; ++round)
        for (const Case& c : cases) wrong[t] += GxHullsApartBeyond(c.a, c.b, c.reach) != c.apart ? 1 : 0;
    });
  for (std::thread& t : threads) t.join();
  for (const int w : wrong) EXPECT_EQ(w, 0);
  // An empty net or a negative reach proves nothing.
  EXPECT_FALSE(GxHullsApartBeyond(GxHullNet{}, Square(1), 0.5));
  EXPECT_FALSE(GxHullsApartBeyond(Square(0), Square(1), -1.0));
}

// Every pair of leaves of two caches (a wave and a rational cylinder over
// it, and a second wave): the bound, at the sampled distance of the pair
// (which no nearer point pair undercuts by more than the sampling's
// error), never proves the pair apart; at well below it, it mostly does.
TEST(GxHullDistance, PatchesThatComeWithinReachAreNeverProvenApart) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* wave = MakeWave(&context, 0.8);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 1.0, 3.0);
  GxBSplineSurface* high = MakeWave(&context, -0.5, 1.2);
  for (GxBSplineSurface* other : {cylinder, high}) {
    SCOPED_TRACE(other == cylinder ? "cylinder" : "second wave");
    GxSurfaceCache* a = GxGetSolveCache(*wave, wave->GetNaturalUVDomain(), false);
    GxSurfaceCache* b = GxGetSolveCache(*other, other->GetNaturalUVDomain(), false);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(a->HasExactPatches() && b->HasExactPatches());
    int pairs = 0, proven = 0;
    for (const GxTreeNode* la : Leaves(a->GetTree()->GetRoot()))
      for (const GxTreeNode* lb : Leaves(b->GetTree()->GetRoot())) {
        GxHullNet na, nb;
        ASSERT_TRUE(GxReadPatchHull(*a, la, 4, &na));
        ASSERT_TRUE(GxReadPatchHull(*b, lb, 4, &nb));
        const double sampled = Nearest(Samples(*wave, la, 9), Samples(*other, lb, 9));

        EXPECT_FALSE(GxHullsApartBeyond(na, nb, sampled)) << sampled;
        // So does each side of the patch, at the sampled distance of its
        // points.
        const std::vector<GxVector3d> onA = Samples(*wave, la, 9), onB = Samples(*other, lb, 9);
        for (uint32_t k = 0; k < 4; ++k) {
          GxHullNet side;
          ASSERT_TRUE(GxReadPatchHull(*a, la, k, &side));
          EXPECT_EQ(side.rows, 1u);
          std::vector<GxVector3d> along;
          for (int e = 0; e < 9; ++e)
            along.push_back(onA[k == 0 ? e : k == 1 ? 72 + e : k == 2 ? 9 * e : 9 * e + 8]);
          EXPECT_FALSE(GxHullsApartBeyond(side, nb, Nearest(along, onB))) << k;
        }
        if (sampled > 0.2) {
          ++pairs;
          proven += GxHullsApartBeyond(na, nb, 0.5 * sampled) ? 1 : 0;
        }
      }
    ASSERT_GT(pairs, 0);
    EXPECT_GT(proven, pairs * 3 / 4);
  }
  delete high;
  delete cylinder;
  delete wave;
}

// A curve piece's polygon holds the piece: the bound at the sampled
// distance of a piece and a patch proves nothing; a patch of an
// approximating cache (a plane's) and a node that is no Bezier leaf give
// no net.
TEST(GxHullDistance, PiecesHoldTheirCurvesAndApproximatingCachesGiveNoNet) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* wave = MakeWave(&context, 0.8);
  GxBSplineCurve* curve = Cubic(&context, {{0.2, 0.5, 1.6}, {1.2, 1.5, 0.2}, {2.0, 2.0, 2.1}, {2.9, 3.0, -0.3},
                                           {3.8, 3.5, 1.9}});
  GxSurfaceCache* cache = GxGetSolveCache(*wave, wave->GetNaturalUVDomain(), false);
  ASSERT_NE(cache, nullptr);
  GxCurveCacheEntry* entry = nullptr;
  GxCurveCache* curveCache = nullptr;
  ASSERT_EQ(GxCurveCache::GetForCurve(curve, &entry, &curveCache), kGxSuccess);
  int pieces = 0;
  for (const GxTreeNode* piece : Leaves(curveCache->GetTree()->GetRoot())) {
    GxHullNet polygon;
    ASSERT_TRUE(GxReadPieceHull(*curveCache, piece, &polygon));
    EXPECT_EQ(polygon.rows, 1u);
    ++pieces;
    const GxExtent1d range = curveCache->GetNodeInterval(piece);
    std::vector<GxVector3d> along;
    for (int k = 0; k <= 40; ++k) {
      GxVector3d p;
      curve->EvaluatePoint(range.m_dMin + (range.m_dMax - range.m_dMin) * k / 40, &p);
      along.push_back(p);
    }
    for (const GxTreeNode* leaf : Leaves(cache->GetTree()->GetRoot())) {
      GxHullNet net;
      ASSERT_TRUE(GxReadPatchHull(*cache, leaf, 4, &net));
      const double sampled = Nearest(along, Samples(*wave, leaf, 9));
      EXPECT_FALSE(GxHullsApartBeyond(polygon, net, sampled)) << sampled;
    }
  }
  EXPECT_GT(pieces, 0);
  const GxTreeNode* root = cache->GetTree()->GetRoot();
  ASSERT_TRUE(GxIsSplittableNode(root));
  GxHullNet whole;
  EXPECT_FALSE(GxReadPatchHull(*cache, root, 4, &whole));

  GxPlane* plane = new (&context) GxPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2.0, 1.0, GxExtent2d(0, 0, 1, 1));
  GxSurfaceCache* flat = GxGetSolveCache(*plane, GxExtent2d(0, 0, 1, 1), false);
  ASSERT_NE(flat, nullptr);
  ASSERT_FALSE(flat->HasExactPatches());
  GxHullNet none;
  EXPECT_FALSE(GxReadPatchHull(*flat, Leaves(flat->GetTree()->GetRoot()).front(), 4, &none));
  EXPECT_EQ(none.rows * none.columns, 0u);
  delete plane;
  delete curve;
  delete wave;
}
