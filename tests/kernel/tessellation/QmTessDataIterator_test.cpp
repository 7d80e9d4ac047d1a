// The iterators over a face record of a 3D tessellation: index-array
// positions, values, selected texture sets, outlines and wires.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/QmCstPtr.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmTessDataIterator.h"
#include "tessellation/TriangleIndices.h"

namespace {

// Checks the iterators that walk one face record, first on sample cubes against the triangle list
// CollectFaceTriangles builds, then on a small hand-made record whose results can be worked out on
// paper, and last against one another. An iterator holds its own position in the record: a call
// that delivers returns 0 and moves on, and a call past the end returns -1. A triangle comes out
// as six array positions, point and normal in turn for each corner, so points sit at the even
// places.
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
      // One entry per corner for each selected texture set; with no set selected the buffer is
      // empty.
      std::vector<uint32_t> tex(3 * it.m_aIndexes.GetCount());
      uint32_t t = 0;
      while (it.GetNextTriangle(v, tex.data()) == 0) {
        std::vector<uint32_t> got = {v[0], v[2], v[4]}, want = {points[3 * t], points[3 * t + 1], points[3 * t + 2]};
        // Sorted because the two sides may start a triangle at different corners; the comparison
        // therefore does not check winding.
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
        // 0xEE00 joins the six kinds from 0x200 up, the ones whose texture indices are compared.
        if ((kind & 0xEE00) != 0) {
          ASSERT_EQ(tex.size(), 3u);
          std::vector<uint32_t> texGot(tex), texWant = {textures[3 * t], textures[3 * t + 1], textures[3 * t + 2]};
          std::sort(texGot.begin(), texGot.end());
          std::sort(texWant.begin(), texWant.end());
          EXPECT_EQ(texGot, texWant);
        }
        ++t;
      }
      // Without this count, an iterator that ended early would pass the loop.
      EXPECT_EQ(t, points.GetCount() / 3);
      EXPECT_EQ(it.NextIndices(v), -1);
    }
  }
}

TEST(QmTessDataIterator, PositionsOutlinesAndWires) {
  QmCstPtr<Qm3DTessData> t(new Qm3DTessData);
  // Each entry equals its own position, so the values expected below read directly as places in
  // this array.
  for (uint32_t i = 0; i < 612; ++i) t->m_aTriangulatedIndexes.Append(i);
  QmFaceTessData* face = t->SetNumberOfFaces(1);
  face->m_usUsedEntitiesFlag = 0x2;
  face->m_uiStartTriangulated = 600;
  // Two triangles of three normal and point pairs take 12 entries, 600 to 611, exactly the end of
  // the array.
  face->m_aSizesTriangulated.Append(2);
  face->m_uiStartWire = 3;
  face->m_aSizesWire.Append(0x8004);
  QmTessDataIteratorTriangleNormal it(*face, *t);
  uint32_t v[6];
  ASSERT_EQ(it.ComputeNext(v), 0);
  // The array stores the normal before the point and the iterator swaps them: entries 600, 601
  // come out as 601, 600.
  EXPECT_EQ((std::vector<uint32_t>(v, v + 6)), (std::vector<uint32_t>{601, 600, 603, 602, 605, 604}));
  ASSERT_EQ(it.NextIndices(v), 0);
  // The second triangle begins six entries on, at 606, so its first point is entry 607.
  EXPECT_EQ(v[0], 607u);
  EXPECT_EQ(it.ComputeNext(v), -1);
  // Reset makes an exhausted iterator deliver from the first triangle again.
  it.Reset();
  EXPECT_EQ(it.ComputeNext(v), 0);

  QmTessDataIteratorEntitiesBounds bounds(*face, *t);
  QmTArray<unsigned int> outline;
  ASSERT_EQ(bounds.ComputeNext(outline), 0);
  EXPECT_EQ(outline.GetCount(), 3u);
  // An outline lists points only, hence 601 and not the normal at 600.
  EXPECT_EQ(outline[0], 601u);

  QmTessDataIteratorWire wires(*face, *t);
  uint32_t w[5];
  ASSERT_EQ(wires.GetNextWire(w), 0);
  // The start 3 comes back as stored, the size 0x8004 as 4 without its high bit.
  EXPECT_EQ((std::vector<uint32_t>(w, w + 5)), (std::vector<uint32_t>{0, 3, 4, 1, 0}));
  EXPECT_EQ(wires.GetNextWire(w), -1);

  // A record claiming more triangles than the array holds stops at its end.
  face->m_aSizesTriangulated[0] = 5;
  QmTessDataIteratorTriangleNormal cut(*face, *t);
  int steps = 0;
  while (cut.NextIndices(v) == 0) ++steps;
  // Five triangles would need 30 entries, but 612 - 600 = 12 remain, enough for two.
  EXPECT_EQ(steps, 2);
}

}  // namespace

namespace {

using QmKernel::Tessellation::TriangleIndices;

// The pointer, colour and record forms give what GetNextTriangle gives.
TEST(QmTessDataIterator, PointerColourAndRecordFormsFollowTheValues) {
  QmCstPtr<Qm3DTessData> cube;
  Qm3DTessData::MakeSampleCube(cube, false, 0x200, 7, false);  // textured triangles
  // The pointer forms are checked by address against these array starts, so the arrays must not be
  // reallocated while the loops run.
  const float* coordinates = cube->GetCoordinatesForWrite().GetData();
  const float* normals = cube->GetNormalsForWrite().GetData();
  const float* uv = cube->GetTextureCoordinatesForWrite().GetData();
  for (uint32_t f = 0; f < cube->GetNumberOfFaces(); ++f) {
    SCOPED_TRACE(f);
    const QmFaceTessData& face = *cube->GetFaceTessData(f);
    // Four separate iterators, since each call advances its own; they must step once per pass to
    // stay on the same triangle.
    QmTessDataIteratorTriangleNormal values(face, *cube, 0xFFFF, 1), pointers(face, *cube, 0xFFFF, 1),
        coloured(face, *cube, 0xFFFF, 1), records(face, *cube, 0xFFFF, 1);
    const uint32_t sets = values.m_aIndexes.GetCount();
    // Must hold before the loop, as t has room for the three corners of a single set.
    ASSERT_EQ(sets, 1u);
    uint32_t v[6], t[3];
    uint32_t triangle = 0;
    while (values.GetNextTriangle(v, t) == 0) {
      const float* p[6];
      QmTArray<const float*> textures;
      textures.Append(nullptr);  // emptied first
      ASSERT_EQ(pointers.NextTriangleWithTextures(p, textures), 0);
      // The first entry starts non-null so that the null check below proves the call wrote it.
      const uint8_t* colors[3] = {reinterpret_cast<const uint8_t*>(1), nullptr, nullptr};
      const float* q[6];
      ASSERT_EQ(coloured.NextTriangleWithColors(q, colors), 0);
      TriangleIndices indices(f);
      ASSERT_EQ(records.GetNextTriangleIndices(indices), 0);
      ASSERT_EQ(textures.GetCount(), 3u);
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(p[2 * k], coordinates + v[2 * k]);
        EXPECT_EQ(p[2 * k + 1], normals + v[2 * k + 1]);
        EXPECT_EQ(q[2 * k], p[2 * k]);
        EXPECT_EQ(textures[k], uv + t[k]);
        EXPECT_EQ(colors[k], nullptr);  // the cube has no vertex colours
        EXPECT_EQ(indices.GetPointIndex(k), v[2 * k]);
        EXPECT_EQ(indices.GetNormalIndex(k), v[2 * k + 1]);
        EXPECT_EQ(indices.GetTextureIndex(k, 0), t[k]);
      }
      EXPECT_EQ(indices.GetFaceIndex(), f);
      EXPECT_EQ(indices.GetTriangleIndex(), triangle);
      EXPECT_EQ(indices.GetNumberOfTextureSets(), 1u);
      ++triangle;
    }
    const float* p[6];
    QmTArray<const float*> textures;
    EXPECT_EQ(pointers.NextTriangleWithTextures(p, textures), -1);
    TriangleIndices end(f);
    EXPECT_EQ(records.GetNextTriangleIndices(end), -1);
    // Guards against a face without triangles, for which the loop would compare nothing.
    EXPECT_GT(triangle, 0u);
  }
}

}  // namespace
