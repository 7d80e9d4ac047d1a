#pragma once
// Checks of a finished Delaunay mesh shared by the triangulator tests: the
// triangles form a valid triangulation (positive, consistently linked,
// covering the hull or the kept region exactly), the non-constraint edges
// pass the exact empty-circle test, and every constraint is present as a
// chain of constraint edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "tessellation/delaunay2/DelaunayMesh.h"
#include "tessellation/delaunay2/DelaunayPredicates.h"

namespace delaunaytest {

using qmdelaunay::DelaunayMesh;
using qmdelaunay::DelaunayTriangle;
using qmdelaunay::DelaunayVertex;
using qmdelaunay::InCircle2d;
using qmdelaunay::Orientation2d;
using qmdelaunay::OrientedTriangle;

struct P2 {
  double u, v;
};

// Twice the area of the convex hull of the points (monotone chain with the
// exact orientation test).
inline double HullArea2(std::vector<P2> p) {
  std::sort(p.begin(), p.end(), [](const P2& a, const P2& b) { return a.u < b.u || (a.u == b.u && a.v < b.v); });
  p.erase(std::unique(p.begin(), p.end(), [](const P2& a, const P2& b) { return a.u == b.u && a.v == b.v; }),
          p.end());
  if (p.size() < 3) return 0.0;
  std::vector<P2> h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && Orientation2d(&h[k - 2].u, &h[k - 1].u, &p[i].u) <= 0) --k;
    h[k++] = p[i];
  }
  for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && Orientation2d(&h[k - 2].u, &h[k - 1].u, &p[i - 1].u) <= 0) --k;
    h[k++] = p[i - 1];
  }
  h.resize(k - 1);
  double a = 0.0;
  for (size_t i = 0; i < h.size(); ++i) {
    const P2& q = h[i];
    const P2& r = h[(i + 1) % h.size()];
    a += (q.u - h[0].u) * (r.v - h[0].v) - (q.v - h[0].v) * (r.u - h[0].u);
  }
  return a;
}

struct MeshSummary {
  size_t triangles = 0;
  double area2 = 0.0;
  size_t constraintEdges = 0;  // distinct edges carrying a constraint
};

// Structural validity and the empty-circle property; the area of the
// triangles is returned for the caller's coverage check.
inline MeshSummary CheckTriangulation(DelaunayMesh& mesh, bool keptOnly = false) {
  MeshSummary s;
  mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
    if (keptOnly && t->m_bExterior) return;
    ++s.triangles;
    for (int i = 0; i < 3; ++i) ASSERT_NE(t->m_corner[i], nullptr);
    const double o = Orientation2d(t->m_corner[0]->UV(), t->m_corner[1]->UV(), t->m_corner[2]->UV());
    EXPECT_GT(o, 0.0) << "triangle not counterclockwise";
    s.area2 += (t->m_corner[1]->u - t->m_corner[0]->u) * (t->m_corner[2]->v - t->m_corner[0]->v) -
               (t->m_corner[1]->v - t->m_corner[0]->v) * (t->m_corner[2]->u - t->m_corner[0]->u);
    for (int e = 0; e < 3; ++e) {
      const OrientedTriangle ot{t, e};
      const OrientedTriangle n = DelaunayMesh::Sym(ot);
      if (mesh.IsDummy(n.tri)) {
        if (DelaunayMesh::SegmentOf(ot) != nullptr) s.constraintEdges += 2;
        continue;
      }
      EXPECT_FALSE(n.tri->m_bDead);
      EXPECT_EQ(DelaunayMesh::Sym(n).tri, t) << "neighbour link not mutual";
      EXPECT_EQ(DelaunayMesh::Org(n), DelaunayMesh::Dest(ot)) << "neighbour does not share the edge";
      EXPECT_EQ(DelaunayMesh::Dest(n), DelaunayMesh::Org(ot));
      EXPECT_EQ(DelaunayMesh::SegmentOf(n), DelaunayMesh::SegmentOf(ot)) << "constraint on one side only";
      if (DelaunayMesh::SegmentOf(ot) != nullptr) {
        ++s.constraintEdges;
        continue;
      }
      if (keptOnly && n.tri->m_bExterior) continue;
      EXPECT_LE(InCircle2d(DelaunayMesh::Org(ot)->UV(), DelaunayMesh::Dest(ot)->UV(), DelaunayMesh::Apex(ot)->UV(),
                           DelaunayMesh::Apex(n)->UV()),
                0.0)
          << "edge not locally Delaunay";
    }
  });
  s.constraintEdges /= 2;
  return s;
}

// The constraint from a to b is present: the constraint edges whose both
// ends lie on the segment (within a relative distance) cover its length.
inline void ExpectConstraintPresent(DelaunayMesh& mesh, P2 a, P2 b) {
  const double len = std::hypot(b.u - a.u, b.v - a.v);
  // Vertices made at crossings lie within rounding of the segment, or, in
  // sliver configurations, are moved slightly along the crossed edge.
  const double magnitude = std::max(std::max(std::fabs(a.u), std::fabs(a.v)), std::max(std::fabs(b.u), std::fabs(b.v)));
  const double tol = std::max(1e-7 * len, 1e-14 * magnitude);
  auto onSegment = [&](const DelaunayVertex* w, double& param) {
    const double du = b.u - a.u, dv = b.v - a.v;
    param = ((w->u - a.u) * du + (w->v - a.v) * dv) / (len * len);
    const double dist = std::fabs((w->u - a.u) * dv - (w->v - a.v) * du) / len;
    return dist <= tol && param >= -1e-9 && param <= 1 + 1e-9;
  };
  std::set<std::pair<const DelaunayVertex*, const DelaunayVertex*>> seen;
  std::vector<std::pair<double, double>> pieces;
  mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
    for (int e = 0; e < 3; ++e) {
      const OrientedTriangle ot{t, e};
      if (DelaunayMesh::SegmentOf(ot) == nullptr) continue;
      const DelaunayVertex* p = DelaunayMesh::Org(ot);
      const DelaunayVertex* q = DelaunayMesh::Dest(ot);
      if (!seen.insert({std::min(p, q), std::max(p, q)}).second) continue;
      double sp, sq;
      if (onSegment(p, sp) && onSegment(q, sq)) pieces.push_back({std::min(sp, sq), std::max(sp, sq)});
    }
  });
  std::sort(pieces.begin(), pieces.end());
  double reach = 0.0;
  for (const auto& piece : pieces) {
    if (piece.first <= reach + 1e-9) reach = std::max(reach, piece.second);
  }
  EXPECT_GE(reach, 1.0 - 1e-9) << "constraint (" << a.u << "," << a.v << ")-(" << b.u << "," << b.v
                               << ") covered only up to " << reach;
}

}  // namespace delaunaytest
