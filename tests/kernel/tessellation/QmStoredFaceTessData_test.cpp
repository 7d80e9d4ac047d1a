// The entity layout of stored face records: numbering of entities and
// triangles over the kinds, entry counts per kind, strip orientation, and
// the small size and wire accessors.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "tessellation/anytessdata/QmStoredFaceTessData.h"

namespace {

// Sizes follow the kind bits from low to high: separate triangles take one word, their count; fans
// and strips take the number of entities, then one vertex count for each.
QmStoredFaceTessData Face(uint16_t kinds, std::initializer_list<uint32_t> sizes, uint16_t textures = 0) {
  QmStoredFaceTessData f;
  f.m_usUsedEntities = kinds;
  for (uint32_t s : sizes) f.m_aTriangulatedSizes.Append(s);
  f.m_usTextureIndexCount = textures;
  return f;
}

// A fan or strip of v vertices gives v - 2 triangles. Bit 30 in its size means one normal entry
// for the entity instead of one per vertex: a fan of 6 takes 1 + 6 = 7 entries with it and 6 * 2 =
// 12 without. Texture indexes add entries per vertex, so two one-normal triangles with one texture
// take 2 * (1 + 3 * 2) = 14. Poly face kinds count as nothing here.
TEST(QmStoredFaceTessData, EntitiesAndTrianglesAreCountedOverTheKinds) {
  struct Case {
    const char* name;
    QmStoredFaceTessData face;
    uint32_t entities, triangles, entries, fans;
  };
  const Case cases[] = {
      {"nothing", Face(0, {}), 0, 0, 0, 0},
      {"poly faces only", Face(0x1111, {4, 5}), 0, 0, 0, 0},
      {"2 triangles + fan of 5", Face(0x6, {2, 1, 5}), 3, 5, 22, 1},
      {"one-normal fan, bit 30", Face(0x40, {1, 0x40000006}), 1, 4, 7, 1},
      {"one-normal fan, per vertex", Face(0x40, {1, 6}), 1, 4, 12, 1},
      {"one-normal strips then textured triangles", Face(0x280, {2, 4, 0x40000003, 2}, 1), 4, 5, 8 + 4 + 18, 0},
      {"one-normal textured triangles, n = 1", Face(0x2000, {2}, 1), 2, 2, 14, 0},
      {"triangles + two fans", Face(0x6, {1, 2, 3, 4}), 3, 4, 6 + 6 + 8, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.face.GetEntityCount(), c.entities);
    EXPECT_EQ(c.face.GetTriangleCount(), c.triangles);
    EXPECT_EQ(c.face.GetTriangulatedEntryCount(), c.entries);
    // Mask 0x4444 selects the fan bit in each group of four kind bits.
    EXPECT_EQ(c.face.GetEntityCountOfKinds(0x4444), c.fans);
  }
}

TEST(QmStoredFaceTessData, EntitiesAndTrianglesAreFoundInLayoutOrder) {
  // 2 separate triangles, then one fan of 5 vertices, after 10 entries of
  // another face.
  QmStoredFaceTessData face = Face(0x6, {2, 1, 5});
  // Located pointers must include this start: two triangles take 2 * 6 = 12 entries, so the fan
  // begins at 10 + 12 = 22.
  face.m_uiTriangulatedStart = 10;
  std::vector<uint32_t> indexes(10 + 22);
  for (uint32_t i = 0; i < indexes.size(); ++i) indexes[i] = 1000 + i;
  const uint32_t* first = nullptr;
  uint32_t vertices = 0;
  // A nonzero start value shows that the flag is written even when it is 0.
  uint8_t oneNormal = 9;
  uint16_t kind = 0;
  EXPECT_EQ(face.LocateEntity(indexes.data(), 2, first, vertices, oneNormal, kind), 0u);
  EXPECT_EQ(first, indexes.data() + 10 + 12);
  EXPECT_EQ(vertices, 5u);
  EXPECT_EQ(oneNormal, 0u);
  EXPECT_EQ(kind, 0x4u);
  // Entity 3 is one past the last, and every output is cleared rather than left at the fan's
  // values.
  face.LocateEntity(indexes.data(), 3, first, vertices, oneNormal, kind);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(vertices + kind + oneNormal, 0u);

  // Triangle 4 is the fan's triangle 2: vertices 0, 3, 4 (point entries at
  // 2v + 1 within the fan).
  const uint32_t* entries[3];
  ASSERT_EQ(face.LocateTriangle(indexes.data(), 4, entries), 0);
  EXPECT_EQ(entries[0] - indexes.data(), 22 + 1);
  EXPECT_EQ(entries[1] - indexes.data(), 22 + 7);
  EXPECT_EQ(entries[2] - indexes.data(), 22 + 9);
  // Two separate triangles and the fan's three make 0 to 4 the valid numbers.
  EXPECT_EQ(face.LocateTriangle(indexes.data(), 5, entries), -1);
  EXPECT_EQ(face.GetEntityTriangleCount(2), 3u);
  EXPECT_EQ(face.GetEntityTriangleCount(0), 1u);
  EXPECT_EQ(face.GetEntityTriangleCount(7), 0u);
}

TEST(QmStoredFaceTessData, StripTrianglesKeepTheStripOrientation) {
  // Three separate triangles, then a strip of 5 vertices whose point entries
  // are the vertex numbers.
  QmStoredFaceTessData face = Face(0xA, {3, 1, 5});
  // The three separate triangles fill the first 18 entries with 99, so a lookup that fails to skip
  // them shows at once.
  std::vector<uint32_t> indexes(18, 99);
  for (uint32_t v = 0; v < 5; ++v) {
    indexes.push_back(0);
    indexes.push_back(v);
  }
  // The middle triangle is listed as 3, 2, 1 because consecutive strip triangles alternate in
  // winding; reversing every second one keeps them all facing the same way.
  const std::vector<std::vector<uint32_t>> expected = {{0, 1, 2}, {3, 2, 1}, {2, 3, 4}};
  for (uint32_t j = 0; j < 3; ++j) {
    SCOPED_TRACE(j);
    const uint32_t* e[3];
    ASSERT_EQ(face.LocateTriangle(indexes.data(), 3 + j, e), 0);
    EXPECT_EQ((std::vector<uint32_t>{*e[0], *e[1], *e[2]}), expected[j]);
  }
  // Textured kinds are never searched.
  QmStoredFaceTessData textured = Face(0x200, {1}, 1);
  const uint32_t* e[3];
  EXPECT_EQ(textured.LocateTriangle(indexes.data(), 0, e), -1);
}

TEST(QmStoredFaceTessData, SizesAndWireWords) {
  QmStoredFaceTessData face = Face(0x40, {1, 0x40000005});
  // The masked size drops bit 30 and leaves the vertex count, while the plain one returns the
  // stored word. Both give 0 for an index past the end, unlike the wire accessors below, which
  // throw.
  EXPECT_EQ(face.GetMaskedTriangulatedSize(1), 5u);
  EXPECT_EQ(face.GetTriangulatedSize(1), 0x40000005u);
  EXPECT_EQ(face.GetMaskedTriangulatedSize(2), 0u);
  EXPECT_EQ(face.GetTriangulatedSize(2), 0u);
  // Bit 0x8000 marks a closing wire and the low bits hold its size. 0xC002 also carries 0x4000,
  // which must not count towards the size of 2 and must survive when the closing bit is cleared,
  // leaving 0x4002.
  for (uint16_t w : {uint16_t{0x8005}, uint16_t{0x0003}, uint16_t{0xC002}}) face.m_aWireSizes.Append(w);
  EXPECT_EQ(face.GetClosingWireCount(), 2u);
  EXPECT_EQ(face.GetWireSize(2), 2u);
  face.SetWireClosing(2, false);
  EXPECT_EQ(face.m_aWireSizes[2], 0x4002u);
  face.SetWireClosing(1, true);
  EXPECT_EQ(face.m_aWireSizes[1], 0x8003u);
  EXPECT_THROW(face.GetWireSize(3), QmStrongAssertFailed);
  EXPECT_THROW(face.GetWireSize(-1), QmStrongAssertFailed);
  EXPECT_THROW(face.SetWireClosing(3, true), QmStrongAssertFailed);
  // Without a session style table, or without a style, the face is opaque.
  EXPECT_EQ(face.GetStyleTransparency(), 255u);
  face.m_aStyles.Append(0xFFFF);
  EXPECT_EQ(face.GetStyleTransparency(), 255u);
}

}  // namespace
