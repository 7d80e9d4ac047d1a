// The seam-crossing mesher: jumps of crossing loops, their pairing around
// the domain, the smoothing of back-and-forth excursions, and the closed
// regions of a cylinder band bounded by two circles.
#include <gtest/gtest.h>

#include "ClosedSurfaceTestSupport.h"
#include "core/QmCountedPtrLists.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/tessellationi/QmParameterLineTessellation.h"
#include "tessellation/QmSolidFaceTessDataLClosed.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "tessellation/tessgaps/QmLoopUVOrientation.h"
#include "tessellation/tessgaps/QmSeamCrossingMesher.h"

namespace {
using closedtest::EdgePoints;

QmSeamPoint At(double u, double v, uint8_t end) {
  QmSeamPoint p;
  p.m_oUV = QmgVector2d(u, v);
  p.m_ucEnd = end;
  return p;
}

TEST(QmSeamCrossingMesher, JumpsAreExactBoundPairsOfACheckedDirection) {
  struct Case {
    QmgVector2d a, b;
    bool checkU, checkV, jump;
  };
  const Case cases[] = {
      {{0, 5}, {360, 5}, true, false, true},   {{360, 2}, {0, 7}, true, false, true},
      {{0, 5}, {360, 5}, false, true, false},  {{1e-12, 5}, {360, 5}, true, false, false},
      {{20, 0}, {30, 10}, false, true, true},  {{20, 0}, {30, 10}, true, false, false},
      {{0, 0}, {0, 10}, true, true, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsSeamJump(c.a, c.b, c.checkU, c.checkV, 0, 360, 0, 10), c.jump)
        << c.a.m_dX << "," << c.a.m_dY << " " << c.b.m_dX << "," << c.b.m_dY;
}

TEST(QmSeamCrossingMesher, EachEndIsPairedWithTheNextStartCounterClockwise) {
  // A cylinder band: the bottom circle ends on the right seam at v 2 and
  // starts again on the left; the top circle runs the other way at v 8.
  std::vector<QmSeamPoint> seams{At(360, 2, 1), At(0, 2, 0), At(0, 8, 1), At(360, 8, 0)};
  std::vector<QmSeamPoint> paired;
  ASSERT_EQ(PairSeamPoints(seams, 0, 360, 0, 10, paired), 0);
  ASSERT_EQ(paired.size(), 4u);
  const double expected[4][2] = {{360, 2}, {360, 8}, {0, 8}, {0, 2}};
  const int sides[4] = {QmSeamPoint::kRight, QmSeamPoint::kRight, QmSeamPoint::kLeft, QmSeamPoint::kLeft};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(paired[i].m_oUV.m_dX, expected[i][0]) << i;
    EXPECT_EQ(paired[i].m_oUV.m_dY, expected[i][1]) << i;
    EXPECT_EQ(paired[i].m_iSide, sides[i]) << i;
  }
  std::vector<QmSeamPoint> odd{At(360, 2, 1)};
  EXPECT_EQ(PairSeamPoints(odd, 0, 360, 0, 10, paired), -1);
  // An end whose start lies on no side cannot be paired.
  std::vector<QmSeamPoint> lost{At(360, 2, 1), At(100, 5, 0)};
  EXPECT_EQ(PairSeamPoints(lost, 0, 360, 0, 10, paired), -1);

  QmSeamPoint a = At(10, 0, 1), b = At(20, 0, 0);
  a.m_iSide = b.m_iSide = QmSeamPoint::kBottom;
  EXPECT_TRUE(SeamPointPrecedes(a, b));
  EXPECT_FALSE(SeamPointPrecedes(b, a));
  EXPECT_FALSE(SeamPointPrecedes(a, a));  // strictly after on the bottom side
}

struct MesherFixture {
  QmgCountedPtr<QmgSurface> surface = closedtest::Cylinder();
  QmgDomain domain{0, 0, 360, 10};
  QmCstPtr<QmPoolOfPoints> pool{new QmPoolOfPoints};
  QmCstPtr<QmSolidFaceTessDataLClosed> face{new QmSolidFaceTessDataLClosed};
  QmCstPtr<QmGraphicParameters> request{new QmGraphicParameters};
  QmTArray<uint8_t> crossing;

  MesherFixture() {
    face->SetPoolOfPoints(pool.Get());
    request->m_dChordHeight = 0.01;
    ResetTessFaceBox();
  }
  ~MesherFixture() { ResetTessFaceBox(); }
  // A loop of one stripe through the UV points, flagged crossing.
  void AddLoop(const std::vector<QmgVector2d>& uvs, bool crosses, uint8_t orientation = 1) {
    QmOwnedEdgeTessPoints points = EdgePoints(*surface, uvs);
    QmCstPtr<QmStripe> s(new QmStripe);
    for (uint32_t k = 0; k < points.m_uiCount; ++k) {
      bool shared = false;
      for (uint32_t j = 0; j < k && !shared; ++j)
        if (closedtest::Distance(points[j].m_oPoint, points[k].m_oPoint) < 1e-9) {
          AppendStripeEntry(*s, StripeIndexAt(*s, j), points[k].m_oUV);
          shared = true;
        }
      if (!shared) AppendStripeEntry(*s, AddPointToPool(*pool, points[k].m_oPoint), points[k].m_oUV);
    }
    QmCstPtr<QmArrayOfStripes> loop(new QmArrayOfStripes);
    loop->Add(s.Get());
    face->AddLoop(loop.Get());
    face->m_aLoopFlags.Append(orientation);
    crossing.Append(crosses ? 1 : 0);
  }
  int32_t Mesh(uint32_t faceLoops = 2) {
    return MeshSeamCrossingLoops(*face, *surface, domain, true, false, *request, 1e-6, crossing, faceLoops);
  }
};

TEST(QmSeamCrossingMesher, LoopsThatDoNotReachTheSeamExactlyAreCopiedAndClassified) {
  MesherFixture f;
  f.AddLoop({{1e-9, 2}, {120, 2}, {240, 2}, {360 - 1e-9, 2}}, true);
  f.AddLoop({{100, 5}, {200, 5}, {150, 7}}, false);
  EXPECT_EQ(f.Mesh(), 0);
  EXPECT_EQ(f.face->m_aClosedLoops.m_uiCount, 2u);
  EXPECT_NE(f.face->m_aSeamIndexes.GetCount(), 0u);
  // The copies share nothing with the loops.
  EXPECT_NE(f.face->m_aClosedLoops.m_pData[0].Get(), f.face->m_aLoops.m_pData[0].Get());
}

TEST(QmSeamCrossingMesher, AnExcursionAcrossTheSeamAndBackIsSmoothedAway) {
  MesherFixture f;
  f.AddLoop({{100, 5}, {360, 5}, {0, 5}, {360, 5}, {200, 5}}, true);
  EXPECT_EQ(f.Mesh(1), 0);
  ASSERT_EQ(f.face->m_aClosedLoops.m_uiCount, 1u);
  // The point of the excursion took the UV of the point after it.
  const QmStripe& loop = f.face->m_aLoops.m_pData[0]->GetStripe(0);
  EXPECT_EQ(StripeUVAt(loop, 2).m_dX, 360.0);
}

TEST(QmSeamCrossingMesher, ALoopThatJumpsOnceIsClosedAlongTheDomainBoundary) {
  MesherFixture f;
  // One jump inside the stripe; the closing chord (350 -> 0) is no jump.
  // The region runs from the left end down and round the bottom corners
  // to the right end.
  f.AddLoop({{0, 2}, {360, 2}, {350, 6}}, true);
  ASSERT_EQ(f.Mesh(), 0);
  ASSERT_EQ(f.face->m_aSeamIndexes.GetCount(), 1u);
  const QmStripe& s = f.face->m_aClosedLoops.m_pData[0]->GetStripe(0);
  const std::vector<QmgVector2d> uvs = closedtest::UVs(s);
  auto has = [&](double u, double v) {
    for (const QmgVector2d& uv : uvs)
      if (uv.m_dX == u && uv.m_dY == v) return true;
    return false;
  };
  EXPECT_TRUE(has(0, 0));
  EXPECT_TRUE(has(360, 0));
  EXPECT_FALSE(has(0, 10));
  closedtest::ExpectEntriesOnSurface(s, *f.pool, *f.surface, 1e-5);
}

TEST(QmSeamCrossingMesher, ACylinderBandBecomesOneCounterClockwiseRegion) {
  MesherFixture f;
  // Bottom circle towards growing u, top circle back; each closes across
  // the seam.
  f.AddLoop({{0, 2}, {90, 2}, {180, 2}, {270, 2}, {360, 2}}, true);
  f.AddLoop({{360, 8}, {270, 8}, {180, 8}, {90, 8}, {0, 8}}, true);
  ASSERT_EQ(f.Mesh(), 0);
  ASSERT_EQ(f.face->m_aClosedLoops.m_uiCount, 1u);
  ASSERT_EQ(f.face->m_aSeamIndexes.GetCount(), 1u);
  const QmArrayOfStripes& region = *f.face->m_aClosedLoops.m_pData[0];
  uint8_t orientation = 9;
  ASSERT_EQ(ComputeStripesOrientation(region, orientation), 0);
  EXPECT_EQ(orientation, 1);
  const QmStripe& s = region.GetStripe(0);
  closedtest::ExpectEntriesOnSurface(s, *f.pool, *f.surface, 1e-5);
  // The region runs up the right seam and down the left one and holds
  // every circle point.
  const std::vector<QmgVector2d> uvs = closedtest::UVs(s);
  bool up = false, down = false;
  for (size_t k = 0; k < uvs.size(); ++k) {
    const QmgVector2d& a = uvs[k];
    const QmgVector2d& b = uvs[(k + 1) % uvs.size()];
    if (a.m_dX == 360 && b.m_dX == 360 && a.m_dY < b.m_dY) up = true;
    if (a.m_dX == 0 && b.m_dX == 0 && a.m_dY > b.m_dY) down = true;
  }
  EXPECT_TRUE(up);
  EXPECT_TRUE(down);
  EXPECT_GE(StripeEntryCount(s), 10u);
}
}  // namespace
