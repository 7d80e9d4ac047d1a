#pragma once
// The chord deviation of a mesh triangle as the grid measures it: how far
// the surface at its parameter centre lies from the flat triangle, and the
// surface at the middle of a free edge from that edge. Not from the
// triangle's centre or the edge's middle: where the parametrisation runs
// unevenly the surface point lies beside them even on a flat face, and a
// grid held to the chord would then refine a flat face without end, into
// triangles folded along a side whose parametrisation bunches up. A point
// the surface cannot evaluate is left out.
#include <algorithm>
#include <vector>

#include "qmkgeom/QmgVector3d.h"
#include "tessellation/iterativetessellation/IterativeSegmentDistance.h"
#include "tessellation/iterativetessellation/IterativeTriangleDistance.h"
#include "tessellation/iterativetessellation/iterativetess_triangle/IterativeFaceMesh.h"

// evaluate(u, v, point) -> bool: the surface point, false where it fails.
template <class Evaluate>
double IterativeFlatTriangleDeviation(const IterativeMeshTriangle& T, const std::vector<IterativeMeshVertex>& verts,
                                      const std::vector<QmgVector3d>& points, const Evaluate& evaluate) {
  const IterativeMeshVertex* v[3] = {&verts[static_cast<size_t>(T.v[0])], &verts[static_cast<size_t>(T.v[1])],
                                     &verts[static_cast<size_t>(T.v[2])]};
  const QmgVector3d P[3] = {points[v[0]->point], points[v[1]->point], points[v[2]->point]};
  double worst = 0.0;
  QmgVector3d q;
  if (evaluate((v[0]->u + v[1]->u + v[2]->u) / 3.0, (v[0]->v + v[1]->v + v[2]->v) / 3.0, q))
    worst = IterativeTriangleDistance(q, P[0], P[1], P[2]);
  for (int k = 0; k < 3; ++k) {
    if (T.c[k]) continue;
    const int a = (k + 1) % 3, b = (k + 2) % 3;
    if (evaluate(0.5 * (v[a]->u + v[b]->u), 0.5 * (v[a]->v + v[b]->v), q))
      worst = std::max(worst, IterativeSegmentDistance(q, P[a], P[b]));
  }
  return worst;
}
