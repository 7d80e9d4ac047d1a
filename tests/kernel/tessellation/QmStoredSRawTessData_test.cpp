// The raw stored solid tessellation: one face record for the whole mesh,
// each entity counted as a face with its own box and sphere.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgTransformation.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "transformation/QmMatrix.h"

namespace {

// Builds a raw mesh entity by entity (one normal per vertex, the normal
// (0, 0, 1) at offset 0).
struct RawMesh {
  QmCstPtr<QmStoredSRawTessData> t{new QmStoredSRawTessData};
  uint32_t Point(float x, float y, float z) {
    QmTArray<float>& c = t->GetCoordinatesForWrite();
    const uint32_t at = c.GetCount();
    c.Append(x), c.Append(y), c.Append(z);
    return at;
  }
  void Vertex(uint32_t point) {
    t->GetTriangulatedIndicesForWrite().Append(0);
    t->GetTriangulatedIndicesForWrite().Append(point);
  }
  RawMesh() {
    QmTArray<float>& n = t->GetNormalsForWrite();
    n.Append(0), n.Append(0), n.Append(1);
  }
};

// Three separate triangles (kind 0x2) and two strips (0x8) of 4 and 3
// vertices, each entity in its own region of space.
RawMesh ThreeTrianglesTwoStrips() {
  RawMesh m;
  QmStoredFaceTessData& f = m.t->m_oFace;
  f.m_usUsedEntities = 0x2 | 0x8;
  const float triangles[3][3][3] = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                    {{2, 0, 0}, {3, 0, 0}, {2, 1, 0}},
                                    {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}}};
  for (const auto& tri : triangles)
    for (const auto& p : tri) m.Vertex(m.Point(p[0], p[1], p[2]));
  f.m_aTriangulatedSizes.Append(3);
  f.m_aTriangulatedSizes.Append(2);
  f.m_aTriangulatedSizes.Append(4);
  f.m_aTriangulatedSizes.Append(3);
  for (const auto& p : {std::vector<float>{10, 0, 0}, {10, 1, 0}, {11, 0, 0}, {11, 1, 0}})
    m.Vertex(m.Point(p[0], p[1], p[2]));
  for (const auto& p : {std::vector<float>{0, 0, -2}, {1, 0, -2}, {0, 1, -3}}) m.Vertex(m.Point(p[0], p[1], p[2]));
  return m;
}

QmgBox Box(double a, double b, double c, double d, double e, double f) { return QmgBox(a, b, c, d, e, f); }

TEST(QmStoredSRawTessData, EveryEntityIsAFaceWithItsOwnBox) {
  RawMesh m = ThreeTrianglesTwoStrips();
  QmStoredSRawTessData& t = *m.t;
  EXPECT_EQ(t.GetNumberOfFaceTessData(), 5u);
  EXPECT_EQ(t.GetNumberOfFaces(), 1u);
  EXPECT_EQ(t.GetNumberOfPrimitives(), 5u);
  EXPECT_EQ(t.GetNumberOfTriangles(), 3u + 2u + 1u);
  EXPECT_EQ(t.GetFace(7), t.GetFace(0));

  double box[6];
  QmTArray<QmgBox> boxes;
  ASSERT_EQ(t.ComputeFaceBoundingBoxes(box, boxes, nullptr), 0);
  const std::vector<QmgBox> expected = {Box(0, 0, 0, 1, 1, 0), Box(2, 0, 0, 3, 1, 0), Box(0, 0, 5, 1, 1, 5),
                                        Box(10, 0, 0, 11, 1, 0), Box(0, 0, -3, 1, 1, -2)};
  ASSERT_EQ(boxes.GetCount(), expected.size());
  for (uint32_t i = 0; i < boxes.GetCount(); ++i) EXPECT_EQ(boxes[i], expected[i]) << i;
  const double whole[6] = {0, 0, -3, 11, 1, 5};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(box[k], whole[k]) << k;

  // Through a matrix the boxes move with the points.
  QmMatrix moved;
  moved.SetTranslation(100, 0, 0);
  QmTArray<QmgBox> movedBoxes;
  ASSERT_EQ(t.ComputeFaceBoundingBoxes(box, movedBoxes, &moved), 0);
  EXPECT_EQ(movedBoxes[3], Box(110, 0, 0, 111, 1, 0));
  EXPECT_EQ(box[0], 100.0);

  // The record's box is the box of its points.
  ASSERT_EQ(t.ComputeBoundingBox(box, nullptr), 0);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(box[k], whole[k]) << k;
}

TEST(QmStoredSRawTessData, EntitySpheresAreCachedPerEntityCount) {
  RawMesh m = ThreeTrianglesTwoStrips();
  QmStoredSRawTessData& t = *m.t;
  ASSERT_EQ(t.ComputeEntityBoundingSpheres(), 0);
  ASSERT_EQ(t.m_aEntitySpheres.GetCount(), 20u);
  // The fourth entity, the strip over [10, 11] x [0, 1]: centre (10.5, 0.5, 0),
  // radius half the diagonal.
  EXPECT_FLOAT_EQ(t.m_aEntitySpheres[12], 10.5f);
  EXPECT_FLOAT_EQ(t.m_aEntitySpheres[13], 0.5f);
  EXPECT_FLOAT_EQ(t.m_aEntitySpheres[14], 0.0f);
  EXPECT_FLOAT_EQ(t.m_aEntitySpheres[15], static_cast<float>(std::sqrt(0.5)));

  // Moving a point keeps the cache (same entity count) ...
  t.GetCoordinatesForWrite()[0] = -50;
  ASSERT_EQ(t.ComputeEntityBoundingSpheres(), 0);
  EXPECT_FLOAT_EQ(t.m_aEntitySpheres[0], 0.5f);
  // ... one more triangle rebuilds it whole.
  t.m_oFace.m_aTriangulatedSizes[0] = 4;
  const uint32_t p = m.Point(7, 7, 7);
  QmTArray<uint32_t>& all = t.GetTriangulatedIndicesForWrite();
  // The new triangle goes after the three triangles, before the strips.
  std::vector<uint32_t> rest(all.GetData() + 18, all.GetData() + all.GetCount());
  all.m_uiCount = 18;
  for (int k = 0; k < 3; ++k) m.Vertex(p);
  for (uint32_t v : rest) all.Append(v);
  ASSERT_EQ(t.ComputeEntityBoundingSpheres(), 0);
  ASSERT_EQ(t.m_aEntitySpheres.GetCount(), 24u);
  EXPECT_FLOAT_EQ(t.m_aEntitySpheres[0], -24.5f);
  EXPECT_FLOAT_EQ(t.m_aEntitySpheres[12], 7.0f);
  EXPECT_FLOAT_EQ(t.m_aEntitySpheres[15], 0.0f);

  // The other stored forms keep no entity spheres.
  QmStoredSCalcTessData calc;
  EXPECT_EQ(calc.ComputeEntityBoundingSpheres(), -1);
}

TEST(QmStoredSRawTessData, BoundingSphereIsComputedOnceUnlessForced) {
  RawMesh m = ThreeTrianglesTwoStrips();
  QmStoredSRawTessData& t = *m.t;
  ASSERT_TRUE(t.m_oFace.m_oBoundingSphere.IsEmpty());
  double box[6] = {0, 0, 0, 0, 0, 0};
  ASSERT_EQ(t.ComputeBoundingSphere(box, false), 0);
  EXPECT_EQ(box[0], 0.0);
  EXPECT_EQ(box[3], 11.0);
  EXPECT_FLOAT_EQ(t.m_oBoundingSphere.m_afCenter[0], 5.5f);
  EXPECT_FLOAT_EQ(t.m_oBoundingSphere.m_fRadius, static_cast<float>(0.5 * std::sqrt(121.0 + 1.0 + 64.0)));
  EXPECT_EQ(t.m_oFace.m_oBoundingSphere.m_fRadius, t.m_oBoundingSphere.m_fRadius);

  // Known: the box argument is not written and the spheres stay.
  t.GetCoordinatesForWrite()[0] = -100;
  double untouched[6] = {9, 9, 9, 9, 9, 9};
  ASSERT_EQ(t.ComputeBoundingSphere(untouched, false), 0);
  EXPECT_EQ(untouched[0], 9.0);
  EXPECT_FLOAT_EQ(t.m_oBoundingSphere.m_afCenter[0], 5.5f);
  // Forced: computed again from the points.
  ASSERT_EQ(t.ComputeBoundingSphere(untouched, true), 0);
  EXPECT_EQ(untouched[0], -100.0);
  EXPECT_FLOAT_EQ(t.m_oBoundingSphere.m_afCenter[0], -44.5f);

  // Without points there is nothing to bound: -1, the spheres unchanged.
  QmStoredSRawTessData empty;
  double none[6];
  EXPECT_EQ(empty.ComputeBoundingSphere(none, true), -1);
  EXPECT_TRUE(empty.m_oBoundingSphere.IsEmpty());
}

TEST(QmStoredSRawTessData, NoPerFaceTransparencyAndPointQueries) {
  RawMesh m = ThreeTrianglesTwoStrips();
  QmStoredSRawTessData& t = *m.t;
  t.m_oFace.m_aStyles.Append(0);
  uint8_t transparency = 7;
  EXPECT_FALSE(t.GetFaceTransparency(0, &transparency));
  EXPECT_EQ(transparency, 255);
  EXPECT_FALSE(t.GetFaceTextureTransparency(0));

  QmTArray<float> all;
  EXPECT_TRUE(t.GetEntityPoints(-1, 0xFFFFFFFFu, 0xFFFFFFFFu, all));
  EXPECT_EQ(all.GetCount(), t.GetNumberOfCoordinates());
  QmTArray<float> entity;
  EXPECT_TRUE(t.GetEntityPoints(0, 3, 0xFFFFFFFFu, entity));
  // The strip's outline: 0, 1, 3, 2 and back to 0.
  ASSERT_EQ(entity.GetCount(), 15u);
  EXPECT_EQ(entity[0], 10.0f);
  EXPECT_EQ(entity[12], 10.0f);
  QmTArray<float> missing;
  EXPECT_FALSE(t.GetEntityPoints(0, 9, 0xFFFFFFFFu, missing));
  QmStoredSRawTessData empty;
  QmTArray<float> nothing;
  EXPECT_FALSE(empty.GetEntityPoints(-1, 0, 0, nothing));
}

TEST(QmStoredSRawTessData, FrameAtAPointIgnoresTheFaceIndex) {
  RawMesh m = ThreeTrianglesTwoStrips();
  QmStoredSRawTessData& t = *m.t;
  const double inside[3] = {2.25, 0.25, 0};
  for (int32_t face : {0, 4, -1}) {
    QmgTransformation frame;
    ASSERT_EQ(t.ComputeFaceFrameAtPoint(inside, face, frame), 0) << face;
  }
  const double outside[3] = {50, 50, 0};
  QmgTransformation frame;
  EXPECT_EQ(t.ComputeFaceFrameAtPoint(outside, 0, frame), -1);

  // The calculated forms check the face index.
  QmStoredSCalcTessData calc;
  calc.ShareCoordinates(t.GetCoordinatesHolder());
  calc.ShareTriangulatedIndexes(t.m_pTriangulatedIndexes);
  *calc.SetNumberOfFaces(1) = t.m_oFace;
  EXPECT_EQ(calc.ComputeFaceFrameAtPoint(inside, 0, frame), 0);
  EXPECT_EQ(calc.ComputeFaceFrameAtPoint(inside, 1, frame), -1);
  EXPECT_EQ(calc.ComputeFaceFrameAtPoint(inside, -1, frame), -1);
}

TEST(QmStoredSRawTessData, TextureCoordinatesAreReferencedByTheRecord) {
  RawMesh m = ThreeTrianglesTwoStrips();
  QmStoredSRawTessData& t = *m.t;
  const uint32_t before = t.GetNumberOfTriangulatedIndexes();
  ASSERT_EQ(t.ComputeTextureCoordinates(1), 0);
  EXPECT_EQ(t.GetNumberOfTextureCoordinates(), 2 * t.GetNumberOfCoordinates() / 3);
  EXPECT_EQ(t.m_oFace.m_usUsedEntities, 0x200 | 0x800);
  EXPECT_EQ(t.m_oFace.m_usTextureIndexCount, 1);
  EXPECT_EQ(t.GetNumberOfTriangulatedIndexes(), before / 2 * 3);
  // Vertex 1 of the first triangle: normal 0, texture 2, point 3.
  EXPECT_EQ(t.GetTriangulatedIndexes()[3], 0u);
  EXPECT_EQ(t.GetTriangulatedIndexes()[4], 2u);
  EXPECT_EQ(t.GetTriangulatedIndexes()[5], 3u);
  // The boxes read the new layout.
  double box[6];
  QmTArray<QmgBox> boxes;
  ASSERT_EQ(t.ComputeFaceBoundingBoxes(box, boxes, nullptr), 0);
  ASSERT_EQ(boxes.GetCount(), 5u);
  EXPECT_EQ(boxes[4], Box(0, 0, -3, 1, 1, -2));

  // A record whose entities run past the index array is refused whole:
  // neither texture coordinates nor indexes change.
  RawMesh damaged = ThreeTrianglesTwoStrips();
  damaged.t->m_oFace.m_aTriangulatedSizes[3] = 40;
  const uint32_t indexes = damaged.t->GetNumberOfTriangulatedIndexes();
  EXPECT_EQ(damaged.t->ComputeTextureCoordinates(1), -1);
  EXPECT_EQ(damaged.t->GetNumberOfTextureCoordinates(), 0u);
  EXPECT_EQ(damaged.t->GetNumberOfTriangulatedIndexes(), indexes);
  EXPECT_EQ(damaged.t->m_oFace.m_usUsedEntities, 0x2 | 0x8);
}

TEST(QmStoredSRawTessData, EntityStylesFollowTheirTrianglesToThePrcForm) {
  // Five entities (three triangles, strips of 4 and 3 vertices), one style
  // each, in the raw form and as the face of a calculated form.
  struct Case {
    bool trianglesOnly, keep;
    std::vector<uint16_t> prcStyles;
    uint32_t stylesLeft;
  };
  for (const bool calculated : {false, true})
    for (const Case& c : {Case{true, true, {1, 2, 3, 4, 4, 5}, 5}, Case{true, false, {1, 2, 3, 4, 4, 5}, 0},
                          Case{false, true, {1, 2, 3, 4, 5}, 5}, Case{false, false, {1, 2, 3, 4, 5}, 0}}) {
      SCOPED_TRACE(testing::Message() << calculated << c.trianglesOnly << c.keep);
      RawMesh m = ThreeTrianglesTwoStrips();
      for (uint16_t style : {1, 2, 3, 4, 5}) m.t->m_oFace.m_aStyles.Append(style);
      QmCstPtr<QmStoredSCalcTessData> calc(new QmStoredSCalcTessData);
      calc->ShareCoordinates(m.t->GetCoordinatesHolder());
      calc->ShareTriangulatedIndexes(m.t->m_pTriangulatedIndexes);
      *calc->SetNumberOfFaces(1) = m.t->m_oFace;
      QmTessellationRequest request;
      request.m_ucFirstFlag = c.trianglesOnly ? 1 : 0;
      request.m_ucKeepStoredForm = c.keep ? 1 : 0;
      Qm3DTessData* prc = nullptr;
      ASSERT_EQ(calculated ? calc->CreateBaseTessData(request, &prc) : m.t->CreateBaseTessData(request, &prc), 0);
      QmCstPtr<Qm3DTessData> held(prc);
      ASSERT_EQ(prc->GetNumberOfFaces(), 1u);
      const QmFaceTessData& record = *prc->GetFaceTessData(0);
      EXPECT_EQ(
          std::vector<uint16_t>(record.m_aStyles.GetData(), record.m_aStyles.GetData() + record.m_aStyles.GetCount()),
          c.prcStyles);
      if (!calculated) {
        EXPECT_EQ(m.t->m_oFace.m_aStyles.GetCount(), c.stylesLeft);
      }
    }
}

}  // namespace
