/*
 * Checks the drawing of lines of constant u and v across a face, from the bottom up: crossing a
 * segment with a line, clipping a segment to a box, boxing the loops in UV, then whole faces on a
 * plane and a cylinder. The requested line counts are state of the thread, not of the request, so
 * the tests that set them share a fixture that puts the old counts back. The whole-face tests set
 * the counts, tessellate, and read the lines back from the face record.
 */
#include "tessellation/tessinside/QmFaceIsoLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "kernel/tessellation/tessinside/FaceRecordSupport.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgPlane.h"
#include "tessellation/QmGraphicParameters.h"

namespace {

TEST(QmFaceIsoLines, SegmentCrossingsWithAnIsoLine) {
  struct Case {
    const char* name;
    bool constantU;
    QmgVector2d p, q;
    // From (0, 0) to (1, 0.2) the line u = 0.5 lies halfway, so v is 0.1; it is written 0.1f
    // because a float widened to double differs slightly from the double 0.1.
    std::vector<QmgVector2d> expected;
  } cases[] = {
      {"both ends on one side", true, {0.0, 0.0}, {0.4, 1.0}, {}},
      {"crossing, interpolated in single precision", true, {0.0, 0.0}, {1.0, 0.2}, {{0.5f, 0.1f}}},
      {"an end on the line is the crossing itself", true, {0.5, 0.3}, {1.0, 0.7}, {{0.5, 0.3}}},
      {"a segment along the line gives both ends", true, {0.5, 0.3}, {0.5, 0.7}, {{0.5, 0.3}, {0.5, 0.7}}},
      {"constant v swaps the roles", false, {0.0, 0.0}, {0.2, 1.0}, {{0.1f, 0.5f}}},
  };
  for (const Case& c : cases) {
    // No case expects 9, so a call that leaves the count unwritten fails even where no crossing is
    // expected.
    uint32_t count = 9;
    QmgVector2d found[2];
    // Only the coordinate held constant matters: a crossing at v = 0.1 is found although the
    // line's point has v = 0.5.
    EXPECT_EQ(IntersectIsoLineWithSegment(QmgVector2d(0.5, 0.5), c.constantU, c.p, c.q, count, found), 0);
    // Must stop the test on a mismatch, since the loop below indexes the expected points by this
    // count.
    ASSERT_EQ(count, c.expected.size()) << c.name;
    for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(found[i], c.expected[i]) << c.name;
  }
}

TEST(QmFaceIsoLines, SegmentsClippedToABox) {
  const QmgDomain box(0, 0, 1, 1);
  struct Case {
    const char* name;
    QmgVector2d a, b;
    // False also for a segment that runs along a side or touches a corner: it has to pass through
    // the inside of the box.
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
    // Starts at the opposite of the expected answer, so a call that never writes the flag fails.
    bool crosses = !c.crosses;
    QmgVector2d a2(9, 9), b2(9, 9);
    EXPECT_EQ(ClipSegmentToDomain(box, c.a, c.b, crosses, a2, b2), 0);
    EXPECT_EQ(crosses, c.crosses) << c.name;
    // The clipped ends are compared only for a crossing segment; the ends listed in the other
    // cases are not read.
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
  // The stray stripe's first entry (0, 0) does count and pulls the minimum down from (1, 2), while
  // the maximum stays at the rectangle's (3, 4).
  EXPECT_EQ(box, QmgDomain(0, 0, 3, 4));
  EXPECT_TRUE(IsPointOnDomainBorder(box, QmgVector2d(1.5, 4.0), 1e-12));
  EXPECT_FALSE(IsPointOnDomainBorder(box, QmgVector2d(1.5, 3.9), 1e-12));
}

class IsoLineCountsGuard : public ::testing::Test {
 protected:
  // Both calls take v before u, so SetIsoLineCounts(0, 3) asks for three lines of constant u and
  // none of constant v.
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
  EXPECT_EQ(face->m_aIsoULines.m_uiCount, 0u);
  EXPECT_EQ(face->m_aIsoVLines.m_uiCount, 0u);
  // Both counts are still zero here, yet a null face is reported with 200 and not passed over as
  // nothing to draw.
  EXPECT_EQ(TessellateFaceIsoLines(nullptr, *plane, request), 200u);
}

TEST_F(IsoLineCountsGuard, CountsArePerThread) {
  SetIsoLineCounts(3, 4);
  uint32_t v = 0, u = 0;
  // The new thread sees its own counts, still zero, and the join makes sure it has finished
  // writing v and u before they are read.
  std::thread([&] { GetIsoLineCounts(v, u); }).join();
  EXPECT_EQ(v, 0u);
  EXPECT_EQ(u, 0u);
  GetIsoLineCounts(v, u);
  EXPECT_EQ(v, 3u);
  EXPECT_EQ(u, 4u);
}

}  // namespace

namespace {

// The u values of the face's lines of constant u, one per stored line,
// and the v extent of their pieces.
struct DrawnLine {
  double u;
  std::vector<std::pair<double, double>> pieces;
};

// Takes a piece's v extent from its first and last entries alone, so every stripe needs at least
// one entry and has to run along v. The pieces of a line share their u, so it does not matter that
// each one overwrites it.
std::vector<DrawnLine> LinesOfConstantU(const QmSolidFaceTessData& face) {
  std::vector<DrawnLine> out;
  for (uint32_t l = 0; l < face.m_aIsoULines.m_uiCount; ++l) {
    const QmArrayOfStripes& line = *face.m_aIsoULines.m_pData[l];
    DrawnLine d{0.0, {}};
    for (uint32_t s = 0; s < line.GetCount(); ++s) {
      const auto uvs = facetest::UVs(line.GetStripe(s));
      d.u = uvs.front().m_dX;
      d.pieces.emplace_back(uvs.front().m_dY, uvs.back().m_dY);
    }
    out.push_back(d);
  }
  return out;
}

TEST_F(IsoLineCountsGuard, LinesAcrossAnAnnulusSkipTheHole) {
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  auto face = facetest::Face({facetest::Rectangle(0, 0, 4, 4), facetest::Rectangle(1, 1, 3, 3)});
  SetIsoLineCounts(0, 3);
  QmGraphicParameters request;
  request.m_dChordHeight = 0.01;
  ASSERT_EQ(TessellateFaceIsoLines(face.Get(), *plane, request), 0u);
  EXPECT_EQ(face->m_aIsoVLines.m_uiCount, 0u);
  const auto lines = LinesOfConstantU(*face);
  // At 1/4, 2/4 and 3/4 of [0, 4]: u = 1 runs along the hole's side and
  // is drawn whole; u = 2 crosses the hole and keeps the two outer pieces.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_DOUBLE_EQ(lines[0].u, 1.0);
  EXPECT_DOUBLE_EQ(lines[1].u, 2.0);
  ASSERT_EQ(lines[1].pieces.size(), 2u);
  // The hole covers v from 1 to 3, which leaves 0 to 1 and 3 to 4, stored in the order of rising
  // v.
  EXPECT_DOUBLE_EQ(lines[1].pieces[0].first, 0.0);
  EXPECT_DOUBLE_EQ(lines[1].pieces[0].second, 1.0);
  EXPECT_DOUBLE_EQ(lines[1].pieces[1].first, 3.0);
  EXPECT_DOUBLE_EQ(lines[1].pieces[1].second, 4.0);
  // Every stored point lies on the plane at its UV.
  for (uint32_t l = 0; l < face->m_aIsoULines.m_uiCount; ++l) {
    const QmArrayOfStripes& line = *face->m_aIsoULines.m_pData[l];
    for (uint32_t s = 0; s < line.GetCount(); ++s) {
      const QmStripe& stripe = line.GetStripe(s);
      for (uint32_t i = 0; i < stripe.m_aIndexes.GetCount(); ++i) {
        float x, y, z;
        // Stripe indexes count coordinates, three to a point, so index 6 is point 2 of the pool.
        ASSERT_TRUE(face->GetPoint(static_cast<uint32_t>(stripe.m_aIndexes[i]) / 3, x, y, z));
        QmgVector3d on;
        ASSERT_EQ(plane->Evaluate(QmgVector2d(stripe.m_aParameters[2 * i], stripe.m_aParameters[2 * i + 1]), &on),
                  0u);
        // The pool gives its coordinates back as floats, hence a tolerance far wider than double
        // rounding.
        EXPECT_NEAR(std::sqrt((on - QmgVector3d(x, y, z)).SquaredLength()), 0.0, 1e-5);
      }
    }
  }
}

TEST_F(IsoLineCountsGuard, LinesOfAClosedDirectionAvoidTheSeam) {
  QmgCountedPtr<QmgSurface> cylinder;
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder), 0u);
  const QmgDomain s = cylinder->GetDomain();
  // A face over the whole turn, heights 0 to 1.
  auto face = facetest::Face({facetest::Rectangle(s.m_min.m_dX, 0, s.m_max.m_dX, 1)});
  // The surface itself is cut to the face's heights; s is a copy taken before, so it still holds
  // the u bounds used below.
  cylinder->SetDomain(QmgDomain(s.m_min.m_dX, 0, s.m_max.m_dX, 1));
  SetIsoLineCounts(0, 3);
  QmGraphicParameters request;
  request.m_dChordHeight = 0.01;
  ASSERT_EQ(TessellateFaceIsoLines(face.Get(), *cylinder, request), 0u);
  const auto lines = LinesOfConstantU(*face);
  ASSERT_EQ(lines.size(), 3u);
  const double span = s.m_max.m_dX - s.m_min.m_dX;
  // Round a closed direction the lines stand in the middle of equal parts, here at 1/6, 3/6 and
  // 5/6 of the span, where the open plane above has them at 1/4, 2/4 and 3/4.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(lines[i].u, s.m_min.m_dX + span * (i + 0.5) / 3, 1e-9);
}

}  // namespace
