// The first triangle of every piece after the first: its first two corners
// are written in coding order (a vertex already coded before a new one, of
// two coded ones the lower first), and a stream that gives them in the
// other order still reads with its symbol bits swapped.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "CompressedTessMeshes.h"
#include "CompressedTessTestFiles.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "serialization/compressedtess/VJQm3DTessDataReader.h"
#include "serialization/stream/QmDeserialization.h"
#include "tessellation/QmFaceTessData.h"

using namespace vjtesstest;

class CompressedTessChainStarts : public CoderState {};

namespace {

using Tri = std::array<uint32_t, 3>;

// A one-face tessellation of the points (one normal each) and triangles.
QmCstPtr<Qm3DTessData> Mesh(const std::vector<std::array<float, 3>>& points, const std::vector<Tri>& triangles) {
  QmCstPtr<Qm3DTessData> tess(new Qm3DTessData);
  QmTArray<float>& c = tess->GetCoordinatesForWrite();
  QmTArray<float>& n = tess->GetNormalsForWrite();
  for (const auto& p : points)
    for (int a = 0; a < 3; ++a) {
      c.Append(p[a]);
      n.Append(a == 2 ? 1.0f : 0.0f);
    }
  for (const Tri& t : triangles)
    for (uint32_t v : t) {
      tess->m_aTriangulatedIndexes.Append(3 * v);
      tess->m_aTriangulatedIndexes.Append(3 * v);
    }
  QmFaceTessData* face = tess->SetNumberOfFaces(1);
  face->m_usUsedEntitiesFlag = kQmTessTriangle;
  face->m_aSizesTriangulated.Append(static_cast<uint32_t>(triangles.size()));
  tess->m_usFlags |= 1;
  return tess;
}

std::multiset<Tri> Unoriented(const std::vector<std::array<uint32_t, 3>>& triangles) {
  std::multiset<Tri> out;
  for (Tri t : triangles) {
    std::sort(t.begin(), t.end());
    out.insert(t);
  }
  return out;
}

}  // namespace

// Two triangles on a square, then a third that shares only points with
// them and so starts a piece of its own: its first two corners come out in
// coding order, and the mesh reads back.
TEST_F(CompressedTessChainStarts, ASecondPieceStartsInCodingOrder) {
  struct Case {
    const char* what;
    std::vector<std::array<float, 3>> points;
    Tri third;
    std::vector<uint8_t> flags;  // 1: a reference
    std::vector<int32_t> references;
  };
  const std::vector<std::array<float, 3>> square = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}};
  auto with = [&square](std::vector<std::array<float, 3>> more) {
    std::vector<std::array<float, 3>> p = square;
    p.insert(p.end(), more.begin(), more.end());
    return p;
  };
  const Case cases[] = {
      {"two coded corners, the higher first in the triangle", with({{5, 5, 10}}), {3, 0, 4},
       {0, 0, 0, 0, 1, 1, 0}, {0, 3}},
      {"a new corner before a coded one", with({{-10, 0, 5}, {-5, -5, 10}}), {4, 0, 5},
       {0, 0, 0, 0, 1, 0, 0}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmCstPtr<Qm3DTessData> source = Mesh(c.points, {{0, 1, 2}, {1, 3, 2}, c.third}), decoded;
    QmCompressedTessParameters parameters;
    int32_t read = 0;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(RoundTrip(*source, parameters, decoded, &read, &bytes), 1);
    ASSERT_EQ(read, 0);
    const Comparison r = Compare(*source, *decoded, 0.01, false);
    EXPECT_EQ(r.decodedTriangles, 3u);
    EXPECT_TRUE(r.sameTriangles);
    EXPECT_LE(r.worstDistance, 0.01);
    EXPECT_EQ(r.matchedPoints, static_cast<uint32_t>(c.points.size()));

    QmgMemoryInputStream in(bytes.data(), bytes.size());
    QmDeserialization s(&in, 0, false);
    s.SetVersion(kStreamVersion);
    uint32_t type = 0;
    ASSERT_TRUE(s.ReadUnsignedInteger(&type) && type == 173);
    QmCstPtr<Qm3DTessData> again(new Qm3DTessData);
    VJQm3DTessDataReader reader(s, *again);
    ASSERT_EQ(reader.ReadContent(), 0);
    EXPECT_EQ(reader.GetNewVertexFlags(), c.flags);
    EXPECT_EQ(reader.GetReferences(), c.references);
  }
}

// A stream whose second piece starts with its two references in
// decreasing order (2, then 0): the first bit of that triangle's symbol
// names the edge from the lower of them (0) to the new point 3, and the
// triangle through it is (0, 3, 4). The new point lies off the midpoint of
// the two references by its residual.
TEST_F(CompressedTessChainStarts, ADecreasingStartStillReads) {
  HandMadeStream stream;
  stream.flags = {0, 0, 0, 1, 1, 0, 0};
  stream.references = {2, 0};
  stream.symbols = {0, 1, 0};
  const std::vector<uint8_t> bytes = stream.Bytes();
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmDeserialization s(&in, 0, false);
  s.SetVersion(kStreamVersion);
  QmCstPtr<Qm3DTessData> tess(new Qm3DTessData);
  ASSERT_EQ(ReadCompressed3DTessData(s, *tess), 0);
  EXPECT_EQ(Unoriented(Triangles(*tess)), (std::multiset<Tri>{{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}));
  QmTArray<float>& c = tess->GetCoordinatesForWrite();
  ASSERT_EQ(c.GetCount(), 15u);
  // Tolerance 0.5, origin (8, 0, 0): points 0 (8.5, 1, 1.5) and 2 (13, 6.25, 7.5).
  EXPECT_EQ(c[6], 13.0f);
  EXPECT_EQ(c[9], (8.5f + 13.0f) / 2 + 5.0f);
  EXPECT_EQ(c[10], (1.0f + 6.25f) / 2 + 5.5f);
  EXPECT_EQ(c[11], (1.5f + 7.5f) / 2 + 6.0f);
}
