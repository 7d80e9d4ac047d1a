// The trimmed-surface cache of a face: its leaves answer the parameter
// points of the face as the ray classification does, it is replaced when
// the face's loops change, its refinement stops at the cell size, and it
// belongs to its context alone.
#include "geomlib/cache/GxTrimSrfCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "GxTestFaceOnSurface.h"
#include "GxTestPatchLeaves.h"
#include "../section/GxSectionTestBodies.h"
#include "../surfaces/GxTestSurfaceShapes.h"
#include "../topology/GxTestBreps.h"
#include "../topology/GxTestCylinder.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/cache/GxGlobalCache.h"
#include "geomlib/cache/GxTrimRecords.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxHermiteCurve.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxBrepMaker.h"
#include "geomlib/topology/GxClassRecord.h"
#include "geomlib/topology/GxCurveClass.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxGeometryOwnerGuard.h"
#include "geomlib/topology/GxLoop.h"
#include "geomlib/topology/GxPlanarFaceBoundary.h"
#include "geomlib/topology/GxTopology.h"

namespace {

GxTrimSrfCache* TrimmedCacheOf(GxFace* face) {
  GxObject* entry = GxGlobalCache::GetOrCreate(kGxCacheKindTrimmedSurface, face->GetSurface());
  return entry != nullptr && entry->IsKindOf(kGxClassTrimSrfCache) ? static_cast<GxTrimSrfCache*>(entry) : nullptr;
}

// The ray classification alone: with the surface's owner parked the face
// has no trimmed cache to answer from.
uint32_t Direct(GxFace* face, double u, double v) {
  GxGeometryOwnerGuard guard(face->GetSurface());
  GxSetGeometryOwner(face->GetSurface(), nullptr);
  GxClassRecord record;
  EXPECT_EQ(face->ClassifyParameterPoint(u, v, 0, 1, &record, nullptr, nullptr), kGxSuccess);
  return record.m_uiKind;
}

uint32_t Cached(GxFace* face, double u, double v) {
  GxClassRecord record;
  EXPECT_EQ(face->ClassifyParameterPoint(u, v, 0, 1, &record, nullptr, nullptr), kGxSuccess);
  return record.m_uiKind;
}

// The leaves of the cache's tree at the point, in the order the query
// gives them, and the first of them.
std::vector<GxTreeNode*> LeafNodesAt(GxTrimSrfCache* cache, double u, double v) {
  GxTA<GxTreeNode*> nodes;
  EXPECT_EQ(cache->FindNodesInBox(GxExtent2d(u, v, u, v), nodes), kGxSuccess);
  std::vector<GxTreeNode*> leaves;
  for (uint32_t i = 0; i < nodes.GetCount(); ++i)
    if (!nodes[i]->HasChildren()) leaves.push_back(nodes[i]);
  return leaves;
}

std::vector<GxSrfPatch*> LeavesAt(GxTrimSrfCache* cache, double u, double v) {
  std::vector<GxSrfPatch*> patches;
  for (GxTreeNode* leaf : LeafNodesAt(cache, u, v)) patches.push_back(GxSurfaceCache::GetPatch(leaf));
  return patches;
}

const GxSrfPatch* LeafAt(GxTrimSrfCache* cache, double u, double v) {
  const std::vector<GxSrfPatch*> leaves = LeavesAt(cache, u, v);
  return leaves.empty() ? nullptr : leaves.front();
}

// Every point of an n x n grid over the box (offset from the box's sides
// by the fraction) answers the same from the cache as from the rays.
void ExpectGridAgrees(GxFace* face, const GxExtent2d& box, uint32_t n, double offset) {
  for (uint32_t i = 0; i < n; ++i)
    for (uint32_t j = 0; j < n; ++j) {
      const double u = box.UMin() + (box.UMax() - box.UMin()) * (i + offset) / n;
      const double v = box.VMin() + (box.VMax() - box.VMin()) * (j + offset) / n;
      SCOPED_TRACE(::testing::Message() << "(" << u << ", " << v << ")");
      EXPECT_EQ(Cached(face, u, v), Direct(face, u, v));
    }
}

using GxTrimSrfCacheTest = gxtest::HoledSheetTest;

TEST_F(GxTrimSrfCacheTest, TheManagerBuildsAClassifiedCacheOfTheFace) {
  GxTrimSrfCache* cache = TrimmedCacheOf(face_);
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(cache->GetFace(), face_);
  const GxTrimFlags& flags = cache->GetTrimFlags();
  EXPECT_EQ(flags.m_uiReady, 1u);
  EXPECT_EQ(flags.m_uiClassified, 1u);
  EXPECT_EQ(flags.m_uiPruning, 1u);
  EXPECT_EQ(flags.m_uiUntrimmed, 0u);
  EXPECT_EQ(flags.m_uiStale, 0u);
  EXPECT_FALSE(cache->IsBuildInProgress());
  // The build restores the B-rep's flag.
  EXPECT_EQ(sheet_.brep->GetDropSingleCEntity(), 0u);
  // The trimmed box is the sheet's, grown by a millionth of a side's
  // diagonal; the domain stays the surface's.
  EXPECT_NEAR(cache->GetTrimmedBox().UMin(), 0.0, 1e-5);
  EXPECT_NEAR(cache->GetTrimmedBox().UMax(), 4.0, 1e-5);
  const GxExtent2d natural = face_->GetSurface()->GetNaturalUVDomain();
  EXPECT_EQ(cache->GetDomain().UMin(), natural.UMin());
  EXPECT_EQ(cache->GetDomain().VMax(), natural.VMax());
  // Asked again, the same entry.
  EXPECT_EQ(TrimmedCacheOf(face_), cache);
  // A surface on no face has no trimmed entry.
  GxLine* line = Line({0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(GxGlobalCache::GetOrCreate(kGxCacheKindTrimmedSurface, line), nullptr);
}

// Leaves of one region share its state; a point in them is answered by the
// leaf alone, as the rays answer it.
TEST_F(GxTrimSrfCacheTest, LeafStatesAnswerAsTheRaysDo) {
  GxTrimSrfCache* cache = TrimmedCacheOf(face_);
  ASSERT_NE(cache, nullptr);
  struct Case {
    const char* name;
    double u, v;
    uint32_t region;
    uint32_t kind;
  };
  const Case cases[] = {
      {"inside, near a corner", 0.5, 0.5, kGxRegionInside, kGxClassInside},
      {"inside, right of the hole", 3.5, 2, kGxRegionInside, kGxClassInside},
      {"in the hole", 2, 2, kGxRegionOutside, kGxClassUnclassified},
      {"in the hole near its corner", 1.3, 1.3, kGxRegionOutside, kGxClassUnclassified},
      {"on the hole's left side", 1, 2, kGxRegionBoundary, kGxClassInside},
      {"just inside the hole's left side", 1.01, 2, kGxRegionBoundary, kGxClassUnclassified},
      {"just outside the hole's left side", 0.99, 2, kGxRegionBoundary, kGxClassInside},
      {"on the bottom side", 2, 0, kGxRegionBoundary, kGxClassInside},
      {"at a hole corner", 1, 1, kGxRegionBoundary, kGxClassInside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GxSrfPatch* leaf = LeafAt(cache, c.u, c.v);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->m_uiRegion, c.region);
    EXPECT_EQ(leaf->m_uiClassified, 1u);
    EXPECT_EQ(Cached(face_, c.u, c.v), c.kind);
    // Away from the boundary and from the corners the rays agree.
    if (c.region != kGxRegionBoundary || std::fabs(c.u - 1) > 1e-9 || c.v == 2) {
      if (c.u != 1 && c.v != 0) {
        EXPECT_EQ(Direct(face_, c.u, c.v), c.kind);
      }
    }
  }
  // A vertex's leaves hold it in their vertex ring.
  const GxSrfPatch* corner = LeafAt(cache, 1, 1);
  ASSERT_NE(corner, nullptr);
  EXPECT_NE(corner->m_pVertexRing, nullptr);
  ExpectGridAgrees(face_, face_->GetParameterBox(), 10, 0.37);
}

// Beside the face's box, no leaf: the rays answer.
TEST_F(GxTrimSrfCacheTest, PointsOffTheTrimmedBoxGoToTheRays) {
  ASSERT_NE(TrimmedCacheOf(face_), nullptr);
  for (const auto& p : {GxVector3d{5, 2, 0}, GxVector3d{2, -1, 0}}) EXPECT_EQ(Cached(face_, p.x, p.y), kGxClassUnclassified);
}

// The leaves crossed by the straight sides are halved until their diagonal
// is below the cell size (a twentieth of the domain's diagonal); the others
// stay as the surface cache made them, so the tree stays small.
TEST_F(GxTrimSrfCacheTest, RefinementStopsAtTheCellSize) {
  GxTrimSrfCache* cache = TrimmedCacheOf(face_);
  ASSERT_NE(cache, nullptr);
  std::vector<GxTreeNode*> leaves;
  gxtest::CollectLeaves(cache->GetTree()->GetRoot(), leaves);
  const GxExtent2d& d = cache->GetDomain();
  const double cell = std::hypot(d.UMax() - d.UMin(), d.VMax() - d.VMin()) / 20.0;
  uint32_t boundary = 0;
  for (GxTreeNode* leaf : leaves) {
    const GxSrfPatch* patch = GxSurfaceCache::GetPatch(leaf);
    if (patch->m_pEdgeRing == nullptr) continue;
    ++boundary;
    EXPECT_EQ(patch->m_uiRegion, kGxRegionBoundary);
    const double diagonal = std::hypot(patch->m_aBox[2] - patch->m_aBox[0], patch->m_aBox[3] - patch->m_aBox[1]);
    EXPECT_LT(diagonal, cell);
    // Halved no further than needed.
    EXPECT_GT(diagonal, cell / 2.0);
  }
  // 24 units of boundary in cells of a quarter by an eighth: a few hundred
  // leaves, not thousands.
  EXPECT_GT(boundary, 100u);
  EXPECT_LT(leaves.size(), 2000u);
  EXPECT_LT(cache->GetTrimEdgeRecordCount(), 1000u);
  // Each corner vertex-use is recorded in the leaves about it.
  EXPECT_GE(cache->GetTrimVertexRecordCount(), 8u);
}

// The number of records of a ring, walked forward; 0 when its links are
// broken.
uint32_t RingLength(const GxTrimVertexRecord* head) {
  uint32_t count = 0;
  for (const GxTrimVertexRecord* r = head; r != nullptr && count < 1000; r = r->m_pNext) {
    if (r->m_pNext == nullptr || r->m_pNext->m_pPrevious != r) return 0;
    ++count;
    if (r->m_pNext == head) return count;
  }
  return 0;
}

// A hole corner where four leaves meet is recorded in all four; a vertex
// entered again goes in front of each of their rings.
TEST_F(GxTrimSrfCacheTest, AVertexIsRecordedInEveryLeafAboutItNewestFirst) {
  GxTrimSrfCache* cache = TrimmedCacheOf(face_);
  ASSERT_NE(cache, nullptr);
  std::vector<GxSrfPatch*> leaves = LeavesAt(cache, 1, 1);
  ASSERT_EQ(leaves.size(), 4u);
  std::vector<const GxTrimVertexRecord*> heads;
  std::vector<uint32_t> lengths;
  for (GxSrfPatch* leaf : leaves) {
    EXPECT_EQ(leaf->m_uiRegion, kGxRegionBoundary);
    heads.push_back(static_cast<const GxTrimVertexRecord*>(leaf->m_pVertexRing));
    ASSERT_NE(heads.back(), nullptr);
    lengths.push_back(RingLength(heads.back()));
    EXPECT_GE(lengths.back(), 1u);
  }
  GxVertexuse* use = heads[0]->m_pVertexuse;
  ASSERT_NE(use, nullptr);
  const uint32_t before = cache->GetTrimVertexRecordCount();
  GxExtent2d box;
  ASSERT_EQ(cache->InsertVertexuse(use, box), kGxSuccess);
  EXPECT_EQ(cache->GetTrimVertexRecordCount(), before + 4u);
  EXPECT_NEAR(box.UMin(), 1.0, 1e-5);
  EXPECT_NEAR(box.VMax(), 1.0, 1e-5);
  for (size_t k = 0; k < leaves.size(); ++k) {
    const auto* head = static_cast<const GxTrimVertexRecord*>(leaves[k]->m_pVertexRing);
    EXPECT_NE(head, heads[k]);
    EXPECT_EQ(head->m_pVertexuse, use);
    EXPECT_EQ(head->m_pNext, heads[k]);
    EXPECT_EQ(RingLength(head), lengths[k] + 1);
  }
}

// A boundary leaf halved after its records were hung leaves halves that
// are boundary without records: they decide nothing, the rays answer.
TEST_F(GxTrimSrfCacheTest, ABoundaryLeafWithoutRecordsLeavesThePointToTheRays) {
  GxTrimSrfCache* cache = TrimmedCacheOf(face_);
  ASSERT_NE(cache, nullptr);
  const std::vector<GxTreeNode*> at = LeafNodesAt(cache, 0.99, 2.03);
  ASSERT_EQ(at.size(), 1u);
  GxTreeNode* leaf = at[0];
  ASSERT_NE(GxSurfaceCache::GetPatch(leaf)->m_pEdgeRing, nullptr);
  ASSERT_EQ(cache->SplitNode(leaf, 1, true), kGxSuccess);
  const GxSrfPatch* half = LeafAt(cache, 0.99, 2.03);
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->m_uiRegion, kGxRegionBoundary);
  EXPECT_EQ(half->m_pEdgeRing, nullptr);
  EXPECT_EQ(Cached(face_, 0.99, 2.03), kGxClassInside);
  EXPECT_EQ(Cached(face_, 1.01, 2), kGxClassUnclassified);
}

// A face whose loops change marks its entry stale; the next request builds
// a new cache that answers for the new loops.
TEST_F(GxTrimSrfCacheTest, AChangedFaceGetsANewCache) {
  GxTrimSrfCache* before = TrimmedCacheOf(face_);
  ASSERT_NE(before, nullptr);
  ASSERT_EQ(Cached(face_, 2, 2), kGxClassUnclassified);
  GxTA<GxLoop*> loops;
  face_->GetLoops(loops);
  ASSERT_EQ(loops.GetCount(), 2u);
  GxLoop* hole = loops[1];
  ASSERT_EQ(face_->RemoveLoop(hole), kGxSuccess);
  EXPECT_EQ(before->GetTrimFlags().m_uiStale, 1u);
  // A stale cache is not trusted: the rays answer meanwhile.
  EXPECT_EQ(Cached(face_, 2, 2), kGxClassInside);
  GxTrimSrfCache* after = TrimmedCacheOf(face_);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->GetTrimFlags().m_uiStale, 0u);
  EXPECT_EQ(LeafAt(after, 2, 2)->m_uiRegion, kGxRegionInside);
  EXPECT_EQ(Cached(face_, 2, 2), kGxClassInside);
  // The hole back: outside again.
  ASSERT_EQ(face_->AddLoop(hole), kGxSuccess);
  GxTrimSrfCache* again = TrimmedCacheOf(face_);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(LeafAt(again, 2, 2)->m_uiRegion, kGxRegionOutside);
  EXPECT_EQ(Cached(face_, 2, 2), kGxClassUnclassified);
}

// A hole taken out of the face and deleted with its edges: the cache
// holds no use of it any more and the former hole is face.
TEST_F(GxTrimSrfCacheTest, ADeletedHoleLeavesNoTraceInTheCache) {
  ASSERT_NE(TrimmedCacheOf(face_), nullptr);
  ASSERT_EQ(Cached(face_, 2, 2), kGxClassUnclassified);
  GxTA<GxLoop*> loops;
  face_->GetLoops(loops);
  ASSERT_EQ(loops.GetCount(), 2u);
  GxLoop* hole = loops[1];
  GxTA<GxEdge*> edges;
  hole->GetLoopuse()->GetEdges(edges);
  ASSERT_EQ(edges.GetCount(), 4u);
  GxLoopuse* use = hole->GetLoopuse();
  GxLoopuse* mate = use->GetMate();
  ASSERT_EQ(face_->RemoveLoop(hole), kGxSuccess);
  delete use;
  delete mate;
  delete hole;
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    GxTA<GxEdgeuse*> uses;
    ASSERT_EQ(edges[i]->GetEdgeuses(uses), kGxSuccess);
    for (uint32_t k = 0; k < uses.GetCount(); ++k) delete uses[k];
    delete edges[i];
  }
  for (const auto& [u, v] : std::vector<std::pair<double, double>>{{1.0, 2.0}, {1.01, 2.0}, {2.0, 2.0}, {3.0, 3.0}}) {
    SCOPED_TRACE(::testing::Message() << "(" << u << ", " << v << ")");
    EXPECT_EQ(Cached(face_, u, v), kGxClassInside);
  }
  GxTrimSrfCache* rebuilt = TrimmedCacheOf(face_);
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(LeafAt(rebuilt, 2, 2)->m_uiRegion, kGxRegionInside);
  EXPECT_EQ(Cached(face_, 1.0, 2.0), kGxClassInside);
}

// A trimming that cannot be built (a parameter curve the cache cannot
// enter) leaves the plain surface cache in the entry, kept until the face
// changes, and the rays answer.
TEST_F(GxTrimSrfCacheTest, AFailedTrimmingServesThePlainSurfaceUntilTheFaceChanges) {
  GxTA<GxLoopuse*> loopuses;
  face_->GetLoopuses(loopuses);
  ASSERT_GT(loopuses.GetCount(), 0u);
  GxTA<GxEdgeuse*> uses;
  loopuses[0]->GetEdgeuses(uses);
  ASSERT_GT(uses.GetCount(), 0u);
  // The same straight piece, as a Hermite curve: the face keeps it.
  ASSERT_NE(TrimmedCacheOf(face_), nullptr);
  GxCurve* old = uses[0]->GetParameterCurve();
  ASSERT_NE(old, nullptr);
  GxExtent1d interval;
  old->GetNaturalInterval(&interval);
  GxVector3d p0, p1;
  ASSERT_EQ(old->EvaluatePoint(interval.m_dMin, &p0), kGxSuccess);
  ASSERT_EQ(old->EvaluatePoint(interval.m_dMax, &p1), kGxSuccess);
  uses[0]->SetParameterCurve(new (face_->GetContext()) GxHermiteCurve(p0, p1 - p0, p1, p1 - p0, 2));
  delete old;
  face_->Notify(kGxEventAboutToChange, face_, nullptr);
  GxTrimSrfCache* plain = TrimmedCacheOf(face_);
  ASSERT_NE(plain, nullptr);
  const GxTrimFlags& flags = plain->GetTrimFlags();
  EXPECT_EQ(flags.m_uiReady, 1u);
  EXPECT_EQ(flags.m_uiUntrimmed, 1u);
  EXPECT_EQ(flags.m_uiPruning, 0u);
  EXPECT_FALSE(plain->HasClassifiedLeaves());
  EXPECT_NE(plain->GetTree(), nullptr);
  EXPECT_EQ(sheet_.brep->GetDropSingleCEntity(), 0u);
  EXPECT_EQ(TrimmedCacheOf(face_), plain);
  EXPECT_EQ(Cached(face_, 2, 2), kGxClassUnclassified);
  EXPECT_EQ(Cached(face_, 0.5, 2), kGxClassInside);
  bool inside = false;
  EXPECT_EQ(plain->IsInsideDomain(2, 2, &inside), kGxSuccess);
  EXPECT_TRUE(inside);
  EXPECT_EQ(TrimmedCacheOf(face_), plain);
  // A change of the face: the next request tries the trimming again.
  face_->Notify(kGxEventAboutToChange, face_, nullptr);
  EXPECT_EQ(plain->GetTrimFlags().m_uiStale, 1u);
  GxTrimSrfCache* again = TrimmedCacheOf(face_);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetTrimFlags().m_uiStale, 0u);
  EXPECT_EQ(again->GetTrimFlags().m_uiReady, 1u);
}

// While the B-rep is being edited the leaves are not trusted: the loops
// may be half made, linked by hand with no word to the face.
TEST_F(GxTrimSrfCacheTest, TheLeavesDoNotAnswerWhileTheBrepIsEdited) {
  GxTrimSrfCache* cache = TrimmedCacheOf(face_);
  ASSERT_NE(cache, nullptr);
  GxTA<GxLoop*> loops;
  face_->GetLoops(loops);
  ASSERT_EQ(loops.GetCount(), 2u);
  sheet_.brep->SetDropSingleCEntity(1);
  ASSERT_EQ(face_->RemoveLoop(loops[1]), kGxSuccess);
  // The edit in progress: the entry has not been told yet.
  cache->GetTrimFlags().m_uiStale = 0;
  EXPECT_EQ(Cached(face_, 2, 2), kGxClassInside);
  ASSERT_EQ(face_->AddLoop(loops[1]), kGxSuccess);
  sheet_.brep->SetDropSingleCEntity(0);
  EXPECT_EQ(Cached(face_, 2, 2), kGxClassUnclassified);
}

// While the B-rep is being edited no trimming is built and the entry is
// kept; once the edit is over the next request builds it.
TEST_F(GxTrimSrfCacheTest, NoTrimmingIsBuiltWhileTheBrepIsEdited) {
  sheet_.brep->SetDropSingleCEntity(1);
  GxTrimSrfCache* editing = TrimmedCacheOf(face_);
  ASSERT_NE(editing, nullptr);
  EXPECT_EQ(editing->GetTrimFlags().m_uiReady, 0u);
  EXPECT_EQ(editing->GetTrimFlags().m_uiUntrimmed, 1u);
  EXPECT_EQ(sheet_.brep->GetDropSingleCEntity(), 1u);
  EXPECT_EQ(TrimmedCacheOf(face_), editing);
  // Before its trimming the cache takes every point for inside.
  bool inside = false;
  EXPECT_EQ(editing->IsInsideDomain(2, 2, &inside), kGxSuccess);
  EXPECT_TRUE(inside);
  sheet_.brep->SetDropSingleCEntity(0);
  GxTrimSrfCache* built = TrimmedCacheOf(face_);
  ASSERT_NE(built, nullptr);
  EXPECT_TRUE(built->HasClassifiedLeaves());
  EXPECT_EQ(built->IsInsideDomain(2, 2, &inside), kGxSuccess);
  EXPECT_FALSE(inside);
  EXPECT_EQ(built->IsInsideDomain(0.5, 2, &inside), kGxSuccess);
  EXPECT_TRUE(inside);
}

// With the context deferring the trimming, the entry is made unbuilt and
// the rays answer.
TEST_F(GxTrimSrfCacheTest, ADeferringContextMakesTheEntryWithoutTrimming) {
  context_->SetDeferTrimmedBuilds(1);
  GxTrimSrfCache* cache = TrimmedCacheOf(face_);
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(cache->GetTrimFlags().m_uiReady, 0u);
  EXPECT_EQ(Cached(face_, 2, 2), kGxClassUnclassified);
  EXPECT_EQ(Cached(face_, 0.5, 2), kGxClassInside);
  // The surface solves made meanwhile used its patches but built no
  // trimming, and the entry was kept.
  EXPECT_EQ(TrimmedCacheOf(face_), cache);
  EXPECT_EQ(cache->GetTrimFlags().m_uiReady, 0u);
  EXPECT_EQ(cache->GetTrimEdgeRecordCount(), 0u);
  context_->SetDeferTrimmedBuilds(0);
  GxTrimSrfCache* built = TrimmedCacheOf(face_);
  ASSERT_NE(built, nullptr);
  EXPECT_TRUE(built->HasClassifiedLeaves());
}

// A sheet a hundred times longer than wide: the crossed leaves stop at a
// twentieth of the domain in each direction, and the answers still agree
// with the rays.
TEST(GxTrimSrfCacheElongated, ALongSheetIsRefinedPerDirection) {
  gxtest::ContextPtr context = gxtest::MakeContext();
  const std::vector<GxVector3d> p = {{0, 0, 0},      {100, 0, 0},     {100, 1, 0},     {0, 1, 0},
                                     {40, 0.25, 0}, {60, 0.25, 0}, {60, 0.75, 0}, {40, 0.75, 0}};
  gxtest::BuiltBrep sheet = gxtest::BuildPolyhedron(context.get(), p, {{{{0, 1, 2, 3}, {4, 7, 6, 5}}}}, false);
  ASSERT_EQ(sheet.status, kGxSuccess);
  GxFace* face = gxtest::OnlyFace(sheet);
  ASSERT_NE(face, nullptr);
  GxTrimSrfCache* cache = TrimmedCacheOf(face);
  ASSERT_NE(cache, nullptr);
  ASSERT_TRUE(cache->HasClassifiedLeaves());
  std::vector<GxTreeNode*> leaves;
  gxtest::CollectLeaves(cache->GetTree()->GetRoot(), leaves);
  const GxExtent2d& d = cache->GetDomain();
  const double du = d.UMax() - d.UMin(), dv = d.VMax() - d.VMin();
  for (GxTreeNode* leaf : leaves) {
    const GxSrfPatch* patch = GxSurfaceCache::GetPatch(leaf);
    if (patch->m_pEdgeRing == nullptr || leaf->m_uiKind != kGxSurfaceBoxLeaf) continue;
    // A refined leaf is no smaller than half the per-direction limit.
    EXPECT_GE(patch->m_aBox[2] - patch->m_aBox[0], du / 40.0 - 1e-9);
    EXPECT_GE(patch->m_aBox[3] - patch->m_aBox[1], dv / 40.0 - 1e-9);
  }
  EXPECT_LT(leaves.size(), 2000u);
  for (const auto& q : {GxVector3d{20, 0.5, 0}, GxVector3d{50, 0.5, 0}, GxVector3d{50, 0.1, 0}, GxVector3d{70, 0.9, 0},
                        GxVector3d{41, 0.3, 0}, GxVector3d{39, 0.3, 0}}) {
    SCOPED_TRACE(::testing::Message() << "(" << q.x << ", " << q.y << ")");
    EXPECT_EQ(Cached(face, q.x, q.y), Direct(face, q.x, q.y));
  }
  delete sheet.brep;
}

// With the cache built, a parameter-plane curve is cut at the elements its
// leaves list, into the pieces the whole loops give.
TEST_F(GxTrimSrfCacheTest, ACurveIsCutAtTheElementsTheLeavesList) {
  ASSERT_NE(TrimmedCacheOf(face_), nullptr);
  GxLine* line = Line({-1, 2, 0}, {5, 2, 0}, 2);
  GxExtent1d interval;
  line->GetNaturalInterval(&interval);
  std::vector<std::vector<double>> cuts(2);
  std::vector<std::vector<uint32_t>> kinds(2);
  for (int parked = 0; parked < 2; ++parked) {
    GxGeometryOwnerGuard guard(face_->GetSurface());
    if (parked != 0) GxSetGeometryOwner(face_->GetSurface(), nullptr);
    GxCurveClass classifier(line, interval, nullptr, 1e-6, 0, nullptr);
    ASSERT_EQ(face_->ClassifyCurve(0, classifier), kGxSuccess);
    for (uint32_t i = 0; i < classifier.GetPieceCount(); ++i) {
      cuts[parked].push_back(classifier.GetPiece(i)->m_oInterval.m_dMin);
      kinds[parked].push_back(classifier.GetPiece(i)->m_oInside.m_uiKind);
    }
  }
  ASSERT_EQ(cuts[0].size(), 5u);
  ASSERT_EQ(cuts[1].size(), cuts[0].size());
  for (size_t i = 0; i < cuts[0].size(); ++i) {
    EXPECT_NEAR(cuts[0][i], cuts[1][i], 1e-6) << i;
    EXPECT_EQ(kinds[0][i], kinds[1][i]) << i;
  }
}

TEST_F(GxTrimSrfCacheTest, BadInputIsAStatus) {
  GxTrimSrfCache* cache = TrimmedCacheOf(face_);
  ASSERT_NE(cache, nullptr);
  GxClassRecord record;
  EXPECT_EQ(face_->ClassifyParameterPoint(std::nan(""), 2, 0, 1, &record, nullptr, nullptr), kGxBadArgument);
  bool inside = true;
  EXPECT_EQ(cache->IsInsideDomain(std::nan(""), 2, &inside), kGxBadArgument);
  EXPECT_EQ(cache->IsInsideDomain(2, 2, nullptr), kGxBadArgument);
  GxExtent2d box;
  EXPECT_EQ(cache->InsertEdgeuse(nullptr, true, box), kGxOutOfMemory);
  EXPECT_EQ(cache->InsertVertexuse(nullptr, box), kGxOutOfMemory);
  // A cache without a face builds nothing.
  GxTrimSrfCache* orphan = new (context_.get()) GxTrimSrfCache(nullptr, 0.01, 0.3, 0, 0, 0, 0.001);
  ASSERT_NE(orphan, nullptr);
  EXPECT_NE(orphan->Build(), kGxSuccess);
  EXPECT_EQ(orphan->GetFace(), nullptr);
  EXPECT_EQ(orphan->IsInsideDomain(2, 2, &inside), kGxSuccess);
  EXPECT_TRUE(inside);
  delete orphan;
}

// An edge-use without a parameter curve ends the build.
TEST_F(GxTrimSrfCacheTest, AnEdgeuseWithoutParameterCurveEndsTheInsertion) {
  GxTrimSrfCache* cache = TrimmedCacheOf(face_);
  ASSERT_NE(cache, nullptr);
  GxEdgeuse bare;
  GxExtent2d box;
  EXPECT_EQ(cache->InsertEdgeuse(&bare, true, box), kGxOutOfMemory);
  EXPECT_TRUE(box.UMin() > box.UMax());
}

// Two contexts on two threads each build and use their own caches.
TEST(GxTrimSrfCacheThreads, EachContextHasItsOwnCache) {
  std::vector<uint32_t> answers[2];
  GxTrimSrfCache* caches[2] = {};
  auto run = [&](int k) {
    gxtest::ContextPtr context = gxtest::MakeContext();
    gxtest::BuiltBrep sheet = gxtest::BuildSheetWithHole(context.get());
    GxFace* face = gxtest::OnlyFace(sheet);
    if (face == nullptr) return;
    caches[k] = TrimmedCacheOf(face);
    for (const auto& p : {GxVector3d{0.5, 0.5, 0}, GxVector3d{2, 2, 0}, GxVector3d{3.5, 1, 0}, GxVector3d{1.5, 2.9, 0}})
      answers[k].push_back(Cached(face, p.x, p.y));
    delete sheet.brep;
  };
  std::thread a(run, 0), b(run, 1);
  a.join();
  b.join();
  EXPECT_NE(caches[0], nullptr);
  EXPECT_NE(caches[1], nullptr);
  const std::vector<uint32_t> expected = {kGxClassInside, kGxClassUnclassified, kGxClassInside, kGxClassUnclassified};
  EXPECT_EQ(answers[0], expected);
  EXPECT_EQ(answers[1], expected);
}

// The cylinder's face runs round its seam: the leaves along the seam hold
// both of its uses and the points beside it are inside.
// The disks of a cylinder, whose leaves after the first classified one are
// told in closed form from it, and the faces of a block, answer every point
// of a grid over their domain as the rays do.
TEST(GxTrimSrfCachePlanarFaces, LeavesToldInClosedFormAnswerAsTheRaysDo) {
  gxtest::ContextPtr context = gxtest::MakeContext();
  const std::unique_ptr<GxBrep> cylinder(gxsection::BuildCylinder(context.get()));
  const std::unique_ptr<GxBrep> block(gxsection::BuildNumberedBlock(context.get(), 1, 2, 3));
  for (GxBrep* brep : {cylinder.get(), block.get()}) {
    GxTA<GxFace*> faces;
    brep->GetFaceList()->GetChildrenAs(faces);
    for (uint32_t i = 0; i < faces.GetCount(); ++i) {
      SCOPED_TRACE(::testing::Message() << (brep == cylinder.get() ? "cylinder" : "block") << " face " << i);
      if (!GxPlanarFaceBoundary().Build(*faces[i])) continue;
      GxTrimSrfCache* cache = TrimmedCacheOf(faces[i]);
      ASSERT_NE(cache, nullptr);
      EXPECT_TRUE(cache->HasClassifiedLeaves());
      ExpectGridAgrees(faces[i], faces[i]->GetSurface()->GetNaturalUVDomain(), 12, 0.37);
    }
  }
}

TEST(GxTrimSrfCacheCylinder, PointsAcrossTheSeamAreInside) {
  gxtest::ContextPtr context = gxtest::MakeContext();
  gxtest::CylinderFace built = gxtest::BuildCylinderFace(context.get());
  ASSERT_EQ(built.status, kGxSuccess);
  GxFace* face = gxtest::OnlyFace(gxtest::BuiltBrep{built.brep});
  ASSERT_NE(face, nullptr);
  GxTrimSrfCache* cache = TrimmedCacheOf(face);
  ASSERT_NE(cache, nullptr);
  EXPECT_TRUE(cache->HasClassifiedLeaves());
  const GxExtent2d box = face->GetParameterBox();
  const double u0 = box.UMin(), u1 = box.UMax();
  const double du = u1 - u0;
  struct Case {
    const char* name;
    double u, v;
  };
  const Case cases[] = {
      {"half way round", u0 + 0.5 * du, 1.0},
      {"just after the seam", u0 + 1e-3 * du, 1.0},
      {"just before the seam", u1 - 1e-3 * du, 1.0},
      {"a quarter round, low", u0 + 0.25 * du, 0.3},
      {"three quarters round, high", u0 + 0.75 * du, 1.7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Cached(face, c.u, c.v), kGxClassInside);
    EXPECT_EQ(Cached(face, c.u, c.v), Direct(face, c.u, c.v));
  }
  // On the seam itself the seam's leaves also hold the circles (the domain
  // is long in u, so they span its whole height): the rays decide.
  for (double u : {u0, u1}) EXPECT_EQ(Cached(face, u, 1.0), Direct(face, u, 1.0));
  delete built.brep;
}

// A cubic patch trimmed by two iso-lines and a bowed curve: the grid's
// answers agree with the rays across the whole domain.
TEST(GxTrimSrfCachePatch, ATrimmedPatchAgreesWithTheRays) {
  gxtest::ContextPtr context = gxtest::MakeContext();
  GxContext* cx = context.get();
  std::vector<GxVector3d> net;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) net.push_back({i / 3.0, j / 3.0, 0.15 * std::sin(2.0 * i + j)});
  GxBSplineSurface* surface = nullptr;
  ASSERT_EQ(GxBSplineSurface::CreateWithMultiplicities(cx, 3, 3, gxsurf::Points(net),
                                                       gxsurf::Array<unsigned long>({4, 4}),
                                                       gxsurf::Array<unsigned long>({4, 4}),
                                                       gxsurf::Array<double>({0, 1}), gxsurf::Array<double>({0, 1}),
                                                       nullptr, surface),
            kGxSuccess);
  // The corners of the trimming in (u, v) and the bowed closing curve.
  const GxVector3d a{0.2, 0.2, 0}, b{0.8, 0.2, 0}, c{0.8, 0.8, 0};
  std::vector<GxBSplineCurve*> uv(3, nullptr);
  GxLine* ab = nullptr;
  GxLine* bc = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(cx, 2, a, b, ab), kGxSuccess);
  ASSERT_EQ(GxLine::CreateFromPoints(cx, 2, b, c, bc), kGxSuccess);
  uv[0] = ab;
  uv[1] = bc;
  GxBSplineCurve* bow = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(cx, 2, 2, gxsurf::Points({c, {0.3, 0.7, 0}, a}),
                                                     kGxCurveFormGeneral, gxsurf::Array<unsigned long>({3, 3}),
                                                     gxsurf::Array<double>({0, 1}), 0, nullptr, nullptr, bow),
            kGxSuccess);
  uv[2] = bow;
  const GxExtent2d domain(0, 0, 1, 1);
  GxFace* face = nullptr;
  GxBrep* brep = gxtest::BuildFaceOnSurface(cx, surface, {uv}, &face);
  ASSERT_NE(face, nullptr);

  GxTrimSrfCache* cache = TrimmedCacheOf(face);
  ASSERT_NE(cache, nullptr);
  EXPECT_TRUE(cache->HasClassifiedLeaves());
  struct Case {
    const char* name;
    double u, v;
    uint32_t kind;
  };
  const Case cases[] = {
      {"inside, by the straight sides", 0.7, 0.3, kGxClassInside},
      {"inside, by the bow", 0.45, 0.5, kGxClassInside},
      {"beyond the bow", 0.3, 0.75, kGxClassUnclassified},
      {"below the trimming", 0.5, 0.1, kGxClassUnclassified},
      {"right of the trimming", 0.9, 0.5, kGxClassUnclassified},
      {"on the bottom side", 0.5, 0.2, kGxClassInside},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(Cached(face, k.u, k.v), k.kind);
  }
  ExpectGridAgrees(face, domain, 9, 0.41);
  // Solves may still ask over the whole surface, beyond the trimming.
  EXPECT_LT(cache->GetTrimmedBox().UMax(), 0.9);
  GxLine* across = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(cx, 3, GxVector3d{0.05, 0.05, 1}, GxVector3d{0.95, 0.95, 1}, across), kGxSuccess);
  GxExtent1d interval;
  across->GetNaturalInterval(&interval);
  GxSolutionArray nearest;
  EXPECT_EQ(surface->SolveCurveDistance(domain, *across, interval, 3, 1e-9, nullptr, false,
                                        nearest),
            kGxSuccess);
  EXPECT_GT(nearest.GetCount(), 0u);
  delete across;
  delete brep;
}

// A trimming curve that meets its start tangent's line at the samples a
// straightness test takes (t = 0, 1/3, 2/3, 1) but bulges between them:
// its bumps must mark the leaves they cross.
TEST(GxTrimSrfCachePatch, ACurveThatOnlyMeetsItsChordAtSamplesIsNotTakenForStraight) {
  gxtest::ContextPtr context = gxtest::MakeContext();
  GxContext* cx = context.get();
  GxBSplineSurface* surface = nullptr;
  ASSERT_EQ(GxBSplineSurface::CreateWithMultiplicities(
                cx, 1, 1, gxsurf::Points({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}),
                gxsurf::Array<unsigned long>({2, 2}), gxsurf::Array<unsigned long>({2, 2}),
                gxsurf::Array<double>({0, 1}), gxsurf::Array<double>({0, 1}), nullptr, surface),
            kGxSuccess);
  // Three cubic bumps about 0.1 high, joined on the axis, the first leaving
  // along it.
  GxBSplineCurve* bumps = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(
                cx, 2, 3,
                gxsurf::Points({{0, 0, 0}, {1.0 / 9, 0, 0}, {2.0 / 9, 0.15, 0}, {3.0 / 9, 0, 0},
                                {4.0 / 9, 0.15, 0}, {5.0 / 9, 0.15, 0}, {6.0 / 9, 0, 0}, {7.0 / 9, 0.15, 0},
                                {8.0 / 9, 0.15, 0}, {1, 0, 0}}),
                kGxCurveFormGeneral, gxsurf::Array<unsigned long>({4, 3, 3, 4}),
                gxsurf::Array<double>({0, 1.0 / 3, 2.0 / 3, 1}), 0, nullptr, nullptr, bumps),
            kGxSuccess);
  GxVector3d start, chord;
  ASSERT_EQ(bumps->IsStraight(4, 1e-6, &start, &chord), 1);
  std::vector<GxBSplineCurve*> uv = {bumps};
  const GxVector3d corners[4] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
  for (int k = 0; k < 3; ++k) {
    GxLine* line = nullptr;
    ASSERT_EQ(GxLine::CreateFromPoints(cx, 2, corners[k], corners[k + 1], line), kGxSuccess);
    uv.push_back(line);
  }
  GxFace* face = nullptr;
  GxBrep* brep = gxtest::BuildFaceOnSurface(cx, surface, {uv}, &face);
  ASSERT_NE(face, nullptr);
  GxTrimSrfCache* cache = TrimmedCacheOf(face);
  ASSERT_NE(cache, nullptr);
  ASSERT_TRUE(cache->HasClassifiedLeaves());
  // Under the bumps (outside the face) and above them.
  EXPECT_EQ(Direct(face, 0.5, 0.05), kGxClassUnclassified);
  EXPECT_EQ(Cached(face, 0.5, 0.05), kGxClassUnclassified);
  EXPECT_EQ(Cached(face, 0.5, 0.3), kGxClassInside);
  ExpectGridAgrees(face, GxExtent2d(0, 0, 1, 0.2), 12, 0.41);
  delete brep;
}

}  // namespace
