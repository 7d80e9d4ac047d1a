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

// The places a triangle's deviation is measured at, in this order: its
// parameter centre, then the middle of each free edge (edge k opposite
// corner k). visit(u, v, linear, corners, k) gets the parameters, the
// place's point on the flat triangle (the centroid, or the edge's middle),
// the triangle's corner points and k (-1 for the centre).
template <class Visit>
void ForEachIterativeDeviationPlace(const IterativeMeshTriangle& T, const std::vector<IterativeMeshVertex>& verts,
                                    const std::vector<QmgVector3d>& points, const Visit& visit) {
  const IterativeMeshVertex* v[3] = {&verts[static_cast<size_t>(T.v[0])], &verts[static_cast<size_t>(T.v[1])],
                                     &verts[static_cast<size_t>(T.v[2])]};
  const QmgVector3d P[3] = {points[v[0]->point], points[v[1]->point], points[v[2]->point]};
  visit((v[0]->u + v[1]->u + v[2]->u) / 3.0, (v[0]->v + v[1]->v + v[2]->v) / 3.0, (P[0] + P[1] + P[2]) * (1.0 / 3.0),
        P, -1);
  for (int k = 0; k < 3; ++k) {
    if (T.c[k]) continue;
    const int a = (k + 1) % 3, b = (k + 2) % 3;
    visit(0.5 * (v[a]->u + v[b]->u), 0.5 * (v[a]->v + v[b]->v), (P[a] + P[b]) * 0.5, P, k);
  }
}

// evaluate(u, v, point) -> bool: the surface point, false where it fails.
template <class Evaluate>
double IterativeFlatTriangleDeviation(const IterativeMeshTriangle& T, const std::vector<IterativeMeshVertex>& verts,
                                      const std::vector<QmgVector3d>& points, const Evaluate& evaluate) {
  double worst = 0.0;
  ForEachIterativeDeviationPlace(
      T, verts, points, [&](double u, double v, const QmgVector3d&, const QmgVector3d(&P)[3], int k) {
        QmgVector3d q;
        if (!evaluate(u, v, q)) return;
        worst = std::max(worst, k < 0 ? IterativeTriangleDistance(q, P[0], P[1], P[2])
                                      : IterativeSegmentDistance(q, P[(k + 1) % 3], P[(k + 2) % 3]));
      });
  return worst;
}
