// The walk over the triangles' 3D points: the triangle that holds a point,
// the edge or corner it lies on within the tolerance, the hull edge beside
// a point off the mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tessellation/delaunay2/DelaunayMesh.h"
#include "tessellation/delaunay2/QmDelaunayException.h"

using namespace qmdelaunay;

namespace {

// A 6 x 6 grid of the square [0, 5]^2, lifted onto a gentle bump (so the
// triangles are not coplanar) when bent.
struct GridMesh {
  DelaunayMesh mesh;
  std::vector<DelaunayVertex*> vertices;
  static double Height(double u, double v, bool bent) { return bent ? 0.3 * std::sin(u * 0.6) * std::cos(v * 0.5) : 0.0; }
  explicit GridMesh(bool bent) {
    uint32_t index = 0;
    for (int j = 0; j < 6; ++j)
      for (int i = 0; i < 6; ++i)
        vertices.push_back(mesh.NewVertex(i, j, i, j, Height(i, j, bent), 3 * index++));
    EXPECT_EQ(mesh.TriangulateVertices(), 0);
  }
  // A live triangle far from the point, to start from.
  OrientedTriangle CornerStart() {
    OrientedTriangle start;
    mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
      for (const DelaunayVertex* c : t->m_corner)
        if (c == vertices[0] && start.tri == nullptr) start = {t, 0};
    });
    return start;
  }
};

bool HasCorner(const DelaunayTriangle* t, const DelaunayVertex* v) {
  return t->m_corner[0] == v || t->m_corner[1] == v || t->m_corner[2] == v;
}

// The point's (u, v) lies inside the triangle's parameter triangle, edges
// included.
bool Holds(const DelaunayTriangle* t, double u, double v) {
  double s[3];
  for (int k = 0; k < 3; ++k) {
    const DelaunayVertex* a = t->m_corner[(k + 1) % 3];
    const DelaunayVertex* b = t->m_corner[(k + 2) % 3];
    s[k] = (b->u - a->u) * (v - a->v) - (b->v - a->v) * (u - a->u);
  }
  return (s[0] >= -1e-12 && s[1] >= -1e-12 && s[2] >= -1e-12);
}

}  // namespace

TEST(DelaunayMeshLocate3d, TheWalkFindsTheTriangleEdgeOrCornerOfAPoint) {
  for (const bool bent : {false, true}) {
    SCOPED_TRACE(bent);
    GridMesh g(bent);
    // Above the bump a point on the surface over an edge lies a few
    // thousandths off the edge's chord.
    const double tolerance = 0.02;
    struct Case {
      double u, v;
      int expected;
    };
    // Well inside a cell's triangle, on a cell side, on a grid vertex, a
    // hair off a vertex (still within the tolerance).
    const Case cases[] = {{3.3, 2.2, LocInTriangle}, {3.5, 2.0, LocOnEdge}, {4.0, 3.0, LocOnVertex},
                          {2.0 + 2e-4, 1.0 - 2e-4, LocOnVertex}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.u);
      OrientedTriangle t = g.CornerStart();
      ASSERT_NE(t.tri, nullptr);
      const double p[3] = {c.u, c.v, GridMesh::Height(c.u, c.v, bent)};
      const int where = g.mesh.LocatePointIn3D(p, t, tolerance);
      EXPECT_EQ(where, c.expected);
      EXPECT_TRUE(Holds(t.tri, c.u, c.v));
      if (where == LocOnVertex) {
        const DelaunayVertex* o = DelaunayMesh::Org(t);
        EXPECT_NEAR(o->u, std::round(c.u), 1e-12);
        EXPECT_NEAR(o->v, std::round(c.v), 1e-12);
      }
      if (where == LocOnEdge) {
        // The point lies between the ends of the edge t names.
        const DelaunayVertex* o = DelaunayMesh::Org(t);
        const DelaunayVertex* d = DelaunayMesh::Dest(t);
        EXPECT_NEAR((d->u - o->u) * (c.v - o->v) - (d->v - o->v) * (c.u - o->u), 0.0, 1e-9);
      }
    }
  }
}

TEST(DelaunayMeshLocate3d, APointBeyondTheHullEndsOnTheHullEdgeBesideIt) {
  GridMesh g(false);
  OrientedTriangle t = g.CornerStart();
  ASSERT_NE(t.tri, nullptr);
  // Beyond the side v = 5, over the stretch between u = 3 and u = 4.
  const double p[3] = {3.4, 6.5, 0.0};
  EXPECT_EQ(g.mesh.LocatePointIn3D(p, t, 1e-3), LocInTriangle);
  const DelaunayVertex* o = DelaunayMesh::Org(t);
  const DelaunayVertex* d = DelaunayMesh::Dest(t);
  EXPECT_TRUE(g.mesh.IsDummy(DelaunayMesh::Sym(t).tri));
  EXPECT_EQ(o->v, 5.0);
  EXPECT_EQ(d->v, 5.0);
  EXPECT_LE(std::min(o->u, d->u), 3.4);
  EXPECT_GE(std::max(o->u, d->u), 3.4);
  // A point beyond a corner of the hull stops at a hull edge at that corner.
  OrientedTriangle c = g.CornerStart();
  const double q[3] = {7.0, 7.0, 0.0};
  EXPECT_EQ(g.mesh.LocatePointIn3D(q, c, 1e-3), LocInTriangle);
  EXPECT_TRUE(HasCorner(c.tri, g.vertices[35]));
}

TEST(DelaunayMeshLocate3d, ADeadOrMissingStartThrows) {
  GridMesh g(false);
  OrientedTriangle none;
  const double p[3] = {1.0, 1.0, 0.0};
  EXPECT_THROW(g.mesh.LocatePointIn3D(p, none, 1e-3), QmDelaunayException);
}

TEST(DelaunayMeshLocate3d, APointFarAlongASliverIsNotOnItsSharpCorner) {
  // Both long sides pass within the tolerance of the point, their common
  // corner does not: the point lies on the nearer side, not on the corner.
  DelaunayMesh mesh;
  DelaunayVertex* sharp = mesh.NewVertex(0, 0, 0, 0, 0, 0);
  mesh.NewVertex(10, 0.05, 10, 0.05, 0, 3);
  mesh.NewVertex(10, -0.05, 10, -0.05, 0, 6);
  ASSERT_EQ(mesh.TriangulateVertices(), 0);
  OrientedTriangle t;
  mesh.ForEachLiveTriangle([&](DelaunayTriangle* x) { t = {x, 0}; });
  ASSERT_NE(t.tri, nullptr);
  const double far[3] = {5.0, 0.001, 0.0};
  EXPECT_EQ(mesh.LocatePointIn3D(far, t, 0.05), LocOnEdge);
  EXPECT_NE(DelaunayMesh::Org(t), DelaunayMesh::Dest(t));
  EXPECT_TRUE(DelaunayMesh::Org(t) == sharp || DelaunayMesh::Dest(t) == sharp);
  EXPECT_GT(DelaunayMesh::Org(t)->v + DelaunayMesh::Dest(t)->v, 0.0);  // the side above, the nearer one
  const double close[3] = {0.01, 0.0, 0.0};
  EXPECT_EQ(mesh.LocatePointIn3D(close, t, 0.05), LocOnVertex);
  EXPECT_EQ(DelaunayMesh::Org(t), sharp);
}
