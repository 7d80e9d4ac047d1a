// A face copied out of a stored tessellation carries exactly the points,
// normals and texture coordinates it uses, and gives the same triangles.
#include <gtest/gtest.h>

#include <vector>

#include "accessor/QmAnySolidFaceTessDataIterator.h"
#include "core/QmCstPtr.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/anytessdata/CopyStoredFace.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace {

// The triangles of a face as point coordinates.
std::vector<float> TrianglePoints(const QmStoredFaceTessData& face, QmStoredSTessData& t) {
  std::vector<float> out;
  QmAnyIteratorTriangle it(face, t);
  const float* p[3];
  while (it.Next(p) == 0)
    for (const float* q : p) out.insert(out.end(), q, q + 3);
  return out;
}

TEST(CopyStoredFace, TheCopyStandsOnItsOwn) {
  for (uint16_t kind : {0x2, 0x4, 0x8, 0x20, 0x40, 0x80, 0x200, 0x800, 0x2000, 0x4000}) {
    SCOPED_TRACE(kind);
    QmCstPtr<Qm3DTessData> cube;
    Qm3DTessData::MakeSampleCube(cube, false, kind, 7, false);
    QmCstPtr<QmStoredSCalcTessData> stored(new QmStoredSCalcTessData);
    stored->FromBaseTessData(*cube);
    QmCstPtr<QmStoredSCalcTessData> one(new QmStoredSCalcTessData);
    one->SetNumberOfFaces(1);
    ASSERT_EQ(CopyStoredFace(*stored->GetFace(2), *stored, one.Get(), 0), 0);
    EXPECT_EQ(TrianglePoints(*one->GetFace(0), *one), TrianglePoints(*stored->GetFace(2), *stored));
    // One side of the cube: its four corners and one normal.
    EXPECT_EQ(one->GetNumberOfCoordinates(), 12u);
    EXPECT_EQ(one->GetNumberOfNormals(), 3u);
    EXPECT_EQ(one->GetNumberOfWireIndexes(), 5u);
    EXPECT_EQ(one->GetFace(0)->m_uiTriangulatedStart, 0u);
    EXPECT_EQ(one->GetNumberOfTextureCoordinates(), (kind & 0xEE00) != 0 ? 8u : 0u);
  }
}

TEST(CopyStoredFace, BadArgumentsAndDamagedFacesChangeNothing) {
  QmCstPtr<QmStoredSCalcTessData> source(new QmStoredSCalcTessData);
  for (float v : {0.f, 0.f, 0.f}) source->GetCoordinatesForWrite().Append(v);
  QmStoredFaceTessData& face = *source->SetNumberOfFaces(1);
  face.m_usUsedEntities = 0x2;
  face.m_aTriangulatedSizes.Append(1);
  // No normals (kept as given), but points 1 and 2 are missing.
  for (uint32_t i : {0u, 0u, 0u, 3u, 0u, 6u}) source->GetTriangulatedIndicesForWrite().Append(i);
  QmCstPtr<QmStoredSCalcTessData> target(new QmStoredSCalcTessData);
  target->SetNumberOfFaces(1);
  EXPECT_EQ(CopyStoredFace(face, *source, nullptr, 0), -1);
  EXPECT_EQ(CopyStoredFace(face, *source, target.Get(), 1), -1);
  EXPECT_EQ(CopyStoredFace(face, *source, target.Get(), 0), -1);
  EXPECT_EQ(target->GetNumberOfCoordinates(), 0u);
  EXPECT_EQ(target->GetFace(0)->m_usUsedEntities, 0u);
  // With its points there, a face without normals is copied.
  for (float v : {1.f, 0.f, 0.f, 0.f, 1.f, 0.f}) source->GetCoordinatesForWrite().Append(v);
  ASSERT_EQ(CopyStoredFace(face, *source, target.Get(), 0), 0);
  EXPECT_EQ(target->GetNumberOfCoordinates(), 9u);
  EXPECT_EQ(target->GetNumberOfNormals(), 0u);
}

}  // namespace
