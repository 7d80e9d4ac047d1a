// Meshes of a patch that folds over itself, cut at the fold: no triangle
// joins the two sides, each faces as the surface at its own parameters,
// the mesh stays conforming and covers the parameter square; a regular
// patch is left alone; a point that cannot be made leaves the mesh as it
// was, with a status.
#include "tessellation/QmFoldedTriangleCutter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "FoldedPatchSample.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "tessellation/QmSurfaceFoldFinder.h"

namespace {

using Triangles = std::vector<std::array<uint32_t, 3>>;

struct GridMesh {
  const QmgSurface* surface = nullptr;
  std::vector<QmgVector2d> uv;
  std::vector<QmgVector3d> point, normal;
  Triangles triangles;

  bool Add(const QmgVector2d& p, uint32_t& index) {
    QmgVector3d d[4];
    if (surface->EvaluateDerivativesAt(p, 1, nullptr, 0, d) != 0) return false;
    index = static_cast<uint32_t>(uv.size());
    uv.push_back(p);
    point.push_back(d[0]);
    normal.push_back(d[2].Cross(d[1]));
    return true;
  }
  QmFoldCutMesh View() {
    QmFoldCutMesh mesh;
    mesh.uvOf = [this](uint32_t i) { return uv[i]; };
    mesh.pointOf = [this](uint32_t i) { return point[i]; };
    mesh.normalOf = [this](uint32_t i) { return normal[i]; };
    mesh.addPoint = [this](const QmgVector2d& p, uint32_t& index) { return Add(p, index); };
    return mesh;
  }
};

// n x n cells over the unit square, each in two triangles, counter-clockwise.
GridMesh Grid(const QmgSurface& surface, uint32_t n) {
  GridMesh g;
  g.surface = &surface;
  uint32_t index = 0;
  for (uint32_t j = 0; j <= n; ++j)
    for (uint32_t i = 0; i <= n; ++i) EXPECT_TRUE(g.Add({double(i) / n, double(j) / n}, index));
  for (uint32_t j = 0; j < n; ++j)
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
      g.triangles.push_back({a, b, d});
      g.triangles.push_back({a, d, c});
    }
  return g;
}

double UVArea(const GridMesh& g, const std::array<uint32_t, 3>& t) {
  const QmgVector2d &a = g.uv[t[0]], &b = g.uv[t[1]], &c = g.uv[t[2]];
  return 0.5 * ((b.m_dX - a.m_dX) * (c.m_dY - a.m_dY) - (b.m_dY - a.m_dY) * (c.m_dX - a.m_dX));
}

// -1 or 1 by the side of the fold, 0 within `near` of it along u (a
// corner the fold runs through).
int Side(const QmgSurface& surface, const QmgVector2d& uv, double near) {
  if (std::fabs(uv.m_dX - tesstest::FoldOfPatch(uv.m_dY)) <= near) return 0;
  QmgVector3d cross;
  if (!QmSurfaceFoldFinder(surface).CrossAt(uv, cross)) return 0;
  return cross.m_dZ > 0.0 ? 1 : -1;
}

TEST(QmFoldedTriangleCutter, NoTriangleJoinsTheTwoSidesOfTheFold) {
  const auto patch = tesstest::FoldedPatch();
  ASSERT_TRUE(patch);
  struct Case {
    uint32_t cells;
    bool cutBoundary;
  };
  for (const Case c : {Case{4, true}, Case{10, true}, Case{25, true}, Case{10, false}, Case{25, false}}) {
    SCOPED_TRACE(std::to_string(c.cells) + " cells a side, boundary cut " + std::to_string(c.cutBoundary));
    GridMesh g = Grid(*patch, c.cells);
    const size_t before = g.triangles.size(), points = g.uv.size();
    QmFoldCutCounts counts;
    ASSERT_EQ(CutTrianglesAtFolds(*patch, g.View(), g.triangles, c.cutBoundary, &counts), 0u);
    EXPECT_GT(counts.cutSides, 0u);
    EXPECT_EQ(g.uv.size(), points + counts.points);
    EXPECT_GE(counts.points, counts.cutSides);
    EXPECT_EQ(g.triangles.size(), before + counts.pieces);
    // Left whole without the boundary cut: the sides of v = 0 and v = 1
    // that the fold crosses.
    EXPECT_EQ(counts.keptBoundary, c.cutBoundary ? 0u : 2u);
    // Within a thousandth of a side (the longest, a diagonal) of a corner
    // the fold runs through it.
    const double near = 1.5e-3 / c.cells;
    double area = 0.0;
    uint32_t straddling = 0;
    std::map<std::pair<uint32_t, uint32_t>, int> directed;
    for (const auto& t : g.triangles) {
      const double a = UVArea(g, t);
      EXPECT_GT(a, 0.0);
      area += a;
      for (int e = 0; e < 3; ++e) ++directed[{t[e], t[(e + 1) % 3]}];
      int sides[2] = {0, 0};
      for (int e = 0; e < 3; ++e) {
        const int s = Side(*patch, g.uv[t[e]], near);
        if (s != 0) ++sides[s > 0 ? 1 : 0];
      }
      const QmgVector2d centre((g.uv[t[0]].m_dX + g.uv[t[1]].m_dX + g.uv[t[2]].m_dX) / 3.0,
                               (g.uv[t[0]].m_dY + g.uv[t[1]].m_dY + g.uv[t[2]].m_dY) / 3.0);
      const int centreSide = Side(*patch, centre, 0.0);
      if (sides[0] != 0 && sides[1] != 0) {
        ++straddling;
        continue;
      }
      // The corners off the fold and the centre on one side, and the
      // triangle in space facing as the surface there.
      EXPECT_EQ(centreSide, sides[1] != 0 ? 1 : -1);
      // A piece with two corners on the fold whose third lies next to it is
      // flat in space (the fold's image curves between them): its sign
      // says nothing.
      const QmgVector3d n = (g.point[t[1]] - g.point[t[0]]).Cross(g.point[t[2]] - g.point[t[0]]);
      double longest = 0.0;
      for (int e = 0; e < 3; ++e) longest = std::max(longest, (g.point[t[(e + 1) % 3]] - g.point[t[e]]).SquaredLength());
      const bool onFold = sides[0] + sides[1] == 1;
      EXPECT_GT(n.m_dZ * centreSide, onFold ? -1e-4 * longest : 0.0) << "turned against the surface at its centre";
    }
    EXPECT_EQ(straddling, c.cutBoundary ? 0u : 2u);
    EXPECT_NEAR(area, 1.0, 1e-12);
    // Conforming: every side used once each way inside, once on the square's
    // boundary, which keeps its 4 n sides unless it was cut.
    uint32_t open = 0;
    for (const auto& [side, count] : directed) {
      EXPECT_EQ(count, 1);
      if (directed.count({side.second, side.first}) == 0) ++open;
    }
    if (!c.cutBoundary) {
      EXPECT_EQ(open, 4 * c.cells);
    }
  }
}

TEST(QmFoldedTriangleCutter, RegularPatchesAndFailedPointsLeaveTheMeshAsItWas) {
  // A plane and a patch bent so that its coarse cells' corner normals are
  // more than a right angle apart: nothing to cut.
  const QmgCountedPtr<QmgBSplineSurface> surfaces[2] = {
      tesstest::BentPatch(), tesstest::QuadraticStrip({{0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {1.0, 0.0, 0.0},
                                                       {1.0, 1.0, 0.0}, {2.0, 0.0, 0.0}, {2.0, 1.0, 0.0}})};
  for (const auto& surface : surfaces) {
    ASSERT_TRUE(surface);
    GridMesh g = Grid(*surface, 1);
    const Triangles before = g.triangles;
    QmFoldCutCounts counts;
    ASSERT_EQ(CutTrianglesAtFolds(*surface, g.View(), g.triangles, true, &counts), 0u);
    EXPECT_EQ(g.triangles, before);
    EXPECT_EQ(g.uv.size(), 4u);
    EXPECT_EQ(counts.cutSides, 0u);
  }
  // The folded patch whose fold points cannot be made: from the first on,
  // or from the third on (the first two made).
  const auto patch = tesstest::FoldedPatch();
  ASSERT_TRUE(patch);
  for (const int made : {0, 2}) {
    GridMesh g = Grid(*patch, 6);
    const Triangles before = g.triangles;
    QmFoldCutMesh mesh = g.View();
    int calls = 0;
    mesh.addPoint = [&](const QmgVector2d& uv, uint32_t& index) { return calls++ < made && g.Add(uv, index); };
    EXPECT_EQ(CutTrianglesAtFolds(*patch, mesh, g.triangles, true), 20u);
    EXPECT_EQ(g.triangles, before);
    EXPECT_EQ(calls, made + 1);
  }
}

}  // namespace
