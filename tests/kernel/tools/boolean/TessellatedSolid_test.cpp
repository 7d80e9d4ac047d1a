// The boolean solid on its own: construction from a tessellation (placement,
// coincident points, bad records), the point classification by rays, the
// box test, the region test of a face and the interference depth of two
// solids.
#include "tools/boolean/TessellatedSolid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/QmCstPtr.h"
#include "kernel/tools/boolean/TessellatedTestSolids.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tools/boolean/BorderSideClasses.h"
#include "tools/boolean/FaceTriangle.h"
#include "tools/boolean/MovedPoints.h"
#include "tools/spacepartitionning/QmPointTriangleDistance.h"
#include "tools/map/TessEdgeMap.h"
#include "transformation/QmMatrix.h"

namespace {

using QmKernelTools::Boolean::Tessellated::BorderSideClasses;
using QmKernelTools::Boolean::Tessellated::BoxesAreDisjoint;
using QmKernelTools::Boolean::Tessellated::FaceTriangle;
using QmKernelTools::Boolean::Tessellated::MovedPoints;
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

// A point within the tolerance of two kept points joins the one met first
// on the grid of cells as large as the tolerance: the point's own cell
// before the later cells around it, whatever their order of keeping; a
// point farther than the tolerance from every kept point is kept.
TEST(TessellatedSolid, MergedPointsJoinTheNearPointOfTheFirstCellAround) {
  Mesh mesh;
  // 0, 1: the corners of the box; 2 (x 0.515) kept before 3 (x 0.5), both
  // within 0.0075 of 4; 5 within the tolerance of 3 only; 6 apart from all.
  mesh.points = {0, 0, 0, 1, 1, 1, 0.515, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5075, 0.5, 0.5, 0.492, 0.5, 0.5, 0.7, 0.5, 0.5};
  mesh.faces = {{0, 1, 2, 2, 3, 4, 4, 5, 6}};
  const QmCstPtr<Solid> solid = MakeSolid(mesh);
  ASSERT_NE(solid.Get(), nullptr);
  ASSERT_EQ(solid->m_pPool->GetNumberOfPoints(), 7u);
  ASSERT_EQ(solid->MergeCoincidentPoints(0.01), 0);
  EXPECT_EQ(solid->m_pPool->GetNumberOfPoints(), 5u);
  const auto& triangles = static_cast<const FaceTriangle*>(solid->m_aFaces[0])->m_aSourceTriangles;
  ASSERT_EQ(triangles.size(), 3u);
  const uint32_t expected[3][3] = {{0, 3, 6}, {6, 9, 9}, {9, 9, 12}};
  for (int t = 0; t < 3; ++t)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(triangles[t].Point(c), expected[t][c]) << t << " " << c;
}

// The merge at construction joins points within 1e-30 of an earlier one:
// points of equal coordinates (both zeros alike) whatever their place, and
// coordinates so close to zero that they lie within it of each other, not
// points a float step apart. Each row: a point beside the triangle (0, 0,
// 0), (1, 0, 0), (0, 1, 0), its expected point count, and what the fourth
// corner joins.
TEST(TessellatedSolid, ConstructionJoinsPointsWithinTheMergeTolerance) {
  const double step = std::nextafter(1.0f, 2.0f) - 1.0;
  struct Row {
    const char* what;
    double x, y, z;
    uint32_t points;
    uint32_t joined;  // the point it joins, or 3 when kept
  } rows[] = {
      {"the first corner again", 0, 0, 0, 3, 0},
      {"the second corner again", 1, 0, 0, 3, 1},
      {"the first corner with negative zeros", -0.0, -0.0, 0, 3, 0},
      {"a float step beside the second corner", 1 + step, 0, 0, 4, 3},
      {"just off zero", 1e-31, 0, -1e-31, 3, 0},
      {"off zero by more than the tolerance", 1e-25, 0, 0, 4, 3},
      {"tiny beside the third corner", 0, 1, 1e-32, 3, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Mesh mesh;
    mesh.points = {0, 0, 0, 1, 0, 0, 0, 1, 0, row.x, row.y, row.z};
    mesh.faces = {{0, 1, 2, 3, 2, 1}};
    const QmCstPtr<Solid> solid = MakeSolid(mesh);
    ASSERT_NE(solid.Get(), nullptr);
    EXPECT_EQ(solid->m_pPool->GetNumberOfPoints(), row.points);
    const auto& triangles = static_cast<const FaceTriangle*>(solid->m_aFaces[0])->m_aSourceTriangles;
    ASSERT_EQ(triangles.size(), 2u);
    EXPECT_EQ(triangles[1].Point(0), 3 * row.joined);
    EXPECT_EQ(triangles[0].Point(1), 3u);
  }
}

TEST(TessellatedSolid, CreateRefusesBadInput) {
  QmCstPtr<Solid> solid;
  EXPECT_EQ(Solid::Create(nullptr, nullptr, nullptr, true, solid, -1, 1), 200);
  Mesh box = Box(0, 0, 0, 1, 1, 1);
  box.faces[2][4] = 8;  // a point past the coordinates
  EXPECT_EQ(Solid::Create(ToTessellation(box).Get(), nullptr, nullptr, true, solid, -1, 1), 200);
  EXPECT_EQ(solid.Get(), nullptr);
}

TEST(TessellatedSolid, CreateRefusesCornersPastTheCoordinates) {
  // A corner's offset past the box's eight points, also where offset + 2
  // wraps round 32 bits, in a record of triangles and in one of a fan.
  struct Case {
    bool fan;
    uint32_t offset;
  };
  for (const Case& c : {Case{false, 24}, Case{false, 0xFFFFFFFEu}, Case{false, 0xFFFFFFFFu}, Case{true, 24},
                        Case{true, 0xFFFFFFFEu}}) {
    SCOPED_TRACE(testing::Message() << "fan " << c.fan << " offset " << c.offset);
    const QmCstPtr<Qm3DTessData> tess = ToTessellation(Box(0, 0, 0, 1, 1, 1));
    QmFaceTessData& record = tess->m_pFaceRecords[2];
    if (c.fan) {
      // The record's first triangle as a fan of three.
      record.m_usUsedEntitiesFlag = kQmTessTriangleFan;
      record.m_aSizesTriangulated = QmTArray<unsigned int>();
      record.m_aSizesTriangulated.Append(1);
      record.m_aSizesTriangulated.Append(3);
    }
    tess->m_aTriangulatedIndexes[record.m_uiStartTriangulated + 3] = c.offset;
    QmCstPtr<Solid> solid;
    EXPECT_EQ(Solid::Create(tess.Get(), nullptr, nullptr, true, solid, -1, 1), 200);
    EXPECT_EQ(solid.Get(), nullptr);
  }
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

// The near test answers as a measure of the point against every triangle
// of the solid, whether the tree's nodes there are split, left whole or
// split by the queries before: points round a sphere of many triangles at
// distances on both sides of the one asked, each asked twice.
TEST(TessellatedSolid, NearSurfaceAnswersAsEveryTriangleMeasured) {
  const QmCstPtr<Solid> sphere = MakeSolid(Sphere(0.1, -0.2, 0.3, 1.0, 48, 96));
  ASSERT_NE(sphere.Get(), nullptr);
  std::vector<std::array<QmgVector3d, 3>> triangles;
  for (const auto* face : sphere->m_aFaces)
    if (const auto* t = dynamic_cast<const FaceTriangle*>(face))
      for (const auto& tri : t->m_aSourceTriangles) {
        std::array<QmgVector3d, 3> corners;
        for (int c = 0; c < 3; ++c) sphere->GetPoint(tri.Point(c), corners[c]);
        triangles.push_back(corners);
      }
  ASSERT_GT(triangles.size(), 9000u);
  auto measured = [&](const QmgVector3d& p, double distance) {
    const double q[3] = {p.m_dX, p.m_dY, p.m_dZ};
    for (const auto& c : triangles) {
      const double v[3][3] = {{c[0].m_dX, c[0].m_dY, c[0].m_dZ}, {c[1].m_dX, c[1].m_dY, c[1].m_dZ},
                              {c[2].m_dX, c[2].m_dY, c[2].m_dZ}};
      const double e0[3] = {v[1][0] - v[0][0], v[1][1] - v[0][1], v[1][2] - v[0][2]};
      const double e1[3] = {v[2][0] - v[0][0], v[2][1] - v[0][1], v[2][2] - v[0][2]};
      double s = 0.0, t = 0.0;
      if (QmKernelTools::SpacePartition::PointTriangleSquaredDistance(q, v[0], v[1], v[2], e0, e1, s, t) <=
          distance * distance)
        return true;
    }
    return false;
  };
  uint64_t state = 2024;
  auto next = [&state]() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  };
  size_t near = 0, far = 0;
  for (int q = 0; q < 300; ++q) {
    const double theta = std::acos(2.0 * next() - 1.0), phi = 2.0 * M_PI * next();
    const double radius = 1.0 + (next() - 0.5) * 0.01;
    const double distance = q % 3 == 0 ? 1e-4 : 2e-3 * next();
    const QmgVector3d p(0.1 + radius * std::sin(theta) * std::cos(phi), -0.2 + radius * std::sin(theta) * std::sin(phi),
                        0.3 + radius * std::cos(theta));
    const bool expected = measured(p, distance);
    (expected ? near : far) += 1;
    for (int again = 0; again < 2; ++again) ASSERT_EQ(sphere->IsNearSurface(p, distance), expected) << q;
  }
  EXPECT_GT(near, 30u);
  EXPECT_GT(far, 30u);
}

// Rays through a sphere of many triangles, whose tree leaves small nodes
// whole on the way, count every crossing: points well inside and well
// outside, each along the default direction and along one aimed at a
// corner of the mesh beyond it (a hit on a corner, where the ray is
// re-aimed at the triangles it meets in the leaves' order).
TEST(TessellatedSolid, ClassifyPointByRaysThroughManyTriangles) {
  const QmCstPtr<Solid> sphere = MakeSolid(Sphere(0.1, -0.2, 0.3, 1.0, 48, 96));
  ASSERT_NE(sphere.Get(), nullptr);
  sphere->m_dTolerance = 1e-7;
  const QmgVector3d centre(0.1, -0.2, 0.3);
  uint64_t state = 77;
  auto next = [&state]() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  };
  QmgVector3d corner;
  sphere->GetPoint(3 * 100, corner);
  for (int q = 0; q < 120; ++q) {
    const double theta = std::acos(2.0 * next() - 1.0), phi = 2.0 * M_PI * next();
    const bool inside = q % 2 == 0;
    const double radius = inside ? 0.2 + 0.7 * next() : 1.1 + 0.5 * next();
    const QmgVector3d p = centre + QmgVector3d(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi),
                                               std::cos(theta)) * radius;
    const QmgVector3d towards = corner - p;
    for (const QmgVector3d* direction : {static_cast<const QmgVector3d*>(nullptr), &towards}) {
      uint8_t c = 0;
      ASSERT_EQ(sphere->ClassifyPoint(p, direction, false, c), 0) << q;
      EXPECT_EQ(c, inside ? 2 : 4) << q << (direction != nullptr ? " towards the corner" : "");
    }
  }
}

// The unit box, the other solid of the classification tests.
QmCstPtr<Solid> UnitBoxToClassifyAgainst() {
  QmCstPtr<Solid> box = MakeSolid(Box(0, 0, 0, 1, 1, 1));
  if (box.Get() != nullptr) box->m_dTolerance = 1e-7;
  return box;
}

// A solid of one face whose triangles are the pending pieces 0 1 2 and
// 2 1 3 of the four points, as the splitting leaves them.
QmCstPtr<Solid> TwoPendingPieces(const std::array<QmgVector3d, 4>& points) {
  Mesh mesh;
  for (const QmgVector3d& p : points) mesh.points.insert(mesh.points.end(), {p.m_dX, p.m_dY, p.m_dZ});
  mesh.faces = {{0, 1, 2, 2, 1, 3}};
  QmCstPtr<Solid> pieces = MakeSolid(mesh);
  if (pieces.Get() == nullptr) return pieces;
  auto* face = static_cast<FaceTriangle*>(pieces->m_aFaces[0]);
  face->m_aTriangles = face->m_aSourceTriangles;
  face->m_aClasses.assign(2, 16);
  return pieces;
}

// A face whose kept triangles fall apart in two moves as two faces, each
// holding those of the face's split points that are its own corners, in
// the face's order: a copy of every one in each of the many faces a cut
// can leave costs their product.
TEST(TessellatedSolid, FacesAMoveMakesHoldTheSplitPointsOfTheirOwnCorners) {
  Mesh apart;
  apart.points = {0, 0, 0, 1, 0, 0, 0, 1, 0, 3, 0, 0, 4, 0, 0, 3, 1, 0};
  apart.faces = {{0, 1, 2, 3, 4, 5}};
  const QmCstPtr<Solid> source = MakeSolid(apart), target = MakeSolid(Box(10, 10, 10, 11, 11, 11));
  ASSERT_NE(source.Get(), nullptr);
  ASSERT_NE(target.Get(), nullptr);
  auto* face = static_cast<FaceTriangle*>(source->m_aFaces[0]);
  face->m_aTriangles = face->m_aSourceTriangles;
  ASSERT_EQ(face->m_aTriangles.size(), 2u);
  face->m_aClasses.assign(2, QmKernelTools::Boolean::Tessellated::kClassOutside);
  const auto& kept = face->m_aTriangles;
  face->m_aSplitPoints = {kept[0].Point(1), kept[0].Point(2), kept[1].Point(0)};
  std::sort(face->m_aSplitPoints.begin(), face->m_aSplitPoints.end());
  const std::vector<uint32_t> split = face->m_aSplitPoints;
  const size_t before = target->m_aFaces.size();
  MovedPoints pointMap(source->m_pPool->GetNumberOfPoints());
  ASSERT_EQ(face->MoveTo(*target, false, QmKernelTools::Boolean::Tessellated::kClassOutside,
                         QmKernelTools::Boolean::Tessellated::kFaceOutside, pointMap),
            0);
  ASSERT_EQ(target->m_aFaces.size(), before + 2);
  size_t held = 0;
  for (size_t f = before; f < target->m_aFaces.size(); ++f) {
    const auto* made = static_cast<const FaceTriangle*>(target->m_aFaces[f]);
    ASSERT_EQ(made->m_aTriangles.size(), 1u);
    const auto& t = made->m_aTriangles[0];
    const std::set<uint32_t> corners = {t.Point(0), t.Point(1), t.Point(2)};
    // The face's split points moved with these corners, in its order.
    std::vector<uint32_t> expected;
    for (const uint32_t o : split)
      if (const uint32_t* moved = pointMap.Find(o); moved != nullptr && corners.count(*moved) != 0)
        expected.push_back(*moved);
    EXPECT_EQ(made->m_aSplitPoints, expected);
    held += made->m_aSplitPoints.size();
  }
  EXPECT_EQ(held, split.size());
}

// Two pieces of a face sharing an edge, the first inside the unit box:
// the second takes the first one's class across the edge unless one of
// its corners is already known on the other side, or the edge may lie on
// the cuts (both ends on the other solid and its middle too); it is then
// tested by its own rays. A piece it reaches is not tested, even where its
// own rays would disagree.
TEST(TessellatedSolid, PiecesTakeTheClassOfTheirNeighbourAcrossEdgesOffTheCuts) {
  const QmCstPtr<Solid> box = UnitBoxToClassifyAgainst();
  struct Row {
    const char* name;
    double points[4][3];  // the first piece 0 1 2, the second 2 1 3
    uint8_t preset[3];    // classes of points 1, 2 and 3
    uint8_t expected;
  } rows[] = {
      {"inside", {{0.3, 0.3, 0.5}, {0.6, 0.3, 0.5}, {0.4, 0.6, 0.5}, {0.8, 0.7, 0.5}}, {1, 1, 1}, 2},
      {"a corner known outside", {{0.3, 0.3, 0.5}, {0.6, 0.3, 0.5}, {0.4, 0.6, 0.5}, {1.5, 0.7, 0.5}}, {1, 1, 4}, 4},
      {"the shared edge on the cuts", {{0.7, 0.45, 0.5}, {1, 0.3, 0.5}, {1, 0.6, 0.5}, {1.5, 0.45, 0.5}}, {8, 8, 1}, 4},
      {"its ends on the cuts, its middle off them",
       {{0.3, 0.3, 0.5}, {0.6, 0.3, 0.5}, {0.4, 0.6, 0.5}, {1.5, 0.7, 0.5}}, {8, 8, 1}, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::array<QmgVector3d, 4> points;
    for (int k = 0; k < 4; ++k) points[k] = QmgVector3d(row.points[k][0], row.points[k][1], row.points[k][2]);
    const QmCstPtr<Solid> pieces = TwoPendingPieces(points);
    ASSERT_NE(pieces.Get(), nullptr);
    auto* face = static_cast<FaceTriangle*>(pieces->m_aFaces[0]);
    std::vector<uint8_t> classes = {1, row.preset[0], row.preset[1], row.preset[2]};
    ASSERT_EQ(face->ClassifyTriangles(*box, classes), 0);
    EXPECT_EQ(face->m_aClasses[0], 2);
    EXPECT_EQ(face->m_aClasses[1], row.expected);
  }
}

// Two pieces of one cut triangle sharing a side whose ends lie on the
// other solid (the unit box) and whose middle lies on it too, the first
// piece inside: the second takes the first one's class across that side
// when no cut segment of the triangle holds both its ends (a chord beside
// the cuts, however near the box), else it is tested by its own rays (its
// centroid on the box within the tolerance, or outside). The side is not
// among the sides the splitting imposed: the segments alone tell.
TEST(TessellatedSolid, PiecesOfACutTriangleTakeTheClassAcrossAChordBesideTheCuts) {
  const QmCstPtr<Solid> box = UnitBoxToClassifyAgainst();
  ASSERT_NE(box.Get(), nullptr);
  const QmgVector3d a(1, 0.3f, 0.5), b(1, 0.6f, 0.5);
  // Two steps of single precision off the box, its centroid within the
  // box's tolerance of it.
  const QmgVector3d sliver(1 + 2.384185791015625e-07, 0.45f, 0.5), beyond(1.5, 0.45, 0.5);
  struct Row {
    const char* name;
    QmgVector3d corner;               // the second piece's third corner
    std::vector<QmgVector3d> cuts;    // the cut triangle's segments
    bool samePiece;
    uint8_t expected;
  } rows[] = {
      {"a sliver along the cuts, across a chord", sliver, {a, sliver, sliver, b}, true, 2},
      {"pieces of two cut triangles", sliver, {a, sliver, sliver, b}, false, 8},
      {"the side along a cut segment", sliver, {a, b}, true, 8},
      {"the side within a longer cut segment", sliver, {{1, 0.1, 0.5}, {1, 0.9, 0.5}}, true, 8},
      {"outside across a part of a cut segment", beyond, {{1, 0.1, 0.5}, {1, 0.9, 0.5}}, true, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QmCstPtr<Solid> pieces = TwoPendingPieces({QmgVector3d(0.7, 0.45, 0.5), a, b, row.corner});
    ASSERT_NE(pieces.Get(), nullptr);
    auto* face = static_cast<FaceTriangle*>(pieces->m_aFaces[0]);
    face->m_aPieceOf = {0, row.samePiece ? 0u : 1u};
    face->m_aPieceCuts = row.cuts;
    const auto count = static_cast<uint32_t>(row.cuts.size());
    face->m_aPieceCutStarts = {0, count, count};
    std::vector<uint8_t> classes = {1, 8, 8, static_cast<uint8_t>(row.corner == beyond ? 1 : 8)};
    ASSERT_EQ(face->ClassifyTriangles(*box, classes), 0);
    EXPECT_EQ(face->m_aClasses[0], 2);
    EXPECT_EQ(face->m_aClasses[1], row.expected);
    EXPECT_TRUE(face->m_aPieceOf.empty());
  }
}

// Two faces of one solid sharing a side, the first face's piece inside
// the unit box, the second's corners all on the other solid: the second
// takes the first one's class across the side on the border of both
// faces, as across an edge of its own face, where the side lies off the
// cuts and none of its corners is known on the other side; else, and
// without the list of border sides or where two pieces listed the side,
// it is tested by its own rays (its centroid lies outside the box).
TEST(TessellatedSolid, PiecesTakeTheClassOfAPieceOfAnotherFaceAcrossTheBorder) {
  const QmCstPtr<Solid> box = UnitBoxToClassifyAgainst();
  ASSERT_NE(box.Get(), nullptr);
  struct Row {
    const char* name;
    double points[4][3];  // the first face 0 1 2, the second 2 1 3
    uint8_t preset[3];    // classes of points 1, 2 and 3
    bool listed;          // the border sides listed
    bool listedTwice;     // the shared side listed before
    uint8_t expected;
  } rows[] = {
      {"across a side off the cuts", {{0.3, 0.3, 0.5}, {0.6, 0.3, 0.5}, {0.4, 0.6, 0.5}, {2.5, 0.7, 0.5}}, {8, 8, 8},
       true, false, 2},
      {"without the list", {{0.3, 0.3, 0.5}, {0.6, 0.3, 0.5}, {0.4, 0.6, 0.5}, {2.5, 0.7, 0.5}}, {8, 8, 8}, false,
       false, 4},
      {"the side listed twice", {{0.3, 0.3, 0.5}, {0.6, 0.3, 0.5}, {0.4, 0.6, 0.5}, {2.5, 0.7, 0.5}}, {8, 8, 8}, true,
       true, 4},
      {"a corner known outside", {{0.3, 0.3, 0.5}, {0.6, 0.3, 0.5}, {0.4, 0.6, 0.5}, {2.5, 0.7, 0.5}}, {8, 8, 4},
       true, false, 4},
      {"the shared side on the cuts", {{0.7, 0.45, 0.5}, {1, 0.3, 0.5}, {1, 0.6, 0.5}, {1.5, 0.45, 0.5}}, {8, 8, 8},
       true, false, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Mesh mesh;
    for (const auto& p : row.points) mesh.points.insert(mesh.points.end(), {p[0], p[1], p[2]});
    mesh.faces = {{0, 1, 2}, {2, 1, 3}};
    const QmCstPtr<Solid> pieces = MakeSolid(mesh);
    ASSERT_NE(pieces.Get(), nullptr);
    ASSERT_EQ(pieces->m_aFaces.size(), 2u);
    BorderSideClasses borders;
    if (row.listedTwice) borders.Set((uint64_t{3} << 32) | 6, 2);
    std::vector<uint8_t> classes = {1, row.preset[0], row.preset[1], row.preset[2]};
    uint8_t got[2] = {0, 0};
    for (int f = 0; f < 2; ++f) {
      auto* face = static_cast<FaceTriangle*>(pieces->m_aFaces[f]);
      face->m_aTriangles = face->m_aSourceTriangles;
      face->m_aClasses.assign(1, 16);
      ASSERT_EQ(face->ClassifyTriangles(*box, classes, row.listed ? &borders : nullptr), 0);
      got[f] = face->m_aClasses[0];
    }
    EXPECT_EQ(got[0], 2);
    EXPECT_EQ(got[1], row.expected);
  }
}

// The border sides of the faces gone through: a side listed once keeps
// its class and twice loses it, whatever the sides listed between; a side
// never listed is not found, also among sides whose keys share their low
// or high half, and once the table has grown many times; a cleared list
// holds no side.
TEST(TessellatedSolid, BorderSidesListedOnceKeepTheirClass) {
  BorderSideClasses sides;
  EXPECT_TRUE(sides.empty());
  EXPECT_EQ(sides.Find(0), nullptr);
  auto key = [](uint64_t a, uint64_t b) { return (a << 32) | b; };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    constexpr uint64_t kSides = 300;
    for (uint64_t k = 0; k < kSides; ++k) sides.List(key(3 * k, 3 * k + 3), k % 2 == 0 ? 2 : 4);
    // Every third side listed again, by a triangle of the other class.
    for (uint64_t k = 0; k < kSides; k += 3) sides.List(key(3 * k, 3 * k + 3), 4);
    EXPECT_EQ(sides.size(), kSides);
    for (uint64_t k = 0; k < kSides; ++k) {
      const uint8_t* found = sides.Find(key(3 * k, 3 * k + 3));
      ASSERT_NE(found, nullptr) << k;
      EXPECT_EQ(*found, k % 3 == 0 ? 1 : k % 2 == 0 ? 2 : 4) << k;
      EXPECT_EQ(sides.Find(key(3 * k, 3 * k + 6)), nullptr) << k;
      EXPECT_EQ(sides.Find(key(3 * k + 3, 3 * k + 3)), nullptr) << k;
    }
    sides.Set(key(0, 3), 2);
    ASSERT_NE(sides.Find(key(0, 3)), nullptr);
    EXPECT_EQ(*sides.Find(key(0, 3)), 2);
    sides.Set(key(7, 9), 4);
    EXPECT_EQ(sides.size(), kSides + 1);
    sides.Clear();
    EXPECT_TRUE(sides.empty());
    EXPECT_EQ(sides.Find(key(0, 3)), nullptr);
    EXPECT_EQ(sides.Find(key(7, 9)), nullptr);
  }
}

// Whether every side of the result's triangles is used once each way.
bool ClosedAndOriented(const Qm3DTessData& tess) {
  std::map<std::pair<uint32_t, uint32_t>, int> balance;
  for (uint32_t f = 0; f < tess.GetNumberOfFaces(); ++f) {
    QmTArray<unsigned int> points, normals;
    tess.CollectFaceTriangles(f, points, normals, nullptr);
    for (uint32_t t = 0; t + 2 < points.GetCount(); t += 3)
      for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t u = points[t + k], v = points[t + (k + 1) % 3];
        balance[{std::min(u, v), std::max(u, v)}] += u < v ? 1 : -1;
      }
  }
  for (const auto& [side, count] : balance)
    if (count != 0) return false;
  return !balance.empty();
}

// The clean-up after an operation closes the cracks the cuts can leave
// in a result's triangles, here made by hand in a cube of triangle faces:
// a triangle turned the wrong way round (every side still used twice), a
// triangle missing, and a turned triangle beside a missing one. Each
// result is closed, consistently oriented and of the cube's volume.
TEST(TessellatedSolid, CleanUpClosesCracksOfTheResult) {
  struct Row {
    const char* name;
    int turned;   // face of the triangle turned round, or -1
    int missing;  // face of the triangle taken out, or -1
  } rows[] = {{"a triangle turned", 0, -1}, {"a triangle missing", -1, 2}, {"turned beside missing", 4, 4}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QmCstPtr<Solid> cube = MakeSolid(Box(0, 0, 0, 1, 1, 1));
    ASSERT_NE(cube.Get(), nullptr);
    for (auto* face : cube->m_aFaces) {
      auto* triangles = static_cast<FaceTriangle*>(face);
      triangles->m_aTriangles = triangles->m_aSourceTriangles;
      triangles->m_aClasses.assign(triangles->m_aTriangles.size(), 4);
    }
    if (row.turned >= 0) {
      auto& t = static_cast<FaceTriangle*>(cube->m_aFaces[row.turned])->m_aTriangles[0];
      std::swap(t.Point(1), t.Point(2));
    }
    if (row.missing >= 0) {
      auto* face = static_cast<FaceTriangle*>(cube->m_aFaces[row.missing]);
      face->m_aTriangles.pop_back();
      face->m_aClasses.pop_back();
    }
    ASSERT_EQ(cube->CleanUpTriangleFaces(), 0);
    QmCstPtr<Qm3DTessData> result;
    ASSERT_EQ(cube->BuildResultTessellation(result), 0);
    ASSERT_NE(result.Get(), nullptr);
    EXPECT_TRUE(ClosedAndOriented(*result));
    EXPECT_NEAR(Volume(*result), 1.0, 1e-9);
  }
}

// The same about the pole of a sphere, whose 40 triangles give its point
// more side uses than any other (they are put in order another way than
// the few of the other points), the triangles out of the fan's order: a
// pole triangle missing, turned round, or turned beside a missing one.
// Each result is closed, consistently oriented and of the whole sphere's
// volume.
TEST(TessellatedSolid, CleanUpClosesCracksAtAPointOfManySides) {
  // The repaired result, and whether the clean-up says it repaired one.
  auto result = [](int turned, int missing, bool& repaired) {
    repaired = false;
    const QmCstPtr<Solid> sphere = MakeSolid(Sphere(0, 0, 0, 1, 4, 40));
    EXPECT_NE(sphere.Get(), nullptr);
    QmCstPtr<Qm3DTessData> out;
    if (sphere.Get() == nullptr) return out;
    auto* face = static_cast<FaceTriangle*>(sphere->m_aFaces[0]);
    // Not in the fan's order: the k-th triangle is the source's 7k-th
    // (modulo their count, 240, which 7 divides none of), so that the pole
    // triangles 0, 1 and 5 stay pole triangles (the source's 0, 7 and 35).
    const size_t count = face->m_aSourceTriangles.size();
    EXPECT_EQ(count, 240u);
    face->m_aTriangles.clear();
    for (size_t k = 0; k < count; ++k) face->m_aTriangles.push_back(face->m_aSourceTriangles[7 * k % count]);
    face->m_aClasses.assign(face->m_aTriangles.size(), 4);
    if (turned >= 0) std::swap(face->m_aTriangles[turned].Point(1), face->m_aTriangles[turned].Point(2));
    if (missing >= 0) {
      face->m_aTriangles.erase(face->m_aTriangles.begin() + missing);
      face->m_aClasses.pop_back();
    }
    EXPECT_EQ(sphere->CleanUpTriangleFaces(), 0);
    EXPECT_EQ(sphere->BuildResultTessellation(out), 0);
    repaired = sphere->CracksRepaired();
    return out;
  };
  bool repaired = true;
  const QmCstPtr<Qm3DTessData> whole = result(-1, -1, repaired);
  ASSERT_NE(whole.Get(), nullptr);
  // Every side of the whole sphere used twice: nothing to repair.
  EXPECT_FALSE(repaired);
  struct Row {
    const char* name;
    int turned;   // pole triangle turned round, or -1
    int missing;  // pole triangle taken out, or -1
  } rows[] = {{"a pole triangle missing", -1, 0}, {"a pole triangle turned", 5, -1}, {"turned beside missing", 1, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QmCstPtr<Qm3DTessData> closed = result(row.turned, row.missing, repaired);
    ASSERT_NE(closed.Get(), nullptr);
    EXPECT_TRUE(repaired);
    EXPECT_TRUE(ClosedAndOriented(*closed));
    EXPECT_NEAR(Volume(*closed), Volume(*whole), 1e-9);
  }
}

TEST(TessellatedSolid, CutSidesKeepTheirWire) {
  // A cube (side 100 about the origin, one closed wire per side) less its
  // corner (0..60)^3: the side of the cube along x at y = z = 50 is cut at
  // x = 0, and the part left keeps the wire of the whole side; the cut
  // along the other solid's face has a wire of its own.
  QmCstPtr<Qm3DTessData> cube;
  Qm3DTessData::MakeSampleCube(cube, false, kQmTessTriangle, 0xFFFF, false);
  QmCstPtr<Solid> a, b;
  ASSERT_EQ(Solid::Create(cube.Get(), nullptr, nullptr, true, a, -1, 1), 0);
  ASSERT_EQ(Solid::Create(ToTessellation(Box(0, 0, 0, 60, 60, 60)).Get(), nullptr, nullptr, true, b, -1, 1), 0);
  auto offset = [&](double x, double y, double z) {
    uint32_t o = 0;
    EXPECT_TRUE(a->m_pPool->FindPoint(QmgVector3d(x, y, z), 1e-3, o));
    return o;
  };
  uint32_t whole = 0;
  ASSERT_TRUE(a->m_pEdgeMap->FindSegment(offset(-50, 50, 50), offset(50, 50, 50), &whole));
  bool touching = false;
  ASSERT_EQ(a->Subtract(*b, 1e-5, touching), 0);
  uint32_t part = 0, cut = 0;
  EXPECT_TRUE(a->m_pEdgeMap->FindSegment(offset(-50, 50, 50), offset(0, 50, 50), &part));
  EXPECT_EQ(part, whole);
  // The cut of the side y = 50 by the face x = 0 of the corner.
  EXPECT_TRUE(a->m_pEdgeMap->FindSegment(offset(0, 50, 0), offset(0, 50, 50), &cut) ||
              a->m_pEdgeMap->FindSegment(offset(0, 50, 50), offset(0, 50, 0), &cut));
  EXPECT_NE(cut, whole);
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

// The region test sorts a face's triangles into those that meet the box
// (touching counts) and those apart from it, also where the triangle's box
// meets the region but one of its sides or its plane parts it from it.
TEST(TessellatedSolid, RegionTestSortsTrianglesByMeetingTheBox) {
  struct Row {
    const char* what;
    std::array<double, 9> corners;
    bool meets;
  };
  const Row rows[] = {
      {"inside", {0.2, 0.2, 0.2, 0.4, 0.2, 0.2, 0.2, 0.4, 0.2}, true},
      {"apart along x", {2, 0, 0, 3, 0, 0, 2, 1, 0}, false},
      {"apart along z", {0.2, 0.2, -2, 0.4, 0.2, -2, 0.2, 0.4, -1.5}, false},
      {"across a side", {0.5, 0.5, 0.5, 1.5, 0.5, 0.5, 0.5, 0.7, 0.5}, true},
      {"touching a side", {1, 0.2, 0.2, 2, 0.2, 0.2, 1, 0.4, 0.5}, true},
      {"beyond an edge", {1.8, 0.5, 0.5, 0.5, 1.8, 0.5, 1.8, 1.8, 0.5}, false},
      {"beyond a corner", {1.5, 1.5, 0.3, 1.5, 0.3, 1.5, 0.3, 1.5, 1.5}, false},
      {"over a corner", {1.2, 1.2, 0.3, 1.2, 0.3, 1.2, 0.3, 1.2, 1.2}, true},
      {"around the box", {-5, -5, 0.5, 10, -5, 0.5, -5, 10, 0.5}, true},
  };
  Mesh mesh;
  mesh.faces.emplace_back();
  for (const Row& row : rows) {
    for (const double v : row.corners) mesh.points.push_back(v);
    for (uint32_t c = 0; c < 3; ++c) mesh.faces[0].push_back(static_cast<uint32_t>(mesh.points.size() / 3 - 3 + c));
  }
  const QmCstPtr<Solid> solid = MakeSolid(mesh);
  ASSERT_NE(solid.Get(), nullptr);
  ASSERT_EQ(solid->m_aFaces.size(), 1u);
  auto* face = dynamic_cast<FaceTriangle*>(solid->m_aFaces[0]);
  ASSERT_NE(face, nullptr);
  ASSERT_EQ(face->m_aSourceTriangles.size(), std::size(rows));
  // Measured with and without the solid's triangle tree, whose boxes the
  // test then takes.
  for (const bool tree : {false, true}) {
    SCOPED_TRACE(tree);
    if (tree) {
      ASSERT_EQ(solid->BuildTriangleTree(), 0);
    }
    ASSERT_EQ(face->ClipToBox(QmgBox(0, 0, 0, 1, 1, 1), 0.0), 0);
    EXPECT_EQ(face->m_eState, QmKernelTools::Boolean::Tessellated::kFaceContact);
    ASSERT_EQ(face->m_aCandidateBoxes.size(), face->m_aCandidates.size());
    std::vector<bool> meets(std::size(rows), false);
    for (size_t k = 0; k < face->m_aCandidates.size(); ++k) {
      const uint32_t i = face->m_aCandidates[k];
      ASSERT_LT(i, std::size(rows));
      meets[i] = true;
      QmgBox corners;
      for (int c = 0; c < 3; ++c) {
        QmgVector3d p;
        face->GetPoint(face->m_aSourceTriangles[i].Point(c), p);
        corners.Extend(p);
      }
      EXPECT_EQ(face->m_aCandidateBoxes[k], corners) << rows[i].what;
    }
    for (const uint32_t i : face->m_aUntouched) {
      ASSERT_LT(i, std::size(rows));
      EXPECT_FALSE(meets[i]) << rows[i].what;
    }
    EXPECT_EQ(face->m_aCandidates.size() + face->m_aUntouched.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(meets[i], rows[i].meets) << rows[i].what;
  }
  // A face apart from the region is left out whole.
  ASSERT_EQ(face->ClipToBox(QmgBox(20, 20, 20, 21, 21, 21), 0.0), 0);
  EXPECT_EQ(face->m_eState, QmKernelTools::Boolean::Tessellated::kFaceOutside);
  EXPECT_TRUE(face->m_aCandidates.empty());
  EXPECT_TRUE(face->m_aUntouched.empty());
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
