// Random access to triangles of a 3D tessellation: kinds are skipped by
// their counts, every triangle of the face is reachable and the same as the
// face's own triangle list; other kinds and positions are refused.
#include <gtest/gtest.h>

#include <vector>

#include "accessor/Qm3DWireTessDataIterator.h"
#include "accessor/TriangleAccessor.h"
#include "core/QmCstPtr.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/Qm3DWireTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/TriangleIndices.h"

namespace {

using QmKernel::Tessellation::TriangleAccessor;
using QmKernel::Tessellation::TriangleIndices;

// Checks each lookup against the flat lists from CollectFaceTriangles, where corner c of triangle
// t sits at 3 * t + c.
TEST(TriangleAccessor, EveryTriangleOfTheFaceIsReachable) {
  for (uint16_t kind : {0x2, 0x20, 0x200, 0x2000}) {
    SCOPED_TRACE(kind);
    QmCstPtr<Qm3DTessData> cube;
    Qm3DTessData::MakeSampleCube(cube, true, kind, 7, false);
    QmTArray<unsigned int> points, normals, textures;
    ASSERT_EQ(cube->CollectFaceTriangles(0, points, normals, &textures), 0u);
    TriangleAccessor accessor(*cube);
    const uint32_t count = cube->GetFaceTessData(0)->GetTriangleCount();
    ASSERT_EQ(count, 12u);
    for (uint32_t t = 0; t < count; ++t) {
      TriangleIndices triangle;
      ASSERT_EQ(accessor.GetTriangle(0, t, triangle), 0u);
      EXPECT_EQ(triangle.GetFaceIndex(), 0u);
      EXPECT_EQ(triangle.GetTriangleIndex(), t);
      for (uint32_t c = 0; c < 3; ++c) {
        EXPECT_EQ(triangle.GetPointIndex(c), points[3 * t + c]);
        EXPECT_EQ(triangle.GetNormalIndex(c), normals[3 * t + c]);
      }
      // Only kinds 0x200 and 0x2000 carry texture indexes, so the textures list is read for these
      // two alone.
      if ((kind & 0x2200) != 0) {
        ASSERT_EQ(triangle.GetNumberOfTextureSets(), 1u);
        for (uint32_t c = 0; c < 3; ++c) EXPECT_EQ(triangle.GetTextureIndex(c, 0), textures[3 * t + c]);
      }
    }
    TriangleIndices past;
    // Triangles 0 to 11 of face 0 exist, so index 12 and face 1 are each one past the end.
    EXPECT_EQ(accessor.GetTriangle(0, count, past), 20u);
    EXPECT_EQ(accessor.GetTriangle(1, 0, past), 20u);
  }
}

TEST(TriangleAccessor, KindsAreSkippedByTheirCountsAndFansRefused) {
  // 10 per-vertex triangles then 5 one-normal ones.
  QmCstPtr<Qm3DTessData> t(new Qm3DTessData);
  QmFaceTessData* face = t->SetNumberOfFaces(1);
  face->m_usUsedEntitiesFlag = 0x22;
  face->m_aSizesTriangulated.Append(10);
  face->m_aSizesTriangulated.Append(5);
  // A per-vertex triangle takes 6 indexes (a normal and a point per corner), a one-normal triangle
  // 4: 10 * 6 + 5 * 4 = 80. Each entry equals its position, so a value read back tells where it
  // came from.
  for (uint32_t i = 0; i < 80; ++i) t->m_aTriangulatedIndexes.Append(i);
  TriangleAccessor accessor(*t);
  TriangleIndices triangle;
  // Triangle 12 is the third of the second kind: 60 + 2 * 4 = 68 holds the normal its corners
  // share, 69 its first point.
  ASSERT_EQ(accessor.GetTriangle(0, 12, triangle), 0u);
  EXPECT_EQ(triangle.GetPointIndex(0), 69u);
  EXPECT_EQ(triangle.GetNormalIndex(2), 68u);
  EXPECT_EQ(accessor.GetTriangle(0, 15, triangle), 20u);
  // A face that claims more triangles than the index array holds.
  face->m_aSizesTriangulated[1] = 50;
  // The claimed counts include triangle 40, but it would start at 60 + 30 * 4 = 180, beyond the 80
  // entries.
  EXPECT_EQ(accessor.GetTriangle(0, 40, triangle), 20u);
  // The accessor already exists here, so it must read the flag at the call, not keep a copy.
  face->m_usUsedEntitiesFlag = 0x4;
  EXPECT_EQ(accessor.GetTriangle(0, 0, triangle), 0xFFFFFFFFu);
}

// A wire is a header with its point count, then that many indexes. Bit 0x10000000 adds a segment
// from the last point to the first; 0x20000000 adds one from the previous wire's last point.
TEST(Qm3DWireTessDataIterator, SegmentsOfOpenClosedAndContinuingWires) {
  struct Case {
    const char* name;
    std::vector<uint32_t> wires;
    std::vector<std::vector<uint32_t>> segments;
  };
  const uint32_t a = 10, b = 20, c = 30, d = 40;
  const std::vector<Case> cases = {
      {"open", {3, a, b, c}, {{a, b}, {b, c}}},
      {"closed", {3 | 0x10000000u, a, b, c}, {{a, b}, {b, c}, {c, a}}},
      {"continuing", {2, a, b, 2 | 0x20000000u, c, d}, {{a, b}, {b, c}, {c, d}}},
      {"empty wire first", {0, 2, a, b}, {{a, b}}},
      {"header past the end", {2, a, b, 7, c}, {{a, b}}},
      {"nothing", {0, 0}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    QmCstPtr<Qm3DWireTessData> wire(new Qm3DWireTessData);
    for (uint32_t v : k.wires) wire->m_aWireIndexes.Append(v);
    Qm3DWireTessDataIterator it(*wire);
    EXPECT_EQ(it.GetNumberOfSegments(), k.segments.size());
    std::vector<std::vector<uint32_t>> got;
    uint32_t s[2];
    while (it.NextSegment(s) == 0) got.push_back({s[0], s[1]});
    EXPECT_EQ(got, k.segments);
    // The loop has already met the end once; a further call must still answer -1.
    EXPECT_EQ(it.NextSegment(s), -1);
  }
}

}  // namespace
