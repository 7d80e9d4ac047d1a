/*
 * Checks the bounding boxes computed for each face of a tessellation whose faces share one point
 * pool. The fixture fills the pool and builds one face with only a loop and one with a triangle.
 * The tests then compare boxes by face index, after adding interior points or passing a matrix
 * where needed. Sharing the pool matters: a box taken over the whole pool would reach the far
 * point at -100 for both faces.
 */
#include "tessellation/tessellationi/QmFaceTessBoxes.h"

#include <gtest/gtest.h>

#include "core/QmCountedPtrLists.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessellationi/QmFaceDomainTessellation.h"
#include "transformation/QmMatrix.h"

namespace {

// Two faces over one pool: the first a loop over points 0 and 1, the
// second meshed with one triangle over points 2, 3 and 4 (and a loop over
// point 5 that the triangles make irrelevant). Entry 0 stays null.
struct Fixture {
  QmCstPtr<QmPoolOfPoints> pool{new QmPoolOfPoints};
  QmArrayOfTessData faces;
  Fixture() {
    const float points[6][3] = {{0, 0, 0}, {1, 2, 3}, {5, 5, 5}, {6, 5, 5}, {5, 7, 5}, {-100, -100, -100}};
    // A pool index is the offset of a point's x among the coordinates, three per point: point 1
    // has index 3, point 5 has index 15.
    for (const auto& p : points) pool->AddPoint(p[0], p[1], p[2]);
    faces.SetPoolOfPoints(pool.Get());
    InitCountedPtrArray(faces.m_aTessData, 3);
    QmCstPtr<QmSolidFaceTessData> a(new QmSolidFaceTessData(pool.Get(), 1, QmSolidFaceTessData::kNoStyle,
                                                            QmSolidFaceTessData::kNoStyle));
    AddLoopToFaceTess(*a, Loop({0, 3}).Get(), 1);
    QmCstPtr<QmSolidFaceTessData> b(new QmSolidFaceTessData(pool.Get(), 1, QmSolidFaceTessData::kNoStyle,
                                                            QmSolidFaceTessData::kNoStyle));
    AddLoopToFaceTess(*b, Loop({15}).Get(), 1);
    QmFaceTriangle t;
    // Offsets 6, 9 and 12 are points 2, 3 and 4.
    t.m_aVertices[0].m_uiPoint = 6;
    t.m_aVertices[1].m_uiPoint = 9;
    t.m_aVertices[2].m_uiPoint = 12;
    b->m_aTriangles.Append(t);
    // The count is a field of its own, set here to match the one triangle appended.
    b->m_uiTriangleCount = 1;
    // The array's entries keep the records alive once the local pointers go.
    faces.m_aTessData.m_pData[1] = a.Get();
    faces.m_aTessData.m_pData[2] = b.Get();
  }
  static QmCstPtr<QmArrayOfStripes> Loop(std::initializer_list<int> indexes) {
    QmCstPtr<QmStripe> s(new QmStripe);
    for (int i : indexes) {
      s->m_aIndexes.Append(i);
      // Each index goes with a u and a v, so two parameters are appended per point; their values
      // play no part in the boxes.
      s->m_aParameters.Append(0.0);
      s->m_aParameters.Append(0.0);
    }
    QmCstPtr<QmArrayOfStripes> loop(new QmArrayOfStripes);
    loop->Add(s.Get());
    return loop;
  }
};

TEST(FaceTessBoxes, SharedPoolFacesAreBoxedFromTheirOwnPoints) {
  Fixture f;
  QmTArray<QmgBox> boxes;
  ComputeFaceTessBoxes(f.faces, boxes, nullptr);
  ASSERT_EQ(boxes.GetCount(), 3u);
  // The null entry still takes a place, with an empty box, so box i belongs to face i.
  EXPECT_TRUE(boxes[0].IsEmpty());
  EXPECT_EQ(boxes[1], QmgBox(0, 0, 0, 1, 2, 3));
  // Meshed: the triangle's points, not the loop's far point.
  EXPECT_EQ(boxes[2], QmgBox(5, 5, 5, 6, 7, 5));
}

TEST(FaceTessBoxes, AnUnmeshedFaceCountsItsInteriorPoints) {
  Fixture f;
  auto* face = static_cast<QmSolidFaceTessData*>(f.faces.GetAt(1));
  // Index 15 is the point at -100, which moves the minimum corner while the maximum stays at (1,
  // 2, 3).
  AddToCountedPtrArray(face->m_aInnerWires, Fixture::Loop({15}).Get());
  QmTArray<QmgBox> boxes;
  ComputeFaceTessBoxes(f.faces, boxes, nullptr);
  EXPECT_EQ(boxes[1], QmgBox(-100, -100, -100, 1, 2, 3));
  // The whole array's box too (the body's box after a meshing with a
  // derived chord height).
  double values[6];
  ASSERT_EQ(f.faces.ComputeBoundingBox(values, nullptr), 0);
  // The minimum comes from the first face and the maximum (6, 7, 5) from the second one's
  // triangle.
  EXPECT_EQ(QmgBox(values[0], values[1], values[2], values[3], values[4], values[5]), QmgBox(-100, -100, -100, 6, 7, 5));
}

TEST(FaceTessBoxes, MatrixMovesEveryBox) {
  Fixture f;
  QmMatrix translate;
  // Elements 0, 5, 10 and 15 are the diagonal, so this is the identity; element 12 then holds the
  // x translation.
  for (int i = 0; i < 16; ++i) translate.m_ad[i] = (i % 5 == 0) ? 1.0 : 0.0;
  translate.m_ad[12] = 10.0;
  QmTArray<QmgBox> boxes;
  ComputeFaceTessBoxes(f.faces, boxes, &translate);
  EXPECT_EQ(boxes[1], QmgBox(10, 0, 0, 11, 2, 3));
  EXPECT_EQ(boxes[2], QmgBox(15, 5, 5, 16, 7, 5));
}

}  // namespace
