/*
 * Checks the per-edge records that carry tessellation from one pass to the next, and the
 * replaceable tessellation hook. An edge gets a number through AssignEdgeNumber and a record
 * through Store. After NextPass, RefreshIfOld decides by the record's flag whether its points
 * survive. Init comes before any other use of a map.
 */
#include "tessellation/tessellationi/QmEdgeTessellationMap.h"

#include <gtest/gtest.h>

#include "core/QmCountedPtrLists.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessellationi/QmTessellationHook.h"
#include "topology/QmEdge.h"

namespace {

QmEdgeTessPoint PooledPoint(uint32_t index) {
  QmEdgeTessPoint p;
  p.m_uiPoolIndex = index;
  return p;
}

TEST(EdgeTessellationMap, EdgesAreNumberedInTheOrderFirstSeen) {
  QmEdgeTessellationMap map;
  map.Init();
  QmCstPtr<QmEdge> a(new QmEdge);
  QmCstPtr<QmEdge> b(new QmEdge);
  // 0xFFFFFFFF means the edge has no number yet.
  EXPECT_EQ(FindEdgeNumber(map, a.Get()), 0xFFFFFFFFu);
  EXPECT_EQ(AssignEdgeNumber(map, a.Get()), 0u);
  EXPECT_EQ(AssignEdgeNumber(map, b.Get()), 1u);
  EXPECT_EQ(FindEdgeNumber(map, a.Get()), 0u);
  EXPECT_EQ(FindEdgeNumber(map, b.Get()), 1u);
}

TEST(EdgeTessellationMap, RecordsOfAnEarlierPassAreRefreshedByTheirRebuildFlag) {
  QmEdgeTessellationMap map;
  map.Init();
  QmCstPtr<QmEdge> kept(new QmEdge);
  QmCstPtr<QmEdge> dropped(new QmEdge);
  QmCstPtr<QmEdge> current(new QmEdge);
  for (QmEdge* e : {kept.Get(), dropped.Get()}) {
    QmEdgeTessellation* r = map.Store(e);
    AppendEdgeTessPoint(r->m_aPoints, PooledPoint(3));
    AppendEdgeTessPoint(r->m_aPoints, PooledPoint(6));
  }
  // The flag must be set before the refresh below, which reads it to choose between keeping and
  // dropping.
  map.Find(dropped.Get())->m_ucRebuild = 1;
  // From here the two records count as old, while the one stored next belongs to the new pass.
  map.NextPass();
  AppendEdgeTessPoint(map.Store(current.Get())->m_aPoints, PooledPoint(9));

  for (QmEdge* e : {kept.Get(), dropped.Get(), current.Get()}) map.RefreshIfOld(e);
  // Flag clear: the points stay, their pool indexes are reset.
  ASSERT_NE(map.Find(kept.Get()), nullptr);
  EXPECT_EQ(map.Find(kept.Get())->m_aPoints.m_uiCount, 2u);
  EXPECT_EQ(map.Find(kept.Get())->m_aPoints.m_pData[1].m_uiPoolIndex, kQmNoPoolIndex);
  // Flag set: dropped, so the edge is tessellated anew.
  EXPECT_EQ(map.Find(dropped.Get()), nullptr);
  // This pass: untouched.
  EXPECT_EQ(map.Find(current.Get())->m_aPoints.m_pData[0].m_uiPoolIndex, 9u);
  // Of three records only the kept and the current one remain.
  EXPECT_EQ(map.GetRecordCount(), 2u);
  EXPECT_TRUE(map.Remove(kept.Get()));
  // A second removal finds nothing and says so by returning false.
  EXPECT_FALSE(map.Remove(kept.Get()));
}

TEST(EdgeTessellationMap, DestroyingTheMapReleasesTheRecordsStripes) {
  QmCstPtr<QmStripe> stripe(new QmStripe);
  QmCstPtr<QmEdge> edge(new QmEdge);
  {
    QmCstPtr<QmEdgeTessellationMap> map(new QmEdgeTessellationMap);
    map->Init();
    AddToCountedPtrArray(map->Store(edge.Get())->m_aStripes, stripe.Get());
    // One reference is the local pointer's, the other the record's; leaving the block destroys the
    // map and gives back the second.
    EXPECT_EQ(stripe->GetReferenceCount(), 2u);
  }
  EXPECT_EQ(stripe->GetReferenceCount(), 1u);
}

TEST(TessellationHookTest, DefaultAnswersMinusOneAndAnInstalledHookIsCalled) {
  EXPECT_EQ(CallTessellationHook(nullptr, nullptr), -1);
  // Static, because a lambda that captures nothing can still reach it.
  static int calls = 0;
  SetTessellationHook([](void* item, void*) {
    ++calls;
    return item != nullptr ? 7 : 0;
  });
  int anything = 0;
  EXPECT_EQ(CallTessellationHook(&anything, nullptr), 7);
  EXPECT_EQ(calls, 1);
  // The hook outlives the test, so it is taken out again; null brings back the default answer of
  // -1.
  SetTessellationHook(nullptr);
  EXPECT_EQ(CallTessellationHook(&anything, nullptr), -1);
}

}  // namespace
