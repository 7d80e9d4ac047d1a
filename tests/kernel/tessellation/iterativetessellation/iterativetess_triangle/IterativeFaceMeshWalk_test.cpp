// The walk around a mesh vertex towards another vertex: whether the
// segment between them is a mesh edge, runs along one, or enters a
// triangle of the first vertex's fan and crosses its far edge.
#include <cmath>

#include <gtest/gtest.h>

#include "tessellation/iterativetessellation/iterativetess_triangle/IterativeFaceMesh.h"

namespace {

IterativeMeshVertex Vertex(double x, double y, uint32_t point) {
  IterativeMeshVertex v;
  v.x = v.u = x, v.y = v.v = y, v.point = point;
  return v;
}

TEST(IterativeFaceMeshWalk, TheWalkFindsHowTheSegmentMeetsTheMesh) {
  // A centre, four points around it at distance 1, two beyond them on the
  // axes, and one off the axes between two of them.
  enum { C, E, N, W, S, E2, N2, NE, kCount };
  const double xy[kCount][2] = {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}, {2, 0}, {0, 2}, {1.5, 1.5}};
  IterativeFaceMesh mesh;
  mesh.Start(-3, -3, 3, 3);
  int id[kCount];
  for (int i = 0; i < kCount; ++i) {
    id[i] = mesh.AddVertex(Vertex(xy[i][0], xy[i][1], static_cast<uint32_t>(i)));
    ASSERT_GE(id[i], 0);
  }
  struct Case {
    const char* name;
    int from, to;
    int code;
    int far;  // for codes 1 and 3
  };
  const Case cases[] = {
      {"a mesh edge", C, E, 1, E},
      {"a mesh edge the other way", E, C, 1, C},
      {"along the edge to E, beyond it", C, E2, 3, E},
      {"along the edge to N, beyond it", C, N2, 3, N},
      {"through the centre", W, E, 3, C},
      {"through the centre, upwards", S, N, 3, C},
      {"into the triangle between E and N", C, NE, 4, -1},
  };
  for (const Case& c : cases) {
    IterativeFaceMesh::Walk walk;
    ASSERT_EQ(mesh.WalkToPoint(id[c.from], id[c.to], walk), 0) << c.name;
    EXPECT_EQ(walk.code, c.code) << c.name;
    ASSERT_GE(walk.triangle, 0) << c.name;
    const IterativeMeshTriangle& T = mesh.Triangles()[static_cast<size_t>(walk.triangle)];
    ASSERT_TRUE(walk.corner >= 0 && walk.corner < 3) << c.name;
    EXPECT_EQ(T.v[walk.corner], id[c.from]) << c.name;
    if (c.code != 4) {
      EXPECT_EQ(walk.far, id[c.far]) << c.name;
      continue;
    }
    // The far edge of the triangle separates the two vertices.
    const auto& A = mesh.Vertices()[static_cast<size_t>(id[c.from])];
    const auto& B = mesh.Vertices()[static_cast<size_t>(id[c.to])];
    const auto& P = mesh.Vertices()[static_cast<size_t>(T.v[(walk.corner + 1) % 3])];
    const auto& Q = mesh.Vertices()[static_cast<size_t>(T.v[(walk.corner + 2) % 3])];
    const auto orient = [](const IterativeMeshVertex& a, const IterativeMeshVertex& b, const IterativeMeshVertex& p) {
      return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    };
    EXPECT_LT(orient(P, Q, A) * orient(P, Q, B), 0.0) << c.name;
    EXPECT_LT(orient(A, B, P) * orient(A, B, Q), 0.0) << c.name;
  }
  // Refused: a vertex towards itself, and indexes that name no vertex.
  IterativeFaceMesh::Walk walk;
  EXPECT_EQ(mesh.WalkToPoint(id[C], id[C], walk), -1);
  EXPECT_EQ(mesh.WalkToPoint(id[C], 1000, walk), -1);
  EXPECT_EQ(mesh.WalkToPoint(-1, id[C], walk), -1);
}

}  // namespace
