// Loop gap filling on the lateral face of the sample cylinder, its edges'
// points taken from shared edge tessellations as the second face of each
// edge does: one stripe per co-edge, the seam crossings marked, every
// point on the surface; bad edge points end in a status.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "ClosedSurfaceTestSupport.h"
#include "QmSampleBodies.h"
#include "qmkgeom/QmgCurve.h"
#include "tessellation/tessellationi/QmEdgeTessellationMap.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "tessellation/tessgaps/QmLoopGapFilling.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"

namespace {

class QmLoopGapFilling : public closedtest::TolerancesTest {
 protected:
  void SetUp() override {
    TolerancesTest::SetUp();
    m_request->m_dChordHeight = 0.01;
    m_request->m_uiFlags |= 0x8;  // co-edges with UV curves share their edges
    m_request->m_pEdgeMap = m_map.Get();
    m_body = CreateSampleCylinder();
    for (uint32_t f = 0; f < m_body->CountFaces(); ++f) {
      QmFace* face = m_body->GetFace(f, nullptr, nullptr);
      if (face->GetSurface()->IsClosedInDirection(true)) m_face = face;
    }
  }
  void StoreEdges(const QmLoop& loop, void (*change)(QmEdgeTessPointArray&) = nullptr) {
    closedtest::StoreEdgeTessellations(loop, *m_map, 0.0, change);
  }
  int32_t Fill(QmLoop& loop) {
    QmgDomain domain;
    m_face->GetUVDomain(domain);
    return FillLoopTessellationGaps(loop, *m_body->GetTopoContext(), *m_face->GetSurface(), 0, domain, *m_pool,
                                    *m_request, *m_first, *m_second, m_crossing, m_orientation);
  }

  QmCstPtr<QmPoolOfPoints> m_pool{new QmPoolOfPoints};
  QmCstPtr<QmEdgeTessellationMap> m_map{new QmEdgeTessellationMap};
  QmCstPtr<QmGraphicParameters> m_request{new QmGraphicParameters};
  QmCstPtr<QmBrepData> m_body;
  QmFace* m_face = nullptr;
  QmCstPtr<QmArrayOfStripes> m_first{new QmArrayOfStripes};
  QmCstPtr<QmArrayOfStripes> m_second{new QmArrayOfStripes};
  uint8_t m_crossing = 9, m_orientation = 9;
};

TEST_F(QmLoopGapFilling, SharedEdgesGiveOneStripePerCoEdgeOnTheSurface) {
  ASSERT_NE(m_face, nullptr);
  QmLoop& loop = *m_face->GetLoop(0);
  StoreEdges(loop);
  ASSERT_EQ(Fill(loop), 0);
  EXPECT_EQ(m_orientation, 2);
  // The loop runs along the seam edges: no chord crosses the seam.
  EXPECT_EQ(m_crossing, 0);
  EXPECT_EQ(m_first->GetCount(), loop.GetCoEdgeCount());
  EXPECT_EQ(m_second->GetCount(), loop.GetCoEdgeCount());
  for (uint32_t s = 0; s < m_first->GetCount(); ++s) {
    closedtest::ExpectEntriesOnSurface(m_first->GetStripe(s), *m_pool, *m_face->GetSurface(), 1e-5);
    EXPECT_NE(m_first->GetStripe(s).GetKind(), 1);  // points reused, not computed here
    EXPECT_GE(m_first->GetStripe(s).m_iNext, 0);  // the edge's number
  }
  // Consecutive stripes meet at one pool point.
  for (uint32_t s = 1; s < m_first->GetCount(); ++s) {
    const QmStripe& a = m_first->GetStripe(s - 1);
    const QmStripe& b = m_first->GetStripe(s);
    EXPECT_EQ(StripeIndexAt(a, StripeEntryCount(a) - 1), StripeIndexAt(b, 0)) << s;
  }
  // The seam edge, used twice, has one number.
  EXPECT_EQ(m_first->GetStripe(1).m_iNext, m_first->GetStripe(3).m_iNext);
}

// The face that tessellates an edge first stores the points its stripe
// runs through, and only those: the other face meets it on the same pool
// points. With a context tolerance of 1e-3 and a fine angle the circles'
// points lie some 0.009 apart, within the loop's tolerance (0.01), and the
// stored edges once lost every other point (a crack along both circles).
TEST_F(QmLoopGapFilling, TheStoredEdgeCarriesThePointsOfTheStripe) {
  ASSERT_NE(m_face, nullptr);
  m_body->SetTolerance(1e-3);
  m_request->m_dAngle = 0.5;
  QmLoop& loop = *m_face->GetLoop(0);
  ASSERT_EQ(Fill(loop), 0);
  ASSERT_EQ(m_first->GetCount(), loop.GetCoEdgeCount());
  std::set<const QmEdge*> seen;
  uint32_t circles = 0;
  for (uint32_t c = 0; c < loop.GetCoEdgeCount(); ++c) {
    const QmEdge* edge = loop.GetCoEdge(c)->GetEdge();
    if (!seen.insert(edge).second) continue;  // the seam's second use reuses the first
    SCOPED_TRACE(c);
    const QmEdgeTessellation* record = m_map->Find(edge);
    ASSERT_NE(record, nullptr);
    const QmStripe& stripe = m_first->GetStripe(c);
    std::set<uint32_t> inStripe, stored;
    for (uint32_t k = 0; k < StripeEntryCount(stripe); ++k) inStripe.insert(StripeIndexAt(stripe, k));
    for (uint32_t k = 0; k < record->m_aPoints.m_uiCount; ++k) stored.insert(record->m_aPoints[k].m_uiPoolIndex);
    if (stored.size() > 100) ++circles;  // the angle's points, not the chord's
    EXPECT_EQ(stored, inStripe);
  }
  EXPECT_EQ(circles, 2u);
}

TEST_F(QmLoopGapFilling, BadEdgePointsEndInAStatus) {
  ASSERT_NE(m_face, nullptr);
  QmLoop& loop = *m_face->GetLoop(0);
  StoreEdges(loop, [](QmEdgeTessPointArray& points) { points[3].m_oPoint = QmgVector3d(std::nan(""), 0, 0); });
  EXPECT_EQ(Fill(loop), -1);
}

TEST_F(QmLoopGapFilling, ZeroLengthAndEmptyEdgesAreBounded) {
  ASSERT_NE(m_face, nullptr);
  QmLoop& loop = *m_face->GetLoop(0);
  // Every edge collapsed to repeated copies of one point, or to nothing.
  StoreEdges(loop, [](QmEdgeTessPointArray& points) {
    for (uint32_t i = 1; i < points.m_uiCount; ++i) points[i] = points[0];
  });
  const int32_t status = Fill(loop);
  EXPECT_TRUE(status == 0 || status == -1);
  uint32_t entries = 0;
  for (uint32_t s = 0; s < m_first->GetCount(); ++s) entries += StripeEntryCount(m_first->GetStripe(s));
  EXPECT_LE(entries, 4u * (17u + 4u));  // the points given plus seam pairs, never more
}

// The loop's own slot fills the face's record: the loop's stripes join the
// record's loops on its pool, every entry on the surface, consecutive
// stripes meeting at one pool point; the caps (closed in neither direction)
// take the same slot. A record it cannot fill is refused with 200.
TEST_F(QmLoopGapFilling, TheLoopSlotFillsTheFaceRecord) {
  ASSERT_NE(m_face, nullptr);
  for (uint32_t f = 0; f < m_body->CountFaces(); ++f) {
    QmFace& face = *m_body->GetFace(f, nullptr, nullptr);
    SCOPED_TRACE(f);
    QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
    QmCstPtr<QmSolidFaceTessData> record(
        new QmSolidFaceTessData(pool.Get(), 1, QmSolidFaceTessData::kNoStyle, QmSolidFaceTessData::kNoStyle));
    QmLoop& loop = *face.GetLoop(0);
    ASSERT_EQ(loop.FillTessellationGaps(face, *record), 0u);
    ASSERT_EQ(record->m_aLoops.m_uiCount, 1u);
    EXPECT_EQ(record->m_aLoopFlags.GetCount(), 1u);
    const QmArrayOfStripes& stripes = *record->m_aLoops.m_pData[0];
    ASSERT_EQ(stripes.GetCount(), loop.GetCoEdgeCount());
    for (uint32_t s = 0; s < stripes.GetCount(); ++s) {
      closedtest::ExpectEntriesOnSurface(stripes.GetStripe(s), *pool, *face.GetSurface(), 1e-4);
      const QmStripe& next = stripes.GetStripe((s + 1) % stripes.GetCount());
      const QmStripe& here = stripes.GetStripe(s);
      EXPECT_EQ(StripeIndexAt(here, StripeEntryCount(here) - 1), StripeIndexAt(next, 0)) << s;
    }
  }
  QmLoop& loop = *m_face->GetLoop(0);
  QmCstPtr<QmSolidFaceTessData> noPool(new QmSolidFaceTessData);
  EXPECT_EQ(loop.FillTessellationGaps(*m_face, *noPool), 200u);
  EXPECT_EQ(noPool->m_aLoops.m_uiCount, 0u);
}
}  // namespace
