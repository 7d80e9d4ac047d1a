#pragma once
// A lone planar face on the xy plane bounded by polygons, one loop each:
// the corners' vertices shared by consecutive edges of a loop, straight
// B-spline edges (each used reversed where asked) and B-spline UV curves
// running with the co-edges.
#include <vector>

#include "SplitCubeEdge.h"
#include "ToolTestBodies.h"

namespace breptoolstest {

struct PolygonLoop {
  std::vector<QmgVector3d> corners;
  std::vector<bool> reversed = {};
};

// Without surface when `onPlane` is false (the UV curves then map nowhere).
inline QmBrepData* PolygonFace(const std::vector<PolygonLoop>& loops, bool onPlane = true) {
  const QmgCountedPtr<QmgSurface> plane =
      onPlane ? tooltest::Plane(QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)) : QmgCountedPtr<QmgSurface>();
  QmCstPtr<QmFace> face(new QmFace(plane.Get(), 1, 0, QmgDomain(), 0.0));
  for (const PolygonLoop& polygon : loops) {
    const std::vector<QmgVector3d>& corners = polygon.corners;
    const size_t n = corners.size();
    std::vector<QmCstPtr<QmVertex>> vertices;
    for (const QmgVector3d& p : corners) vertices.emplace_back(new QmUniqueVertex(p, 0.0));
    QmCstPtr<QmLoop> loop(new QmLoop(1));
    for (size_t i = 0; i < n; ++i) {
      const size_t j = (i + 1) % n;
      const bool flip = i < polygon.reversed.size() && polygon.reversed[i];
      const size_t from = flip ? j : i, to = flip ? i : j;
      QmCstPtr<QmEdge> edge(new QmEdge(vertices[from].Get(), vertices[to].Get(),
                                       Spline({corners[from], corners[to]}, 3).Get(), QmgInterval(1, -1), 0.0));
      QmCstPtr<QmCoEdge> coEdge(
          new QmCoEdge(flip ? 0 : 1, nullptr, Spline({corners[i], corners[j]}, 2).Get(), 1, edge.Get()));
      loop->AddCoEdge(coEdge.Get());
    }
    face->AddLoop(loop);
  }
  QmCstPtr<QmShell> shell(new QmShell(0));
  shell->AddFace(face, 1);
  return CreateSampleBodyFromShell(*shell);
}

inline QmBrepData* PolygonPlate(const std::vector<QmgVector3d>& corners, const std::vector<bool>& reversed = {}) {
  return PolygonFace({{corners, reversed}});
}

}  // namespace breptoolstest
