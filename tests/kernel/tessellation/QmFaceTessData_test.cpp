// Face records of a 3D tessellation: counts, primitive lookup, the index
// check after reading, and the physical properties of their triangles.
#include "tessellation/QmFaceTessData.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCstPtr.h"
#include "representation/QmRepresentationItemServices.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmTessDataPhysicalProperties.h"

namespace {

template <class T>
void Set(QmTArray<T>& a, const std::vector<T>& values) {
  // Empties the array first, so a second call on a filled array replaces its content instead of
  // extending it.
  a.SetCapacity(0);
  for (const T& v : values) a.Append(v);
}

// Points 0-3 (12 floats) and two normals (6 floats), no texture
// coordinates; one record: a triangle and a fan of three vertices.
struct CheckFixture {
  QmCstPtr<Qm3DTessData> t{new Qm3DTessData};
  QmFaceTessData record;
  QmTArray<uint32_t> indexes;
  QmTArray<uint32_t> wires;
  CheckFixture() {
    for (int i = 0; i < 12; ++i) t->GetCoordinatesForWrite().Append(static_cast<float>(i));
    for (int i = 0; i < 6; ++i) t->GetNormalsForWrite().Append(0.0f);
    // The size array is read kind by kind: one triangle, then one fan, then that fan's vertex
    // count of 3.
    record.m_usUsedEntitiesFlag = kQmTessTriangle | kQmTessTriangleFan;
    Set<uint32_t>(record.m_aSizesTriangulated, {1, 1, 3});
    // Entries come in pairs, normal then point, and are float offsets rather than point numbers.
    // Point 3 is therefore written as 9, the highest valid point entry for 12 floats, and 3 is the
    // highest normal entry for 6 floats.
    Set<uint32_t>(indexes, {0, 0, 3, 3, 0, 6, /* fan */ 3, 0, 0, 3, 3, 9});
    Set<uint32_t>(wires, {0, 3, 6, 9});
  }
  bool Check(uint32_t& skipped, bool omitted = false) {
    // The check may rewrite both the index array and the record's sizes, so tests look at the
    // fixture again afterwards.
    return record.CheckIndexesAfterRead(*t, indexes, wires, omitted, skipped);
  }
};

TEST(QmFaceTessData, CheckIndexesAfterRead) {
  struct Case {
    const char* name;
    // The lambdas capture nothing and so convert to a plain function pointer; what they alter has
    // to be reached through the fixture.
    void (*change)(CheckFixture&);
    bool answer;
  };
  // The record needs exactly the 12 entries present: 6 for the triangle and 6 for the fan. A start
  // of 1 would need 13. The wire case reads 2 + 2 = 4 entries, the whole wire array, with the
  // closed bit left out of the count; starting at 1 with 4 entries would need 5.
  const Case cases[] = {
      {"consistent", [](CheckFixture&) {}, true},
      {"point index at the float count", [](CheckFixture& f) { f.indexes[5] = 12; }, false},
      {"point index not a multiple of 3", [](CheckFixture& f) { f.indexes[11] = 4; }, false},
      {"bad normal without normals", [](CheckFixture& f) { f.indexes[2] = 7; f.t->ShareNormals(nullptr); }, false},
      {"start past the array", [](CheckFixture& f) { f.record.m_uiStartTriangulated = 13; }, false},
      {"index array too short", [](CheckFixture& f) { f.record.m_uiStartTriangulated = 1; }, false},
      {"missing size entry", [](CheckFixture& f) { Set<uint32_t>(f.record.m_aSizesTriangulated, {1, 1}); }, false},
      {"wires up to the end", [](CheckFixture& f) { Set<uint32_t>(f.record.m_aSizesWire, {2, 2 | kQmTessClosedWire}); },
       true},
      {"wires past the end", [](CheckFixture& f) { f.record.m_uiStartWire = 1; Set<uint32_t>(f.record.m_aSizesWire, {4}); },
       false},
      {"lone colour flag byte", [](CheckFixture& f) { Set<uint8_t>(f.record.m_aucRGBAVertices, {0}); }, false},
      {"RGB per vertex reference", [](CheckFixture& f) { Set<uint8_t>(f.record.m_aucRGBAVertices, std::vector<uint8_t>(19, 0)); },
       true},
      {"RGBA per vertex reference", [](CheckFixture& f) {
         // The colour block is one flag byte followed by a colour for each of the 6 vertex
         // references. Flag 0 gives 3 bytes a colour, 1 + 6 * 3 = 19; flag 1 gives 4 bytes, 1 + 6
         // * 4 = 25.
         std::vector<uint8_t> c(25, 0);
         c[0] = 1;
         Set<uint8_t>(f.record.m_aucRGBAVertices, c);
       }, true},
      {"colour block one short", [](CheckFixture& f) { Set<uint8_t>(f.record.m_aucRGBAVertices, std::vector<uint8_t>(18, 0)); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh fixture per case keeps one case's damage, or a repair made by the check, out of the
    // next.
    CheckFixture f;
    c.change(f);
    uint32_t skipped = 0;
    EXPECT_EQ(f.Check(skipped), c.answer);
    EXPECT_EQ(skipped, 0u);
  }
}

TEST(QmFaceTessData, CheckRepairsNormalAndTextureEntriesWhenTheArraysExist) {
  CheckFixture f;
  f.indexes[2] = 7;   // not a multiple of 3
  f.indexes[6] = 6;   // at the normal float count
  uint32_t skipped = 0;
  // A bad normal entry is repaired while a bad point entry fails the record: a wrong normal can
  // fall back to the first one, but a wrong point would change the shape.
  EXPECT_TRUE(f.Check(skipped));
  EXPECT_EQ(f.indexes[2], 0u);
  EXPECT_EQ(f.indexes[6], 0u);

  // A fan of fewer than three vertices becomes empty and takes no entries.
  CheckFixture small;
  Set<uint32_t>(small.record.m_aSizesTriangulated, {1, 1, 2});
  // The array holds the triangle's 6 entries and nothing for the fan. The check passes because the
  // fan's size is set to 0 before its entries are counted; with size 2 it would need 4 more.
  Set<uint32_t>(small.indexes, {0, 0, 0, 3, 0, 6});
  EXPECT_TRUE(small.Check(skipped));
  EXPECT_EQ(small.record.m_aSizesTriangulated[2], 0u);

  // Texture entries: odd or past the array become 0; without texture
  // coordinates the record is refused.
  for (bool withTexture : {true, false}) {
    SCOPED_TRACE(withTexture);
    CheckFixture t;
    if (withTexture)
      for (int i = 0; i < 4; ++i) t.t->GetTextureCoordinatesForWrite().Append(0.0f);
    t.record.m_usUsedEntitiesFlag = kQmTessTriangleTextured;
    t.record.m_usNumberOfTextureCoordinateIndexes = 1;
    Set<uint32_t>(t.record.m_aSizesTriangulated, {1});
    // Textured corners are triples of normal, texture and point. With 4 texture floats, entry 3 is
    // odd and entry 4 lies past the end, so both become 0, while 2 starts the last whole pair and
    // stays.
    Set<uint32_t>(t.indexes, {0, 3, 0, 0, 4, 3, 0, 2, 6});
    EXPECT_EQ(t.Check(skipped), withTexture);
    if (withTexture) {
      EXPECT_EQ(t.indexes[1], 0u);
      EXPECT_EQ(t.indexes[4], 0u);
      EXPECT_EQ(t.indexes[7], 2u);
    }
  }
}

TEST(QmFaceTessData, AnEntryWhoseTupleRunsPastItsFloatsIsNotTaken) {
  // Float counts that are not multiples of the tuple width leave a cut
  // last tuple: a point entry on it fails the record, a normal or texture
  // entry on it becomes 0 while a whole tuple exists.
  struct Case {
    const char* name;
    void (*change)(CheckFixture&);
    bool answer;
    uint32_t entry;     // checked afterwards
    uint32_t expected;  // its value
  };
  const Case cases[] = {
      {"point on a cut triple", [](CheckFixture& f) {
         // With 13 floats, entry 12 passes a plain comparison with the float count, but its triple
         // would need floats 12 to 14.
         f.t->GetCoordinatesForWrite().Append(12.0f);
         f.indexes[5] = 12;
       }, false, 5, 12},
      {"point on the last whole triple", [](CheckFixture& f) {
         // The two extra floats form no triple of their own, and they must not spoil entry 9,
         // which reads floats 9 to 11.
         f.t->GetCoordinatesForWrite().Append(12.0f);
         f.t->GetCoordinatesForWrite().Append(13.0f);
         f.indexes[5] = 9;
       }, true, 5, 9},
      {"normal on a cut triple", [](CheckFixture& f) {
         // Entry 6 is below the count of 7, yet its triple ends at float 8, so it falls back to 0.
         f.t->GetNormalsForWrite().Append(0.0f);
         f.indexes[2] = 6;
       }, true, 2, 0},
      {"no whole normal", [](CheckFixture& f) {
         // Two floats hold no whole normal, so not even entry 0 is valid. There is nothing to fall
         // back to and the record is refused.
         f.t->GetNormalsForWrite().SetCapacity(0);
         f.t->GetNormalsForWrite().Append(0.0f);
         f.t->GetNormalsForWrite().Append(0.0f);
       }, false, 0, 0},
      {"texture on a cut pair", [](CheckFixture& f) {
         // Five floats make two whole pairs, at 0 and 2. Entry 4 would need floats 4 and 5 and
         // becomes 0.
         for (int i = 0; i < 5; ++i) f.t->GetTextureCoordinatesForWrite().Append(0.0f);
         f.record.m_usUsedEntitiesFlag = kQmTessTriangleTextured;
         f.record.m_usNumberOfTextureCoordinateIndexes = 1;
         Set<uint32_t>(f.record.m_aSizesTriangulated, {1});
         Set<uint32_t>(f.indexes, {0, 4, 0, 0, 2, 3, 0, 2, 6});
       }, true, 1, 0},
      {"no whole texture pair", [](CheckFixture& f) {
         f.t->GetTextureCoordinatesForWrite().Append(0.0f);
         f.record.m_usUsedEntitiesFlag = kQmTessTriangleTextured;
         f.record.m_usNumberOfTextureCoordinateIndexes = 1;
         Set<uint32_t>(f.record.m_aSizesTriangulated, {1});
         Set<uint32_t>(f.indexes, {0, 0, 0, 0, 0, 3, 0, 0, 6});
       }, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckFixture f;
    c.change(f);
    uint32_t skipped = 0;
    EXPECT_EQ(f.Check(skipped), c.answer);
    // For refused records this shows that the entry was left as it was: the point entry stays 12
    // and is not repaired.
    EXPECT_EQ(f.indexes[c.entry], c.expected);
  }
}

TEST(QmFaceTessData, CheckWithOmittedNormalsCountsTheSkippedEntries) {
  CheckFixture f;
  QmFaceTessData second;
  f.record.m_usUsedEntitiesFlag = kQmTessTriangle;
  Set<uint32_t>(f.record.m_aSizesTriangulated, {1});
  second.m_usUsedEntitiesFlag = kQmTessTriangle;
  Set<uint32_t>(second.m_aSizesTriangulated, {1});
  second.m_uiStartTriangulated = 6;  // logical: as if the normals were there
  // Points only: 0, 3, 6 for the first triangle and 9, 6, 3 for the second. With normals there
  // would be 12 entries.
  Set<uint32_t>(f.indexes, {0, 3, 6, 9, 6, 3});
  uint32_t skipped = 0;
  // The record's start counts the omitted normals, so the check subtracts the entries skipped so
  // far to find the real position. Records must be checked in storage order with the same counter.
  // The first triangle adds 3, so the second, with start 6, is read from 6 - 3 = 3.
  EXPECT_TRUE(f.Check(skipped, true));
  EXPECT_EQ(skipped, 3u);
  EXPECT_TRUE(second.CheckIndexesAfterRead(*f.t, f.indexes, f.wires, true, skipped));
  EXPECT_EQ(skipped, 6u);
  // One point more than the array holds.
  QmFaceTessData third = second;
  // Start 12 less the 6 entries skipped gives position 6, the end of the array, so the triangle's
  // three points are not there.
  third.m_uiStartTriangulated = 12;
  EXPECT_FALSE(third.CheckIndexesAfterRead(*f.t, f.indexes, f.wires, true, skipped));
}

TEST(QmFaceTessData, CountsAndPrimitiveLookup) {
  QmFaceTessData r;
  r.m_usUsedEntitiesFlag = kQmTessTriangle | kQmTessTriangleFan | kQmTessTriangleFanOneNormal | 0x0001;
  // Read by kind: 2 triangles; 2 fans, of 4 and 5 vertices; 1 one-normal fan of 4 vertices, whose
  // count carries a marker bit. The flag 0x0001 takes no size entry.
  Set<uint32_t>(r.m_aSizesTriangulated, {2, 2, 4, 5, 1, 4 | kQmTessOneNormalEntry});
  Set<uint32_t>(r.m_aSizesWire, {3 | kQmTessClosedWire, 2, 4 | kQmTessClosedWire});
  r.m_uiStartTriangulated = 7;
  // A fan of n vertices has n - 2 triangles, so the fans of 4, 5 and 4 give 2, 3 and 2.
  EXPECT_EQ(r.GetTriangleCount(), 2u + 2u + 3u + 2u);
  // Separate triangles count as one primitive apiece, a fan as one whatever its length: 2 + 2 + 1.
  EXPECT_EQ(r.GetNumberOfPrimitives(), 5u);
  EXPECT_EQ(r.GetNumberOfPrimitivesOfKinds(kQmTessTriangleFan | kQmTessTriangleFanOneNormal), 3u);
  EXPECT_EQ(r.GetNumberOfVertexReferences(), 6u + 4u + 5u + 4u);
  EXPECT_EQ(r.GetNumberOfClosedWires(), 2u);
  EXPECT_EQ(r.GetSizeEntry(5), 4u);
  // The raw entry keeps the marker bit that GetSizeEntry masks off. Code that uses a size as a
  // vertex count needs the masked form.
  EXPECT_EQ(r.GetRawSizeEntry(5), 4u | kQmTessOneNormalEntry);
  // An index past the size array answers 0 instead of failing.
  EXPECT_EQ(r.GetSizeEntry(6), 0u);

  struct Case {
    uint32_t primitive;
    uintptr_t entry;  // counted from the start of the index data
    uint32_t vertices, oneNormal, triangles;
    uint16_t kind;
  };
  // Positions add up from the start at 7. A triangle takes 3 pairs, 6 entries, so the second is at
  // 13 and the first fan at 19; that fan takes 8, the next 10, which leads to 27 and 37. Primitive
  // 5 is one past the last and gives a null entry and zeros.
  const Case cases[] = {
      {0, 7, 3, 0, 1, kQmTessTriangle},       {1, 13, 3, 0, 1, kQmTessTriangle},
      {2, 19, 4, 0, 2, kQmTessTriangleFan},   {3, 27, 5, 0, 3, kQmTessTriangleFan},
      {4, 37, 4, 1, 2, kQmTessTriangleFanOneNormal}, {5, 0, 0, 0, 0, 0},
  };
  const uint32_t data[64] = {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.primitive);
    const uint32_t* entry = data;
    // The outputs start at 9, a value no case expects, so a lookup that leaves one unwritten is
    // noticed, also where 0 is the right answer.
    uint32_t vertices = 9, oneNormal = 9;
    uint16_t kind = 9;
    // The status is 0 for the primitive past the end too, so callers have to test the entry or the
    // kind to see that nothing was found.
    EXPECT_EQ(r.FindPrimitive(data, c.primitive, entry, vertices, oneNormal, kind), 0u);
    EXPECT_EQ(entry, c.kind == 0 ? nullptr : data + c.entry);
    EXPECT_EQ(vertices, c.vertices);
    EXPECT_EQ(oneNormal, c.oneNormal);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(r.GetNumberOfTrianglesOfPrimitive(c.primitive), c.triangles);
    // Without index data the address is the byte offset.
    r.FindPrimitive(nullptr, c.primitive, entry, vertices, oneNormal, kind);
    // Entries are 4 bytes wide, so primitive 0 at entry 7 gives address 28. Such a value is an
    // offset into a buffer and must not be dereferenced.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(entry), c.kind == 0 ? 0u : 4 * c.entry);
  }
  // A fan of two vertices has no triangle.
  Set<uint32_t>(r.m_aSizesTriangulated, {0, 1, 2});
  r.m_usUsedEntitiesFlag = kQmTessTriangle | kQmTessTriangleFan;
  EXPECT_EQ(r.GetTriangleCount(), 0u);
  // The two vertices still count as references although they draw nothing; colour blocks and index
  // positions depend on that number.
  EXPECT_EQ(r.GetNumberOfVertexReferences(), 2u);
  EXPECT_EQ(r.GetNumberOfTrianglesOfPrimitive(0), 0u);
}

// A closed unit cube [0, 1]^3, outward, each face a different kind of
// primitive: triangles, a fan, a strip, one-normal triangles, a one-normal
// fan and textured triangles.
struct Cube {
  QmCstPtr<Qm3DTessData> t{new Qm3DTessData};
  Cube(bool reversed = false) {
    // The bits of a corner's number are its coordinates: corner 5, binary 101, is (1, 0, 1).
    for (uint32_t i = 0; i < 8; ++i) {
      t->GetCoordinatesForWrite().Append(static_cast<float>(i & 1));
      t->GetCoordinatesForWrite().Append(static_cast<float>((i >> 1) & 1));
      t->GetCoordinatesForWrite().Append(static_cast<float>((i >> 2) & 1));
    }
    // One normal per face, left at zero. The expected signed volumes therefore have to come from
    // the order of the corners, not from stored normals.
    for (int i = 0; i < 18; ++i) t->GetNormalsForWrite().Append(0.0f);
    for (int i = 0; i < 8; ++i) t->GetTextureCoordinatesForWrite().Append(0.5f);
    // Corners run counter-clockwise seen from outside. The first quad, 0 2 3 1, turns so that its
    // normal is (0, 0, -1) on the face z = 0.
    uint32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    // Exchanging the second and fourth corner turns a quad around while keeping its first corner,
    // which the fans and triangle pairs start from.
    if (reversed)
      for (auto& q : quads) std::swap(q[1], q[3]);
    QmFaceTessData* records = t->SetNumberOfFaces(6);
    QmTArray<unsigned int>& ix = t->m_aTriangulatedIndexes;
    for (uint32_t f = 0; f < 6; ++f) {
      QmFaceTessData& r = records[f];
      // Must be taken before this face's entries are appended, since the current count is where
      // they begin.
      r.m_uiStartTriangulated = ix.GetCount();
      const uint32_t a = 3 * quads[f][0], b = 3 * quads[f][1], c = 3 * quads[f][2], d = 3 * quads[f][3];
      const uint32_t n = 3 * f;
      switch (f) {
        case 0:
          r.m_usUsedEntitiesFlag = kQmTessTriangle;
          Set<uint32_t>(r.m_aSizesTriangulated, {2});
          for (uint32_t p : {a, b, c, a, c, d}) ix.Append(n), ix.Append(p);
          break;
        case 1:
          r.m_usUsedEntitiesFlag = kQmTessTriangleFan;
          Set<uint32_t>(r.m_aSizesTriangulated, {1, 4});
          for (uint32_t p : {a, b, c, d}) ix.Append(n), ix.Append(p);
          break;
        case 2:
          r.m_usUsedEntitiesFlag = kQmTessTriangleStripe;
          Set<uint32_t>(r.m_aSizesTriangulated, {1, 4});
          // A strip zigzags, so the last two corners change places. It yields a b d and then, with
          // the alternate turn undone, d b c; in the order a b c d the two triangles would not
          // cover the quad.
          for (uint32_t p : {a, b, d, c}) ix.Append(n), ix.Append(p);
          break;
        case 3:
          r.m_usUsedEntitiesFlag = kQmTessTriangleOneNormal;
          Set<uint32_t>(r.m_aSizesTriangulated, {2});
          // One normal leads the three points of each triangle, 4 entries instead of 6.
          for (uint32_t p : {n, a, b, c, n, a, c, d}) ix.Append(p);
          break;
        case 4:
          r.m_usUsedEntitiesFlag = kQmTessTriangleFanOneNormal;
          // The marker bit goes with the count in the size entry; the fan takes 1 + 4 = 5 index
          // entries.
          Set<uint32_t>(r.m_aSizesTriangulated, {1, 4 | kQmTessOneNormalEntry});
          for (uint32_t p : {n, a, b, c, d}) ix.Append(p);
          break;
        default:
          r.m_usUsedEntitiesFlag = kQmTessTriangleTextured;
          r.m_usNumberOfTextureCoordinateIndexes = 1;
          Set<uint32_t>(r.m_aSizesTriangulated, {2});
          // Texture entry 6 is the last of the four pairs in 8 floats.
          for (uint32_t p : {a, b, c, a, c, d}) ix.Append(n), ix.Append(6), ix.Append(p);
          break;
      }
    }
  }
  QmTessPhysicalAccumulator Sums(const double reference[3], const double scale[3]) const {
    QmTessPhysicalAccumulator sums;
    for (uint32_t f = 0; f < t->GetNumberOfFaces(); ++f)
      EXPECT_EQ(ComputeTessDataPhysicalProperties(*t->GetFaceTessData(f), *t, scale, reference, sums), 0u);
    return sums;
  }
};

TEST(QmFaceTessData, CubeRecordsAreValidAndCounted) {
  Cube cube;
  EXPECT_EQ(cube.t->GetNumberOfTriangles(), 12u);
  // Two for each of the three faces made of separate triangles, one for each fan and for the
  // strip: 3 * 2 + 3 = 9.
  EXPECT_EQ(cube.t->GetNumberOfPrimitives(), 9u);
  uint32_t skipped = 0;
  QmTArray<uint32_t> noWires;
  for (uint32_t f = 0; f < 6; ++f)
    EXPECT_TRUE(cube.t->GetFaceTessData(f)->CheckIndexesAfterRead(*cube.t, cube.t->m_aTriangulatedIndexes, noWires,
                                                                  false, skipped))
        << f;
  // The service entries answer from the real tessellation.
  QmRepresentationItemServices& s = RepresentationItemServices();
  ASSERT_NE(s.computedFaceCount, nullptr);
  ASSERT_NE(s.computedPrimitiveCount, nullptr);
  ASSERT_NE(s.computedBox, nullptr);
  EXPECT_EQ(s.computedFaceCount(*cube.t), 6u);
  EXPECT_EQ(s.computedPrimitiveCount(*cube.t), 9u);
  QmgBox box;
  EXPECT_EQ(s.computedBox(*cube.t, box), 0u);
  EXPECT_EQ(box, QmgBox(0, 0, 0, 1, 1, 1));
}

TEST(QmFaceTessData, PhysicalPropertiesOfTheCube) {
  const double unit[3] = {1, 1, 1};
  // The centre, another point inside and one outside. For a closed surface the signed volume does
  // not depend on the reference, which would show a face that is missing or turned.
  const double references[][3] = {{0.5, 0.5, 0.5}, {0.2, 0.7, 0.1}, {-3, 2, 5}};
  for (const auto& r : references) {
    SCOPED_TRACE(r[0]);
    for (bool reversed : {false, true}) {
      const QmTessPhysicalAccumulator s = Cube(reversed).Sums(r, unit);
      const double sign = reversed ? -1.0 : 1.0;
      EXPECT_NEAR(s.m_dArea, 6.0, 1e-12);
      EXPECT_NEAR(s.m_dVolume, sign, 1e-12);
      EXPECT_EQ(s.m_uiTriangles, 12u);
      for (int k = 0; k < 3; ++k) {
        // Centroid sums are weighted and relative to the reference, so they are divided by the
        // area or volume and compared with 0.5 - r. For the reversed cube sum and volume both
        // change sign, and the quotient stays the same.
        EXPECT_NEAR(s.m_adSurfaceCentroid[k] / s.m_dArea, 0.5 - r[k], 1e-12);
        EXPECT_NEAR(s.m_adVolumeCentroid[k] / s.m_dVolume, 0.5 - r[k], 1e-12);
      }
    }
  }
  // About the centre: second moments 1/12 over the volume, 5/6 over the
  // surface on the diagonal, nothing off it.
  const double centre[3] = {0.5, 0.5, 0.5};
  const QmTessPhysicalAccumulator s = Cube().Sums(centre, unit);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Over the volume, x squared from -0.5 to 0.5 integrates to 1/12. Over the surface, the two
      // faces at x = -0.5 and 0.5 give 2 * 0.25 and the other four 1/12 each, 1/2 + 1/3 = 5/6.
      EXPECT_NEAR(s.m_adVolumeMoments[i][j], i == j ? 1.0 / 12 : 0.0, 1e-12) << i << j;
      EXPECT_NEAR(s.m_adSurfaceMoments[i][j], i == j ? 5.0 / 6 : 0.0, 1e-12) << i << j;
    }
  // A scale stretches the coordinates before any product.
  const double stretch[3] = {2, 1, 1};
  const QmTessPhysicalAccumulator w = Cube().Sums(centre, stretch);
  EXPECT_NEAR(w.m_dArea, 2 * 2 + 2 * 2 + 2 * 1, 1e-12);
  EXPECT_NEAR(w.m_dVolume, 2.0, 1e-12);
}

TEST(QmFaceTessData, PhysicalPropertiesOfOneTriangleThroughTheService) {
  QmCstPtr<Qm3DTessData> t(new Qm3DTessData);
  for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f}) t->GetCoordinatesForWrite().Append(v);
  QmFaceTessData* r = t->SetNumberOfFaces(1);
  r->m_usUsedEntitiesFlag = kQmTessTriangle;
  Set<uint32_t>(r->m_aSizesTriangulated, {1});
  Set<unsigned int>(t->m_aTriangulatedIndexes, {0, 0, 0, 3, 0, 6});
  // The reference lies 1 below the triangle's plane, so the triangle spans a tetrahedron of volume
  // 0.5 * 1 / 3 = 1/6.
  const double reference[3] = {0, 0, -1};
  const double unit[3] = {1, 1, 1};
  ASSERT_NE(RepresentationItemServices().accumulateFaceProperties, nullptr);
  QmTessPhysicalAccumulator s;
  RepresentationItemServices().accumulateFaceProperties(*t, *r, reference, unit, s);
  EXPECT_DOUBLE_EQ(s.m_dArea, 0.5);
  EXPECT_DOUBLE_EQ(s.m_dVolume, 1.0 / 6);
  // Undivided sums: area 0.5 times the centroid (1/3, 1/3, 1) as seen from the reference.
  const double surface[3] = {1.0 / 6, 1.0 / 6, 0.5};
  // A tetrahedron's centroid is the mean of its four corners, here (1/4, 1/4, 3/4) from the
  // reference, times the volume 1/6.
  const double volume[3] = {1.0 / 24, 1.0 / 24, 1.0 / 8};
  for (int k = 0; k < 3; ++k) {
    EXPECT_DOUBLE_EQ(s.m_adSurfaceCentroid[k], surface[k]);
    EXPECT_DOUBLE_EQ(s.m_adVolumeCentroid[k], volume[k]);
  }
  EXPECT_EQ(s.m_uiTriangles, 1u);
  // A face without triangles leaves the sums unchanged.
  QmFaceTessData empty;
  RepresentationItemServices().accumulateFaceProperties(*t, empty, reference, unit, s);
  EXPECT_EQ(s.m_uiTriangles, 1u);
  EXPECT_DOUBLE_EQ(s.m_dArea, 0.5);
}

}  // namespace

namespace {

TEST(QmFaceTessData, RemapIndexesRewritesNormalsAndPointsOnly) {
  QmFaceTessData r;
  r.m_usUsedEntitiesFlag = kQmTessTriangleTextured | kQmTessTriangleFanOneNormal;
  r.m_usNumberOfTextureCoordinateIndexes = 1;
  // Kinds in bit order: the fan (0x40) before the textured triangle (0x200).
  Set<uint32_t>(r.m_aSizesTriangulated, {1, 3 | kQmTessOneNormalEntry, 1});
  // The leading 99 belongs to no primitive of this record and has to come through unchanged.
  r.m_uiStartTriangulated = 1;
  QmTArray<uint32_t> indexes;
  //                     one-normal fan: N, P x 3   textured triangle: (N, T, P) x 3
  Set<uint32_t>(indexes, {99, 3, 0, 3, 6, /**/ 0, 4, 0, 3, 6, 3, 3, 2, 6});
  QmTArray<uint32_t> points, normals;
  Set<uint32_t>(points, {30, 33, 36});
  Set<uint32_t>(normals, {60, 63});
  // An entry divided by 3 is the position in its map, and the map's value replaces it: point 3
  // becomes points[1] = 33, normal 3 becomes normals[1] = 63. Texture entries 4, 6 and 2 are
  // stepped over.
  r.RemapIndexes(points, normals, indexes);
  EXPECT_EQ(std::vector<uint32_t>(indexes.GetData(), indexes.GetData() + indexes.GetCount()),
            (std::vector<uint32_t>{99, 63, 30, 33, 36, 60, 4, 30, 63, 6, 33, 63, 2, 36}));
  // A position past a map is refused.
  Set<uint32_t>(points, {30});
  EXPECT_THROW(r.RemapIndexes(points, normals, indexes), QmStrongAssertFailed);
}

}  // namespace
