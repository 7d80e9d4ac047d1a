// The points of a stored face's wires and entity outlines, as the point
// query of the solid tessellations hands them out.
#include <gtest/gtest.h>

#include <vector>

#include "core/QmCstPtr.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace {

// Points numbered by their x coordinate: point i is (i, 0, 0).
QmCstPtr<QmStoredSCalcTessData> Numbered(uint32_t points) {
  QmCstPtr<QmStoredSCalcTessData> t(new QmStoredSCalcTessData);
  for (uint32_t i = 0; i < points; ++i)
    for (float v : {static_cast<float>(i), 0.0f, 0.0f}) t->GetCoordinatesForWrite().Append(v);
  return t;
}

std::vector<int> Xs(const QmTArray<float>& points) {
  std::vector<int> out;
  for (uint32_t i = 0; i < points.GetCount(); i += 3) out.push_back(static_cast<int>(points[i]));
  return out;
}

TEST(QmStoredEntityPoints, OutlinesOfAStrip) {
  QmCstPtr<QmStoredSCalcTessData> t = Numbered(6);
  t->SetStateFlags(0x10);
  QmStoredFaceTessData& face = *t->SetNumberOfFaces(1);
  face.m_usUsedEntities = 0x8;
  face.m_aTriangulatedSizes.Append(1);
  face.m_aTriangulatedSizes.Append(6);
  for (uint32_t v = 0; v < 6; ++v) {
    t->GetTriangulatedIndicesForWrite().Append(0);
    t->GetTriangulatedIndicesForWrite().Append(3 * v);
  }
  struct Case {
    uint32_t edge;
    bool result;
    std::vector<int> xs;
  };
  for (const Case& c : {Case{0xFFFFFFFFu, true, {0, 1, 3, 5, 4, 2, 0}}, Case{0, true, {0, 1}}, Case{1, true, {1, 3, 5}},
                        Case{2, true, {5, 4}}, Case{3, true, {4, 2, 0}}, Case{7, true, {4, 2, 0}}}) {
    SCOPED_TRACE(c.edge);
    QmTArray<float> points;
    EXPECT_EQ(t->GetEntityPoints(0, 0, c.edge, points), c.result);
    EXPECT_EQ(Xs(points), c.xs);
  }
  QmTArray<float> all;
  EXPECT_FALSE(t->GetEntityPoints(0, 0xFFFFFFFFu, 0xFFFFFFFFu, all));
  EXPECT_EQ(Xs(all), (std::vector<int>{0, 1, 3, 5, 4, 2}));
  QmTArray<float> none;
  EXPECT_FALSE(t->GetEntityPoints(0, 1, 0xFFFFFFFFu, none));
  EXPECT_FALSE(t->GetEntityPoints(1, 0, 0xFFFFFFFFu, none));
  EXPECT_TRUE(t->GetEntityPoints(-1, 0, 0, none));
  EXPECT_EQ(none.GetCount(), 18u);
  // An entity that points past the coordinates gives nothing.
  t->GetTriangulatedIndicesForWrite()[11] = 300;
  QmTArray<float> cut;
  EXPECT_FALSE(t->GetEntityPoints(0, 0, 0xFFFFFFFFu, cut));
  EXPECT_EQ(cut.GetCount(), 0u);
}

TEST(QmStoredEntityPoints, WiresByLoop) {
  QmCstPtr<QmStoredSCalcTessData> t = Numbered(7);
  t->SetStateFlags(0x20);
  QmStoredFaceTessData& face = *t->SetNumberOfFaces(1);
  for (uint16_t w : {uint16_t{2}, uint16_t{3 | 0x8000}, uint16_t{2 | 0x8000}}) face.m_aWireSizes.Append(w);
  for (uint32_t p = 0; p < 7; ++p) t->GetWireIndicesForWrite().Append(3 * p);
  struct Case {
    uint32_t loop, wire;
    bool result;
    std::vector<int> xs;
  };
  for (const Case& c : {Case{0, 1, true, {2, 3, 4}}, Case{1, 0xFFFFFFFFu, true, {5, 6}}, Case{2, 0xFFFFFFFFu, false, {}},
                        Case{0xFFFFFFFFu, 0, true, {0, 1, 2, 3, 4, 5, 6}}, Case{0, 0xFFFFFFFFu, true, {0, 1, 2, 3, 4}},
                        Case{1, 1, false, {}}}) {
    SCOPED_TRACE(testing::Message() << c.loop << " " << c.wire);
    QmTArray<float> points;
    EXPECT_EQ(t->GetEntityPoints(0, c.loop, c.wire, points), c.result);
    EXPECT_EQ(Xs(points), c.xs);
  }
}

}  // namespace

namespace {

// One face of one entity of the kind (a fan or a strip of the given
// vertices, or one triangle), one normal entry and one point per vertex.
struct OneEntityFace {
  OneEntityFace(uint16_t kind, const std::vector<uint32_t>& points) {
    face.m_usUsedEntities = kind;
    if (kind == 0x2) {
      face.m_aTriangulatedSizes.Append(1);
    } else {
      face.m_aTriangulatedSizes.Append(1);
      face.m_aTriangulatedSizes.Append(static_cast<uint32_t>(points.size()));
    }
    for (uint32_t p : points) {
      indexes.push_back(0);
      indexes.push_back(3 * p);
    }
  }
  std::vector<std::pair<int32_t, uint8_t>> Steps(uint32_t count) const {
    std::vector<std::pair<int32_t, uint8_t>> out;
    for (uint32_t s = 0; s < count; ++s) {
      uint8_t corner = 7;
      const int32_t edge = face.GetBoundsEdgeOfStep(indexes.data(), 0, s, corner, indexes.size());
      out.emplace_back(edge, corner);
    }
    return out;
  }
  QmStoredFaceTessData face;
  std::vector<uint32_t> indexes;
};

using Steps = std::vector<std::pair<int32_t, uint8_t>>;

// The edge and corner flag of each step along an entity's outline, as the
// whole-outline points list them.
TEST(QmStoredEntityPoints, TheEdgeAndCornerOfEachOutlineStep) {
  struct Case {
    const char* name;
    uint16_t kind;
    std::vector<uint32_t> points;
    Steps steps;
  };
  const Case cases[] = {
      {"triangle", 0x2, {0, 1, 2}, {{0, 0}, {1, 0}, {2, 0}, {-1, 0}}},
      // Outline 0, 1, 3, 5, 4, 2, 0: h = 3.
      {"strip of 6", 0x8, {0, 1, 2, 3, 4, 5}, {{0, 1}, {1, 1}, {1, 0}, {2, 1}, {3, 1}, {3, 0}, {3, 1}, {-1, 0}}},
      // Outline 0, 1, 3, 4, 2, 0: h = 2.
      {"strip of 5", 0x8, {0, 1, 2, 3, 4}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {3, 0}, {3, 1}, {-1, 0}}},
      // Outline 0, 1, 2, 3, 4, 0.
      {"open fan of 5", 0x4, {0, 1, 2, 3, 4}, {{0, 1}, {1, 1}, {1, 0}, {1, 0}, {2, 1}, {2, 0}, {-1, 0}}},
      // Vertex 4 on the point of vertex 1: all rim.
      {"closed fan of 5", 0x4, {0, 1, 2, 3, 1}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {-1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OneEntityFace one(c.kind, c.points);
    EXPECT_EQ(one.Steps(static_cast<uint32_t>(c.steps.size())), c.steps);
  }
  // No such entity, and a fan whose entries lie past the index array.
  const OneEntityFace fan(0x4, {0, 1, 2, 3, 4});
  uint8_t corner = 7;
  EXPECT_EQ(fan.face.GetBoundsEdgeOfStep(fan.indexes.data(), 1, 0, corner, fan.indexes.size()), -1);
  EXPECT_EQ(corner, 0);
  EXPECT_EQ(fan.face.GetBoundsEdgeOfStep(fan.indexes.data(), 0xFFFFFFFFu, 0, corner, fan.indexes.size()), -1);
  EXPECT_EQ(fan.face.GetBoundsEdgeOfStep(fan.indexes.data(), 0, 1, corner, fan.indexes.size() - 1), -1);
}

}  // namespace
