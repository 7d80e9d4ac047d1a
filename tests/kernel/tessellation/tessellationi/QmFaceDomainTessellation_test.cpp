#include "tessellation/tessellationi/QmFaceDomainTessellation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "../ClosedCylinderSamples.h"
#include "TessellatorTestSupport.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"
#include "core/QmCountedPtrLists.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/tessellationi/QmStandardTessellationDriver.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

namespace {

std::vector<int> Indexes(const QmStripe& s) {
  return std::vector<int>(s.m_aIndexes.GetData(), s.m_aIndexes.GetData() + s.m_aIndexes.GetCount());
}

TEST(StripeHelpers, KindBits) {
  struct Case {
    uint8_t before;
    uint8_t bits;
    uint8_t kind;
  };
  // A new stripe (3) set to 1 gives 1; 2 set to 1 gives 3; 0 reads as 2.
  const Case cases[] = {{3, 1, 1}, {2, 1, 3}, {0, 1, 1}, {0, 0, 2}, {3, 2, 2}};
  for (const Case& c : cases) {
    QmStripe s;
    s.m_ucKind = c.before;
    SetStripeKind(s, c.bits);
    EXPECT_EQ(s.GetKind(), c.kind) << int(c.before) << " " << int(c.bits);
  }
}

TEST(StripeHelpers, EdgePointKeepsItsPoolIndexOnceAdded) {
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  QmStripe first;
  QmStripe second;
  QmEdgeTessPoint p;
  p.m_oPoint = QmgVector3d(1, 2, 3);
  p.m_oUV = QmgVector2d(0.5, 0.25);
  const uint32_t index = AddEdgePointToStripe(p, first, *pool);
  EXPECT_EQ(p.m_uiPoolIndex, index);
  // The face that comes second takes the same pool point.
  EXPECT_EQ(AddEdgePointToStripe(p, second, *pool), index);
  EXPECT_EQ(pool->GetCoordinates()->GetCount(), 3u);
  EXPECT_EQ(Indexes(second), std::vector<int>{static_cast<int>(index)});
  EXPECT_EQ(second.m_aParameters[1], 0.25);
  EXPECT_FALSE(ArePointsDifferentAsFloats(QmgVector3d(1, 2, 3), QmgVector3d(1 + 1e-12, 2, 3)));
  EXPECT_TRUE(ArePointsDifferentAsFloats(QmgVector3d(1, 2, 3), QmgVector3d(1 + 1e-5, 2, 3)));
}

TEST(StripeHelpers, LoopsAndFlagsInsertAtAPosition) {
  QmSolidFaceTessData faceTess;
  QmCstPtr<QmArrayOfStripes> a(new QmArrayOfStripes);
  QmCstPtr<QmArrayOfStripes> b(new QmArrayOfStripes);
  QmCstPtr<QmArrayOfStripes> c(new QmArrayOfStripes);
  AddLoopToFaceTess(faceTess, a.Get(), 1);
  AddLoopToFaceTess(faceTess, b.Get(), 0);
  InsertLoopAt(faceTess, 1, c.Get());
  InsertLoopFlagAt(faceTess, 1, 7);
  ASSERT_EQ(faceTess.m_aLoops.m_uiCount, 3u);
  EXPECT_EQ(faceTess.m_aLoops.m_pData[1].Get(), c.Get());
  EXPECT_EQ(faceTess.m_aLoops.m_pData[2].Get(), b.Get());
  EXPECT_EQ(std::vector<uint8_t>(faceTess.m_aLoopFlags.GetData(), faceTess.m_aLoopFlags.GetData() + 3), (std::vector<uint8_t>{1, 7, 0}));
}

class PoleStripes : public ::testing::Test {
 protected:
  void SetUp() override { m_saved = TessellatorSettings(); }
  void TearDown() override { SetTessGranularity(m_saved.m_dGranularity); }
  QmTessellatorSettings m_saved;
};

// The sample sphere's two pole loops become stripes of two equal indexes
// spanning the domain, at the vertex loops' own positions.
TEST_F(PoleStripes, VertexLoopsOnPolesBecomeDegenerateStripes) {
  QmCstPtr<QmBrepData> sphere(CreateSampleSphere());
  ASSERT_NE(sphere.Get(), nullptr);
  const QmFace& face = *sphere->GetFace(0, nullptr, nullptr);
  ASSERT_EQ(face.GetNumberOfLoops(), 3u);
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  QmSolidFaceTessData faceTess(pool.Get(), 1, QmSolidFaceTessData::kNoStyle, QmSolidFaceTessData::kNoStyle);
  QmCstPtr<QmArrayOfStripes> seam(new QmArrayOfStripes);
  uint32_t seamLoop = 0;
  for (uint32_t l = 0; l < 3; ++l)
    if (!face.GetLoop(l)->IsVertexLoop()) seamLoop = l;
  AddLoopToFaceTess(faceTess, seam.Get(), 1);
  AddVertexLoopStripes(faceTess, face);
  ASSERT_EQ(faceTess.m_aLoops.m_uiCount, 3u);
  ASSERT_EQ(faceTess.m_aLoopFlags.GetCount(), 3u);
  const QmgDomain d = face.GetSurface()->GetDomain();
  uint32_t poles = 0;
  for (uint32_t l = 0; l < 3; ++l) {
    if (faceTess.m_aLoops.m_pData[l].Get() == seam.Get()) continue;
    ++poles;
    const QmStripe& s = faceTess.m_aLoops.m_pData[l]->GetStripe(0);
    ASSERT_EQ(s.m_aIndexes.GetCount(), 2u);
    EXPECT_EQ(s.m_aIndexes[0], s.m_aIndexes[1]);
    // The pole line runs across the whole u range of the domain.
    EXPECT_EQ(s.m_aParameters[0], d.m_min.m_dX);
    EXPECT_EQ(s.m_aParameters[2], d.m_max.m_dX);
    EXPECT_EQ(s.m_aParameters[1], s.m_aParameters[3]);
  }
  EXPECT_EQ(poles, 2u);
  (void)seamLoop;
}

// The loops of a face record that reach a point with one pool point each:
// loop index -> the pool indexes of its entries at the point.
std::vector<std::vector<int>> EntriesAt(const QmSolidFaceTessData& faceTess, const QmgVector3d& point) {
  std::vector<std::vector<int>> out;
  const QmTArray<float>& xyz = *faceTess.GetPoolOfPoints()->GetCoordinates();
  for (uint32_t l = 0; l < faceTess.m_aLoops.m_uiCount; ++l) {
    std::vector<int> at;
    const QmArrayOfStripes& loop = *faceTess.m_aLoops.m_pData[l];
    for (uint32_t s = 0; s < loop.GetCount(); ++s)
      for (const int i : Indexes(loop.GetStripe(s)))
        if ((QmgVector3d(xyz[i], xyz[i + 1], xyz[i + 2]) - point).SquaredLength() < 1e-10) at.push_back(i);
    out.push_back(at);
  }
  return out;
}

// Through the driver, a pole is one stripe on one pool point: the sample
// sphere's pole loops take the points the seam loop ends at, and a whole
// sphere whose only loop is a vertex at its north pole gets one loop at
// each pole and nothing else, the vertex loop's pole not added a second
// time (its mesh closes across the seam, see SharedEdgeTessellations).
TEST_F(PoleStripes, EachPoleIsOneStripeOnOnePoolPoint) {
  SetTessGranularity(1e-6);
  const struct {
    std::function<QmBrepData*()> make;
    uint32_t loops;  // the seam's and one a pole, or a pole's each
  } spheres[] = {{[] { return CreateSampleSphere(); }, 3u}, {[] { return MakeSphereWithAPoleVertex(); }, 2u}};
  for (const auto& [make, loops] : spheres) {
    SCOPED_TRACE(loops);
    QmCstPtr<QmBrepData> sphere(make());
    ASSERT_NE(sphere.Get(), nullptr);
    QmGraphicParameters request;
    request.m_dChordHeight = 0.02;
    QmArrayOfTessData result;
    ASSERT_EQ(ComputeBrepTessellation(*sphere, request, result), 0u);
    const auto* faceTess = static_cast<const QmSolidFaceTessData*>(result.GetAt(0));
    ASSERT_NE(faceTess, nullptr);
    EXPECT_EQ(faceTess->m_aLoops.m_uiCount, loops);
    for (const double z : {1.0, -1.0}) {
      SCOPED_TRACE(z);
      uint32_t poleLoops = 0;
      std::vector<int> all;
      for (const std::vector<int>& at : EntriesAt(*faceTess, QmgVector3d(0, 0, z))) {
        all.insert(all.end(), at.begin(), at.end());
        if (at.size() == 2) ++poleLoops;
      }
      ASSERT_FALSE(all.empty());
      EXPECT_EQ(std::count(all.begin(), all.end(), all[0]), static_cast<long>(all.size()));
      EXPECT_GE(poleLoops, 1u);
      // Without a seam loop, the pole's own stripe alone.
      if (loops == 2) {
        EXPECT_EQ(all.size(), 2u);
      }
    }
  }
}

// A surface's whole domain as one loop of four sides: across a closed
// direction the two sides are one row of pool points (the second runs back
// over the first's), and a side collapsed to a pole is two entries on one
// point.
TEST_F(PoleStripes, WholeDomainSidesShareTheSeamAndCollapseAtPoles) {
  SetTessGranularity(1e-6);
  struct Case {
    const char* what;
    QmgCountedPtr<QmgSurface> surface;
    bool closedU, closedV, poles;
  };
  QmgCountedPtr<QmgSurface> sphere, torus, cylinder;
  ASSERT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &sphere), 0u);
  ASSERT_EQ(QmgTorus::Create(QmgAxis2Placement(), 3.0, 1.0, &torus), 0u);
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder), 0u);
  ASSERT_EQ(cylinder->SetDomain(QmgDomain(cylinder->GetDomain().m_min.m_dX, 0.0, cylinder->GetDomain().m_max.m_dX, 2.0)), 0u);
  const Case cases[] = {{"sphere", sphere, true, false, true},
                        {"torus", torus, true, true, false},
                        {"cylinder", cylinder, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmGraphicParameters request;
    request.m_dChordHeight = 0.01;
    QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
    QmArrayOfTessData result;
    ResetCountedPtrArray(result.m_aTessData, 1);
    result.m_aTessData.m_uiCount = 1;
    ASSERT_EQ(TessellateFaceDomain(*c.surface, 0, true, request, 0.0, result, pool.Get()), 0u);
    const auto* faceTess = static_cast<const QmSolidFaceTessData*>(result.GetAt(0));
    ASSERT_NE(faceTess, nullptr);
    ASSERT_EQ(faceTess->m_aLoops.m_uiCount, 1u);
    const QmArrayOfStripes& loop = *faceTess->m_aLoops.m_pData[0];
    ASSERT_EQ(loop.GetCount(), 4u);
    std::vector<int> sides[4];
    for (uint32_t s = 0; s < 4; ++s) sides[s] = Indexes(loop.GetStripe(s));
    for (const int across : {0, 1}) {
      if (!(across == 0 ? c.closedU : c.closedV)) continue;
      // Side 3 runs back over side 1 (closed in u), side 2 over side 0.
      std::vector<int> back = sides[across == 0 ? 3 : 2];
      std::reverse(back.begin(), back.end());
      EXPECT_EQ(back, sides[across == 0 ? 1 : 0]) << "across " << across;
    }
    if (c.poles) {
      for (const uint32_t s : {0u, 2u}) {
        ASSERT_EQ(sides[s].size(), 2u) << "side " << s;
        EXPECT_EQ(sides[s][0], sides[s][1]);
      }
    }
    // No two consecutive entries of a side on distinct pool points at one
    // position.
    const QmTArray<float>& xyz = *pool->GetCoordinates();
    for (uint32_t s = 0; s < 4; ++s)
      for (size_t k = 1; k < sides[s].size(); ++k) {
        const int a = sides[s][k - 1], b = sides[s][k];
        if (a == b) continue;
        const QmgVector3d pa(xyz[a], xyz[a + 1], xyz[a + 2]), pb(xyz[b], xyz[b + 1], xyz[b + 2]);
        EXPECT_GT((pa - pb).SquaredLength(), 1e-20) << "side " << s << " entry " << k;
      }
  }
}

}  // namespace
