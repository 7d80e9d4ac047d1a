// Representation items cut out of stored solid tessellations: wires as
// curves, triangles as planar B-rep models, faces and entities as
// poly-B-rep models with their own copy of the tessellation.
#include <gtest/gtest.h>

#include <vector>

#include "StoredTessFaces.h"

#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgCompositeCurve.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmCurve.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "representation/QmPolyBrepModel.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "tessellation/anytessdata/QmTessExtractionRequest.h"

namespace {

// A calculated tessellation of faces of separate triangles over a grid of
// points (i, j, 0), point (i, j) numbered 10 j + i.
struct Faces {
  // Held by a counted pointer because a test passes the tessellation on by reference and reads it
  // again after extraction.
  QmCstPtr<QmStoredSCalcTessData> t{new QmStoredSCalcTessData};
  Faces() {
    // The row loop is outside and the column loop inside, so the append order itself gives point
    // (i, j) its number; swapping them would transpose the grid and break the corner numbers used
    // by Square.
    for (int j = 0; j < 10; ++j)
      for (int i = 0; i < 10; ++i)
        for (float v : {float(i), float(j), 0.0f}) t->GetCoordinatesForWrite().Append(v);
    // One normal serves the whole grid, which lies in the plane z = 0.
    for (float v : {0.0f, 0.0f, 1.0f}) t->GetNormalsForWrite().Append(v);
  }
  // Returns the stored face itself, not a copy, so a caller can go on to add wire sizes to it.
  QmStoredFaceTessData& Face(const std::vector<std::vector<uint32_t>>& triangles) {
    return AppendTriangleFace(*t, triangles);
  }
};

// Two triangles of the unit square at (i, 0).
std::vector<std::vector<uint32_t>> Square(uint32_t i) { return {{i, i + 1, i + 11}, {i, i + 11, i + 10}}; }

// Counts the items whose dynamic type is T or derives from it. An empty slot casts to null and is
// not counted, so an equal count also proves that no slot is empty.
template <class T>
uint32_t CountOf(const QmCountedPtrArray<QmRepresentationItem>& items) {
  uint32_t n = 0;
  for (uint32_t i = 0; i < items.GetCount(); ++i) n += dynamic_cast<T*>(items.m_pData[i].Get()) != nullptr ? 1 : 0;
  return n;
}

TEST(QmStoredTessExtraction, FacesAsTriangleAndPolyBrepModels) {
  Faces f;
  // The faces get different sizes, 2, 2 and 4 triangles, so the item count tells which face was
  // extracted.
  f.Face(Square(0));
  f.Face(Square(2));
  std::vector<std::vector<uint32_t>> four = Square(4);
  for (const auto& tri : Square(6)) four.push_back(tri);
  f.Face(four);
  QmCountedPtrArray<QmRepresentationItem> items;

  // A request left at its defaults names neither an index nor a list, and that is a failure rather
  // than a request for everything.
  QmTessExtractionRequest nothing;
  EXPECT_EQ(f.t->ExtractRepresentationItems(nothing, nullptr, items), -1);
  EXPECT_EQ(items.GetCount(), 0u);

  QmTessExtractionRequest face2;
  face2.m_uiIndex = 2;
  ASSERT_EQ(f.t->ExtractRepresentationItems(face2, nullptr, items), 0);
  // Face 2 has four triangles and each becomes a model of its own.
  ASSERT_EQ(items.GetCount(), 4u);
  EXPECT_EQ(CountOf<QmBrepModel>(items), 4u);

  QmTessExtractionRequest face3;
  // Faces are numbered from 0, so 3 is the first number past the end. The array still holds the
  // four items of the call before; the failing call empties it.
  face3.m_uiIndex = 3;
  EXPECT_EQ(f.t->ExtractRepresentationItems(face3, nullptr, items), -1);
  EXPECT_EQ(items.GetCount(), 0u);

  // A list in poly mode: numbers past the faces are passed over.
  QmTArray<unsigned int> list;
  for (unsigned v : {0u, 7u, 1u}) list.Append(v);
  QmTessExtractionRequest several;
  // The request keeps only a pointer, so the list must outlive each extraction that uses it.
  several.m_pIndexList = &list;
  several.m_bPolyBrep2 = 1;
  ASSERT_EQ(f.t->ExtractRepresentationItems(several, nullptr, items), 0);
  // Of 0, 7 and 1 only 7 has no face, so two models remain and the call still succeeds.
  ASSERT_EQ(CountOf<QmPolyBrepModel>(items), 2u);
  // Each model carries a one-face copy with only the points its face uses.
  for (uint32_t i = 0; i < 2; ++i) {
    QmAnyTessData* copy = items.m_pData[i]->GetStoredTessellation();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetNumberOfFaceTessData(), 1u);
    // The grid has 100 points, or 300 floats. A square touches four of them, and 4 x 3 = 12 floats
    // are copied.
    EXPECT_EQ(copy->GetNumberOfCoordinates(), 12u);
    EXPECT_EQ(copy->GetNumberOfTriangles(), 2u);
  }
  // The same faces again, but now the copy is a raw tessellation instead of a calculated one.
  several.m_bRawCopy = 1;
  ASSERT_EQ(f.t->ExtractRepresentationItems(several, nullptr, items), 0);
  EXPECT_NE(dynamic_cast<QmStoredSRawTessData*>(items.m_pData[0]->GetStoredTessellation()), nullptr);
  // A list of faces that all fail: -1.
  QmTArray<unsigned int> outside;
  outside.Append(9);
  // One bad number among good ones is skipped, but with no item at all the call fails.
  several.m_pIndexList = &outside;
  EXPECT_EQ(f.t->ExtractRepresentationItems(several, nullptr, items), -1);
}

// The placement goes through the session's shared placements.
class QmStoredTessExtractionWithSession : public ::testing::Test {
 protected:
  // ASSERT stops the test in SetUp if the session does not start, so the body never runs without
  // one.
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }
};

TEST_F(QmStoredTessExtractionWithSession, ItemsTakeTheCoordinateSystem) {
  // The locals of the test body are destroyed before TearDown runs, so the items and the system
  // are released while the session is still up.
  Faces f;
  f.Face(Square(0));
  QmCstPtr<QmCoordinateSystem> system(new QmCoordinateSystem);
  QmgAxis2Placement p;
  p.m_origin = QmgVector3d(1, 2, 3);
  const double scale[3] = {1, 1, 1};
  system->SetTransformation(new QmCartesianTransformation3d(p, scale, false));
  QmTessExtractionRequest face0;
  face0.m_uiIndex = 0;
  QmCountedPtrArray<QmRepresentationItem> items;
  // Face 0 is a square, so two triangle models come back and both must carry the system.
  ASSERT_EQ(f.t->ExtractRepresentationItems(face0, system.Get(), items), 0);
  ASSERT_EQ(items.GetCount(), 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    ASSERT_NE(items.m_pData[i]->GetCoordinateSystem(), nullptr);
    // Compared by value within a tolerance, so the test does not settle whether the items share
    // the caller's object or hold an equal one.
    EXPECT_TRUE(QmCoordinateSystem::IsEqual(items.m_pData[i]->GetCoordinateSystem(), system.Get(), 1e-12));
  }
}

TEST(QmStoredTessExtraction, WiresAsCurves) {
  Faces f;
  QmStoredFaceTessData& face = f.Face(Square(0));
  // Loop 0: a wire of 2 points, then one of 3 that closes it; loop 1: a
  // wire of one point.
  for (uint16_t w : {uint16_t{2}, uint16_t{3 | 0x8000}, uint16_t{1 | 0x8000}}) face.m_aWireSizes.Append(w);
  // Wire indexes are float offsets, three per point. The sizes 2, 3 and 1 split them into points
  // 0, 1, then 1, 11, 10, then 5; the bit 0x8000 ends a loop and is not part of the size.
  for (uint32_t p : {0u, 1u, 1u, 11u, 10u, 5u}) f.t->GetWireIndicesForWrite().Append(3 * p);
  QmCountedPtrArray<QmRepresentationItem> items;
  QmTessExtractionRequest wire;
  wire.m_uiIndex = 0;
  wire.m_uiLoop = 0;
  // The wire number counts within its loop, so loop 0, wire 1 is the wire of three points.
  wire.m_uiWire = 1;
  ASSERT_EQ(f.t->ExtractRepresentationItems(wire, nullptr, items), 0);
  ASSERT_EQ(items.GetCount(), 1u);
  auto* curve = dynamic_cast<QmCurve*>(items.m_pData[0].Get());
  ASSERT_NE(curve, nullptr);
  auto* composite = dynamic_cast<QmgCompositeCurve*>(curve->GetCurve());
  ASSERT_NE(composite, nullptr);
  // Three points give two segments, joined in one composite curve.
  EXPECT_EQ(composite->GetCount(), 2u);

  // Two points give a single segment, which is returned without a composite around it.
  wire.m_uiWire = 0;
  ASSERT_EQ(f.t->ExtractRepresentationItems(wire, nullptr, items), 0);
  ASSERT_EQ(items.GetCount(), 1u);
  curve = dynamic_cast<QmCurve*>(items.m_pData[0].Get());
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(dynamic_cast<QmgCompositeCurve*>(curve->GetCurve()), nullptr);

  // One point: nothing, but no failure. A missing loop: -1.
  wire.m_uiLoop = 1;
  ASSERT_EQ(f.t->ExtractRepresentationItems(wire, nullptr, items), 0);
  EXPECT_EQ(items.GetCount(), 0u);
  // Only loops 0 and 1 exist.
  wire.m_uiLoop = 4;
  EXPECT_EQ(f.t->ExtractRepresentationItems(wire, nullptr, items), -1);
}

// A raw tessellation of a fan of 5 vertices c, a, b, d, e and a strip of 4.
QmCstPtr<QmStoredSRawTessData> FanAndStrip() {
  QmCstPtr<QmStoredSRawTessData> t(new QmStoredSRawTessData);
  const float points[][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {-2, 2, 0},
                             {5, 0, 0}, {5, 1, 0}, {6, 0, 0}, {6, 1, 0}};
  for (const auto& p : points)
    for (float v : p) t->GetCoordinatesForWrite().Append(v);
  for (float v : {0.0f, 0.0f, 1.0f}) t->GetNormalsForWrite().Append(v);
  QmStoredFaceTessData& f = t->m_oFace;
  f.m_usUsedEntities = 0x4 | 0x8;
  // Read in pairs of count and size: one fan of 5 vertices, then one strip of 4. Together they use
  // up the nine points in order.
  for (uint32_t s : {1u, 5u, 1u, 4u}) f.m_aTriangulatedSizes.Append(s);
  // Each vertex takes two entries, the normal index and then the coordinate index, both as float
  // offsets. Nine vertices make 18 entries.
  for (uint32_t p = 0; p < 9; ++p) t->GetTriangulatedIndicesForWrite().Append(0), t->GetTriangulatedIndicesForWrite().Append(3 * p);
  f.m_aStyles.Append(3);
  return t;
}

TEST(QmStoredTessExtraction, EntitiesOfARawTessellation) {
  QmCstPtr<QmStoredSRawTessData> t = FanAndStrip();
  QmCountedPtrArray<QmRepresentationItem> items;
  QmTessExtractionRequest fan;
  fan.m_uiIndex = 0;
  // Entities are numbered across kinds, the fan as 0 and the strip as 1. A fan or strip of n
  // vertices has n - 2 triangles, hence 3 and 2 items.
  ASSERT_EQ(t->ExtractRepresentationItems(fan, nullptr, items), 0);
  EXPECT_EQ(CountOf<QmBrepModel>(items), 3u);
  QmTessExtractionRequest strip;
  strip.m_uiIndex = 1;
  ASSERT_EQ(t->ExtractRepresentationItems(strip, nullptr, items), 0);
  EXPECT_EQ(CountOf<QmBrepModel>(items), 2u);
  QmTessExtractionRequest missing;
  missing.m_uiIndex = 2;
  EXPECT_EQ(t->ExtractRepresentationItems(missing, nullptr, items), -1);

  // In poly mode each entity becomes a raw tessellation of its own.
  strip.m_bPolyBrep1 = 1;
  ASSERT_EQ(t->ExtractRepresentationItems(strip, nullptr, items), 0);
  ASSERT_EQ(CountOf<QmPolyBrepModel>(items), 1u);
  auto* alone = dynamic_cast<QmStoredSRawTessData*>(items.m_pData[0]->GetStoredTessellation());
  ASSERT_NE(alone, nullptr);
  // Only the strip's four points are taken along, 12 of the 27 floats.
  EXPECT_EQ(alone->GetNumberOfCoordinates(), 12u);
  EXPECT_EQ(alone->GetNumberOfPrimitives(), 1u);
  EXPECT_EQ(alone->m_oFace.m_aStyles.GetCount(), 1u);
  // The strip runs from x = 5 to x = 6, so its centre is 5.5. A sphere around fan and strip
  // together, from -2 to 6, would be centred elsewhere.
  EXPECT_FLOAT_EQ(alone->m_oFace.m_oBoundingSphere.m_afCenter[0], 5.5f);

  // A damaged index past the coordinates gives no item.
  t->GetTriangulatedIndicesForWrite()[17] = 3000;
  EXPECT_EQ(t->ExtractRepresentationItems(strip, nullptr, items), -1);
}

TEST(QmStoredTessExtraction, OneNormalEntityIsRenumberedInOrderOfFirstUse) {
  QmCstPtr<QmStoredSRawTessData> t(new QmStoredSRawTessData);
  // Points (i, i * i, 0) and normals (0, 0, i) all differ, so a value read back tells which source
  // element was copied.
  for (int i = 0; i < 4; ++i)
    for (float v : {float(i), float(i * i), 0.0f}) t->GetCoordinatesForWrite().Append(v);
  for (int i = 0; i < 5; ++i)
    for (float v : {0.0f, 0.0f, float(i)}) t->GetNormalsForWrite().Append(v);
  QmStoredFaceTessData& f = t->m_oFace;
  f.m_usUsedEntities = 0x80;
  f.m_aTriangulatedSizes.Append(1);
  f.m_aTriangulatedSizes.Append(4 | kQmStoredOneNormalEntity);
  // The first entry is the one normal shared by the entity, 12 / 3 = normal 4; the other four are
  // coordinate offsets without normals between them.
  for (uint32_t v : {12u, 9u, 3u, 9u, 6u}) t->GetTriangulatedIndicesForWrite().Append(v);
  QmCstPtr<QmStoredSRawTessData> alone = f.ExtractEntityTessellation(*t, 0);
  ASSERT_TRUE(alone);
  EXPECT_EQ(alone->GetNumberOfCoordinates(), 9u);
  EXPECT_EQ(alone->GetNumberOfNormals(), 3u);
  EXPECT_EQ(alone->GetNormals()[2], 4.0f);
  const uint32_t* indexes = alone->GetTriangulatedIndexes();
  // Offsets are given out at first use: normal 12 becomes 0, coordinate 9 becomes 0, 3 becomes 3,
  // the second 9 is 0 again and 6 stays 6. Three distinct points remain, hence 9 floats.
  EXPECT_EQ(std::vector<uint32_t>(indexes, indexes + alone->GetNumberOfTriangulatedIndexes()),
            (std::vector<uint32_t>{0, 0, 3, 0, 6}));
  // The flag must survive beside the size, or the indexes would be read as pairs of normal and
  // coordinate.
  EXPECT_EQ(alone->m_oFace.m_aTriangulatedSizes[1], 4u | kQmStoredOneNormalEntity);
  EXPECT_EQ(alone->GetCoordinates()[0], 3.0f);  // point 9 / 3 first
  // There is one entity, so number 1 gives a null pointer.
  EXPECT_FALSE(f.ExtractEntityTessellation(*t, 1));
}

}  // namespace
