// The normal of a stored face and of its entities.
#include <gtest/gtest.h>

#include <vector>

#include "core/QmCstPtr.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "transformation/QmMatrix.h"

namespace {

// Points (0,0,0), (2,0,0), (0,3,0), (0,0,1); one stored normal (0, 0, 2).
QmCstPtr<QmStoredSCalcTessData> Tessellation() {
  QmCstPtr<QmStoredSCalcTessData> t(new QmStoredSCalcTessData);
  for (float v : {0.f, 0.f, 0.f, 2.f, 0.f, 0.f, 0.f, 3.f, 0.f, 0.f, 0.f, 1.f}) t->GetCoordinatesForWrite().Append(v);
  // Length 2 tells the two sources of a normal apart: a copied one reads (0, 0, 2), one computed
  // from the points is normalised to (0, 0, 1).
  for (float v : {0.f, 0.f, 2.f}) t->GetNormalsForWrite().Append(v);
  return t;
}

// Values are appended as they stand. A point entry is the offset of its x among the coordinate
// floats, so point 2 is entered as 6.
void Indexes(QmStoredSTessData& t, std::vector<uint32_t> values) {
  for (uint32_t v : values) t.GetTriangulatedIndicesForWrite().Append(v);
}

TEST(QmStoredFaceNormal, OneNormalEntitiesGiveTheStoredNormalOnlyWithoutAMatrix) {
  QmCstPtr<QmStoredSCalcTessData> t = Tessellation();
  QmStoredFaceTessData& face = *t->SetNumberOfFaces(1);
  face.m_usUsedEntities = 0x20;
  face.m_aTriangulatedSizes.Append(1);
  // Kind 0x20 holds one normal entry for the whole triangle, then its three points: normal 0,
  // points 0, 1 and 2.
  Indexes(*t, {0, 0, 3, 6});
  double n[3] = {9, 9, 9};
  ASSERT_EQ(face.ComputeNormal(*t, n, nullptr), 0);
  EXPECT_EQ(std::vector<double>(n, n + 3), (std::vector<double>{0, 0, 2}));
  // Even an identity matrix makes the face compute from the points: (2,0,0) x (0,3,0) = (0,0,6),
  // normalised to (0,0,1).
  QmMatrix identity;
  ASSERT_EQ(face.ComputeNormal(*t, n, &identity), 0);
  EXPECT_EQ(std::vector<double>(n, n + 3), (std::vector<double>{0, 0, 1}));
  // A mirror in y flips the computed normal.
  QmMatrix mirror;
  mirror.ScaleAxes(1, -1, 1);
  ASSERT_EQ(face.ComputeEntityNormal(*t, 0, n, &mirror), 0);
  EXPECT_DOUBLE_EQ(n[2], -1.0);
}

// Each row pairs a layout with its expected status and normal. In the textured row 99 lies past
// the 12 coordinates, so a texture entry must not be taken for a point; points 0, 3 and 1 give
// (0,0,1) x (2,0,0) = (0,2,0), hence +y. A degenerate triangle succeeds with a zero vector, while
// a strip of two vertices has no triangle and fails.
TEST(QmStoredFaceNormal, EntityNormalsReadThePointsOfEachLayout) {
  struct Case {
    const char* name;
    uint16_t kind;
    std::vector<uint32_t> sizes;
    uint16_t textures;
    std::vector<uint32_t> indexes;
    int32_t result;
    std::vector<double> normal;
  } cases[] = {
      {"triangle", 0x2, {1}, 0, {0, 0, 0, 3, 0, 6}, 0, {0, 0, 1}},
      // Textured triangle: normal, texture, point per vertex.
      {"textured", 0x200, {1}, 1, {0, 99, 0, 0, 99, 9, 0, 99, 3}, 0, {0, 1, 0}},
      {"degenerate", 0x2, {1}, 0, {0, 0, 0, 3, 0, 3}, 0, {0, 0, 0}},
      {"strip of two", 0x8, {1, 2}, 0, {0, 0, 0, 3}, -1, {}},
      {"point past the coordinates", 0x2, {1}, 0, {0, 0, 0, 3, 0, 300}, -1, {}},
      {"entries past the index array", 0x2, {1}, 0, {0, 0, 0, 3}, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmStoredSCalcTessData> t = Tessellation();
    QmStoredFaceTessData& face = *t->SetNumberOfFaces(1);
    face.m_usUsedEntities = c.kind;
    face.m_usTextureIndexCount = c.textures;
    for (uint32_t s : c.sizes) face.m_aTriangulatedSizes.Append(s);
    Indexes(*t, c.indexes);
    // Starting from 7s shows that the degenerate case really writes its zeros.
    double n[3] = {7, 7, 7};
    ASSERT_EQ(face.ComputeEntityNormal(*t, 0, n, nullptr), c.result);
    if (c.result == 0) { EXPECT_EQ(std::vector<double>(n, n + 3), c.normal); }
  }
}

TEST(QmStoredFaceNormal, MissingArraysOrEntitiesAreRefused) {
  QmCstPtr<QmStoredSCalcTessData> t = Tessellation();
  QmStoredFaceTessData& face = *t->SetNumberOfFaces(1);
  double n[3];
  EXPECT_EQ(face.ComputeNormal(*t, n, nullptr), -1);  // no index array
  Indexes(*t, {0, 0, 0, 3, 0, 6});
  EXPECT_EQ(face.ComputeNormal(*t, n, nullptr), -1);  // no entity
  face.m_usUsedEntities = 0x2;
  face.m_aTriangulatedSizes.Append(1);
  EXPECT_EQ(face.ComputeNormal(*t, n, nullptr), 0);
  // The face has one entity, so index 1 is already past the end.
  EXPECT_EQ(face.ComputeEntityNormal(*t, 1, n, nullptr), -1);
  QmCstPtr<QmStoredSCalcTessData> bare(new QmStoredSCalcTessData);
  EXPECT_EQ(face.ComputeEntityNormal(*bare, 0, n, nullptr), -1);
}

}  // namespace
