// Point insertion with edge flips: whatever the points (scattered, on a
// grid, on one circle), every neighbour link and constraint flag agrees on
// both sides, every triangle keeps its counter-clockwise turn, an edge
// made a constraint stays one while points go in around it, and every
// other edge between two real vertices is locally Delaunay.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "tessellation/iterativetessellation/iterativetess_triangle/IterativeFaceMesh.h"

namespace {

IterativeMeshVertex Vertex(double x, double y, uint32_t point) {
  IterativeMeshVertex v;
  v.x = v.u = x, v.y = v.v = y, v.point = point;
  return v;
}

double Orient(const IterativeMeshVertex& a, const IterativeMeshVertex& b, const IterativeMeshVertex& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// d lies strictly inside the circle through a, b, c (counter-clockwise),
// beyond a margin for rounding.
bool StrictlyInCircle(const IterativeMeshVertex& a, const IterativeMeshVertex& b, const IterativeMeshVertex& c,
                      const IterativeMeshVertex& d) {
  const double adx = a.x - d.x, ady = a.y - d.y, bdx = b.x - d.x, bdy = b.y - d.y, cdx = c.x - d.x, cdy = c.y - d.y;
  const double det = (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) -
                     (bdx * bdx + bdy * bdy) * (adx * cdy - cdx * ady) +
                     (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
  return det > 1e-9;
}

TEST(IterativeFaceMeshFlips, InsertionKeepsLinksConstraintsAndTheDelaunayEdges) {
  struct Case {
    const char* name;
    std::vector<IterativeMeshVertex> points;
  };
  std::vector<Case> cases(3);
  cases[0].name = "scattered";
  std::mt19937 random(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (uint32_t i = 0; i < 300; ++i) cases[0].points.push_back(Vertex(unit(random), unit(random), i));
  cases[1].name = "grid";
  for (uint32_t i = 0; i < 12; ++i)
    for (uint32_t j = 0; j < 12; ++j) cases[1].points.push_back(Vertex(i / 11.0, j / 11.0, i * 12 + j));
  cases[2].name = "circle";
  for (uint32_t i = 0; i < 64; ++i) {
    const double a = 2.0 * 3.14159265358979323846 * ((i * 37) % 64) / 64.0;
    cases[2].points.push_back(Vertex(0.5 + 0.5 * std::cos(a), 0.5 + 0.5 * std::sin(a), i));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IterativeFaceMesh mesh;
    mesh.Start(0, 0, 1, 1);
    // Two points joined by a constraint (no other point on it) before the
    // others go in.
    const size_t second = c.points.size() / 2 + 1;
    const int a = mesh.AddVertex(c.points[0]), b = mesh.AddVertex(c.points[second]);
    ASSERT_GE(a, 3);
    ASSERT_GE(b, 3);
    ASSERT_EQ(mesh.ForceSegment(a, b), 0);
    for (size_t i = 1; i < c.points.size(); ++i) {
      if (i != second) {
        ASSERT_GE(mesh.AddVertex(c.points[i]), 3) << i;
      }
    }
    EXPECT_TRUE(mesh.CheckLinks());
    const auto& verts = mesh.Vertices();
    const auto& tris = mesh.Triangles();
    // The constraint edge still stands, flagged, wherever it now lies.
    bool constraintFound = false;
    for (const IterativeMeshTriangle& t : tris) {
      if (!t.alive) continue;
      EXPECT_GT(Orient(verts[static_cast<size_t>(t.v[0])], verts[static_cast<size_t>(t.v[1])],
                       verts[static_cast<size_t>(t.v[2])]),
                0.0);
      for (int k = 0; k < 3; ++k) {
        const int p = t.v[(k + 1) % 3], q = t.v[(k + 2) % 3];
        const bool isConstraint = (p == a && q == b) || (p == b && q == a);
        constraintFound = constraintFound || isConstraint;
        if (isConstraint) {
          EXPECT_TRUE(t.c[k]);
          continue;
        }
        EXPECT_FALSE(t.c[k]);
        if (t.n[k] < 0 || t.c[k]) continue;
        const IterativeMeshTriangle& o = tris[static_cast<size_t>(t.n[k])];
        int d = -1;
        for (int j = 0; j < 3; ++j)
          if (o.v[j] != p && o.v[j] != q) d = o.v[j];
        ASSERT_GE(d, 0);
        if (t.v[0] < 3 || t.v[1] < 3 || t.v[2] < 3 || d < 3) continue;
        EXPECT_FALSE(StrictlyInCircle(verts[static_cast<size_t>(t.v[0])], verts[static_cast<size_t>(t.v[1])],
                                      verts[static_cast<size_t>(t.v[2])], verts[static_cast<size_t>(d)]));
      }
    }
    EXPECT_TRUE(constraintFound);
  }
}

}  // namespace
