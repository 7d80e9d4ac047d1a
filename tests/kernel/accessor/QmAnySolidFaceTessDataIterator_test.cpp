// The stored face iterators: the triangles, points, normals, outlines and
// wires a face holds, in layout order, for every entity kind; truncated
// index arrays end the walk instead of being read past.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "accessor/QmAnySolidFaceTessDataIterator.h"
#include "core/QmCstPtr.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/anytessdata/QmStoredFaceTessData.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace {

using Triple = std::vector<uint32_t>;

// kinds is a bit set with one bit per layout, and sizes is read in ascending order of those bits.
// A triangle kind takes one entry, its number of triangles; a fan or strip kind takes the number
// of entities, then the point count of each. With kinds 0x6, {2, 1, 5} is two triangles, then one
// fan of five points. textures is the number of texture indexes stored with each point of a
// textured kind.
QmStoredFaceTessData Face(uint16_t kinds, std::initializer_list<uint32_t> sizes, uint16_t textures = 0) {
  QmStoredFaceTessData f;
  f.m_usUsedEntities = kinds;
  for (uint32_t s : sizes) f.m_aTriangulatedSizes.Append(s);
  f.m_usTextureIndexCount = textures;
  return f;
}

// Walks the iterator to its end and keeps the first width values of each result: 3 for plain
// points, 6 for point and normal pairs.
template <class It>
std::vector<Triple> Triangles(It& it, int width) {
  std::vector<Triple> out;
  // Six entries, since the iterators with normals write three pairs whatever width the caller
  // keeps.
  uint32_t v[6];
  while (it.ComputeNext(v) == 0) out.emplace_back(v, v + width);
  // A finished iterator has to stay finished: one more step gives -1 again instead of starting
  // over.
  uint32_t again[6];
  EXPECT_EQ(it.ComputeNext(again), -1);
  return out;
}

TEST(QmAnySolidFaceTessDataIterator, TrianglesFollowTheLayoutOfEveryKind) {
  struct Case {
    const char* name;
    QmStoredFaceTessData face;
    std::vector<uint32_t> indexes;
    std::vector<Triple> triangles;
  };
  // A per-vertex entry is a normal, the texture indexes if any, then the point, so only the last
  // value of each group may appear in the result. A one-normal entity stores its normal once in
  // front: {5, 20, 21, 22, 23} is normal 5 and four points. Every second strip triangle is turned
  // to keep its winding: points 10 to 13 give {10, 11, 12}, then {13, 12, 11}. A fan of two points
  // yields no triangle, but its four entries must still be skipped for the next fan to start at
  // point 3.
  const std::vector<Case> cases = {
      {"two triangles then a fan of five", Face(0x6, {2, 1, 5}),
       {90, 0, 91, 3, 92, 6, 93, 9, 94, 12, 95, 15, 1, 100, 1, 103, 1, 106, 1, 109, 1, 112},
       {{0, 3, 6}, {9, 12, 15}, {100, 103, 106}, {100, 106, 109}, {100, 109, 112}}},
      {"strip of five, untextured", Face(0x8, {1, 5}), {0, 10, 0, 11, 0, 12, 0, 13, 0, 14},
       {{10, 11, 12}, {13, 12, 11}, {12, 13, 14}}},
      {"strip of five, textured", Face(0x800, {1, 5}, 1), {0, 7, 10, 0, 7, 11, 0, 7, 12, 0, 7, 13, 0, 7, 14},
       {{10, 11, 12}, {11, 13, 12}, {12, 13, 14}}},
      {"one-normal fan with bit 30", Face(0x40, {1, 0x40000004}), {5, 20, 21, 22, 23}, {{20, 21, 22}, {20, 22, 23}}},
      {"one-normal triangles, then a textured triangle with two sets", Face(0x220, {1, 1}, 2),
       {5, 30, 31, 32, 6, 8, 9, 40, 6, 8, 9, 41, 6, 8, 9, 42}, {{30, 31, 32}, {40, 41, 42}}},
      {"poly faces only", Face(0x1111, {3, 3}), {}, {}},
      {"entity of two points", Face(0x4, {2, 2, 3}), {0, 1, 0, 2, 0, 3, 0, 4, 0, 5}, {{3, 4, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // data() of an empty vector need not be null, so null is passed explicitly: a face without
    // triangle entities must end before any index is read.
    const uint32_t* indexes = c.indexes.empty() ? nullptr : c.indexes.data();
    QmAnyIteratorTriangle it(c.face, nullptr, nullptr, indexes);
    EXPECT_EQ(Triangles(it, 3), c.triangles);
  }
}

TEST(QmAnySolidFaceTessDataIterator, NormalConventions) {
  // A one-normal fan (bit 30) of four points, then two per-vertex triangles.
  QmStoredFaceTessData face = Face(0x42, {1, 1, 0x40000004});
  // The sizes split this into a triangle of three normal and point pairs (60, 0), (61, 3), (62,
  // 6), and a fan with the single normal 9 and the points 10 to 13. The results turn each pair
  // round: point first, then normal.
  const std::vector<uint32_t> indexes = {60, 0, 61, 3, 62, 6, 9, 10, 11, 12, 13};
  QmAnyIteratorTriangleNormal repeated(face, nullptr, nullptr, indexes.data());
  EXPECT_EQ(Triangles(repeated, 6), (std::vector<Triple>{{0, 60, 3, 61, 6, 62}, {10, 9, 11, 9, 12, 9}, {10, 9, 12, 9, 13, 9}}));
  // This iterator gives the fan's normal at the first corner of each triangle only and marks the
  // other two with 0xFFFFFFFF, where the one above repeats 9 at all three. A caller must test for
  // the marker before using the value as an index.
  QmAnyIteratorTriangleNormalSimple simple(face, nullptr, nullptr, indexes.data());
  const uint32_t none = 0xFFFFFFFFu;
  EXPECT_EQ(Triangles(simple, 6),
            (std::vector<Triple>{{0, 60, 3, 61, 6, 62}, {10, 9, 11, none, 12, none}, {10, 9, 12, none, 13, none}}));
  // Positions: the triangle, then the fan.
  QmAnyIteratorTriangle positions(face, nullptr, nullptr, indexes.data());
  uint32_t v[3];
  std::vector<int32_t> seen;
  while (positions.ComputeNext(v) == 0) seen.push_back(positions.GetCurrentPosition());
  // Both fan triangles share position 0, and the fan has 0 too although it follows the triangle.
  // The position is therefore no running number of triangles or entities over the face.
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 0, 0}));
}

TEST(QmAnySolidFaceTessDataIterator, PointsNormalsAndTextures) {
  // One per-vertex triangle, one one-normal triangle.
  QmStoredFaceTessData face = Face(0x22, {1, 1});
  const std::vector<uint32_t> indexes = {60, 0, 61, 3, 62, 6, 63, 9, 12, 15};
  // NextPointIndex hands out a pointer into the index array, so subtracting the start gives the
  // place of the entry rather than its value. The normal iterator is walked through the same call.
  auto entries = [&](QmAnySolidFaceTessDataIterator& it) {
    std::vector<long> out;
    const uint32_t* e = nullptr;
    while (it.NextPointIndex(e) == 0) out.push_back(e - indexes.data());
    return out;
  };
  QmAnyIteratorPoint points(face, nullptr, nullptr, indexes.data());
  EXPECT_EQ(entries(points), (std::vector<long>{1, 3, 5, 7, 8, 9}));
  QmAnyIteratorNormal normals(face, nullptr, nullptr, indexes.data());
  // Entry 6 holds the one normal of the second triangle and is returned once per corner, which
  // keeps the normal walk in step with the six points.
  EXPECT_EQ(entries(normals), (std::vector<long>{0, 2, 4, 6, 6, 6}));

  // Textured kinds end the normal walk; the point walk visits them.
  QmStoredFaceTessData textured = Face(0x200, {1}, 1);
  // Each corner is normal, texture, point: (0, 8, 3), (0, 10, 6), (0, 12, 9).
  const std::vector<uint32_t> t = {0, 8, 3, 0, 10, 6, 0, 12, 9};
  QmAnyIteratorNormal none(textured, nullptr, nullptr, t.data());
  const uint32_t* e = nullptr;
  EXPECT_EQ(none.NextPointIndex(e), -1);
  QmAnyIteratorTriangleNormalSimple simple(textured, nullptr, nullptr, t.data());
  uint32_t out[6], textures[3];
  ASSERT_EQ(simple.ComputeNextWithTextures(out, textures), 0);
  EXPECT_EQ((Triple(textures, textures + 3)), (Triple{8, 10, 12}));

  // The pointer forms: coordinates, normals and texture coordinates at
  // those indexes; no vertex colours on this face.
  const std::vector<float> xyz(12, 0.0f), n(3, 0.0f), uv(14, 0.0f);
  // Form 0 asks for textures, 1 for textures and colours, 2 for colours alone. The face has a
  // single triangle, so each form needs an iterator of its own.
  for (int form = 0; form < 3; ++form) {
    SCOPED_TRACE(form);
    QmAnyIteratorTriangleNormalSimple pointers(textured, xyz.data(), n.data(), uv.data(), t.data());
    const float* p[6];
    const float* tex[3] = {nullptr, nullptr, nullptr};
    // The first entry starts as a non-null dummy that is never dereferenced; finding null there
    // afterwards proves that the call wrote it.
    const uint8_t* colours[3] = {reinterpret_cast<const uint8_t*>(1), nullptr, nullptr};
    const int32_t status = form == 0   ? pointers.NextWithTextures(p, tex)
                           : form == 1 ? pointers.NextWithTexturesAndColors(p, tex, colours)
                                       : pointers.NextWithColors(p, colours);
    ASSERT_EQ(status, 0);
    const uint32_t points[3] = {3, 6, 9}, uvs[3] = {8, 10, 12};
    for (int k = 0; k < 3; ++k) {
      // Stored indexes are offsets into the float arrays, not vertex numbers: index 3 is the
      // address xyz + 3, with no further multiplication.
      EXPECT_EQ(p[2 * k], xyz.data() + points[k]);
      EXPECT_EQ(p[2 * k + 1], n.data());
      if (form != 2) {
        EXPECT_EQ(tex[k], uv.data() + uvs[k]);
      }
      if (form != 0) {
        EXPECT_EQ(colours[k], nullptr);
      }
    }
    EXPECT_EQ(pointers.NextWithTextures(p, tex), -1);  // one triangle only
  }
}

TEST(QmAnySolidFaceTessDataIterator, AppendingTheTrianglesLeftIsTheStepByStepWalk) {
  // Faces of every kind, some cut short by their index array, walked in
  // one call from the start and after a step or two: the same points, the
  // same positions and the same state afterwards as steps give.
  struct Case {
    const char* name;
    uint16_t kinds;
    std::vector<uint32_t> sizes;
    uint16_t textures;
    // Untextured per-vertex kinds need two entries a point. Five triangles need 30, so 21 entries
    // leave three whole triangles and a rest of three entries that must not yield a fourth.
    uint32_t entries;  // of the index array (cut when below the layout's)
  };
  const std::vector<Case> cases = {
      {"triangles, a fan, a strip", 0xE, {3, 1, 5, 1, 6}, 0, 40},
      {"triangles cut in the run", 0x2, {5}, 0, 21},
      {"triangles cut, then a fan never reached", 0x6, {3, 1, 4}, 0, 13},
      {"one-normal triangles and textured triangles of two sets", 0x220, {2, 3}, 2, 60},
      {"textured strip and one-normal fan with bit 30", 0x840, {1, 0x40000005, 1, 6}, 1, 40},
      {"a fan of two points between triangles", 0x6, {1, 2, 2, 4}, 0, 20},
      {"fan cut inside", 0x4, {2, 5, 6}, 0, 15},
      {"masked count of triangles", 0x2, {0x80000002}, 0, 12},
      {"no index entry at all", 0x2, {2}, 0, 0},
  };
  for (const Case& c : cases) {
    for (int skipped = 0; skipped < 3; ++skipped) {
      SCOPED_TRACE(std::string(c.name) + ", steps first: " + std::to_string(skipped));
      QmCstPtr<QmStoredSCalcTessData> stored(new QmStoredSCalcTessData);
      // The values 1, 4, 7 and so on are all different, so a point read from a wrong place shows
      // up as a wrong value.
      for (uint32_t i = 0; i < c.entries; ++i) stored->GetTriangulatedIndicesForWrite().Append(3 * i + 1);
      QmStoredFaceTessData& face = *stored->SetNumberOfFaces(1);
      face.m_usUsedEntities = c.kinds;
      for (uint32_t size : c.sizes) face.m_aTriangulatedSizes.Append(size);
      face.m_usTextureIndexCount = c.textures;
      // Built from the stored data, the iterators can tell where the index array ends; the
      // constructor taking bare pointers is given no length.
      QmAnyIteratorTriangle stepped(face, *stored), bulk(face, *stored);
      uint32_t v[3];
      for (int k = 0; k < skipped; ++k) {
        // The bulk iterator steps only when the other one did, so both stand at the same place
        // even if the face has fewer triangles than skipped.
        if (stepped.ComputeNext(v) == 0) {
          ASSERT_EQ(bulk.ComputeNext(v), 0);
        }
      }
      std::vector<uint32_t> expected = {7};  // the output is appended to
      while (stepped.ComputeNext(v) == 0) expected.insert(expected.end(), v, v + 3);
      std::vector<uint32_t> got = {7};
      // The return value counts the triangles appended by this call; the 1 taken off is the
      // leading 7, which must survive.
      EXPECT_EQ(bulk.AppendTrianglePoints(got), (expected.size() - 1) / 3);
      EXPECT_EQ(got, expected);
      EXPECT_EQ(bulk.GetCurrentPosition(), stepped.GetCurrentPosition());
      EXPECT_EQ(bulk.ComputeNext(v), -1);
      EXPECT_EQ(bulk.AppendTrianglePoints(got), 0u);
    }
  }
  QmAnyIteratorTriangle empty;
  std::vector<uint32_t> none;
  EXPECT_EQ(empty.AppendTrianglePoints(none), 0u);
  EXPECT_TRUE(none.empty());
}

TEST(QmAnySolidFaceTessDataIterator, OutlinesAndEdgesOfFansAndStrips) {
  struct Case {
    const char* name;
    QmStoredFaceTessData face;
    std::vector<uint32_t> indexes;
    std::vector<Triple> bounds, edges;
  };
  // A strip's outline runs up the odd points and back down the even ones: six points give 1, 3, 5,
  // 4, 2, 0. The edge walk cuts that ring into its two end edges and two sides, and a fan's into
  // first spoke, rim and last spoke. Separate triangles are not merged.
  const std::vector<Case> cases = {
      {"strip of six", Face(0x8, {1, 6}), {0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5}, {{1, 3, 5, 4, 2, 0}},
       {{0, 1}, {1, 3, 5}, {5, 4}, {4, 2, 0}}},
      {"strip of five", Face(0x8, {1, 5}), {0, 0, 0, 1, 0, 2, 0, 3, 0, 4}, {{1, 3, 4, 2, 0}},
       {{0, 1}, {1, 3}, {3, 4}, {4, 2, 0}}},
      {"fan of four", Face(0x4, {1, 4}), {0, 0, 0, 1, 0, 2, 0, 3}, {{0, 1, 2, 3}}, {{0, 1}, {1, 2, 3}, {3, 0}}},
      {"two triangles", Face(0x2, {2}), {0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5}, {{0, 1, 2}, {3, 4, 5}},
       {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One array serves every call: each step replaces its contents, and the step that ends the
    // walk leaves it empty.
    QmTArray<unsigned int> out;
    QmAnyIteratorEntitiesBounds bounds(c.face, nullptr, nullptr, c.indexes.data());
    std::vector<Triple> got;
    while (bounds.ComputeNext(out) == 0) got.emplace_back(out.GetData(), out.GetData() + out.GetCount());
    EXPECT_EQ(got, c.bounds);
    EXPECT_EQ(out.GetCount(), 0u);
    QmAnyIteratorEntitiesEdges edges(c.face, nullptr, nullptr, c.indexes.data());
    got.clear();
    while (edges.ComputeNext(out) == 0) got.emplace_back(out.GetData(), out.GetData() + out.GetCount());
    EXPECT_EQ(got, c.edges);
  }
}

TEST(QmAnySolidFaceTessDataIterator, AStoredFaceIsWalkedAsItsPrcFace) {
  // The sample cube in every layout: the stored iterator visits the same
  // triangles (as point triples) as the PRC face's own triangle list.
  for (uint16_t kind : {0x2, 0x4, 0x8, 0x20, 0x40, 0x80, 0x200, 0x400, 0x800, 0x2000, 0x4000, 0x8000}) {
    SCOPED_TRACE(kind);
    QmCstPtr<Qm3DTessData> cube;
    Qm3DTessData::MakeSampleCube(cube, false, static_cast<uint16_t>(kind), 7, true);
    std::vector<std::vector<uint32_t>> expected(6);
    for (uint32_t f = 0; f < 6; ++f) {
      QmTArray<unsigned int> points, normals;
      cube->CollectFaceTriangles(f, points, normals, nullptr);
      expected[f].assign(points.GetData(), points.GetData() + points.GetCount());
    }
    QmCstPtr<QmStoredSCalcTessData> stored(new QmStoredSCalcTessData);
    stored->FromBaseTessData(*cube);
    uint32_t triangles = 0;
    for (uint32_t f = 0; f < 6; ++f) {
      QmAnyIteratorTriangle it(*stored->GetFace(static_cast<int32_t>(f)), *stored);
      std::vector<uint32_t> got;
      uint32_t v[3];
      while (it.ComputeNext(v) == 0) {
        got.insert(got.end(), v, v + 3);
        ++triangles;
      }
      // Checked with ASSERT because the loop below reads expected[f] at the offsets of got.
      ASSERT_EQ(got.size(), expected[f].size());
      // The same triangles; odd strip triangles may start at another corner.
      for (std::size_t t = 0; t < got.size(); t += 3) {
        std::vector<uint32_t> a(got.begin() + t, got.begin() + t + 3), b(expected[f].begin() + t, expected[f].begin() + t + 3);
        // Turning the smallest point to the front removes the choice of first corner but keeps the
        // winding: {13, 12, 11} becomes {11, 13, 12}, while the reversed triangle would become
        // {11, 12, 13} and fail.
        std::rotate(a.begin(), std::min_element(a.begin(), a.end()), a.end());
        std::rotate(b.begin(), std::min_element(b.begin(), b.end()), b.end());
        EXPECT_EQ(a, b);
      }
    }
    EXPECT_EQ(triangles, stored->GetNumberOfTriangles());
  }
}

TEST(QmAnySolidFaceTessDataIterator, ACutIndexArrayEndsTheWalkAndWiresAreListed) {
  QmCstPtr<QmStoredSCalcTessData> stored(new QmStoredSCalcTessData);
  for (uint32_t i = 0; i < 8; ++i) stored->GetTriangulatedIndicesForWrite().Append(0);
  QmStoredFaceTessData& face = *stored->SetNumberOfFaces(1);
  face.m_usUsedEntities = 0x2;
  face.m_aTriangulatedSizes.Append(2);  // needs 12 entries, 8 are there
  QmAnyIteratorTriangle it(face, *stored);
  uint32_t v[3];
  // The first triangle uses six of the eight entries; the two left cannot fill the second, so the
  // walk ends although the size promises it.
  EXPECT_EQ(it.ComputeNext(v), 0);
  EXPECT_EQ(it.ComputeNext(v), -1);

  face.m_uiWireStart = 4;
  // The low bits hold the wire's point count, the two top bits are flags: 0x8005 is five points
  // with bit 15 set, 0x4003 three points with bit 14 set.
  for (uint16_t w : {uint16_t{0x8005}, uint16_t{0x4003}}) face.m_aWireSizes.Append(w);
  QmAnyIteratorWire wires(face, *stored);
  uint32_t out[5];
  ASSERT_EQ(wires.GetNextWire(out), 0);
  // The five values are the wire's number, its start, its count, then bit 15 and bit 14 as 0 or 1.
  // The second wire starts at 9, the face's start 4 plus the five entries of the first.
  EXPECT_EQ((std::vector<uint32_t>(out, out + 5)), (std::vector<uint32_t>{0, 4, 5, 1, 0}));
  ASSERT_EQ(wires.GetNextWire(out), 0);
  EXPECT_EQ((std::vector<uint32_t>(out, out + 5)), (std::vector<uint32_t>{1, 9, 3, 0, 1}));
  EXPECT_EQ(wires.GetNextWire(out), -1);

  // A default constructed iterator has no face and must report the end at once.
  QmAnyIteratorTriangle empty;
  EXPECT_EQ(empty.ComputeNext(v), -1);
}

}  // namespace
