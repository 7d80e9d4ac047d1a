// Splitting a constraint edge of the face mesh: on the edge, off it on
// either side (the small triangle between the old edge and the two halves
// changes side), and refused where the new vertex lies outside the edge's
// two triangles or next to its ends.
#include <gtest/gtest.h>

#include "tessellation/iterativetessellation/iterativetess_triangle/IterativeFaceMesh.h"

namespace {

IterativeMeshVertex Vertex(double x, double y, uint32_t point) {
  IterativeMeshVertex v;
  v.x = v.u = x, v.y = v.v = y, v.point = point;
  return v;
}

double InsideArea(const IterativeFaceMesh& mesh) {
  double area = 0.0;
  for (const IterativeMeshTriangle& t : mesh.Triangles()) {
    if (!t.alive || !t.inside) continue;
    const auto& a = mesh.Vertices()[static_cast<size_t>(t.v[0])];
    const auto& b = mesh.Vertices()[static_cast<size_t>(t.v[1])];
    const auto& c = mesh.Vertices()[static_cast<size_t>(t.v[2])];
    area += 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
  }
  return area;
}

TEST(IterativeFaceMeshSplit, AConstraintSplitKeepsTheBoundaryAndTheInside) {
  struct Case {
    double x, y;
    bool split;
    double area;  // inside area after the call
  } const cases[] = {
      {2.0, 0.0, true, 12.0},    // on the edge
      {2.0, -0.5, true, 13.0},   // outside: the ring grows by the new triangle
      {2.0, 0.5, true, 11.0},    // inside: the ring loses it
      {2.0, 3.5, false, 12.0},   // not in a triangle of the edge
      {0.01, -0.1, false, 12.0}, // next to an end
  };
  for (const Case& c : cases) {
    // A square ring: outer loop counter-clockwise, hole clockwise.
    IterativeFaceMesh mesh;
    mesh.Start(-1, -1, 5, 5);
    const double pts[8][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {1, 3}, {3, 3}, {3, 1}};
    int ids[8];
    for (int i = 0; i < 8; ++i) ids[i] = mesh.AddVertex(Vertex(pts[i][0], pts[i][1], static_cast<uint32_t>(i)));
    for (int i = 0; i < 4; ++i) {
      ASSERT_EQ(mesh.ForceSegment(ids[i], ids[(i + 1) % 4]), 0);
      ASSERT_EQ(mesh.ForceSegment(ids[4 + i], ids[4 + (i + 1) % 4]), 0);
    }
    ASSERT_EQ(mesh.ClassifyInside(), 8u);
    const int m = mesh.SplitConstraint(ids[0], ids[1], Vertex(c.x, c.y, 8));
    EXPECT_EQ(m >= 0, c.split) << c.x << " " << c.y;
    EXPECT_TRUE(mesh.CheckLinks());
    EXPECT_NEAR(InsideArea(mesh), c.area, 1e-12) << c.x << " " << c.y;
    int k = -1;
    if (c.split) {
      // The halves are constraints with the ring on their left; the old
      // edge is none.
      for (const auto& [a, b] : {std::pair{ids[0], m}, std::pair{m, ids[1]}}) {
        const int t = mesh.TriangleOnLeft(a, b, k);
        ASSERT_GE(t, 0);
        EXPECT_TRUE(mesh.Triangles()[static_cast<size_t>(t)].c[k]);
        EXPECT_TRUE(mesh.Triangles()[static_cast<size_t>(t)].inside);
      }
      const int old = mesh.TriangleOnLeft(ids[0], ids[1], k);
      if (old >= 0) {
        EXPECT_FALSE(mesh.Triangles()[static_cast<size_t>(old)].c[k]);
      }
    } else {
      const int t = mesh.TriangleOnLeft(ids[0], ids[1], k);
      ASSERT_GE(t, 0);
      EXPECT_TRUE(mesh.Triangles()[static_cast<size_t>(t)].c[k]);
    }
  }
  // No constraint between two corners: nothing to split.
  IterativeFaceMesh mesh;
  mesh.Start(0, 0, 1, 1);
  const int a = mesh.AddVertex(Vertex(0, 0, 0)), b = mesh.AddVertex(Vertex(1, 0, 1));
  mesh.AddVertex(Vertex(0.5, 1, 2));
  EXPECT_LT(mesh.SplitConstraint(a, b, Vertex(0.5, 0, 3)), 0);
}

}  // namespace
