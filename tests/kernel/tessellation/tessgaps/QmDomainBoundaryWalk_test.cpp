// Pieces of the domain boundary and of loop chains tessellated into
// stripes: walks between seam points, the domain rectangle as outer loop,
// and the closing of a loop's chain of stripes.
#include <gtest/gtest.h>

#include "ClosedSurfaceTestSupport.h"
#include "core/QmCountedPtrLists.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/tessellationi/QmParameterLineTessellation.h"
#include "tessellation/QmSolidFaceTessDataLClosed.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "tessellation/tessgaps/QmDomainBoundaryWalk.h"
#include "tessellation/tessgaps/QmDomainOuterLoop.h"
#include "tessellation/tessgaps/QmLoopStripeChain.h"
#include "tessellation/tessgaps/QmUVSegmentStripe.h"

namespace {
using closedtest::Indexes;
using closedtest::MakeStripe;
using closedtest::UVs;

struct WalkFixture {
  QmgCountedPtr<QmgSurface> surface = closedtest::Cylinder();
  QmCstPtr<QmPoolOfPoints> pool{new QmPoolOfPoints};
  QmCstPtr<QmGraphicParameters> request{new QmGraphicParameters};
  WalkFixture() {
    request->m_dChordHeight = 0.01;
    ResetTessFaceBox();
  }
  ~WalkFixture() { ResetTessFaceBox(); }
};

QmSeamPoint Side(double u, double v, int32_t side) {
  QmSeamPoint p;
  p.m_oUV = QmgVector2d(u, v);
  p.m_iSide = side;
  return p;
}

// Position of the first entry at the UV, or -1.
int Find(const std::vector<QmgVector2d>& uvs, double u, double v) {
  for (std::size_t i = 0; i < uvs.size(); ++i)
    if (uvs[i].m_dX == u && uvs[i].m_dY == v) return static_cast<int>(i);
  return -1;
}

TEST(QmDomainBoundaryWalk, AWalkGoesCounterClockwiseThroughTheCorners) {
  WalkFixture f;
  QmCstPtr<QmStripe> stripe(new QmStripe);
  QmTArray<uint32_t> listed;
  const QmgDomain box(0, 0, 360, 10);
  ASSERT_EQ(WalkDomainBoundary(*f.surface, Side(360, 4, QmSeamPoint::kRight), Side(100, 0, QmSeamPoint::kBottom), 0,
                               360, 0, 10, *f.request, listed, box, *stripe, *f.pool, kNoLastIndex),
            0);
  const std::vector<QmgVector2d> uvs = UVs(*stripe);
  const int a = Find(uvs, 360, 10), b = Find(uvs, 0, 10), c = Find(uvs, 0, 0);
  ASSERT_GE(a, 0);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_EQ(uvs.back().m_dX, 100.0);
  // Consecutive pieces meet at one pool point.
  EXPECT_EQ(Indexes(*stripe)[a], Indexes(*stripe)[a + 1]);
  closedtest::ExpectEntriesOnSurface(*stripe, *f.pool, *f.surface, 1e-5);

  // An unbounded bound walks along the substitute box; a point on no side
  // fails.
  QmCstPtr<QmStripe> other(new QmStripe);
  ASSERT_EQ(WalkDomainBoundary(*f.surface, Side(360, 4, QmSeamPoint::kRight), Side(0, 4, QmSeamPoint::kLeft), 0, 360,
                               0, 12345.0, *f.request, listed, QmgDomain(0, 0, 360, 6), *other, *f.pool, kNoLastIndex),
            0);
  EXPECT_GE(Find(UVs(*other), 360, 6), 0);
  EXPECT_EQ(WalkDomainBoundary(*f.surface, Side(360, 4, QmSeamPoint::kNoSide), Side(0, 4, QmSeamPoint::kLeft), 0, 360,
                               0, 10, *f.request, listed, box, *other, *f.pool, kNoLastIndex),
            -1);
}

TEST(QmDomainBoundaryWalk, TheDomainRectangleBecomesTheOnlyOuterLoop) {
  WalkFixture f;
  QmCstPtr<QmSolidFaceTessDataLClosed> face(new QmSolidFaceTessDataLClosed);
  face->SetPoolOfPoints(f.pool.Get());
  QmArrayBase<QmCstPtr<QmArrayOfStripes>> holes;
  AddToCountedPtrArray(holes, new QmArrayOfStripes);
  ASSERT_EQ(TessellateWithDomainOuterLoop(*face, holes, *f.surface, QmgDomain(0, 0, 360, 10), *f.request), 0);
  ClearCountedPtrArray(holes);
  ASSERT_EQ(face->m_aClosedLoops.m_uiCount, 2u);
  EXPECT_EQ(face->m_aSeamIndexes.GetCount(), 1u);
  EXPECT_EQ(face->m_aSeamIndexes[0], 0);
  EXPECT_EQ(face->m_ucSeamFlags, 1);
  const QmStripe& outer = face->m_aClosedLoops.m_pData[0]->GetStripe(0);
  const std::vector<QmgVector2d> uvs = UVs(outer);
  EXPECT_LT(Find(uvs, 360, 0), Find(uvs, 360, 10));
  EXPECT_LT(Find(uvs, 360, 10), Find(uvs, 0, 10));
  // The rectangle closes on its first pool point.
  EXPECT_EQ(Indexes(outer).front(), Indexes(outer).back());
}

TEST(QmDomainBoundaryWalk, AChainOfStripesIsSnappedOrGapFilled) {
  WalkFixture f;
  QmCstPtr<QmArrayOfStripes> loop(new QmArrayOfStripes);
  loop->Add(MakeStripe({{0, {10, 2}}, {3, {100, 2}}}).Get());
  loop->Add(MakeStripe({{6, {100, 2 + 1e-7}}, {9, {100, 8}}}).Get());
  loop->Add(MakeStripe({{12, {90, 8}}, {15, {10, 2}}}).Get());
  ASSERT_EQ(CloseLoopStripeChain(*loop, *f.surface, QmgDomain(0, 0, 360, 10), *f.request, 1e-6, *f.pool), 0);
  // Snapped: the end takes the neighbour's pool point and UV, no boundary.
  const QmStripe& second = loop->GetStripe(1);
  EXPECT_EQ(Indexes(second).front(), 3u);
  EXPECT_EQ(UVs(second).front().m_dY, 2.0);
  EXPECT_EQ(BoundaryCount(second.m_aBoundaryStart), 0u);
  // A gap: the later stripe's first boundary runs across it; the ends keep
  // their own pool points.
  const QmStripe& third = loop->GetStripe(2);
  EXPECT_EQ(Indexes(third).front(), 12u);
  ASSERT_GE(BoundaryCount(third.m_aBoundaryStart), 2u);
  EXPECT_EQ(BoundaryUVAt(third.m_aBoundaryStart, 0).m_dX, 100.0);
  EXPECT_EQ(BoundaryUVAt(third.m_aBoundaryStart, BoundaryCount(third.m_aBoundaryStart) - 1).m_dX, 90.0);
  EXPECT_GT(BoundaryCount(third.m_aBoundaryStart), 2u);
  // The closing gap (10, 2) -> (10, 2) is snapped onto the first point.
  EXPECT_EQ(Indexes(third).back(), 0u);
  EXPECT_EQ(BoundaryCount(third.m_aBoundaryEnd), 0u);
}
}  // namespace
