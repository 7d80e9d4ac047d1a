// The diagonals of a parameter grid's rectangles: straightened, all run
// from lower left to upper right; chosen by the surface, each rectangle
// takes the diagonal whose middle lies nearer the surface.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tessellation/delaunay2/DelaunayMesh.h"

using namespace qmdelaunay;

namespace {

// z = k (u + sign v)^2 over a 6 x 6 grid: constant along the diagonals of
// one direction, bent along the others.
struct Trough {
  double k, sign;
  double Height(double u, double v) const { return k * (u + sign * v) * (u + sign * v); }
};

// The diagonals of the grid's rectangles that run from lower left to upper
// right, and the others.
void CountDiagonals(DelaunayMesh& mesh, int& rising, int& falling) {
  rising = falling = 0;
  mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
    for (int e = 0; e < 3; ++e) {
      const DelaunayVertex* a = t->m_corner[e];
      const DelaunayVertex* b = t->m_corner[(e + 1) % 3];
      const double du = b->u - a->u, dv = b->v - a->v;
      if (std::fabs(std::fabs(du) - 1.0) > 1e-12 || std::fabs(std::fabs(dv) - 1.0) > 1e-12) continue;
      // Each diagonal is an edge of two triangles.
      (du * dv > 0.0 ? rising : falling) += 1;
    }
  });
  rising /= 2;
  falling /= 2;
}

}  // namespace

TEST(DelaunayGridDiagonals, EachRectangleTakesTheDiagonalNearerTheSurface) {
  for (const double sign : {1.0, -1.0}) {
    SCOPED_TRACE(sign);
    const Trough trough{0.05, sign};
    DelaunayMesh mesh;
    uint32_t index = 0;
    for (int j = 0; j < 6; ++j)
      for (int i = 0; i < 6; ++i) mesh.NewVertex(i, j, i, j, trough.Height(i, j), 3 * index++);
    ASSERT_EQ(mesh.TriangulateVertices(), 0);
    mesh.StraightenGridDiagonals();
    int rising = 0, falling = 0;
    CountDiagonals(mesh, rising, falling);
    EXPECT_EQ(rising, 25);
    EXPECT_EQ(falling, 0);

    const DelaunayMesh::SurfacePointAt surfacePoint = [&](const double uv[2], double xyz[3], double normal[3]) {
      const double s = uv[0] + sign * uv[1];
      xyz[0] = uv[0];
      xyz[1] = uv[1];
      xyz[2] = trough.Height(uv[0], uv[1]);
      normal[0] = -2.0 * trough.k * s;
      normal[1] = -2.0 * trough.k * s * sign;
      normal[2] = 1.0;
      return true;
    };
    mesh.ChooseGridDiagonalsNearerSurface(surfacePoint);
    CountDiagonals(mesh, rising, falling);
    // z = k (u + v)^2 is constant along the falling diagonals, which keep
    // on the surface; z = k (u - v)^2 along the rising ones.
    EXPECT_EQ(rising, sign > 0.0 ? 0 : 25);
    EXPECT_EQ(falling, sign > 0.0 ? 25 : 0);
  }
}

TEST(DelaunayGridDiagonals, AnUnevaluableSurfaceLeavesTheDiagonalsStraightened) {
  DelaunayMesh mesh;
  uint32_t index = 0;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) mesh.NewVertex(i, j, i, j, 0.1 * (i + j) * (i + j), 3 * index++);
  ASSERT_EQ(mesh.TriangulateVertices(), 0);
  mesh.StraightenGridDiagonals();
  mesh.ChooseGridDiagonalsNearerSurface([](const double*, double*, double*) { return false; });
  int rising = 0, falling = 0;
  CountDiagonals(mesh, rising, falling);
  EXPECT_EQ(rising, 9);
  EXPECT_EQ(falling, 0);
}
