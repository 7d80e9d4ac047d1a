// The faceted B-rep of a 3D tessellation: one planar face per triangle,
// edges and vertices shared by point index, the face record's style on
// every face.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/QmCstPtr.h"
#include "core/QmGraphics.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"

namespace {

// Builds small tessellations by hand, converts them with ConvertToBrepData and measures the
// resulting body. A Record describes one face record, and Tessellation copies points and records
// into a Qm3DTessData, where an index entry is a float offset, three times the point number. Count
// walks the faces, loops and co-edges of the body and collects distinct edges and vertices by
// address, so sharing shows up as lower numbers. The tests compare these counts, the closure and
// the styles with values worked out from the triangles.
struct Record {
  uint16_t kind;
  std::vector<uint32_t> sizes;
  std::vector<uint32_t> entries;  // after the record's start
  std::vector<uint16_t> styles;
};

QmCstPtr<Qm3DTessData> Tessellation(const std::vector<std::vector<float>>& points, const std::vector<Record>& records) {
  QmCstPtr<Qm3DTessData> t(new Qm3DTessData);
  for (const auto& p : points)
    for (float x : p) t->GetCoordinatesForWrite().Append(x);
  // All records are made at once, before r is used, so the pointer stays good while the loop fills
  // them.
  QmFaceTessData* r = t->SetNumberOfFaces(static_cast<uint32_t>(records.size()));
  for (size_t f = 0; f < records.size(); ++f) {
    r[f].m_usUsedEntitiesFlag = records[f].kind;
    // Taken before this record's entries are appended. Two records of one triangle each, four
    // entries apiece, start at 0 and 4.
    r[f].m_uiStartTriangulated = t->m_aTriangulatedIndexes.GetCount();
    for (uint32_t s : records[f].sizes) r[f].m_aSizesTriangulated.Append(s);
    for (uint32_t e : records[f].entries) t->m_aTriangulatedIndexes.Append(e);
    for (uint16_t s : records[f].styles) r[f].m_aStyles.Append(s);
  }
  return t;
}

// One-normal triangles of point numbers (entries: normal 0, then points).
Record Triangles(const std::vector<std::vector<uint32_t>>& triangles, std::vector<uint16_t> styles = {}) {
  // The single size is the number of triangles. {0, 1, 2} and {0, 2, 3} give size 2 and the
  // entries 0 0 3 6 0 0 6 9.
  Record r{kQmTessTriangleOneNormal, {static_cast<uint32_t>(triangles.size())}, {}, std::move(styles)};
  for (const auto& t : triangles) {
    r.entries.push_back(0);
    for (uint32_t p : t) r.entries.push_back(3 * p);
  }
  return r;
}

// The defaults let the case table name just the first four members. The flag consistent starts
// true and is only ever cleared.
struct Counts {
  uint32_t faces = 0, edges = 0, vertices = 0;
  bool closed = false;
  std::vector<uint16_t> styles{};
  bool consistent = true;  // every loop's co-edges chain head to tail
};

Counts Count(QmBrepData& body) {
  Counts c;
  EXPECT_EQ(body.GetNumberOfConnexes(), 1u);
  QmShell* shell = body.GetConnexArray().m_pData[0]->GetShell(0);
  EXPECT_NE(shell, nullptr);
  // Without a shell the defaults are returned, as going on would use a null pointer.
  if (shell == nullptr) return c;
  c.closed = shell->IsClosed();
  c.faces = shell->GetNumberOfFaces();
  // Addresses tell shared parts from equal copies: the two triangles of the square have six
  // co-edges but five edges, as the diagonal is one object.
  std::set<const void*> edges, vertices;
  for (uint32_t f = 0; f < c.faces; ++f) {
    QmFace* face = shell->GetFace(f);
    // A face without graphics is recorded as 0, which keeps it apart from 65535, the style found
    // on a face whose record has none.
    c.styles.push_back(face->GetGraphics() != nullptr ? face->GetGraphics()->m_usStyle : 0);
    EXPECT_EQ(face->GetNumberOfLoops(), 1u);
    QmLoop* loop = face->GetLoop(0);
    EXPECT_EQ(loop->GetCoEdgeCount(), 3u);
    const QmVertex* previousEnd = nullptr;
    const QmVertex* firstStart = nullptr;
    for (uint32_t e = 0; e < loop->GetCoEdgeCount(); ++e) {
      const QmCoEdge* coEdge = loop->GetCoEdge(e);
      const QmEdge* edge = coEdge->GetEdge();
      edges.insert(edge);
      vertices.insert(edge->GetStartVertex());
      vertices.insert(edge->GetEndVertex());
      // An orientation other than 1 runs the edge backwards, so start and end change places. This
      // is how two faces can share one edge and each still go round in its own direction.
      const bool same = coEdge->GetOrientation() == 1;
      const QmVertex* start = same ? edge->GetStartVertex() : edge->GetEndVertex();
      const QmVertex* end = same ? edge->GetEndVertex() : edge->GetStartVertex();
      if (previousEnd != nullptr && previousEnd != start) c.consistent = false;
      if (firstStart == nullptr) firstStart = start;
      previousEnd = end;
    }
    // The last co-edge has to end where the first began, or the loop is open.
    if (previousEnd != firstStart) c.consistent = false;
  }
  c.edges = static_cast<uint32_t>(edges.size());
  c.vertices = static_cast<uint32_t>(vertices.size());
  return c;
}

const std::vector<std::vector<float>> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
const std::vector<std::vector<float>> kTetrahedron = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
// The point number is x + 2y + 4z, so point 5 is (1, 0, 1).
const std::vector<std::vector<float>> kCube = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                               {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};

Record CubeFan(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  // One fan of four corners, each entry pair being normal 0 and a point. CubeFan(0, 2, 3, 1)
  // stands for the triangles 0 2 3 and 0 3 1.
  return Record{kQmTessTriangleFan, {1, 4}, {0, 3 * a, 0, 3 * b, 0, 3 * c, 0, 3 * d}, {}};
}

TEST(Qm3DTessDataToBrep, FacesEdgesVerticesAndClosure) {
  struct Case {
    const char* name;
    QmCstPtr<Qm3DTessData> t;
    Counts expected;
  };
  // In a closed body each edge serves two triangles: 4 * 3 / 2 = 6 for the tetrahedron and 12 * 3
  // / 2 = 18 for the cube. In the coincident case {0, 0, 1} repeats a point and {0, 1, 2} lies on
  // a line, so only {0, 1, 3} becomes a face and point 2 gets no vertex.
  const std::vector<Case> cases = {
      {"square", Tessellation(kSquare, {Triangles({{0, 1, 2}, {0, 2, 3}})}), {2, 5, 4, false}},
      {"tetrahedron",
       Tessellation(kTetrahedron, {Triangles({{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}})}),
       {4, 6, 4, true}},
      {"coincident and collinear points",
       Tessellation({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}}, {Triangles({{0, 0, 1}, {0, 1, 2}, {0, 1, 3}})}),
       {1, 3, 3, false}},
      // Every side a fan over its four corners: a triangle per half side.
      {"cube of fans",
       Tessellation(kCube, {CubeFan(0, 2, 3, 1), CubeFan(4, 5, 7, 6), CubeFan(0, 1, 5, 4), CubeFan(2, 6, 7, 3),
                            CubeFan(0, 4, 6, 2), CubeFan(1, 3, 7, 5)}),
       {12, 18, 8, true}},
      // Still a body with its one (empty) shell, which the shell's own rule
      // counts as closed.
      {"no face record", Tessellation(kSquare, {}), {0, 0, 0, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts as a value that is no object, so the conversion may only overwrite it and never use
    // what it finds.
    QmBrepData* out = reinterpret_cast<QmBrepData*>(1);
    ASSERT_EQ(c.t->ConvertToBrepData(out), 0u);
    ASSERT_NE(out, nullptr);
    QmCstPtr<QmBrepData> body(out);
    const Counts got = Count(*body);
    EXPECT_EQ(got.faces, c.expected.faces);
    EXPECT_EQ(got.edges, c.expected.edges);
    EXPECT_EQ(got.vertices, c.expected.vertices);
    EXPECT_EQ(got.closed, c.expected.closed);
    EXPECT_TRUE(got.consistent);
    ASSERT_NE(body->GetTopoContext(), nullptr);
    // The tolerance is expected for every body, even the one without faces.
    EXPECT_DOUBLE_EQ(body->GetTopoContext()->GetTolerance(), 1e-4);
  }
}

// The sample cube in every layout: twelve triangles over eight points give
// a closed faceted body, and the triangles leave no free edge.
TEST(Qm3DTessDataToBrep, SampleCubesInEveryLayout) {
  for (const uint16_t kind : {0x2, 0x4, 0x8, 0x20, 0x40, 0x80, 0x200, 0x400, 0x800, 0x2000, 0x4000, 0x8000})
    for (const bool single : {false, true}) {
      SCOPED_TRACE(testing::Message() << std::hex << kind << " single " << single);
      QmCstPtr<Qm3DTessData> cube;
      Qm3DTessData::MakeSampleCube(cube, single, kind, 4, false);
      ASSERT_TRUE(cube);
      QmTArray<unsigned int> degenerate, freeEdges;
      EXPECT_EQ(cube->FindFreeEdges(true, degenerate, freeEdges), 0u);
      QmBrepData* out = nullptr;
      ASSERT_EQ(cube->ConvertToBrepData(out), 0u);
      QmCstPtr<QmBrepData> body(out);
      const Counts got = Count(*body);
      // The same numbers for every layout, because vertices are shared by point index, however the
      // triangles are grouped into strips, fans or single ones.
      EXPECT_EQ(got.faces, 12u);
      EXPECT_EQ(got.edges, 18u);
      EXPECT_EQ(got.vertices, 8u);
      EXPECT_TRUE(got.closed);
      EXPECT_TRUE(got.consistent);
    }
}

TEST(Qm3DTessDataToBrep, FacesCarryTheStyleOfTheirRecord) {
  QmCstPtr<Qm3DTessData> t =
      Tessellation(kSquare, {Triangles({{0, 1, 2}}, {7, 9}), Triangles({{0, 2, 3}})});
  QmBrepData* out = nullptr;
  ASSERT_EQ(t->ConvertToBrepData(out), 0u);
  QmCstPtr<QmBrepData> body(out);
  // The first record lists 7 and 9 and its face takes the first of them. The second lists none and
  // gives 65535.
  EXPECT_EQ(Count(*body).styles, (std::vector<uint16_t>{7, 65535}));
}

}  // namespace
