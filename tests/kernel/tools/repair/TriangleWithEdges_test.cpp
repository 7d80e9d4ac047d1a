// Triangles with edges and the edge pool: free edges found by toggling,
// the triangles that own them read back with those edges flagged, and the
// split of a triangle at a point on one of its edges.
#include "tools/repair/tessellation/tjunction/TriangleWithEdges.h"

#include <gtest/gtest.h>

#include <list>
#include <vector>

#include "../metric/MetricTessellationTestSupport.h"
#include "tools/repair/tessellation/tjunction/EdgePool.h"

namespace {

using namespace QmKernelTools::Repair::Tessellation;
using metrictest::V;

// Points 0 to 3 at float indices 0, 3, 6, 9.
const std::vector<V> kPoints = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), V(0, 0, 1)};

std::vector<EdgeKey> FreeKeys(TriangleWithEdges& triangle) {
  std::vector<EdgeKey> out;
  for (TriangleEdge* edge : triangle.GetFreeEdges()) out.push_back(edge->GetKey());
  return out;
}

// The pool over every triangle of every face, then the triangles collected.
std::list<TriangleWithEdges> Collect(Qm3DTessData& mesh, const std::vector<std::array<uint32_t, 3>>& triangles,
                                     size_t& records) {
  EdgePool pool;
  for (uint32_t t = 0; t < triangles.size(); ++t)
    pool.AddTriangle(0, t, 3 * triangles[t][0], 3 * triangles[t][1], 3 * triangles[t][2]);
  records = pool.GetRecords().size();
  std::list<TriangleWithEdges> out;
  EXPECT_EQ(pool.CollectTrianglesWithFreeEdges(mesh, out), 0);
  return out;
}

TEST(EdgePool, FreeEdgesByToggling) {
  size_t records = 0;
  // Two triangles sharing (3, 6): the four other keys stay, both triangles
  // come back with their two outer edges flagged.
  const std::vector<std::array<uint32_t, 3>> pair = {{0, 1, 2}, {1, 3, 2}};
  auto mesh = metrictest::Mesh(kPoints, pair);
  std::list<TriangleWithEdges> triangles = Collect(*mesh, pair, records);
  EXPECT_EQ(records, 4u);
  ASSERT_EQ(triangles.size(), 2u);
  EXPECT_EQ(FreeKeys(triangles.front()), (std::vector<EdgeKey>{{0, 3}, {0, 6}}));
  EXPECT_EQ(FreeKeys(triangles.back()), (std::vector<EdgeKey>{{3, 9}, {6, 9}}));
  EXPECT_EQ(triangles.back().GetTriangleIndex(), 1u);

  // A closed tetrahedron: nothing free.
  const std::vector<std::array<uint32_t, 3>> tetra = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};
  auto closed = metrictest::Mesh(kPoints, tetra);
  EXPECT_TRUE(Collect(*closed, tetra, records).empty());
  EXPECT_EQ(records, 0u);

  // A key used three times stays free and belongs to the third triangle.
  EdgePool pool;
  pool.ToggleEdge(0, 0, 0, 3, 6);
  pool.ToggleEdge(0, 1, 3, 0, 9);
  pool.ToggleEdge(0, 2, 0, 3, 9);
  ASSERT_EQ(pool.GetRecords().size(), 1u);
  EXPECT_EQ(pool.GetRecords().begin()->m_uiTriangle, 2u);
}

TEST(EdgePool, ATriangleMissingFromTheTessellationIsAStatus) {
  auto mesh = metrictest::Mesh(kPoints, {{0, 1, 2}});
  EdgePool pool;
  pool.AddTriangle(0, 5, 0, 3, 6);  // no triangle 5
  std::list<TriangleWithEdges> out;
  EXPECT_NE(pool.CollectTrianglesWithFreeEdges(*mesh, out), 0);
}

TEST(TriangleWithEdges, EdgesCopiesAndSplits) {
  TriangleWithEdges triangle(2, 7, 10, 20, 30);
  EXPECT_EQ(triangle.GetEdge(0).GetKey(), EdgeKey(10, 20));
  EXPECT_EQ(triangle.GetEdge(1).GetKey(), EdgeKey(20, 30));
  EXPECT_EQ(triangle.GetEdge(2).GetKey(), EdgeKey(10, 30));
  EXPECT_TRUE(triangle.MarkEdgeFree(30, 10));
  EXPECT_FALSE(triangle.MarkEdgeFree(10, 40));
  EXPECT_TRUE(triangle.HasEdge({20, 30}));
  const TriangleWithEdges copy = triangle;
  for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(copy.GetEdge(k).m_pOwner, &copy);
  EXPECT_TRUE(copy.GetEdge(2).m_bFree);
  EXPECT_TRUE(copy == triangle);

  // Split on (p1, p2) at t: (p0, t, p2) and (t, p0, p1); t takes the
  // normal given, the others keep theirs; the free key (10, 30) stays free.
  triangle.SetNormalIndices(1, 2, 3);
  std::unique_ptr<TriangleWithEdges> first, second;
  ASSERT_EQ(triangle.Split(triangle.GetEdge(1), 99, 50, {}, {{10, 30}}, first, second), 0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetPointIndices(), (TriangleWithEdges::Triple{10, 99, 30}));
  EXPECT_EQ(second->GetPointIndices(), (TriangleWithEdges::Triple{99, 10, 20}));
  EXPECT_EQ(first->GetNormalIndices(), (TriangleWithEdges::Triple{1, 50, 3}));
  EXPECT_EQ(first->GetFaceIndex(), 2u);
  EXPECT_FALSE(first->HasTriangleIndex());
  EXPECT_EQ(FreeKeys(*first), (std::vector<EdgeKey>{{10, 30}}));
  EXPECT_TRUE(FreeKeys(*second).empty());

  // At one of its own points, or on an edge it lacks: a status, nothing out.
  std::unique_ptr<TriangleWithEdges> a, b;
  EXPECT_EQ(triangle.Split(triangle.GetEdge(1), 20, 50, {}, {}, a, b), 20);
  TriangleEdge foreign{40, 50, nullptr, false};
  EXPECT_NE(triangle.Split(foreign, 99, 50, {}, {}, a, b), 0);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);
}

}  // namespace
