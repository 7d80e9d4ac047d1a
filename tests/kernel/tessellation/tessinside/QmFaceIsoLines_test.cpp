#include "tessellation/tessinside/QmFaceIsoLines.h"

#include <gtest/gtest.h>

#include <thread>

#include "kernel/tessellation/tessinside/FaceRecordSupport.h"
#include "qmkgeom/QmgPlane.h"
#include "tessellation/QmGraphicParameters.h"

namespace {

TEST(QmFaceIsoLines, SegmentCrossingsWithAnIsoLine) {
  struct Case {
    const char* name;
    bool constantU;
    QmgVector2d p, q;
    std::vector<QmgVector2d> expected;
  } cases[] = {
      {"both ends on one side", true, {0.0, 0.0}, {0.4, 1.0}, {}},
      {"crossing, interpolated in single precision", true, {0.0, 0.0}, {1.0, 0.2}, {{0.5f, 0.1f}}},
      {"an end on the line is the crossing itself", true, {0.5, 0.3}, {1.0, 0.7}, {{0.5, 0.3}}},
      {"a segment along the line gives both ends", true, {0.5, 0.3}, {0.5, 0.7}, {{0.5, 0.3}, {0.5, 0.7}}},
      {"constant v swaps the roles", false, {0.0, 0.0}, {0.2, 1.0}, {{0.1f, 0.5f}}},
  };
  for (const Case& c : cases) {
    uint32_t count = 9;
    QmgVector2d found[2];
    EXPECT_EQ(IntersectIsoLineWithSegment(QmgVector2d(0.5, 0.5), c.constantU, c.p, c.q, count, found), 0);
    ASSERT_EQ(count, c.expected.size()) << c.name;
    for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(found[i], c.expected[i]) << c.name;
  }
}

TEST(QmFaceIsoLines, SegmentsClippedToABox) {
  const QmgDomain box(0, 0, 1, 1);
  struct Case {
    const char* name;
    QmgVector2d a, b;
    bool crosses;
    QmgVector2d a2, b2;
  } cases[] = {
      {"through the box", {0.5, -1.0}, {0.5, 2.0}, true, {0.5, 0.0}, {0.5, 1.0}},
      {"inside", {0.25, 0.25}, {0.25, 0.75}, true, {0.25, 0.25}, {0.25, 0.75}},
      {"along the border", {0.0, -1.0}, {0.0, 2.0}, false, {0.0, 0.0}, {0.0, 1.0}},
      {"missing the box", {2.0, -1.0}, {2.0, 2.0}, false, {9, 9}, {9, 9}},
      {"touching a corner", {1.0, 1.0}, {2.0, 2.0}, false, {9, 9}, {9, 9}},
  };
  for (const Case& c : cases) {
    bool crosses = !c.crosses;
    QmgVector2d a2(9, 9), b2(9, 9);
    EXPECT_EQ(ClipSegmentToDomain(box, c.a, c.b, crosses, a2, b2), 0);
    EXPECT_EQ(crosses, c.crosses) << c.name;
    if (c.crosses) {
      EXPECT_EQ(a2, c.a2) << c.name;
      EXPECT_EQ(b2, c.b2) << c.name;
    }
  }
}

TEST(QmFaceIsoLines, LoopsBoxLeavesOutEachStripesLastEntry) {
  auto face = facetest::Face({});
  QmgDomain box;
  ComputeLoopsUVBox(*face, box);
  EXPECT_TRUE(box.IsEmpty());
  face->AddLoop(facetest::Loop(facetest::Rectangle(1, 2, 3, 4)).Get());
  // A stray last entry at (100, 100) does not count.
  QmCstPtr<QmArrayOfStripes> loop(new QmArrayOfStripes);
  loop->Add(facetest::UVStripe({{0, 0}, {100, 100}}, false).Get());
  face->AddLoop(loop.Get());
  ComputeLoopsUVBox(*face, box);
  EXPECT_EQ(box, QmgDomain(0, 0, 3, 4));
  EXPECT_TRUE(IsPointOnDomainBorder(box, QmgVector2d(1.5, 4.0), 1e-12));
  EXPECT_FALSE(IsPointOnDomainBorder(box, QmgVector2d(1.5, 3.9), 1e-12));
}

class IsoLineCountsGuard : public ::testing::Test {
 protected:
  void SetUp() override { GetIsoLineCounts(v_, u_); }
  void TearDown() override { SetIsoLineCounts(v_, u_); }
  uint32_t v_ = 0, u_ = 0;
};

TEST_F(IsoLineCountsGuard, NoLinesRequestedLeavesTheRecordAlone) {
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  auto face = facetest::Face({facetest::Rectangle(0, 0, 1, 1)});
  SetIsoLineCounts(0, 0);
  QmGraphicParameters request;
  EXPECT_EQ(TessellateFaceIsoLines(face.Get(), *plane, request), 0u);
  EXPECT_EQ(face->m_aThirdStripeSets.m_uiCount, 0u);
  EXPECT_EQ(face->m_aFourthStripeSets.m_uiCount, 0u);
  EXPECT_EQ(TessellateFaceIsoLines(nullptr, *plane, request), 200u);
}

TEST_F(IsoLineCountsGuard, CountsArePerThread) {
  SetIsoLineCounts(3, 4);
  uint32_t v = 0, u = 0;
  std::thread([&] { GetIsoLineCounts(v, u); }).join();
  EXPECT_EQ(v, 0u);
  EXPECT_EQ(u, 0u);
  GetIsoLineCounts(v, u);
  EXPECT_EQ(v, 3u);
  EXPECT_EQ(u, 4u);
}

}  // namespace
