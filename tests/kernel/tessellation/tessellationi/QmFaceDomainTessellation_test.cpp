#include "tessellation/tessellationi/QmFaceDomainTessellation.h"

#include <gtest/gtest.h>

#include "TessellatorTestSupport.h"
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

}  // namespace
