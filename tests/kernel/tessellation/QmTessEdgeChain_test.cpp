// Boundary edges of stored faces, their chaining into polylines, and the
// renumbering of a face's indexes.
#include "tessellation/anytessdata/QmTessEdgeChain.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCstPtr.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace {

// The end points are stored in the order given, not sorted, so a test can build a reversed edge
// such as Edge(3, 2, 0, 0).
QmTessEdge Edge(int32_t a, int32_t b, int32_t f1, int32_t f2) {
  QmTessEdge e;
  e.m_iFirstPoint = a, e.m_iSecondPoint = b, e.m_iFirstFace = f1, e.m_iSecondFace = f2;
  return e;
}

// A face of plain triangles over point numbers (float offsets 3 x number).
QmStoredFaceTessData& AddTriangleFace(QmStoredSTessData& t, QmStoredFaceTessData& face,
                                      const std::vector<std::vector<uint32_t>>& triangles) {
  QmTArray<uint32_t>& indexes = t.GetTriangulatedIndicesForWrite();
  // The start counts index entries, not triangles, so it has to be read before the appends below.
  // Two triangles take 2 x 3 x 2 = 12 entries, and a face added next starts at 12.
  face.m_uiTriangulatedStart = indexes.GetCount();
  face.m_usUsedEntities = 0x2;
  face.m_aTriangulatedSizes.Append(static_cast<uint32_t>(triangles.size()));
  for (const auto& tri : triangles)
    for (uint32_t p : tri) {
      // Each corner takes two entries, the normal first and then the point. The normal is 0
      // throughout, as only the points matter to the edges.
      indexes.Append(0);
      indexes.Append(3 * p);
    }
  return face;
}

// Keeps the order of the table, so comparing the result also checks where each edge was inserted.
std::vector<std::vector<int>> Keys(const QmTArray<QmTessEdge>& edges) {
  std::vector<std::vector<int>> out;
  for (uint32_t i = 0; i < edges.GetCount(); ++i)
    out.push_back({edges[i].m_iFirstPoint, edges[i].m_iSecondPoint, edges[i].m_iFirstFace, edges[i].m_iSecondFace});
  return out;
}

TEST(QmStoredFaceBoundaryEdges, SharedEdgesDropAndNeighboursMeet) {
  QmCstPtr<QmStoredSCalcTessData> t(new QmStoredSCalcTessData);
  QmStoredFaceTessData* faces = t->SetNumberOfFaces(3);
  // Face 0: the square 0-1-2-3 as two triangles sharing 0-2.
  AddTriangleFace(*t, faces[0], {{0, 1, 2}, {0, 2, 3}});
  // Face 1: a triangle on the square's side 1-2.
  AddTriangleFace(*t, faces[1], {{1, 4, 2}});
  QmTArray<QmTessEdge> edges;
  // The triangles (0, 3, 6) and (0, 6, 9) both have the edge 0-6, which therefore drops out. The
  // other four come back with the smaller point first, in ascending order, and -1 as second face.
  ASSERT_EQ(faces[0].CollectBoundaryEdges(*t, 0, edges), 0u);
  EXPECT_EQ(Keys(edges), (std::vector<std::vector<int>>{
                             {0, 3, 0, -1}, {0, 9, 0, -1}, {3, 6, 0, -1}, {6, 9, 0, -1}}));
  // The same table goes in again. Side 3-6 is already there from face 0 and only gets 1 as its
  // second face; 3-12 and 6-12 are new, which makes 4 + 2 = 6 edges.
  ASSERT_EQ(faces[1].CollectBoundaryEdges(*t, 1, edges), 0u);
  EXPECT_EQ(Keys(edges), (std::vector<std::vector<int>>{{0, 3, 0, -1},
                                                          {0, 9, 0, -1},
                                                          {3, 6, 0, 1},
                                                          {3, 12, 1, -1},
                                                          {6, 9, 0, -1},
                                                          {6, 12, 1, -1}}));
  // Face 2 has no triangle: the table stays.
  ASSERT_EQ(faces[2].CollectBoundaryEdges(*t, 2, edges), 0u);
  EXPECT_EQ(edges.GetCount(), 6u);
  // A face whose entries run past the index array is refused.
  faces[2].m_usUsedEntities = 0x2;
  // Four triangles need 24 entries, so from 6 they would reach 30, while the array holds 12 + 6 =
  // 18.
  faces[2].m_uiTriangulatedStart = 6;
  faces[2].m_aTriangulatedSizes.Append(4);
  EXPECT_EQ(faces[2].CollectBoundaryEdges(*t, 2, edges), 200u);
  EXPECT_EQ(edges.GetCount(), 6u);
}

TEST(QmStoredFaceBoundaryEdges, AFanGivesItsRimAndClosingEdges) {
  QmCstPtr<QmStoredSCalcTessData> t(new QmStoredSCalcTessData);
  QmStoredFaceTessData& face = *t->SetNumberOfFaces(1);
  // With this flag the sizes read as one fan, then its 4 vertices.
  face.m_usUsedEntities = 0x4;
  face.m_aTriangulatedSizes.Append(1);
  face.m_aTriangulatedSizes.Append(4);
  for (uint32_t p : {5u, 1u, 2u, 3u}) {
    t->GetTriangulatedIndicesForWrite().Append(0);
    t->GetTriangulatedIndicesForWrite().Append(p);
  }
  QmTArray<QmTessEdge> edges;
  // The fan gives 5-1-2 and 5-2-3, whose common spoke 2-5 drops out. The 7 is only recorded in the
  // edges: the data has a single face.
  ASSERT_EQ(face.CollectBoundaryEdges(*t, 7, edges), 0u);
  EXPECT_EQ(Keys(edges), (std::vector<std::vector<int>>{
                             {1, 2, 7, -1}, {1, 5, 7, -1}, {2, 3, 7, -1}, {3, 5, 7, -1}}));
}

TEST(QmTessEdgeChainTest, ASquareClosesAndThenTheEdgesRunOut) {
  QmTArray<QmTessEdge> edges;
  for (const QmTessEdge& e : {Edge(0, 1, 3, -1), Edge(0, 3, 3, -1), Edge(1, 2, 3, -1), Edge(2, 3, 3, -1),
                              Edge(7, 8, 5, -1)})
    edges.Append(e);
  QmTessEdgeChain chain(edges);
  // Only edges with face 3 on a side are candidates, which leaves out 7-8.
  EXPECT_EQ(chain.Start(8, 3), 4u);
  QmTArray<uint32_t> out;
  // The count and the closed flag start with values that Next must overwrite; a cursor of -1
  // begins a new piece.
  uint32_t count = 99;
  int32_t cursor = -1;
  uint8_t closed = 0;
  ASSERT_EQ(chain.Next(out, count, cursor, closed), 0);
  // Edge 0-3 is walked backwards to close the loop. The start point is repeated, so four edges
  // give five points.
  EXPECT_EQ(std::vector<uint32_t>(out.GetData(), out.GetData() + out.GetCount()),
            (std::vector<uint32_t>{0, 1, 2, 3, 0}));
  EXPECT_EQ(count, 5u);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(cursor, -1);
  EXPECT_EQ(chain.Next(out, count, cursor, closed), -1);
  EXPECT_EQ(count, 0u);
}

TEST(QmTessEdgeChainTest, APieceStopsAtAChangeOfFacePairAndResumesThere) {
  QmTArray<QmTessEdge> edges;
  // 0-1-2 between faces 3 and 4, then 2-5 between faces 3 and -1.
  for (const QmTessEdge& e : {Edge(0, 1, 3, 4), Edge(1, 2, 4, 3), Edge(2, 5, 3, -1)}) edges.Append(e);
  QmTessEdgeChain chain(edges);
  ASSERT_EQ(chain.Start(3, 3), 3u);
  QmTArray<uint32_t> out;
  uint32_t count = 0;
  int32_t cursor = -1;
  uint8_t closed = 1;
  // The pairs (3, 4) and (4, 3) count as equal, so the piece runs through point 1 and stops at 2,
  // where the pair becomes (3, -1).
  ASSERT_EQ(chain.Next(out, count, cursor, closed), 0);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(cursor, 2);
  // The cursor must go back in as the last call left it. The new piece is appended after the first
  // three points, while the count covers this piece alone; point 2 appears in both.
  ASSERT_EQ(chain.Next(out, count, cursor, closed), 0);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(out[3], 2u);
  EXPECT_EQ(out[4], 5u);
  EXPECT_EQ(chain.GetRemainingCount(), 0u);
  EXPECT_EQ(chain.Next(out, count, cursor, closed), -1);
  // A key no edge carries gives no candidate.
  EXPECT_EQ(chain.Start(3, 9), 0u);
  cursor = -1;
  EXPECT_EQ(chain.Next(out, count, cursor, closed), -1);
}

TEST(QmTessEdgeChainTest, KeysCompareSignedAndFindIsExact) {
  const QmTessEdge a = Edge(-1, 5, 0, 0), b = Edge(2, 0, 0, 0), c = Edge(2, 3, 0, 0);
  // Compared as unsigned numbers, -1 would be the largest and this result would turn round.
  EXPECT_EQ(CompareEdgeKeys(&a, &b), -1);
  EXPECT_EQ(CompareEdgeKeys(&c, &b), 1);
  EXPECT_EQ(CompareEdgeKeys(&c, &c), 0);
  QmTArray<QmTessEdge> edges;
  edges.Append(a);
  edges.Append(c);
  edges.Append(Edge(2, 3, 9, 9));
  // The faces are not part of the key: entries 1 and 2 both match and the search gives 1. The
  // points are not swapped either, so 3-2 is not found below.
  EXPECT_EQ(FindEdge(edges, Edge(2, 3, 1, 1)), 1);
  EXPECT_EQ(FindEdge(edges, Edge(3, 2, 0, 0)), -1);
}

TEST(QmStoredFaceRemap, NormalsAndPointsGoThroughTheirTables) {
  QmStoredFaceTessData face;
  // One triangle (n, p) x 3, then a one-normal fan of 3 points, then a
  // per-vertex one-normal-kind fan of 2 vertices.
  face.m_usUsedEntities = 0x2 | 0x40;
  // One triangle, then two fans. The high bit in the third size marks a single normal for the
  // whole fan, whose length is still 3.
  for (uint32_t s : {1u, 2u, 3u | 0x40000000u, 2u}) face.m_aTriangulatedSizes.Append(s);
  face.m_uiTriangulatedStart = 1;
  QmTArray<uint32_t> indexes;
  // The 99 lies before the face's start and must survive. After it come 6 entries for the
  // triangle, 1 + 3 for the first fan and 2 x 2 for the second.
  for (uint32_t v : {99u, 0u, 0u, 3u, 3u, 6u, 6u, /*fan*/ 3u, 0u, 3u, 6u, /*fan*/ 0u, 3u, 6u, 0u}) indexes.Append(v);
  QmTArray<uint32_t> points, normals;
  for (uint32_t v : {30u, 33u, 36u}) points.Append(v);
  for (uint32_t v : {60u, 63u, 66u}) normals.Append(v);
  QmTArray<uint32_t> untouched = indexes;
  // With an empty normal table nothing changes, not even the points.
  face.RemapTriangulatedIndexes(points, QmTArray<uint32_t>(), indexes);
  EXPECT_EQ(std::vector<uint32_t>(indexes.GetData(), indexes.GetData() + 15),
            std::vector<uint32_t>(untouched.GetData(), untouched.GetData() + 15));
  // An old offset v is looked up at v / 3: point 6 reads entry 2 and becomes 36, normal 6 becomes
  // 66.
  face.RemapTriangulatedIndexes(points, normals, indexes);
  EXPECT_EQ(std::vector<uint32_t>(indexes.GetData(), indexes.GetData() + 15),
            (std::vector<uint32_t>{99, 60, 30, 63, 33, 66, 36, 63, 30, 33, 36, 60, 33, 66, 30}));
  // A number past its table: refused before anything is rewritten.
  indexes = untouched;
  // The bad value is the last point, with 9 / 3 = 3 past a table of three. Entry 2, the first
  // point, would already be 30 had the rewriting begun before the check.
  indexes[14] = 9;
  EXPECT_THROW(face.RemapTriangulatedIndexes(points, normals, indexes), QmStrongAssertFailed);
  EXPECT_EQ(indexes[2], 0u);
}

}  // namespace
