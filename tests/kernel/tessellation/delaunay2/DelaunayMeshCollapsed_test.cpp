// Triangles whose corners repeat a vertex leave the mesh; their neighbours
// are joined across them and keep the constraint they held.
#include <gtest/gtest.h>

#include "tessellation/delaunay2/DelaunayMesh.h"

using namespace qmdelaunay;

namespace {

// A lens (A, X, X) between two triangles on its A-X edges, and a second
// collapsed triangle (X, X, E) across the lens's X-X edge. A constraint
// lies on the lens's edge to the lower triangle.
struct LensFixture {
  DelaunayMesh mesh;
  DelaunayVertex *a, *x, *b, *c, *e;
  DelaunayTriangle *lens, *upper, *lower, *second, *plain;
  DelaunaySegment* segment;

  static void Set(DelaunayTriangle* t, DelaunayVertex* p, DelaunayVertex* q, DelaunayVertex* r) {
    t->m_corner[0] = p;
    t->m_corner[1] = q;
    t->m_corner[2] = r;
    for (DelaunayVertex* v : {p, q, r}) v->m_pTriangle = t;
  }

  LensFixture() {
    a = mesh.NewVertex(0.0, 0.0, 0.0, 0.0, 0.0, 0);
    x = mesh.NewVertex(1.0, 0.0, 1.0, 0.0, 0.0, 3);
    b = mesh.NewVertex(0.5, 1.0, 0.5, 1.0, 0.0, 6);
    c = mesh.NewVertex(0.5, -1.0, 0.5, -1.0, 0.0, 9);
    e = mesh.NewVertex(2.0, 0.0, 2.0, 0.0, 0.0, 12);
    plain = mesh.MakeTriangle().tri;
    lens = mesh.MakeTriangle().tri;
    upper = mesh.MakeTriangle().tri;
    lower = mesh.MakeTriangle().tri;
    second = mesh.MakeTriangle().tri;
    Set(plain, a, x, b);  // not collapsed, not linked: stays
    Set(lens, a, x, x);
    Set(upper, b, a, x);
    Set(lower, c, x, a);
    Set(second, x, x, e);
    mesh.Bond({lens, 1}, {upper, 0});
    mesh.Bond({lens, 2}, {lower, 0});
    mesh.Bond({lens, 0}, {second, 2});
    segment = mesh.MakeSegment();
    segment->m_end[0] = a;
    segment->m_end[1] = x;
    lens->m_segment[2] = segment;
    lens->m_segmentSide[2] = 0;
    lower->m_segment[0] = segment;
    lower->m_segmentSide[0] = 1;
    segment->m_tri[0] = {lens, 2};
    segment->m_tri[1] = {lower, 0};
    x->m_pTriangle = lens;
    mesh.stRecentTriangle = lens;
  }
};

}  // namespace

TEST(DelaunayMeshCollapsed, LensIsRemovedAndItsNeighboursJoined) {
  LensFixture f;
  ASSERT_EQ(f.mesh.LiveTriangleCount(), 5u);
  EXPECT_EQ(f.mesh.RemoveCollapsedTriangles(), 2u);
  EXPECT_EQ(f.mesh.LiveTriangleCount(), 3u);
  EXPECT_TRUE(f.lens->m_bDead);
  EXPECT_TRUE(f.second->m_bDead);
  EXPECT_FALSE(f.plain->m_bDead);
  // The two triangles meet across A-X, each naming the other's edge.
  EXPECT_EQ(f.upper->m_neighbour[0], f.lower);
  EXPECT_EQ(f.upper->m_neighbourOrient[0], 0);
  EXPECT_EQ(f.lower->m_neighbour[0], f.upper);
  EXPECT_EQ(f.lower->m_neighbourOrient[0], 0);
  // The constraint goes on between them, on the side the lens held.
  EXPECT_EQ(f.upper->m_segment[0], f.segment);
  EXPECT_EQ(f.upper->m_segmentSide[0], 0);
  EXPECT_EQ(f.segment->m_tri[0].tri, f.upper);
  EXPECT_EQ(f.segment->m_tri[1].tri, f.lower);
  // Nothing still leads to a removed triangle.
  for (DelaunayVertex* v : {f.a, f.x, f.b, f.c, f.e})
    EXPECT_TRUE(v->m_pTriangle == nullptr || !v->m_pTriangle->m_bDead);
  EXPECT_EQ(f.mesh.stRecentTriangle, nullptr);
  f.mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
    for (DelaunayTriangle* n : t->m_neighbour) EXPECT_TRUE(n == nullptr || f.mesh.IsDummy(n) || !n->m_bDead);
  });
  // A second sweep finds nothing.
  EXPECT_EQ(f.mesh.RemoveCollapsedTriangles(), 0u);
}

TEST(DelaunayMeshCollapsed, ATriangulationOfDistinctVerticesKeepsEveryTriangle) {
  DelaunayMesh mesh;
  const double p[][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}, {1, 0.5}, {1.5, 0.2}};
  uint32_t index = 0;
  for (const auto& q : p) mesh.NewVertex(q[0], q[1], q[0], q[1], 0.0, 3 * index++);
  ASSERT_EQ(mesh.TriangulateVertices(), 0);
  const uint32_t live = mesh.LiveTriangleCount();
  EXPECT_EQ(mesh.RemoveCollapsedTriangles(), 0u);
  EXPECT_EQ(mesh.LiveTriangleCount(), live);
}
