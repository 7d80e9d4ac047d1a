// Boxes of the entities of a stored face record, kind by kind, with and
// without the per-vertex triangle kinds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "qmkgeom/QmgBox.h"
#include "tessellation/anytessdata/QmStoredFaceTessData.h"
#include "transformation/QmMatrix.h"

namespace {

// Point i is (i, 2i, -i); the record's entries are written as given.
struct Record {
  std::vector<float> coordinates;
  QmTArray<uint32_t> indexes;
  QmStoredFaceTessData face;
  explicit Record(uint32_t points) {
    for (uint32_t i = 0; i < points; ++i)
      for (float v : {float(i), float(2 * i), -float(i)}) coordinates.push_back(v);
  }
  void Entries(std::initializer_list<uint32_t> values) {
    for (uint32_t v : values) indexes.Append(v);
  }
  std::vector<QmgBox> Boxes(bool withTriangles, const QmMatrix* matrix = nullptr) {
    QmTArray<QmgBox> boxes;
    EXPECT_EQ(face.ComputeEntityBoxes(coordinates.data(), indexes.GetData(), boxes, matrix, withTriangles,
                                      coordinates.size(), indexes.GetCount()),
              0);
    return std::vector<QmgBox>(boxes.GetData(), boxes.GetData() + boxes.GetCount());
  }
};

// The box of points i..j (by the numbering above).
QmgBox Span(uint32_t i, uint32_t j) { return QmgBox(i, 2.0 * i, -double(j), j, 2.0 * j, -double(i)); }
uint32_t P(uint32_t i) { return 3 * i; }

TEST(QmStoredFaceEntityBoxes, KindsInOrderAndTheTriangleSwitch) {
  Record r(16);
  r.face.m_usUsedEntities = 0x2 | 0x4 | 0x8 | 0x20;
  r.face.m_aTriangulatedSizes.Append(2);  // two triangles
  r.Entries({0, P(0), 0, P(1), 0, P(2), 0, P(3), 0, P(4), 0, P(5)});
  r.face.m_aTriangulatedSizes.Append(1);  // one fan of 5
  r.face.m_aTriangulatedSizes.Append(5);
  r.Entries({0, P(6), 0, P(7), 0, P(8), 0, P(9), 0, P(10)});
  r.face.m_aTriangulatedSizes.Append(1);  // one strip of 4
  r.face.m_aTriangulatedSizes.Append(4);
  r.Entries({0, P(11), 0, P(12), 0, P(13), 0, P(14)});
  r.face.m_aTriangulatedSizes.Append(1);  // one one-normal triangle
  r.Entries({0, P(15), P(15), P(15)});

  EXPECT_EQ(r.Boxes(true), (std::vector<QmgBox>{Span(0, 2), Span(3, 5), Span(6, 10), Span(11, 14), Span(15, 15)}));
  // Without the triangle kinds the fan is still read from its own entries,
  // and one-normal triangles keep their box.
  EXPECT_EQ(r.Boxes(false), (std::vector<QmgBox>{Span(6, 10), Span(11, 14), Span(15, 15)}));

  QmMatrix identity;
  EXPECT_EQ(r.Boxes(true, &identity), r.Boxes(true));
  QmMatrix moved;
  moved.SetTranslation(0, 0, 10);
  EXPECT_EQ(r.Boxes(true, &moved)[0], QmgBox(0, 0, 8, 2, 4, 10));
}

TEST(QmStoredFaceEntityBoxes, TexturedAndOneNormalLayouts) {
  // Textured triangles with two texture indexes: 12 entries each.
  Record textured(6);
  textured.face.m_usUsedEntities = 0x200;
  textured.face.m_usTextureIndexCount = 2;
  textured.face.m_aTriangulatedSizes.Append(2);
  for (uint32_t v = 0; v < 6; ++v) textured.Entries({0, 99, 99, P(v)});
  EXPECT_EQ(textured.Boxes(true), (std::vector<QmgBox>{Span(0, 2), Span(3, 5)}));
  EXPECT_TRUE(textured.Boxes(false).empty());

  // One-normal fans: an entity flagged one-normal with no vertex takes its
  // normal entry only and gives the empty box; the next fan is read after it.
  Record fans(4);
  fans.face.m_usUsedEntities = 0x40;
  fans.face.m_aTriangulatedSizes.Append(3);
  fans.face.m_aTriangulatedSizes.Append(kQmStoredOneNormalEntity | 0);
  fans.face.m_aTriangulatedSizes.Append(kQmStoredOneNormalEntity | 3);
  fans.face.m_aTriangulatedSizes.Append(1);  // one vertex, a normal per vertex
  fans.Entries({0});
  fans.Entries({0, P(0), P(1), P(2)});
  fans.Entries({0, P(3)});
  EXPECT_EQ(fans.Boxes(true), (std::vector<QmgBox>{QmgBox(), Span(0, 2), Span(3, 3)}));
}

TEST(QmStoredFaceEntityBoxes, EmptyRecordsDamagedEntriesAndNaN) {
  // No sizes: the output is left as it was, capacity included.
  QmStoredFaceTessData empty;
  QmTArray<QmgBox> kept;
  kept.SetCapacity(9);
  kept.Append(QmgBox(1, 1, 1, 2, 2, 2));
  float nothing[3] = {0, 0, 0};
  uint32_t none[1] = {0};
  EXPECT_EQ(empty.ComputeEntityBoxes(nothing, none, kept, nullptr, true), 0);
  EXPECT_EQ(kept.GetCount(), 1u);
  EXPECT_EQ(kept.GetCapacity(), 9u);

  // Entries past the index array or points past the coordinates are passed
  // over: the box holds what could be read.
  Record cut(3);
  cut.face.m_usUsedEntities = 0x2;
  cut.face.m_aTriangulatedSizes.Append(2);
  cut.Entries({0, P(0), 0, P(1), 0, 3000, 0, P(2)});
  EXPECT_EQ(cut.Boxes(true), (std::vector<QmgBox>{Span(0, 1), Span(2, 2)}));

  // A NaN coordinate: inside a valid box it changes nothing on its axis; as
  // the first point it leaves an invalid box that the next point replaces.
  Record nan(3);
  nan.coordinates[3 * 1 + 1] = std::numeric_limits<float>::quiet_NaN();
  nan.face.m_usUsedEntities = 0x2;
  nan.face.m_aTriangulatedSizes.Append(2);
  nan.Entries({0, P(0), 0, P(1), 0, P(2), 0, P(1), 0, P(0), 0, P(2)});
  const std::vector<QmgBox> boxes = nan.Boxes(true);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], Span(0, 2));
  EXPECT_EQ(boxes[1], Span(0, 2));
}

}  // namespace
