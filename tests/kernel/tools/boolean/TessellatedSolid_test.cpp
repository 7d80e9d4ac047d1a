// The boolean solid on its own: construction from a tessellation (placement,
// coincident points, bad records), the point classification by rays, the
// box test and the interference depth of two solids.
#include "tools/boolean/TessellatedSolid.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/QmCstPtr.h"
#include "kernel/tools/boolean/TessellatedTestSolids.h"
#include "tessellation/Qm3DTessData.h"
#include "tools/boolean/FaceTriangle.h"
#include "transformation/QmMatrix.h"

namespace {

using QmKernelTools::Boolean::Tessellated::BoxesAreDisjoint;
using QmKernelTools::Boolean::Tessellated::FaceTriangle;
using QmKernelTools::Boolean::Tessellated::Solid;
using namespace qm::test::boolean;  // NOLINT: the test solids

QmCstPtr<Solid> MakeSolid(const Mesh& mesh, const QmMatrix* placement = nullptr) {
  const QmCstPtr<Qm3DTessData> tess = ToTessellation(mesh);
  QmCstPtr<Solid> solid;
  EXPECT_EQ(Solid::Create(tess.Get(), placement, nullptr, true, solid, -1, 1), 0);
  return solid;
}

TEST(TessellatedSolid, CreatePlacesAndMergesPoints) {
  QmMatrix identity;
  const QmCstPtr<Solid> plain = MakeSolid(Box(0, 0, 0, 1, 1, 1), &identity);
  ASSERT_NE(plain.Get(), nullptr);
  EXPECT_EQ(plain->m_pMatrix, nullptr);
  EXPECT_EQ(plain->m_aFaces.size(), 6u);
  EXPECT_EQ(plain->m_sBox, QmgBox(0, 0, 0, 1, 1, 1));

  QmMatrix shift;
  shift.SetTranslation(10, 0, 0);
  const QmCstPtr<Solid> moved = MakeSolid(Box(0, 0, 0, 1, 1, 1), &shift);
  EXPECT_EQ(moved->m_pMatrix != nullptr, true);
  EXPECT_EQ(moved->m_sBox, QmgBox(10, 0, 0, 11, 1, 1));

  // Every face record with points of its own: 24 points that are 8.
  Mesh split = Box(0, 0, 0, 1, 1, 1);
  Mesh apart;
  for (const auto& face : split.faces) {
    apart.faces.emplace_back();
    for (const uint32_t p : face) {
      apart.faces.back().push_back(static_cast<uint32_t>(apart.points.size() / 3));
      apart.points.insert(apart.points.end(), {split.points[3 * p], split.points[3 * p + 1], split.points[3 * p + 2]});
    }
  }
  const QmCstPtr<Solid> merged = MakeSolid(apart);
  EXPECT_EQ(merged->m_pPool->GetNumberOfPoints(), 8u);
  EXPECT_EQ(merged->m_uiNbPoints, 8u);
  for (const auto* face : merged->m_aFaces)
    for (const auto& t : static_cast<const FaceTriangle*>(face)->m_aSourceTriangles)
      for (int c = 0; c < 3; ++c) EXPECT_LT(t.Point(c), 24u);
}

TEST(TessellatedSolid, CreateRefusesBadInput) {
  QmCstPtr<Solid> solid;
  EXPECT_EQ(Solid::Create(nullptr, nullptr, nullptr, true, solid, -1, 1), 200);
  Mesh box = Box(0, 0, 0, 1, 1, 1);
  box.faces[2][4] = 8;  // a point past the coordinates
  EXPECT_EQ(Solid::Create(ToTessellation(box).Get(), nullptr, nullptr, true, solid, -1, 1), 200);
  EXPECT_EQ(solid.Get(), nullptr);
}

TEST(TessellatedSolid, ClassifyPointByRays) {
  const QmCstPtr<Solid> box = MakeSolid(Box(0, 0, 0, 1, 1, 1));
  box->m_dTolerance = 1e-7;
  // The ray of the last case meets the box's edge x = 1, z = 1 after
  // entering through the side y = 0: re-aimed, the crossings kept.
  const double d = 2.0 / std::sqrt(89.0);
  struct Row {
    QmgVector3d point;
    bool reportOn;
    uint8_t expected;
  } rows[] = {
      {{0.5, 0.5, 0.5}, false, 2},  {{0.3, 0.2, 0.9}, true, 2},   {{2, 2, 2}, false, 4},
      {{-0.5, 0.5, 0.5}, true, 4},  {{0.5, 0.3, 0.0}, true, 8},   {{0.5, 0.3, 0.0}, false, 4},
      {{1 - 3 * d, 0.5 - 8 * d, 1 - 4 * d}, false, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.point.m_dX << " " << row.point.m_dY << " " << row.point.m_dZ);
    uint8_t c = 0;
    EXPECT_EQ(box->ClassifyPoint(row.point, nullptr, row.reportOn, c), 0);
    EXPECT_EQ(c, row.expected);
  }
}

TEST(TessellatedSolid, BoxesAreDisjoint) {
  const QmgBox unit(0, 0, 0, 1, 1, 1);
  EXPECT_FALSE(BoxesAreDisjoint(unit, QmgBox(1, 0, 0, 2, 1, 1)));  // a shared face
  EXPECT_FALSE(BoxesAreDisjoint(unit, QmgBox(0.5, 0.5, 0.5, 3, 3, 3)));
  EXPECT_TRUE(BoxesAreDisjoint(unit, QmgBox(0, 0, 1.01, 1, 1, 2)));
  const QmgBox empty(2, 0, 0, 1, 1, 1);
  EXPECT_TRUE(BoxesAreDisjoint(empty, empty));
  EXPECT_TRUE(BoxesAreDisjoint(unit, QmgBox()));
}

TEST(TessellatedSolid, InterferenceDepth) {
  struct Row {
    Mesh b;
    double threshold;
    bool reached;
    double distance;
  } rows[] = {
      {Box(1.5, 0.5, 0.5, 3, 1.5, 1.5), 10, false, 0.5},  // 0.5 deep
      {Box(1.5, 0.5, 0.5, 3, 1.5, 1.5), 0.3, true, -1},   // deeper than the threshold
      {Box(2, 0.5, 0.5, 3, 1.5, 1.5), 10, false, 0},      // touching
      {Box(3, 0.5, 0.5, 4, 1.5, 1.5), 10, false, 0},      // apart
  };
  for (const Row& row : rows) {
    const QmCstPtr<Solid> a = MakeSolid(Box(0, 0, 0, 2, 2, 2)), b = MakeSolid(row.b);
    bool reached = false;
    double distance = -2;
    ASSERT_EQ(a->ComputeInterferenceDistance(*b, &row.threshold, reached, &distance), 0);
    EXPECT_EQ(reached, row.reached);
    if (row.distance >= 0) {
      EXPECT_NEAR(distance, row.distance, 1e-6);
    } else {
      EXPECT_GE(distance, row.threshold);
    }
  }
}

}  // namespace
