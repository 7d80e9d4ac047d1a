// The iterators over a face record of a 3D tessellation: index-array
// positions, values, selected texture sets, outlines and wires.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/QmCstPtr.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmTessDataIterator.h"

namespace {

TEST(QmTessDataIterator, TrianglesAreThoseOfTheFace) {
  for (uint16_t kind : {0x2, 0x4, 0x8, 0x20, 0x40, 0x80, 0x200, 0x400, 0x800, 0x2000, 0x4000, 0x8000}) {
    SCOPED_TRACE(kind);
    QmCstPtr<Qm3DTessData> cube;
    Qm3DTessData::MakeSampleCube(cube, false, kind, 7, false);
    for (uint32_t f = 0; f < cube->GetNumberOfFaces(); ++f) {
      QmTArray<unsigned int> points, normals, textures;
      cube->CollectFaceTriangles(f, points, normals, &textures);
      QmTessDataIteratorTriangleNormal it(*cube->GetFaceTessData(f), *cube, 0xFFFF, 1);
      uint32_t v[6];
      std::vector<uint32_t> tex(3 * it.m_aIndexes.GetCount());
      uint32_t t = 0;
      while (it.GetNextTriangle(v, tex.data()) == 0) {
        std::vector<uint32_t> got = {v[0], v[2], v[4]}, want = {points[3 * t], points[3 * t + 1], points[3 * t + 2]};
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
        if ((kind & 0xEE00) != 0) {
          ASSERT_EQ(tex.size(), 3u);
          std::vector<uint32_t> texGot(tex), texWant = {textures[3 * t], textures[3 * t + 1], textures[3 * t + 2]};
          std::sort(texGot.begin(), texGot.end());
          std::sort(texWant.begin(), texWant.end());
          EXPECT_EQ(texGot, texWant);
        }
        ++t;
      }
      EXPECT_EQ(t, points.GetCount() / 3);
      EXPECT_EQ(it.NextIndices(v), -1);
    }
  }
}

TEST(QmTessDataIterator, PositionsOutlinesAndWires) {
  QmCstPtr<Qm3DTessData> t(new Qm3DTessData);
  for (uint32_t i = 0; i < 612; ++i) t->m_aTriangulatedIndexes.Append(i);
  QmFaceTessData* face = t->SetNumberOfFaces(1);
  face->m_usUsedEntitiesFlag = 0x2;
  face->m_uiStartTriangulated = 600;
  face->m_aSizesTriangulated.Append(2);
  face->m_uiStartWire = 3;
  face->m_aSizesWire.Append(0x8004);
  QmTessDataIteratorTriangleNormal it(*face, *t);
  uint32_t v[6];
  ASSERT_EQ(it.ComputeNext(v), 0);
  EXPECT_EQ((std::vector<uint32_t>(v, v + 6)), (std::vector<uint32_t>{601, 600, 603, 602, 605, 604}));
  ASSERT_EQ(it.NextIndices(v), 0);
  EXPECT_EQ(v[0], 607u);
  EXPECT_EQ(it.ComputeNext(v), -1);
  it.Reset();
  EXPECT_EQ(it.ComputeNext(v), 0);

  QmTessDataIteratorEntitiesBounds bounds(*face, *t);
  QmTArray<unsigned int> outline;
  ASSERT_EQ(bounds.ComputeNext(outline), 0);
  EXPECT_EQ(outline.GetCount(), 3u);
  EXPECT_EQ(outline[0], 601u);

  QmTessDataIteratorWire wires(*face, *t);
  uint32_t w[5];
  ASSERT_EQ(wires.GetNextWire(w), 0);
  EXPECT_EQ((std::vector<uint32_t>(w, w + 5)), (std::vector<uint32_t>{0, 3, 4, 1, 0}));
  EXPECT_EQ(wires.GetNextWire(w), -1);

  // A record claiming more triangles than the array holds stops at its end.
  face->m_aSizesTriangulated[0] = 5;
  QmTessDataIteratorTriangleNormal cut(*face, *t);
  int steps = 0;
  while (cut.NextIndices(v) == 0) ++steps;
  EXPECT_EQ(steps, 2);
}

}  // namespace
