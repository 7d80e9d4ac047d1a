/*
 * Checks the two forms of the point-in-loop question for a UV point: one returns a status and
 * writes the answer through a reference, the other returns 1 or 0 directly. Both take a cache
 * pointer from the caller: a call that finds it empty tessellates the loop and fills it, and later
 * calls test their point against what it holds. A cache therefore answers for the loop that filled
 * it, whatever loop is passed afterwards, so the tests keep one cache per loop except where they
 * check this very rule.
 */
#include "tessellation/tessellationi/QmUVPointInLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TessellatorTestSupport.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmWireframeTessData.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "topology/QmConnex.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"

namespace {

using PointInLoop = tesstest::TessSettingsFixture;

// The reference points into the body, so the caller's smart pointer must outlive it. Nothing is
// checked on the way: the body needs at least one connex, shell and face.
QmFace& FirstFace(QmBrepData& body) { return *body.m_aConnexes.m_pData[0]->m_aShells.m_pData[0]->GetFace(0); }

TEST_F(PointInLoop, PointsAgainstTheOuterLoopAndTheHoleOfAPlanarFace) {
  // The face [0, 4]^2 with the hole [1, 3]^2 on the plane z = 0 (UV = x, y).
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double u, v;
    // Each answer concerns one loop alone, not the face's material: (2, 2) counts as inside both
    // loops although it lies in the hole.
    bool inOuter, inHole;
  } cases[] = {
      {0.5, 0.5, true, false},   {2.0, 2.0, true, true},    {3.5, 2.0, true, false}, {1.5, 2.5, true, true},
      {5.0, 2.0, false, false},  {-1.0, -1.0, false, false}, {2.0, 9.0, false, false}, {nan, 2.0, false, false},
      {2.0, inf, false, false},
  };
  QmCstPtr<QmBrepData> body(CreateSampleFaceWithHole());
  QmFace& face = FirstFace(*body);
  QmTopoContext& context = *body->GetTopoContext();
  // One cache for each pairing of loop and function. Sharing one between the loops would let the
  // outer loop answer for the hole, and (0.5, 0.5) would come out inside it. Declared outside the
  // loop over the cases, they are filled by the first row, and the other eight rows reuse them.
  QmCstPtr<QmGraphicParameters> outerCache, holeCache, outerCacheIs, holeCacheIs;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.u << ", " << c.v);
    const QmgVector2d uv(c.u, c.v);
    // Starts as the opposite of the expected answer, so a call that returns 0 without writing the
    // result fails the check.
    bool inside = !c.inOuter;
    EXPECT_EQ(TestUVPointInLoop(context, *face.GetSurface(), face.GetStoredUVDomain(), *face.GetLoop(0), 0.01, outerCache, uv,
                                inside),
              0);
    EXPECT_EQ(inside, c.inOuter);
    inside = !c.inHole;
    EXPECT_EQ(TestUVPointInLoop(context, *face.GetSurface(), face.GetStoredUVDomain(), *face.GetLoop(1), 0.01, holeCache, uv,
                                inside),
              0);
    EXPECT_EQ(inside, c.inHole);
    EXPECT_EQ(IsUVPointInLoop(context, *face.GetSurface(), face.GetStoredUVDomain(), *face.GetLoop(0), 0.01, outerCacheIs, uv),
              c.inOuter ? 1 : 0);
    EXPECT_EQ(IsUVPointInLoop(context, *face.GetSurface(), face.GetStoredUVDomain(), *face.GetLoop(1), 0.01, holeCacheIs, uv),
              c.inHole ? 1 : 0);
  }
  // The request the cache holds: the caller's chord height, 30 degrees,
  // an edge map, and the one loop tessellated.
  ASSERT_TRUE(outerCache);
  EXPECT_EQ(outerCache->m_dChordHeight, 0.01);
  EXPECT_EQ(outerCache->m_dAngle, 30.0);
  EXPECT_TRUE(outerCache->m_pEdgeMap);
  EXPECT_TRUE(outerCacheIs->m_pEdgeMap);
  // Must stop the test on a mismatch, because the next line reads entry 0 and dereferences it.
  ASSERT_EQ(outerCache->GetFaceTessellations()->GetCount(), 1u);
  const auto* faceTess = static_cast<const QmSolidFaceTessData*>(outerCache->GetFaceTessellations()->GetAt(0));
  EXPECT_EQ(faceTess->m_aLoops.m_uiCount, 1u);
  EXPECT_EQ(faceTess->m_usOuterLoop, 0u);
  EXPECT_TRUE(context.AreTolerancesSet());
}

TEST_F(PointInLoop, TheFirstCallTessellatesLaterCallsOnlyTest) {
  QmCstPtr<QmBrepData> body(CreateSampleFaceWithHole());
  QmFace& face = FirstFace(*body);
  QmTopoContext& context = *body->GetTopoContext();
  QmCstPtr<QmGraphicParameters> cache;
  bool inside = false;
  // Only the status matters here; the call is made to fill the cache.
  ASSERT_EQ(TestUVPointInLoop(context, *face.GetSurface(), face.GetStoredUVDomain(), *face.GetLoop(0), 0.01, cache,
                              QmgVector2d(1, 1), inside),
            0);
  // Raw pointers kept only to compare identity after the second call.
  QmGraphicParameters* first = cache.Get();
  QmTessData* entry = cache->GetFaceTessellations()->GetAt(0);
  // Another loop with the same cache: still answered from the first loop.
  ASSERT_EQ(TestUVPointInLoop(context, *face.GetSurface(), face.GetStoredUVDomain(), *face.GetLoop(1), 0.01, cache,
                              QmgVector2d(0.5, 0.5), inside),
            0);
  // (0.5, 0.5) is in the outer loop [0, 4]^2 but not in the hole [1, 3]^2, so the hole's own
  // tessellation would answer false.
  EXPECT_TRUE(inside);
  EXPECT_EQ(cache.Get(), first);
  EXPECT_EQ(cache->GetFaceTessellations()->GetAt(0), entry);
  // Same entry and still a count of one: the second loop neither replaced the record nor appended
  // another.
  EXPECT_EQ(cache->GetFaceTessellations()->GetCount(), 1u);
}

TEST_F(PointInLoop, ALoopOnAClosedSurface) {
  // The cylinder's lateral face: one loop over its whole UV domain.
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  QmFace& face = FirstFace(*body);
  const QmgDomain& d = face.GetStoredUVDomain();
  QmCstPtr<QmGraphicParameters> cache;
  // Halfway along u stays clear of both u ends of the domain, where the closed surface meets
  // itself, so v alone decides: 1.0 is inside and 3.0 outside.
  const double uMid = 0.5 * (d.m_min.m_dX + d.m_max.m_dX);
  EXPECT_EQ(IsUVPointInLoop(*body->GetTopoContext(), *face.GetSurface(), d, *face.GetLoop(0), 0.01, cache,
                            QmgVector2d(uMid, 1.0)),
            1);
  EXPECT_EQ(IsUVPointInLoop(*body->GetTopoContext(), *face.GetSurface(), d, *face.GetLoop(0), 0.01, cache,
                            QmgVector2d(uMid, 3.0)),
            0);
}

TEST_F(PointInLoop, FailuresGiveAStatus) {
  QmCstPtr<QmBrepData> body(CreateSampleFaceWithHole());
  QmFace& face = FirstFace(*body);
  QmTopoContext& context = *body->GetTopoContext();
  // A cached entry that is not a face tessellation: -1, and 0 for the
  // answer-only form.
  QmCstPtr<QmGraphicParameters> wrong(new QmGraphicParameters);
  QmCstPtr<QmTessData> polyline(new QmWireframeTessData);
  // With an entry already present, the call takes the cached path and meets a record of the wrong
  // kind.
  wrong->GetFaceTessellations()->Add(polyline.Get());
  // Set to true so that the false expected below shows the failing call clears the answer.
  bool inside = true;
  EXPECT_EQ(TestUVPointInLoop(context, *face.GetSurface(), face.GetStoredUVDomain(), *face.GetLoop(0), 0.01, wrong,
                              QmgVector2d(2, 2), inside),
            -1);
  EXPECT_FALSE(inside);
  // This form has no separate failure value: its 0 means either outside or failed.
  EXPECT_EQ(IsUVPointInLoop(context, *face.GetSurface(), face.GetStoredUVDomain(), *face.GetLoop(0), 0.01, wrong,
                            QmgVector2d(2, 2)),
            0);
  // An open loop (three of the outer loop's four co-edges), or an empty
  // one: a status, never a crash.
  QmCstPtr<QmLoop> open(new QmLoop(1));
  for (uint32_t i = 0; i < 3; ++i) open->AddCoEdge(face.GetLoop(0)->GetCoEdge(i));
  QmCstPtr<QmLoop> empty(new QmLoop(1));
  for (QmLoop* loop : {open.Get(), empty.Get()}) {
    // A fresh cache for each loop; otherwise the empty loop could be answered from the open loop's
    // tessellation.
    QmCstPtr<QmGraphicParameters> cache;
    inside = true;
    const int32_t r = TestUVPointInLoop(context, *face.GetSurface(), face.GetStoredUVDomain(), *loop, 0.01, cache,
                                        QmgVector2d(2, 2), inside);
    // Either status is accepted for these loops; the answer is pinned down only on failure, where
    // it must be false.
    EXPECT_TRUE(r == 0 || r == -1);
    if (r == -1) {
      EXPECT_FALSE(inside);
    }
  }
  // Chord heights the tessellator bounds.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double chord : {0.0, -1.0, nan, std::numeric_limits<double>::infinity(), 1e300}) {
    SCOPED_TRACE(chord);
    // Fresh for each chord height, so that each one reaches the tessellator instead of being
    // answered from an earlier mesh.
    QmCstPtr<QmGraphicParameters> cache;
    const int32_t r = IsUVPointInLoop(context, *face.GetSurface(), face.GetStoredUVDomain(), *face.GetLoop(0), chord, cache,
                                      QmgVector2d(0.5, 0.5));
    EXPECT_TRUE(r == 0 || r == 1);
  }
}

}  // namespace
