#include "geomlib/cache/GxCurveCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/cache/GxGlobalCache.h"
#include "geomlib/cache/GxTree.h"

namespace {

struct Deleter {
  void operator()(GxObject* o) const { delete o; }
};

GxBSplineCurve* MakeCircle(GxContext* context) {
  const double frame[9] = {1, 2, 3, 1, 0, 0, 0, 1, 0};
  GxBSplineCurve* curve = nullptr;
  EXPECT_EQ(GxBSplineCurve::CreateCircularArc(context, 3, frame, 2.0, 0, 360, 0, curve), kGxSuccess);
  return curve;
}

// A cubic with two spans and a sharp bend.
GxBSplineCurve* MakeCubic(GxContext* context) {
  GxTA<GxVector3d> points;
  for (GxVector3d p : {GxVector3d{0, 0, 0}, GxVector3d{1, 2, 0}, GxVector3d{2, -1, 1}, GxVector3d{3, 3, 0},
                       GxVector3d{4, 0, 2}})
    points.Add(p);
  GxTA<unsigned long> multiplicities;
  GxTA<double> knots;
  for (auto [k, m] : {std::pair{0.0, 4ul}, std::pair{0.4, 1ul}, std::pair{1.0, 4ul}}) {
    knots.Add(k);
    multiplicities.Add(m);
  }
  GxBSplineCurve* curve = nullptr;
  EXPECT_EQ(GxBSplineCurve::CreateWithMultiplicities(context, 3, 3, points, kGxCurveFormGeneral, multiplicities,
                                                     knots, 1, nullptr, nullptr, curve),
            kGxSuccess);
  return curve;
}

// Every piece follows the curve: its ends and inner points are the
// curve's, its leaf box holds the curve over its range, and the pieces
// cover the interval without gaps.
void ExpectPiecesFollowTheCurve(const GxCurveCache& cache, const GxCurve& curve, double angleLimit) {
  const GxExtent1d range = cache.GetInterval();
  ASSERT_GT(cache.GetPieceCount(), 0u);
  double expectedStart = range.m_dMin;
  for (uint32_t i = 0; i < cache.GetPieceCount(); ++i) {
    const GxCurvePiece* piece = cache.GetPiece(i);
    ASSERT_NE(piece, nullptr);
    const GxExtent1d r = cache.GetPieceInterval(i);
    EXPECT_NEAR(r.m_dMin, expectedStart, 1e-12) << i;
    expectedStart = r.m_dMax;
    if (angleLimit > 0) {
      EXPECT_LE(piece->m_dTurningAngle, angleLimit + 1e-9) << i;
    }
    GxBSplineCurve view(piece->m_pCurve, 3, 1);
    for (int s = 0; s <= 8; ++s) {
      const double t = r.m_dMin + (r.m_dMax - r.m_dMin) * s / 8.0;
      GxVector3d onPiece[1], onCurve[1];
      ASSERT_EQ(view.Evaluate(t, 0, true, onPiece), kGxSuccess);
      ASSERT_EQ(curve.Evaluate(t, 0, true, onCurve), kGxSuccess);
      EXPECT_LT((onPiece[0] - onCurve[0]).Length(), 1e-12) << i << " " << t;
    }
  }
  EXPECT_NEAR(expectedStart, range.m_dMax, 1e-12);
  // The end points of the tree's runs are the curve's.
  GxTA<double> parameters;
  GxTA<GxVector3d> points;
  ASSERT_EQ(cache.GetPieceEndPoints(&parameters, &points), kGxSuccess);
  ASSERT_GE(parameters.GetCount(), 2u);
  for (uint32_t i = 0; i < parameters.GetCount(); ++i) {
    GxVector3d onCurve[1];
    ASSERT_EQ(curve.Evaluate(parameters[i], 0, true, onCurve), kGxSuccess);
    EXPECT_LT((points[i] - onCurve[0]).Length(), 1e-12);
  }
  EXPECT_NEAR(parameters[0], range.m_dMin, 1e-12);
  EXPECT_NEAR(parameters[parameters.GetCount() - 1], range.m_dMax, 1e-12);
}

TEST(GxCurveCache, TheGlobalCacheCutsACircleIntoPiecesOfFifteenDegrees) {
  GxContext context(0, 0, 0, 0);
  std::unique_ptr<GxBSplineCurve, Deleter> circle(MakeCircle(&context));
  ASSERT_NE(circle, nullptr);
  auto* cache = static_cast<GxCurveCache*>(GxGlobalCache::GetOrCreate(kGxCacheKindCurve, circle.get()));
  ASSERT_NE(cache, nullptr);
  ASSERT_TRUE(cache->IsKindOf(kGxClassCurveCache));
  EXPECT_GE(cache->GetPieceCount(), 24u);
  ExpectPiecesFollowTheCurve(*cache, *circle, 15.0);
  // The tree's root box holds the whole circle.
  const GxExtent3d& root = cache->GetTree()->GetRoot()->m_oBox;
  for (int s = 0; s < 64; ++s) {
    GxExtent1d range = cache->GetInterval();
    GxVector3d p[1];
    ASSERT_EQ(circle->Evaluate(range.m_dMin + (range.m_dMax - range.m_dMin) * s / 64.0, 0, true, p), kGxSuccess);
    GxExtent3d point;
    point.Add(p[0]);
    EXPECT_TRUE(GxBoxContains(root, point));
  }
  // Asked again, the same entry; a change of the curve drops it.
  EXPECT_EQ(GxGlobalCache::GetOrCreate(kGxCacheKindCurve, circle.get()), cache);
  circle->Notify(kGxEventAboutToChange, nullptr, nullptr);
  EXPECT_EQ(GxGlobalCache::Find(kGxCacheKindCurve, circle.get()), nullptr);
  EXPECT_NE(GxGlobalCache::GetOrCreate(kGxCacheKindCurve, circle.get()), nullptr);
}

TEST(GxCurveCache, LinesPartsAndTheControlPolygon) {
  GxContext context(0, 0, 0, 0);
  GxBSplineCurve* raw = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateLine(&context, 3, GxVector3d{0, 0, 0}, GxVector3d{3, 1, 0}, raw), kGxSuccess);
  std::unique_ptr<GxBSplineCurve, Deleter> line(raw);
  GxExtent1d range;
  line->GetNaturalInterval(&range);
  {
    GxCurveCache cache(line.get(), range, 1, 0.01, 15, 0, 0, 1, 0, 0.0001);
    ASSERT_EQ(cache.Build(), kGxSuccess);
    EXPECT_EQ(cache.GetPieceCount(), 1u);
    EXPECT_EQ(cache.GetPiece(0)->m_dTurningAngle, 0.0);
    // Four pieces at least when asked for.
    GxCurveCache four(line.get(), range, 1, 0.01, 15, 0, 4, 1, 0, 0);
    ASSERT_EQ(four.Build(), kGxSuccess);
    EXPECT_EQ(four.GetPieceCount(), 4u);
    ExpectPiecesFollowTheCurve(four, *line, 0);
  }
  std::unique_ptr<GxBSplineCurve, Deleter> cubic(MakeCubic(&context));
  GxExtent1d cubicRange;
  cubic->GetNaturalInterval(&cubicRange);
  GxCurveCache cache(cubic.get(), cubicRange, 1, 1e-3, 15, 0, 0, 1, 0, 0.0001);
  ASSERT_EQ(cache.Build(), kGxSuccess);
  ExpectPiecesFollowTheCurve(cache, *cubic, 15);
  GxTA<GxVector3d> polygon;
  ASSERT_EQ(cache.GetControlPolygon(0, 1, polygon), kGxSuccess);
  EXPECT_EQ(polygon.GetCount(), 7u);
  // The box limit splits the line into four pieces. Without volumes the
  // tree keeps a run that meets the run criteria whole, so the root stands
  // for all four; with volumes every piece stays a leaf.
  for (uint32_t volumes : {0u, 1u}) {
    GxCurveCache boxed(line.get(), range, volumes, 0.01, 15, 0.3, 0, 1, 0, 0);
    ASSERT_EQ(boxed.Build(), kGxSuccess);
    EXPECT_EQ(boxed.GetPieceCount(), 4u);
    EXPECT_EQ(boxed.GetTree()->GetRoot()->HasChildren(), volumes != 0);
    GxTA<double> ends;
    ASSERT_EQ(boxed.GetPieceEndPoints(&ends, nullptr), kGxSuccess);
    EXPECT_EQ(ends.GetCount(), volumes != 0 ? 5u : 2u);
  }
  // A part of the curve: pieces only inside it, cut at its ends.
  GxCurveCache part(cubic.get(), GxExtent1d{0.25, 0.7}, 1, 1e-3, 15, 0, 0, 1, 0, 0.0001);
  ASSERT_EQ(part.Build(), kGxSuccess);
  ExpectPiecesFollowTheCurve(part, *cubic, 15);
}

TEST(GxCurveCache, BuildsThatCannotBeBoundedOrHaveNoCurve) {
  GxContext context(0, 0, 0, 0);
  std::unique_ptr<GxBSplineCurve, Deleter> cubic(MakeCubic(&context));
  GxExtent1d range;
  cubic->GetNaturalInterval(&range);
  GxCurveCache unbounded(cubic.get(), range, 1, 0, 0, 0, 0, 1, 0, 0);
  EXPECT_EQ(unbounded.Build(), kGxDegenerate);
  EXPECT_EQ(unbounded.GetPieceCount(), 0u);
  GxCurveCache outside(cubic.get(), GxExtent1d{5, 6}, 1, 1e-3, 15, 0, 0, 1, 0, 0);
  EXPECT_EQ(outside.Build(), kGxBadArgument);
  const double nan = std::nan("");
  GxCurveCache notANumber(cubic.get(), GxExtent1d{nan, 1}, 1, 1e-3, 15, 0, 0, 1, 0, 0);
  EXPECT_EQ(notANumber.Build(), kGxBadArgument);
  // A tolerance below what the pieces can reach, without a size floor:
  // splitting ends at pieces shorter than 1e-6.
  GxCurveCache fine(cubic.get(), GxExtent1d{0.3, 0.301}, 1, 2e-12, 0, 0, 0, 1, 0, 0);
  EXPECT_EQ(fine.Build(), kGxSuccess);
  EXPECT_GT(fine.GetPieceCount(), 8u);
  EXPECT_LE(fine.GetPieceCount(), 2048u);
  ExpectPiecesFollowTheCurve(fine, *cubic, 0);
}

// Every node of the tree reads as the run of its pieces: its range joins
// its children's, its range ends are the curve's points there, and only a
// single piece has a slab volume.
TEST(GxCurveCache, NodesReadAsTheRunOfTheirPieces) {
  GxContext context(0, 0, 0, 0);
  std::unique_ptr<GxBSplineCurve, Deleter> cubic(MakeCubic(&context));
  auto* cache = static_cast<GxCurveCache*>(GxGlobalCache::GetOrCreate(kGxCacheKindCurve, cubic.get()));
  ASSERT_NE(cache, nullptr);
  ASSERT_GT(cache->GetPieceCount(), 2u);
  std::vector<const GxTreeNode*> stack{cache->GetTree()->GetRoot()};
  uint32_t leaves = 0;
  while (!stack.empty()) {
    const GxTreeNode* node = stack.back();
    stack.pop_back();
    const GxExtent1d range = cache->GetNodeInterval(node);
    ASSERT_FALSE(range.IsEmpty());
    GxVector3d start, end, expected[1];
    ASSERT_EQ(cache->GetPieceRangeEnds(node, &start, &end), kGxSuccess);
    ASSERT_EQ(cubic->Evaluate(range.m_dMin, 0, true, expected), kGxSuccess);
    EXPECT_LT((start - expected[0]).Length(), 1e-12);
    ASSERT_EQ(cubic->Evaluate(range.m_dMax, 0, false, expected), kGxSuccess);
    EXPECT_LT((end - expected[0]).Length(), 1e-12);
    EXPECT_EQ(GxCurveCache::GetNodeVolume(node) != nullptr, node->m_uiKind == kGxTreePiece);
    if (node->HasChildren()) {
      const GxExtent1d left = cache->GetNodeInterval(node->m_pLeft);
      const GxExtent1d right = cache->GetNodeInterval(node->m_pRight);
      EXPECT_EQ(left.m_dMin, range.m_dMin);
      EXPECT_EQ(left.m_dMax, right.m_dMin);
      EXPECT_EQ(right.m_dMax, range.m_dMax);
      stack.push_back(node->m_pLeft);
      stack.push_back(node->m_pRight);
    } else {
      ++leaves;
    }
  }
  EXPECT_EQ(leaves, cache->GetPieceCount());
  // A node without pieces reads as nothing.
  GxTreeNode bare{};
  EXPECT_EQ(GxCurveCache::GetNodeRun(&bare), nullptr);
  EXPECT_TRUE(cache->GetNodeInterval(&bare).IsEmpty());
  EXPECT_EQ(cache->GetPieceRangeEnds(&bare, nullptr, nullptr), kGxOutOfMemory);
}

}  // namespace
