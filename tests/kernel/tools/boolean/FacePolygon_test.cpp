// Planar boolean faces held as polygon loops: creation from the wires of a
// face record (straight runs dropped, loops oriented about a normal that
// turns like the triangles), the checks that refuse a face, and the face
// operations that need no intersection.
#include "tools/boolean/FacePolygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

#include "core/QmCstPtr.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tools/boolean/FaceTriangle.h"
#include "tools/boolean/TessellatedSolid.h"
#include "tools/map/TessEdgeMap.h"
#include "transformation/QmMatrix.h"

namespace {

using QmKernelTools::Boolean::Tessellated::eLoopInner;
using QmKernelTools::Boolean::Tessellated::eLoopOuter;
using QmKernelTools::Boolean::Tessellated::eVertexIn;
using QmKernelTools::Boolean::Tessellated::eVertexOut;
using QmKernelTools::Boolean::Tessellated::FacePolygon;
using QmKernelTools::Boolean::Tessellated::IntersectBoxes;
using QmKernelTools::Boolean::Tessellated::MovedPoints;
using QmKernelTools::Boolean::Tessellated::kFaceContact;
using QmKernelTools::Boolean::Tessellated::kFaceInside;
using QmKernelTools::Boolean::Tessellated::kFaceOn;
using QmKernelTools::Boolean::Tessellated::kFaceOutside;
using QmKernelTools::Boolean::Tessellated::LoopPolygonContainer;
using QmKernelTools::Boolean::Tessellated::PolygonLoop;
using QmKernelTools::Boolean::Tessellated::Solid;

// One face record: its wires (point numbers, the flag closing a loop) and
// its triangles (point numbers, three a triangle).
struct Wire {
  std::vector<uint32_t> points;
  bool closes = false;
};

QmCstPtr<Qm3DTessData> MakeFace(const std::vector<double>& xyz, const std::vector<Wire>& wires,
                                const std::vector<uint32_t>& triangles, uint16_t flags = kQmTessTriangle) {
  QmCstPtr<Qm3DTessData> tess(new Qm3DTessData);
  for (double v : xyz) tess->GetCoordinatesForWrite().Append(static_cast<float>(v));
  QmFaceTessData& record = tess->SetNumberOfFaces(1)[0];
  record.m_usUsedEntitiesFlag = flags;
  record.m_aSizesTriangulated.Append(static_cast<uint32_t>(triangles.size() / 3));
  for (uint32_t p : triangles) {
    tess->m_aTriangulatedIndexes.Append(0);
    tess->m_aTriangulatedIndexes.Append(3 * p);
  }
  record.m_uiStartWire = tess->m_aWireIndexes.GetCount();
  for (const Wire& w : wires) {
    record.m_aSizesWire.Append(static_cast<uint32_t>(w.points.size()) | (w.closes ? 0x8000u : 0u));
    for (uint32_t p : w.points) tess->m_aWireIndexes.Append(3 * p);
  }
  return tess;
}

std::vector<uint64_t> References(const PolygonLoop& loop) {
  std::vector<uint64_t> out;
  for (const auto& v : loop.m_aVertices) out.push_back(v.uiPool);
  return out;
}

// The square (0,0)-(4,4) at z = 1 with M = (2, 0) on its first side and
// a hole (1,1)-(2,2).
const std::vector<double> kSquareWithHole = {0, 0, 1, 2, 0, 1, 4, 0, 1, 4, 4, 1, 0, 4, 1,
                                             1, 1, 1, 2, 1, 1, 2, 2, 1, 1, 2, 1};
// Counter-clockwise about +z.
const std::vector<uint32_t> kUpTriangles = {0, 2, 3, 0, 3, 4};

class FacePolygonTest : public ::testing::Test {
 protected:
  // A face made of the points; its solid stays alive with the test.
  int32_t Create(const QmCstPtr<Qm3DTessData>& tess, double* planeCheck = nullptr) {
    m_pTess = tess;
    m_pSolid = QmCstPtr<Solid>(new Solid(tess.Get(), nullptr, true));
    delete m_pFace;
    m_pFace = nullptr;
    return FacePolygon::Create(m_pSolid.Get(), tess.Get(), 0, m_pFace, planeCheck);
  }
  void TearDown() override { delete m_pFace; }

  QmCstPtr<Qm3DTessData> m_pTess;
  QmCstPtr<Solid> m_pSolid;
  FacePolygon* m_pFace = nullptr;
};

TEST_F(FacePolygonTest, WiresJoinIntoLoopsWithoutStraightRuns) {
  // Two wires make the outer loop A M B | B C D A: M lies on AB and goes.
  ASSERT_EQ(Create(MakeFace(kSquareWithHole, {{{0, 1, 2}, false}, {{2, 3, 4, 0}, true}}, kUpTriangles)), 0);
  ASSERT_EQ(m_pFace->m_sLoops.Size(), 1u);
  EXPECT_EQ(References(m_pFace->m_sLoops.At(0)), (std::vector<uint64_t>{0, 6, 9, 12, 0}));
  EXPECT_EQ(m_pFace->m_sLoops.At(0).m_eInnerStatus, eLoopOuter);
  EXPECT_EQ(m_pFace->m_sPlaneNormal, QmgVector3d(0, 0, 1));
  EXPECT_NEAR(m_pFace->GetLoopArea(m_pFace->m_sLoops.At(0)), 16.0, 1e-9);
  EXPECT_EQ(m_pFace->m_sBox, QmgBox(0, 0, 1, 4, 4, 1));
  EXPECT_EQ(m_pFace->m_iIndex, 0);
  EXPECT_FLOAT_EQ(static_cast<float>(m_pFace->m_dTolerance), static_cast<float>(5 * 1.1920929e-7));
}

TEST_F(FacePolygonTest, OuterLoopComesFirstAndHolesTurnTheOtherWay) {
  // The hole is given first and counter-clockwise, the outline second and
  // clockwise; the triangles turn counter-clockwise about +z.
  ASSERT_EQ(Create(MakeFace(kSquareWithHole, {{{5, 6, 7, 8, 5}, true}, {{0, 4, 3, 2, 0}, true}}, kUpTriangles)), 0);
  ASSERT_EQ(m_pFace->m_sLoops.Size(), 2u);
  const PolygonLoop& outer = m_pFace->m_sLoops.At(0);
  const PolygonLoop& hole = m_pFace->m_sLoops.At(1);
  EXPECT_EQ(outer.m_eInnerStatus, eLoopOuter);
  EXPECT_EQ(hole.m_eInnerStatus, eLoopInner);
  EXPECT_NEAR(m_pFace->GetLoopArea(outer), 16.0, 1e-9);
  EXPECT_NEAR(m_pFace->GetLoopArea(hole), -1.0, 1e-9);
  EXPECT_EQ(m_pFace->m_sPlaneNormal, QmgVector3d(0, 0, 1));
}

TEST_F(FacePolygonTest, NormalTurnsWithTheTrianglesOrTheFirstLoop) {
  const std::vector<uint32_t> down = {0, 3, 2, 0, 4, 3};
  ASSERT_EQ(Create(MakeFace(kSquareWithHole, {{{0, 2, 3, 4, 0}, true}}, down)), 0);
  EXPECT_EQ(m_pFace->m_sPlaneNormal, QmgVector3d(0, 0, -1));
  EXPECT_GT(m_pFace->GetLoopArea(m_pFace->m_sLoops.At(0)), 0.0);
  // Without triangles the first loop's turn decides.
  ASSERT_EQ(Create(MakeFace(kSquareWithHole, {{{0, 4, 3, 2, 0}, true}}, {})), 0);
  EXPECT_EQ(m_pFace->m_sPlaneNormal, QmgVector3d(0, 0, -1));
  ASSERT_EQ(Create(MakeFace(kSquareWithHole, {{{0, 2, 3, 4, 0}, true}}, {})), 0);
  EXPECT_EQ(m_pFace->m_sPlaneNormal, QmgVector3d(0, 0, 1));
  // Triangles of no area cannot orient it.
  EXPECT_EQ(Create(MakeFace(kSquareWithHole, {{{0, 2, 3, 4, 0}, true}}, {0, 1, 2})), -1);
  EXPECT_EQ(m_pFace, nullptr);
}

TEST_F(FacePolygonTest, FacesThatAreNotPlanarPolygonsAreRefused) {
  double check[2] = {0, 0};
  // The fourth corner lifted by 1e-3: far beyond the single-precision
  // tolerance of coordinates near 4.
  std::vector<double> lifted = kSquareWithHole;
  lifted[11] += 1e-3;
  EXPECT_EQ(Create(MakeFace(lifted, {{{0, 2, 3, 4, 0}, true}}, kUpTriangles), check), -1);
  EXPECT_EQ(m_pFace, nullptr);
  EXPECT_GT(check[0], check[1]);
  EXPECT_FLOAT_EQ(static_cast<float>(check[1]), static_cast<float>(5 * 1.1920929e-7));
  // A loop of two points and the repeat; a loop no wire closes gives no
  // point, so no plane (deviation -1).
  EXPECT_EQ(Create(MakeFace(kSquareWithHole, {{{0, 2, 3, 4, 0}, true}, {{5, 6, 5}, true}}, kUpTriangles)), -1);
  EXPECT_EQ(Create(MakeFace(kSquareWithHole, {{{0, 2, 3, 4, 0}, false}}, kUpTriangles), check), -1);
  EXPECT_EQ(check[0], -1.0);
  // A wire past the index array, a point past the pool, a missing solid.
  QmCstPtr<Qm3DTessData> shortWires = MakeFace(kSquareWithHole, {{{0, 2, 3, 4, 0}, true}}, kUpTriangles);
  shortWires->m_pFaceRecords[0].m_aSizesWire[0] = 0x8000u | 9u;
  EXPECT_EQ(Create(shortWires), 200);
  EXPECT_EQ(Create(MakeFace(kSquareWithHole, {{{0, 2, 3, 40, 0}, true}}, kUpTriangles)), 200);
  FacePolygon* face = nullptr;
  EXPECT_EQ(FacePolygon::Create(nullptr, m_pTess.Get(), 0, face, nullptr), 200);
  EXPECT_EQ(FacePolygon::Create(m_pSolid.Get(), m_pTess.Get(), 1, face, nullptr), 200);
  EXPECT_EQ(face, nullptr);
}

TEST(FacePolygonBoxes, IntersectBoxesKeepsTheCommonPart) {
  struct Case {
    QmgBox a, b, expected;
    int32_t status;
  };
  const Case cases[] = {
      {QmgBox(0, 0, 0, 2, 2, 2), QmgBox(1, 1, 1, 3, 3, 3), QmgBox(1, 1, 1, 2, 2, 2), 0},
      // Touching along a plane keeps a flat box.
      {QmgBox(0, 0, 0, 1, 1, 1), QmgBox(1, 0, 0, 2, 1, 1), QmgBox(1, 0, 0, 1, 1, 1), 0},
      {QmgBox(0, 0, 0, 1, 1, 1), QmgBox(2, 0, 0, 3, 1, 1), QmgBox(2, 0, 0, 1, 1, 1), -1},
      {QmgBox(), QmgBox(0, 0, 0, 1, 1, 1), QmgBox(), -1},
      {QmgBox(0, 0, 0, 1, 1, 1), QmgBox(), QmgBox(), -1},
  };
  for (const Case& c : cases) {
    QmgBox a = c.a;
    EXPECT_EQ(IntersectBoxes(a, c.b), c.status);
    EXPECT_EQ(a, c.expected);
  }
}

class FacePolygonOperations : public FacePolygonTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(Create(MakeFace(kSquareWithHole, {{{0, 2, 3, 4, 0}, true}, {{5, 8, 7, 6, 5}, true}}, kUpTriangles)),
              0);
  }
  void SetContacts(std::initializer_list<uint32_t> faces) {
    for (PolygonLoop& loop : m_pFace->m_sLoops.m_aLoops)
      for (auto& v : loop.m_aVertices) v.m_setContacts = faces;
  }
};

TEST_F(FacePolygonOperations, CommonContactAndCoplanarClass) {
  EXPECT_EQ(m_pFace->GetCommonContactFace(), -1);
  EXPECT_FALSE(m_pFace->IsContactOnly());
  SetContacts({3, 5});
  EXPECT_EQ(m_pFace->GetCommonContactFace(), 3);
  EXPECT_TRUE(m_pFace->IsContactOnly());
  m_pFace->m_sLoops.At(1).m_aVertices[2].m_setContacts = {5};
  EXPECT_EQ(m_pFace->GetCommonContactFace(), -1);
  SetContacts({0});

  // The other solid's face 0, by the normal it had when that solid was
  // built, faces down (inside), up (on) or sideways; a face without a
  // recorded normal is an error.
  Solid other(m_pTess.Get(), nullptr, true);
  EXPECT_EQ(m_pFace->ClassifyCoplanar(other), 200);
  other.m_mapFaceNormals[0] = QmgVector3d(0, 0, -1);
  ASSERT_EQ(m_pFace->ClassifyCoplanar(other), 0);
  EXPECT_EQ(m_pFace->m_eState, kFaceInside);
  other.m_mapFaceNormals[0] = QmgVector3d(0, 0, 1);
  ASSERT_EQ(m_pFace->ClassifyCoplanar(other), 0);
  EXPECT_EQ(m_pFace->m_eState, kFaceOn);
  other.m_mapFaceNormals[0] = QmgVector3d(1, 0, 0.0005);
  EXPECT_EQ(m_pFace->ClassifyCoplanar(other), -1);
  EXPECT_EQ(m_pFace->m_eState, kFaceOn);

  // On a face of the other solid: outside, in contact only, a vertex past
  // the first not Out.
  m_pFace->m_eState = kFaceOutside;
  for (PolygonLoop& loop : m_pFace->m_sLoops.m_aLoops)
    for (auto& v : loop.m_aVertices) v.m_eStatus = eVertexOut;
  EXPECT_FALSE(m_pFace->IsOnFaceOfOtherSolid());
  m_pFace->m_sLoops.At(1).m_aVertices[0].m_eStatus = eVertexIn;
  EXPECT_FALSE(m_pFace->IsOnFaceOfOtherSolid());
  m_pFace->m_sLoops.At(1).m_aVertices[1].m_eStatus = eVertexIn;
  EXPECT_TRUE(m_pFace->IsOnFaceOfOtherSolid());
}

TEST_F(FacePolygonOperations, ClipRemoveAndTransform) {
  ASSERT_EQ(m_pFace->ClipToBox(QmgBox(4, 4, 0, 5, 5, 2), 0.0), 0);
  EXPECT_EQ(m_pFace->m_eState, kFaceContact);
  EXPECT_EQ(m_pFace->m_sWorkBox, QmgBox(4, 4, 1, 4, 4, 1));
  ASSERT_EQ(m_pFace->ClipToBox(QmgBox(5, 5, 0, 6, 6, 2), 0.0), 0);
  EXPECT_EQ(m_pFace->m_eState, kFaceOutside);

  m_pFace->m_eState = kFaceOn;
  m_pFace->RemoveParts(true, true, false);
  EXPECT_TRUE(m_pFace->HasContent());
  m_pFace->RemoveParts(false, false, true);
  EXPECT_FALSE(m_pFace->HasContent());
  m_pFace->m_sBox.SetEmpty();
  EXPECT_EQ(m_pFace->ClipToBox(QmgBox(0, 0, 0, 1, 1, 1), 0.0), -1);

  // A quarter turn about x takes +z to -y.
  const double turn[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1};
  m_pFace->Transform(QmMatrix(turn));
  EXPECT_NEAR(m_pFace->m_sPlaneNormal.m_dY, -1.0, 1e-15);
  EXPECT_NEAR(m_pFace->m_sPlaneNormal.m_dZ, 0.0, 1e-15);
}

TEST_F(FacePolygonOperations, MoveRenumberAndReverse) {
  // Kept class 4 (outside) takes a face in state 3, not one in state 4.
  Solid target;
  MovedPoints pointMap;
  m_pFace->m_eState = kFaceOn;
  ASSERT_EQ(m_pFace->MoveTo(target, false, 4, kFaceOutside, pointMap), 0);
  EXPECT_TRUE(target.m_aFaces.empty());
  m_pFace->m_eState = kFaceOutside;
  ASSERT_EQ(m_pFace->MoveTo(target, true, 4, kFaceOutside, pointMap), 0);
  ASSERT_EQ(target.m_aFaces.size(), 1u);
  EXPECT_FALSE(m_pFace->HasContent());
  auto* moved = static_cast<FacePolygon*>(target.m_aFaces[0]);
  EXPECT_EQ(moved->m_pOwner, &target);
  EXPECT_EQ(moved->m_sPlaneNormal, QmgVector3d(0, 0, -1));
  ASSERT_EQ(moved->m_sLoops.Size(), 2u);
  // Reversed, the outline still has the larger area, positive about the
  // turned normal, and the moved points read the same in the target.
  EXPECT_NEAR(moved->GetLoopArea(moved->m_sLoops.At(0)), 16.0, 1e-9);
  EXPECT_NEAR(moved->GetLoopArea(moved->m_sLoops.At(1)), -1.0, 1e-9);
  EXPECT_EQ(target.m_pPool->GetNumberOfPoints(), 8u);

  // Point 4 (reference 12) goes through entry 4 of the table.
  std::vector<uint32_t> renumber(9);
  for (uint32_t k = 0; k < 9; ++k) renumber[k] = 3 * (8 - k);
  const std::vector<uint64_t> before = References(moved->m_sLoops.At(1));
  ASSERT_EQ(moved->RenumberPoints(renumber), 0);
  const std::vector<uint64_t> after = References(moved->m_sLoops.At(1));
  for (size_t k = 0; k < before.size(); ++k) EXPECT_EQ(after[k], 3 * (8 - before[k] / 3));
  std::vector<uint32_t> tooShort(2);
  EXPECT_EQ(moved->RenumberPoints(tooShort), -1);
}

TEST_F(FacePolygonOperations, WrittenFacesShareTheirPoints) {
  Qm3DTessData result;
  std::vector<QmFaceTessData> records;
  std::vector<uint32_t> pointMap(9, 0xFFFFFFFFu);
  QmKernelTools::Map::TessEdgeMap edgeMap;
  std::vector<uint32_t> chainIds;
  ASSERT_EQ(m_pFace->WriteToTessellation(result, records, pointMap, edgeMap, chainIds), 7);
  // A second face over the outline's first three corners reuses them.
  LoopPolygonContainer loops;
  loops.m_aLoops.emplace_back(std::vector<uint64_t>{0, 6, 9, 0});
  FacePolygon second(m_pSolid.Get(), 0, m_pFace->m_sPlaneOrigin, m_pFace->m_sPlaneNormal, loops);
  ASSERT_EQ(second.WriteToTessellation(result, records, pointMap, edgeMap, chainIds), 7);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].m_usUsedEntitiesFlag, 0x10);
  ASSERT_EQ(records[0].m_aSizesWire.GetCount(), 2u);
  EXPECT_EQ(records[0].m_aSizesWire[0], 0x8000u | 5u);
  EXPECT_EQ(records[0].m_aSizesWire[1], 0x8000u | 5u);
  EXPECT_EQ(records[1].m_uiStartWire, 10u);
  EXPECT_EQ(result.GetCoordinatesForWrite().GetCount(), 3u * 8);
  for (uint32_t k = 0; k < 4; ++k)
    EXPECT_EQ(result.m_aWireIndexes[10 + k], result.m_aWireIndexes[k == 3 ? 0 : k]);
  // No loop, no record.
  m_pFace->Clear();
  EXPECT_EQ(m_pFace->WriteToTessellation(result, records, pointMap, edgeMap, chainIds), 0);
  EXPECT_EQ(records.size(), 2u);
}

// A face of one quadrilateral loop over its four points (counter-clockwise
// about the normal wanted), owned with its solid.
struct QuadFace {
  explicit QuadFace(const std::vector<double>& xyz, int32_t index = 0) {
    tess = MakeFace(xyz, {{{0, 1, 2, 3, 0}, true}}, {0, 1, 2, 0, 2, 3});
    solid = QmCstPtr<Solid>(new Solid(tess.Get(), nullptr, true));
    EXPECT_EQ(FacePolygon::Create(solid.Get(), tess.Get(), 0, face, nullptr), 0);
    if (face == nullptr) return;
    face->m_iIndex = index;
    face->ClipToBox(QmgBox(-10, -10, -10, 10, 10, 10), 0.0);
  }
  ~QuadFace() { delete face; }
  QmCstPtr<Qm3DTessData> tess;
  QmCstPtr<Solid> solid;
  FacePolygon* face = nullptr;
};

using QmKernelTools::Boolean::Tessellated::CuttingLine;
using QmKernelTools::Boolean::Tessellated::IntervalStatus;
using QmKernelTools::Boolean::Tessellated::LineClassification;
using QmKernelTools::Boolean::Tessellated::LineFrame;

const std::vector<double> kUnitSquare = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};

std::vector<IntervalStatus> Statuses(const LineClassification& c) {
  std::vector<IntervalStatus> out;
  for (const auto& [t, e] : c.m_mIntervals) out.push_back(e.m_eStatus);
  return out;
}

TEST(FacePolygonLine, LineAcrossAlongAndTouchingTheSquare) {
  using QmKernelTools::Boolean::Tessellated::eIn;
  using QmKernelTools::Boolean::Tessellated::eOn;
  using QmKernelTools::Boolean::Tessellated::eOut;
  QuadFace square(kUnitSquare);
  ASSERT_NE(square.face, nullptr);
  const QmgVector3d up(0, 0, 1);
  struct Case {
    const char* name;
    QmgVector3d origin, direction;
    std::vector<IntervalStatus> expected;
  };
  const Case cases[] = {
      {"across", {0.5, 0.5, 0}, {1, 0, 0}, {eOut, eIn, eOut}},
      // Along the edge y = 0: the far corner is left by the turn test.
      {"along an edge", {0.5, 0, 0}, {1, 0, 0}, {eOut, eOn, eOut}},
      // Through the corner (1, 1) only: no crossing.
      {"touching a corner", {1, 1, 0}, {1, -1, 0}, {eOut, eOut}},
      // Through two opposite corners.
      {"diagonal", {0.5, 0.5, 0}, {1, 1, 0}, {eOut, eIn, eOut}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LineFrame frame{c.origin, c.direction, up, up.Cross(c.direction)};
    LineClassification classification(frame, false, true, 1e-8);
    square.face->ComputeIntersectionLoopLine(classification, frame, 1e-9);
    ASSERT_EQ(square.face->UpdateStatus(frame, classification), 0);
    EXPECT_EQ(Statuses(classification), c.expected);
  }
}

TEST(FacePolygonLine, PointsAndRaysAgainstTheFace) {
  QuadFace square(kUnitSquare);
  ASSERT_NE(square.face, nullptr);
  FacePolygon& f = *square.face;
  struct Case {
    QmgVector3d point;
    bool strict;
    int32_t status;
    bool inside;
  };
  const Case cases[] = {
      {{0.25, 0.25, 0}, true, 0, true},  {{0.5, 0.5, 0}, true, 0, true},    {{2, 0.5, 0}, true, 0, false},
      {{-0.5, -0.5, 0}, true, 0, false}, {{1, 1, 0}, true, 303, false},     {{1, 1, 0}, false, 0, true},
      {{1, 0.5, 0}, true, 303, false},   {{0.5, 0.5, 0.1}, true, -1, false},
  };
  for (const Case& c : cases) {
    bool inside = !c.inside;
    EXPECT_EQ(f.ClassifyPoint(c.point, 1e-9, c.strict, inside), c.status)
        << c.point.m_dX << " " << c.point.m_dY << " " << c.point.m_dZ;
    EXPECT_EQ(inside, c.inside) << c.point.m_dX << " " << c.point.m_dY;
  }
  bool hit = false;
  double t = 0.0;
  EXPECT_EQ(f.IntersectRay({0.3, 0.3, 5}, {0, 0, -1}, 1e-9, hit, t), 0);
  EXPECT_TRUE(hit);
  EXPECT_NEAR(t, 5.0, 1e-12);
  EXPECT_EQ(f.IntersectRay({0.3, 0.3, 5}, {0, 0, 1}, 1e-9, hit, t), 0);
  EXPECT_FALSE(hit);
  EXPECT_EQ(f.IntersectRay({1.5, 1.5, 5}, {0, 0, -1}, 1e-9, hit, t), 0);
  EXPECT_FALSE(hit);
  // Along the face's plane.
  EXPECT_EQ(f.IntersectRay({-1, 0.5, 0}, {1, 0, 0}, 1e-9, hit, t), 302);
}

TEST_F(FacePolygonTest, APointOnTheBoundaryBeforeFurtherCrossingsIsOnIt) {
  // A U whose plane origin (the points' centroid, (1.5, 1.75)) lies in the
  // notch: the line from it through (1, 1.75) on the notch's wall meets
  // the loop again beyond the point.
  const std::vector<double> u = {0, 0, 0, 3, 0, 0, 3, 3, 0, 2, 3, 0, 2, 1, 0, 1, 1, 0, 1, 3, 0, 0, 3, 0};
  ASSERT_EQ(Create(MakeFace(u, {{{0, 1, 2, 3, 4, 5, 6, 7, 0}, true}}, {0, 1, 2})), 0);
  bool inside = false;
  EXPECT_EQ(m_pFace->ClassifyPoint({1, 1.75, 0}, 1e-9, true, inside), 303);
  EXPECT_EQ(m_pFace->ClassifyPoint({1, 1.75, 0}, 1e-9, false, inside), 0);
  EXPECT_TRUE(inside);
  EXPECT_EQ(m_pFace->ClassifyPoint({0.5, 1.75, 0}, 1e-9, true, inside), 0);
  EXPECT_TRUE(inside);
  EXPECT_EQ(m_pFace->ClassifyPoint({1.5, 2, 0}, 1e-9, true, inside), 0);
  EXPECT_FALSE(inside);
}

TEST(FacePolygonIntersect, CrossingFacesGetTheCommonPieceAsCuttingLines) {
  QuadFace a({0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0}, 3);
  QuadFace b({1, -1, -1, 1, 3, -1, 1, 3, 1, 1, -1, 1}, 5);
  ASSERT_NE(a.face, nullptr);
  ASSERT_NE(b.face, nullptr);
  ASSERT_EQ(a.face->Intersect(*b.face, 1e-9), 0);
  ASSERT_EQ(a.face->m_aCuttingLines.size(), 1u);
  ASSERT_EQ(b.face->m_aCuttingLines.size(), 1u);
  const CuttingLine& la = a.face->m_aCuttingLines[0];
  const CuttingLine& lb = b.face->m_aCuttingLines[0];
  EXPECT_EQ(la.m_uiOtherFace, 5u);
  EXPECT_EQ(lb.m_uiOtherFace, 3u);
  for (const CuttingLine* line : {&la, &lb}) {
    ASSERT_EQ(line->m_aSegments.size(), 1u);
    const auto& s = line->m_aSegments[0];
    const double y0 = s.First().m_sPoint.m_dY, y1 = s.Second().m_sPoint.m_dY;
    EXPECT_NEAR(std::min(y0, y1), 0.0, 1e-12);
    EXPECT_NEAR(std::max(y0, y1), 2.0, 1e-12);
    EXPECT_NEAR(s.First().m_sPoint.m_dX, 1.0, 1e-12);
  }
  // On A the ends lie on its edges y = 0 and y = 2; inside B they are free.
  EXPECT_EQ(la.m_aSegments[0].First().m_aPositions.size(), 1u);
  EXPECT_EQ(la.m_aSegments[0].Second().m_aPositions.size(), 1u);
  EXPECT_TRUE(lb.m_aSegments[0].First().m_aPositions.empty());
  EXPECT_TRUE(lb.m_aSegments[0].Second().m_aPositions.empty());

  // A parallel face apart gives nothing; a face whose line misses this
  // one gives both faces a line without segments.
  QuadFace above({0, 0, 1, 2, 0, 1, 2, 2, 1, 0, 2, 1});
  ASSERT_EQ(a.face->Intersect(*above.face, 1e-9), 0);
  EXPECT_EQ(a.face->m_aCuttingLines.size(), 1u);
  EXPECT_TRUE(above.face->m_aCuttingLines.empty());
  QuadFace far({5, -1, -1, 5, 3, -1, 5, 3, 1, 5, -1, 1});
  ASSERT_EQ(a.face->Intersect(*far.face, 1e-9), 0);
  ASSERT_EQ(a.face->m_aCuttingLines.size(), 2u);
  EXPECT_TRUE(a.face->m_aCuttingLines[1].m_aSegments.empty());
  ASSERT_EQ(far.face->m_aCuttingLines.size(), 1u);
  EXPECT_TRUE(far.face->m_aCuttingLines[0].m_aSegments.empty());
  // Another kind of face.
  QmKernelTools::Boolean::Tessellated::FaceTriangle triangles(a.solid.Get(), 0);
  EXPECT_EQ(a.face->Intersect(triangles, 1e-9), 200);
}

TEST(FacePolygonIntersect, RelativePositionOfNearlyParallelFaces) {
  QuadFace a({0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0});
  struct Case {
    double offset;
    bool coplanar, separated;
  };
  for (const Case& c : {Case{1e-3, true, false}, Case{1e-1, false, true}}) {
    QuadFace b({0, 0, c.offset, 2, 0, c.offset, 2, 2, c.offset, 0, 2, c.offset});
    bool coplanar = !c.coplanar, separated = !c.separated;
    ASSERT_EQ(a.face->ComputeRelativePosition(*b.face, 1e-2, coplanar, separated), 0);
    EXPECT_EQ(coplanar, c.coplanar) << c.offset;
    EXPECT_EQ(separated, c.separated) << c.offset;
  }
  // Planes at a small angle whose common region is thin: coplanar only
  // when each face lies within the tolerance of the other's plane.
  QuadFace tilted({0, 0, 0, 2, 0, 0, 2, 2, 1e-3, 0, 2, 1e-3});
  bool coplanar = false, separated = true;
  ASSERT_EQ(a.face->ComputeRelativePosition(*tilted.face, 1e-2, coplanar, separated), 0);
  EXPECT_TRUE(coplanar);
  EXPECT_FALSE(separated);
  QuadFace steeper({0, 0, 0, 2, 0, 0, 2, 2, 0.5, 0, 2, 0.5});
  ASSERT_EQ(a.face->ComputeRelativePosition(*steeper.face, 1e-2, coplanar, separated), 0);
  EXPECT_FALSE(coplanar);
}

TEST(FacePolygonIntersect, CoplanarFacesCutEachOtherAlongTheirEdges) {
  // Equal squares: every edge of either lies along the other's boundary
  // and is cut whole into both faces, once from each side.
  {
    QuadFace a(kUnitSquare, 1), b(kUnitSquare, 2);
    ASSERT_EQ(a.face->Intersect(*b.face, 1e-9), 0);
    for (FacePolygon* f : {a.face, b.face}) {
      ASSERT_EQ(f->m_aCuttingLines.size(), 8u);
      for (const CuttingLine& line : f->m_aCuttingLines) {
        EXPECT_TRUE(line.m_bCoplanar);
        ASSERT_EQ(line.m_aSegments.size(), 1u);
        const auto& s = line.m_aSegments[0];
        EXPECT_NEAR((s.First().m_sPoint - s.Second().m_sPoint).SquaredLength(), 1.0, 1e-12);
        EXPECT_EQ(line.m_sLineFrame.m_sBinormal, f->m_sPlaneNormal);
      }
    }
    EXPECT_EQ(a.face->m_aCuttingLines[0].m_uiOtherFace, 2u);
  }
  // A small square inside a larger one: its four edges cut the large face
  // (and itself); the large square's edges miss the small face.
  QuadFace large({0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0}, 1);
  QuadFace small({1, 1, 0, 2, 1, 0, 2, 2, 0, 1, 2, 0}, 2);
  ASSERT_EQ(small.face->ComputeCoplanarIntersection(*large.face, 1e-9), 0);
  ASSERT_EQ(large.face->m_aCuttingLines.size(), 4u);
  ASSERT_EQ(small.face->m_aCuttingLines.size(), 4u);
  for (const CuttingLine& line : large.face->m_aCuttingLines) {
    ASSERT_EQ(line.m_aSegments.size(), 1u);
    EXPECT_TRUE(line.m_aSegments[0].First().m_aPositions.empty());
  }
  // The small face's own segments end on its vertices, the last edge at
  // vertex 0.
  const auto& last = small.face->m_aCuttingLines[3].m_aSegments.at(0);
  ASSERT_EQ(last.Second().m_aPositions.size(), 1u);
  EXPECT_EQ(last.Second().m_aPositions[0].uiSeg, 0u);
  EXPECT_EQ(last.Second().m_aPositions[0].dSegParam, 0.0);
  EXPECT_EQ(last.First().m_aPositions.at(0).uiSeg, 3u);
}

// Cut faces regrouped by region: loops given by hand over a pool of
// squares in z = 0, the face marked as cut by one (empty) cutting line.
class FacePolygonSplit : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<double> xyz;
    // Square k: corners 4k .. 4k + 3, counter-clockwise about +z.
    for (const auto& [x0, y0, size] : m_aSquares)
      for (const auto& [u, v] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}})
        xyz.insert(xyz.end(), {x0 + u * size, y0 + v * size, 0.0});
    m_pTess = MakeFace(xyz, {}, {});
    m_pSolid = QmCstPtr<Solid>(new Solid(m_pTess.Get(), nullptr, true));
    m_pFace = new FacePolygon(m_pSolid.Get(), 0, QmgVector3d(0, 0, 0), QmgVector3d(0, 0, 1), LoopPolygonContainer());
    m_pFace->m_aCuttingLines.emplace_back();
    m_pFace->m_uiSourceAttributes[0] = 7;
    m_pFace->m_usStyle = 3;
  }
  void TearDown() override {
    for (auto* f : m_aOut) delete f;
    delete m_pFace;
  }
  // Square k as a loop, clockwise when reversed, its vertices' status.
  void AddSquare(uint64_t k, bool reversed, QmKernelTools::Boolean::Tessellated::VertexStatus status) {
    std::vector<uint64_t> refs;
    for (uint64_t c = 0; c < 4; ++c) refs.push_back(3 * (4 * k + (reversed ? (4 - c) % 4 : c)));
    refs.push_back(refs.front());
    PolygonLoop loop(refs);
    for (auto& v : loop.m_aVertices) v.m_eStatus = status;
    m_pFace->m_sLoops.m_aLoops.push_back(loop);
  }
  // (x0, y0, size): 0 the large square, 1 and 2 equal ones inside it,
  // 3 a small one inside square 1, 4 one outside them all.
  const std::tuple<double, double, double> m_aSquares[5] = {
      {0, 0, 10}, {1, 1, 3}, {5, 5, 3}, {2, 2, 1}, {20, 20, 1}};
  QmCstPtr<Qm3DTessData> m_pTess;
  QmCstPtr<Solid> m_pSolid;
  FacePolygon* m_pFace = nullptr;
  std::vector<QmKernelTools::Boolean::Tessellated::Face*> m_aOut;
};

TEST_F(FacePolygonSplit, RegionsComeBySizeAndAreClassedFromTheirCutEdges) {
  using QmKernelTools::Boolean::Tessellated::eVertexUnknown;
  // Two equal outer loops: index order; the first In, the second Out.
  AddSquare(1, false, eVertexIn);
  AddSquare(2, false, eVertexOut);
  ASSERT_EQ(m_pFace->TakeSplitFaces(m_aOut), 0);
  ASSERT_EQ(m_aOut.size(), 2u);
  auto* first = static_cast<FacePolygon*>(m_aOut[0]);
  auto* second = static_cast<FacePolygon*>(m_aOut[1]);
  EXPECT_EQ(References(first->m_sLoops.At(0)), References(m_pFace->m_sLoops.At(0)));
  EXPECT_EQ(first->m_eState, kFaceInside);
  EXPECT_EQ(second->m_eState, kFaceOutside);
  EXPECT_EQ(first->m_uiSourceAttributes[0], 0u);
  EXPECT_EQ(first->m_usStyle, 0xFFFF);
  EXPECT_EQ(first->m_dTolerance, m_pFace->m_dTolerance);
  EXPECT_TRUE(first->m_aCuttingLines.empty());
  // The cut face keeps its loops; the caller drops it.
  EXPECT_EQ(m_pFace->m_sLoops.Size(), 2u);
}

TEST_F(FacePolygonSplit, HolesGoToTheSmallestRegionHoldingThem) {
  using QmKernelTools::Boolean::Tessellated::eVertexUnknown;
  // Regions: the large square (In) and square 1 (Out) inside it. Square 3
  // lies in both and goes to square 1; square 1 reversed is square 1's own
  // outline and goes to the large one; square 2 lies in the large one only.
  AddSquare(0, false, eVertexIn);
  AddSquare(1, false, eVertexOut);
  AddSquare(2, true, eVertexUnknown);
  AddSquare(3, true, eVertexUnknown);
  AddSquare(1, true, eVertexUnknown);
  for (uint64_t i = 2; i < 5; ++i) m_pFace->m_sLoops.At(i).m_eInnerStatus = eLoopInner;
  ASSERT_EQ(m_pFace->TakeSplitFaces(m_aOut), 0);
  ASSERT_EQ(m_aOut.size(), 2u);
  auto* small = static_cast<FacePolygon*>(m_aOut[0]);
  auto* large = static_cast<FacePolygon*>(m_aOut[1]);
  ASSERT_EQ(small->m_sLoops.Size(), 2u);
  EXPECT_EQ(References(small->m_sLoops.At(1)), References(m_pFace->m_sLoops.At(3)));
  ASSERT_EQ(large->m_sLoops.Size(), 3u);
  EXPECT_EQ(References(large->m_sLoops.At(1)), References(m_pFace->m_sLoops.At(2)));
  EXPECT_EQ(References(large->m_sLoops.At(2)), References(m_pFace->m_sLoops.At(4)));
  EXPECT_EQ(small->m_eState, kFaceOutside);
  EXPECT_EQ(large->m_eState, kFaceInside);
}

TEST_F(FacePolygonSplit, OneRegionNoCutAndFailures) {
  using QmKernelTools::Boolean::Tessellated::eVertexUnknown;
  // One outer loop: only classed.
  AddSquare(0, false, eVertexOut);
  ASSERT_EQ(m_pFace->TakeSplitFaces(m_aOut), 0);
  EXPECT_TRUE(m_aOut.empty());
  EXPECT_EQ(m_pFace->m_eState, kFaceOutside);
  // Without cutting lines nothing happens at all.
  m_pFace->m_eState = 0;
  m_pFace->m_aCuttingLines.clear();
  ASSERT_EQ(m_pFace->TakeSplitFaces(m_aOut), 0);
  EXPECT_EQ(m_pFace->m_eState, 0u);
  m_pFace->m_aCuttingLines.emplace_back();

  // A hole outside every region fails the split; nothing is handed out.
  AddSquare(1, false, eVertexIn);
  AddSquare(4, true, eVertexUnknown);
  m_pFace->m_sLoops.At(2).m_eInnerStatus = eLoopInner;
  EXPECT_EQ(m_pFace->TakeSplitFaces(m_aOut), -1);
  EXPECT_TRUE(m_aOut.empty());
  EXPECT_EQ(m_pFace->m_sLoops.Size(), 3u);

  // A region without cut edge and without common contact cannot be
  // classed; with one it is in contact, its statuses reset.
  m_pFace->m_sLoops.m_aLoops.resize(2);
  for (auto& v : m_pFace->m_sLoops.At(0).m_aVertices) v.m_eStatus = eVertexUnknown;
  EXPECT_EQ(m_pFace->TakeSplitFaces(m_aOut), -1);
  EXPECT_TRUE(m_aOut.empty());
  for (auto& v : m_pFace->m_sLoops.At(0).m_aVertices) v.m_setContacts = {6};
  ASSERT_EQ(m_pFace->TakeSplitFaces(m_aOut), 0);
  ASSERT_EQ(m_aOut.size(), 2u);
  EXPECT_EQ(m_aOut[0]->m_eState, kFaceInside);
  EXPECT_EQ(m_aOut[1]->m_eState, kFaceContact);
}

}  // namespace
