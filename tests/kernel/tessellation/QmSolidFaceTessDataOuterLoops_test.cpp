// Outer loops of face tessellations closed along a seam, and the box of a
// computed face tessellation from its stripes or its triangles.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessDataLClosed.h"
#include "tessellation/QmSolidFaceTessDataOuterLoops.h"
#include "tessellation/tessgaps/QmStripeEntries.h"
#include "core/QmCountedPtrLists.h"

namespace {

QmCstPtr<QmArrayOfStripes> Loop(const std::vector<QmgVector2d>& uvs, uint32_t firstIndex = 0) {
  QmCstPtr<QmArrayOfStripes> loop(new QmArrayOfStripes);
  QmCstPtr<QmStripe> s(new QmStripe);
  for (std::size_t i = 0; i < uvs.size(); ++i) AppendStripeEntry(*s, firstIndex + 3 * static_cast<uint32_t>(i), uvs[i]);
  loop->Add(s.Get());
  return loop;
}

TEST(QmSolidFaceTessDataOuterLoops, SingleAndSideBySideRegionsAreOuterLoops) {
  QmCstPtr<QmSolidFaceTessDataLClosed> face(new QmSolidFaceTessDataLClosed);
  EXPECT_EQ(face->ComputeOuterLoops(), -1);
  EXPECT_EQ(face->ComputeOuterLoopIndex(), -1);
  EXPECT_EQ(face->m_usOuterLoop, 0xFFFF);

  AddToCountedPtrArray(face->m_aClosedLoops, Loop({{0, 0}, {1, 0}, {1, 1}}).Get());
  EXPECT_EQ(face->ComputeOuterLoops(), 0);
  EXPECT_EQ(std::vector<int>(face->m_aSeamIndexes.GetData(), face->m_aSeamIndexes.GetData() + 1), std::vector<int>{0});
  EXPECT_EQ(face->ComputeOuterLoopIndex(), 0);
  EXPECT_EQ(face->m_usOuterLoop, 0);

  AddToCountedPtrArray(face->m_aClosedLoops, Loop({{5, 0}, {6, 0}, {6, 1}}).Get());
  EXPECT_EQ(face->ComputeOuterLoops(), 0);
  EXPECT_EQ(face->m_aSeamIndexes.GetCount(), 2u);
}

TEST(QmSolidFaceTessDataOuterLoops, TheOuterLoopIsFoundFromTheLowestPoint) {
  // Two regions side by side: the lowest point is (5, -1) (of two points
  // nearly as low, the one with the smaller u). The walk from there meets
  // (6, 0), an entry of the face's loop 1.
  QmCstPtr<QmSolidFaceTessDataLClosed> face(new QmSolidFaceTessDataLClosed);
  AddToCountedPtrArray(face->m_aClosedLoops, Loop({{0, 0}, {1, 0}, {1, 1}}).Get());
  AddToCountedPtrArray(face->m_aClosedLoops, Loop({{7, -1 + 1e-9}, {5, -1}, {6, 0}, {6, 1}}).Get());
  face->AddLoop(Loop({{0, 9}}).Get());
  face->AddLoop(Loop({{6, 0}}).Get());
  EXPECT_EQ(face->ComputeOuterLoopIndex(), 0);
  EXPECT_EQ(face->m_usOuterLoop, 1);

  // Regions made only of seam and domain points: no loop entry, -1.
  QmCstPtr<QmSolidFaceTessDataLClosed> bare(new QmSolidFaceTessDataLClosed);
  AddToCountedPtrArray(bare->m_aClosedLoops, Loop({{0, 0}, {1, 0}, {1, 1}}).Get());
  AddToCountedPtrArray(bare->m_aClosedLoops, Loop({{5, 0}, {6, 0}, {6, 1}}).Get());
  bare->AddLoop(Loop({{3, 3}}).Get());
  EXPECT_EQ(bare->ComputeOuterLoopIndex(), -1);
  EXPECT_EQ(bare->m_usOuterLoop, 0xFFFF);
}

TEST(QmSolidFaceTessDataOuterLoops, FaceBoxComesFromStripesOrTriangles) {
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  pool->AddPoint(QmgVector3d(0, 0, 0));
  pool->AddPoint(QmgVector3d(2, 1, 0));
  pool->AddPoint(QmgVector3d(-1, 5, 3));
  QmCstPtr<QmSolidFaceTessData> face(new QmSolidFaceTessData(pool.Get(), 1, 0xFFFF, 0xFFFF));
  QmgBox box;
  EXPECT_EQ(face->ComputeBoundingBox(box, nullptr), 0u);
  EXPECT_FALSE(box.IsValid());
  face->AddLoop(Loop({{0, 0}, {1, 0}}, 0).Get());
  // A stripe set without points does not shrink the box.
  AddToCountedPtrArray(face->m_aIsoULines, new QmArrayOfStripes);
  face->ComputeBoundingBox(box, nullptr);
  EXPECT_EQ(box, QmgBox(0, 0, 0, 2, 1, 0));
  // Interior points reach beyond the loops (a sphere bounded by its seam).
  AddToCountedPtrArray(face->m_aInnerWires, Loop({{0.5, 0.5}}, 6).Get());
  face->ComputeBoundingBox(box, nullptr);
  EXPECT_EQ(box, QmgBox(-1, 0, 0, 2, 5, 3));
  // With triangles only their vertices count.
  QmFaceTriangle t;
  t.m_aVertices[0].m_uiPoint = 3;
  t.m_aVertices[1].m_uiPoint = 6;
  t.m_aVertices[2].m_uiPoint = 6;
  face->m_aTriangles.Append(t);
  face->ComputeBoundingBox(box, nullptr);
  EXPECT_EQ(box, QmgBox(-1, 1, 0, 2, 5, 3));
}

TEST(QmSolidFaceTessDataOuterLoops, RecordsSortByTheirFirstValue) {
  struct Record {
    double value;
    int tag;
  };
  Record a{3.0, 0}, b{-1.0, 1}, c{2.0, 2}, d{2.0, 3};
  Record* records[] = {&a, &b, &c, &d};
  std::qsort(records, 4, sizeof(Record*), CompareByFirstValue);
  EXPECT_EQ(records[0]->tag, 1);
  EXPECT_EQ(records[3]->tag, 0);
  EXPECT_EQ(CompareByFirstValue(&records[1], &records[2]), 1);  // equal values never compare as 0
}
}  // namespace
