// The index streams of a 3D tessellation: checks after reading, remapping
// after a merge, the shortest edge, removal of duplicated vertices, and the
// coordinate setters that replace only the coordinates.
#include <gtest/gtest.h>

#include <cmath>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCstPtr.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "representation/QmTessPhysicalAccumulator.h"
#include "tessellation/QmTessDataPhysicalProperties.h"

namespace {

QmCstPtr<Qm3DTessData> Cube() {
  QmCstPtr<Qm3DTessData> cube;
  Qm3DTessData::MakeSampleCube(cube, false, 0x2, 65535, false);
  return cube;
}

TEST(Qm3DTessDataIndexes, NewCoordinatesKeepTheOtherArraysAndTheRecords) {
  QmCstPtr<Qm3DTessData> cube = Cube();
  QmTArray<float> points = cube->GetCoordinatesForWrite();
  const uint32_t normals = cube->GetNormalsForWrite().GetCount();
  cube->SetCoordinatesCopy(points);
  EXPECT_EQ(cube->m_uiFaceRecordCount, 6u);
  EXPECT_EQ(cube->GetNormalsForWrite().GetCount(), normals);
  EXPECT_EQ(cube->m_aTriangulatedIndexes.GetCount(), 72u);
  EXPECT_EQ(cube->GetNumberOfCoordinates(), 24u);
  // The copies are private: the source array is not shared.
  cube->GetCoordinatesForWrite()[0] = 7.0f;
  EXPECT_NE(points[0], 7.0f);
  QmTArray<float> n;
  n.Append(1.0f);
  cube->SetNormalsCopy(n);
  EXPECT_EQ(cube->GetNormalsForWrite().GetCount(), 1u);
}

TEST(Qm3DTessDataIndexes, ReadChecksEmptyWhatDoesNotFit) {
  struct Case {
    const char* what;
    uint32_t wireEntry;  // replaces the first wire index
    bool wiresKept;
    uint32_t extraFloats;  // appended to the 24 coordinates
  } cases[] = {{"last point", 21, true, 0},
               {"past the points", 24, false, 0},
               {"not on a point", 4, false, 0},
               {"on a cut last triple of one float", 24, false, 1},
               {"on a cut last triple of two floats", 24, false, 2},
               {"last whole point before a cut triple", 21, true, 2}};
  for (const Case& c : cases) {
    QmCstPtr<Qm3DTessData> cube = Cube();
    for (uint32_t i = 0; i < c.extraFloats; ++i) cube->GetCoordinatesForWrite().Append(0.0f);
    cube->m_aWireIndexes[0] = c.wireEntry;
    QmTArray<uint32_t> read = cube->m_aTriangulatedIndexes;
    EXPECT_TRUE(cube->CheckIndexesAfterRead(read, false)) << c.what;
    EXPECT_EQ(cube->m_aWireIndexes.GetCount() != 0, c.wiresKept) << c.what;
    EXPECT_EQ(cube->m_pFaceRecords[0].m_aSizesWire.GetCount() != 0, c.wiresKept) << c.what;
    // The triangles stay whatever happened to the wires.
    for (uint32_t f = 0; f < 6; ++f) EXPECT_EQ(cube->m_pFaceRecords[f].m_usUsedEntitiesFlag, 0x2) << c.what;
  }
  // A record whose stretch points past the coordinates is emptied; its
  // identifiers and behaviour stay, the other records too.
  QmCstPtr<Qm3DTessData> cube = Cube();
  QmFaceTessData& second = cube->m_pFaceRecords[1];
  second.m_uiIdentifier = 41;
  second.m_usBehaviour = 3;
  cube->m_aTriangulatedIndexes[second.m_uiStartTriangulated + 1] = 999;
  QmTArray<uint32_t> read = cube->m_aTriangulatedIndexes;
  EXPECT_TRUE(cube->CheckIndexesAfterRead(read, false));
  EXPECT_EQ(second.m_usUsedEntitiesFlag, 0u);
  EXPECT_EQ(second.m_aSizesTriangulated.GetCount(), 0u);
  EXPECT_EQ(second.m_uiIdentifier, 41u);
  EXPECT_EQ(second.m_usBehaviour, 3u);
  EXPECT_EQ(cube->m_pFaceRecords[0].m_usUsedEntitiesFlag, 0x2);
  EXPECT_EQ(cube->m_pFaceRecords[2].m_usUsedEntitiesFlag, 0x2);

  // So is a record with a point whose triple the coordinates cut short.
  QmCstPtr<Qm3DTessData> cut = Cube();
  cut->GetCoordinatesForWrite().Append(0.0f);
  QmFaceTessData& third = cut->m_pFaceRecords[2];
  cut->m_aTriangulatedIndexes[third.m_uiStartTriangulated + 1] = 24;
  QmTArray<uint32_t> cutRead = cut->m_aTriangulatedIndexes;
  EXPECT_TRUE(cut->CheckIndexesAfterRead(cutRead, false));
  EXPECT_EQ(third.m_usUsedEntitiesFlag, 0u);
  EXPECT_EQ(cut->m_pFaceRecords[1].m_usUsedEntitiesFlag, 0x2);
}

TEST(Qm3DTessDataIndexes, SmallestEdgeAndDegenerateTriangles) {
  QmCstPtr<Qm3DTessData> cube = Cube();
  double length = -1.0;
  uint8_t degenerate = 0;
  ASSERT_TRUE(cube->GetSmallestEdgeLength(length, degenerate));
  EXPECT_DOUBLE_EQ(length, 100.0);
  EXPECT_EQ(degenerate, 0);
  // Every triangle with two coincident points: nothing taken.
  for (uint32_t i = 1; i < cube->m_aTriangulatedIndexes.GetCount(); i += 2) cube->m_aTriangulatedIndexes[i] = 0;
  length = -1.0;
  EXPECT_FALSE(cube->GetSmallestEdgeLength(length, degenerate));
  EXPECT_EQ(degenerate, 1);
  EXPECT_EQ(length, -1.0);
  QmCstPtr<Qm3DTessData> empty(new Qm3DTessData);
  EXPECT_FALSE(empty->GetSmallestEdgeLength(length, degenerate));
}

// The cube with its eight points doubled: the second half of the triangles
// uses the copies (shifted by offset along x).
QmCstPtr<Qm3DTessData> DoubledCube(float offset) {
  QmCstPtr<Qm3DTessData> cube = Cube();
  QmTArray<float>& points = cube->GetCoordinatesForWrite();
  for (uint32_t i = 0; i < 24; ++i) points.Append(points[i] + (i % 3 == 0 ? offset : 0.0f));
  const uint32_t n = cube->m_aTriangulatedIndexes.GetCount();
  for (uint32_t i = n / 2 + 1; i < n; i += 2) cube->m_aTriangulatedIndexes[i] += 24;
  return cube;
}

TEST(Qm3DTessDataIndexes, DuplicatedVerticesMergeWithinTheTolerance) {
  QmCstPtr<Qm3DTessData> cube = DoubledCube(0.0f);
  ASSERT_EQ(cube->RemoveDuplicatedVertices(0.001, false), 0u);
  EXPECT_EQ(cube->GetNumberOfCoordinates(), 24u);
  for (uint32_t i = 1; i < cube->m_aTriangulatedIndexes.GetCount(); i += 2)
    EXPECT_LT(cube->m_aTriangulatedIndexes[i], 24u);
  for (uint32_t i = 0; i < cube->m_aWireIndexes.GetCount(); ++i) EXPECT_LT(cube->m_aWireIndexes[i], 24u);
  EXPECT_EQ(cube->GetNormalsForWrite().GetCount(), 18u);  // six distinct normals stay
  // The cube is still closed: area 6 x 100^2.
  QmTessPhysicalAccumulator sums;
  uint32_t count = 0;
  const QmFaceTessData* records = cube->GetFaceTessDataArray(count);
  const double scale[3] = {1, 1, 1}, reference[3] = {0, 0, 0};
  for (uint32_t f = 0; f < count; ++f) ComputeTessDataPhysicalProperties(records[f], *cube, scale, reference, sums);
  EXPECT_NEAR(sums.m_dArea, 60000.0, 1e-6);

  // Copies 0.04 away merge under a tolerance of 1 limited by the shortest
  // edge (100 -> 10); copies 20 away do not.
  QmCstPtr<Qm3DTessData> near = DoubledCube(0.04f);
  ASSERT_EQ(near->RemoveDuplicatedVertices(1.0, true), 0u);
  EXPECT_EQ(near->GetNumberOfCoordinates(), 24u);
  QmCstPtr<Qm3DTessData> far = DoubledCube(20.0f);
  ASSERT_EQ(far->RemoveDuplicatedVertices(100.0, true), 0u);
  EXPECT_EQ(far->GetNumberOfCoordinates(), 48u);
}

TEST(Qm3DTessDataIndexes, AWireIndexBeyondTheMapIsABrokenInvariant) {
  QmCstPtr<Qm3DTessData> cube = Cube();
  QmTArray<uint32_t> shortMap, normalMap;
  shortMap.Append(0);
  EXPECT_THROW(cube->RemapPointIndexes(shortMap, normalMap), QmStrongAssertFailed);
}

}  // namespace
