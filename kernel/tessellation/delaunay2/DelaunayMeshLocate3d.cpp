// Point location by a walk over the triangles' 3D points, and the point's
// place in the triangle found within a 3D tolerance.
#include <cmath>

#include "qmkgeom/QmKGeomLineRoutines.h"
#include "qmkgeom/QmgVector3d.h"
#include "tessellation/delaunay2/DelaunayMesh.h"
#include "tessellation/delaunay2/QmDelaunayException.h"

namespace qmdelaunay {
namespace {

constexpr uint32_t kMaxTriangleSteps = 10000;
constexpr uint32_t kMaxVertexTurns = 10000;
constexpr uint32_t kMaxHullSteps = 1000;

QmgVector3d PointOf(const DelaunayVertex* v) { return QmgVector3d(v->x, v->y, v->z); }

}  // namespace

int DelaunayMesh::LocatePointIn3D(const double* point, OrientedTriangle& t, double tolerance) {
  if (t.tri == nullptr || IsDummy(t.tri) || t.tri->m_bDead) ThrowDelaunayFailure();
  const QmgVector3d p(point[0], point[1], point[2]);
  // The edge the walk came in by: not crossed back (on a curved surface two
  // neighbours may each see the point across their common edge).
  const DelaunayTriangle* from = nullptr;
  bool onHull = false;
  for (uint32_t steps = 0;; ++steps) {
    if (steps > kMaxTriangleSteps) ThrowDelaunayFailure();
    const QmgVector3d a = PointOf(Org(t)), b = PointOf(Dest(t)), c = PointOf(Apex(t));
    QmgVector3d n = (b - a).Cross(c - a);
    const double n2 = n.SquaredLength();
    n = n2 > 1e-24 ? n * (1.0 / std::sqrt(n2)) : QmgVector3d(0, 0, 0);
    const QmgVector3d q = p - n * (p - a).Dot(n);
    // The edges of t in turn from org-dest: which have the point on their
    // outer side.
    int outside = -1, outsideCount = 0;
    for (int k = 0; k < 3; ++k) {
      const OrientedTriangle e{t.tri, (t.orient + k) % 3};
      const QmgVector3d o = PointOf(Org(e)), d = PointOf(Dest(e));
      if ((d - o).Cross(q - o).Dot(n) >= 0.0) continue;
      ++outsideCount;
      const DelaunayTriangle* across = Sym(e).tri;
      if (outside < 0 && across != from) outside = k;
    }
    if (outsideCount == 3) ThrowDelaunayFailure();
    if (outside < 0) break;
    const OrientedTriangle edge{t.tri, (t.orient + outside) % 3};
    const OrientedTriangle next = Sym(edge);
    if (next.tri == nullptr || IsDummy(next.tri)) {
      t = edge;
      onHull = true;
      break;
    }
    from = t.tri;
    t = next;
  }
  if (onHull) {
    // Along the hull to the edge whose line has the point's foot between
    // its ends; where the walk would turn back, it stops at the corner.
    int direction = 0;
    for (uint32_t steps = 0;; ++steps) {
      if (steps > kMaxHullSteps) ThrowDelaunayFailure();
      const QmgVector3d o = PointOf(Org(t)), d = PointOf(Dest(t));
      double s = 0.0;
      if (QmKGeomProjectPointOnLine(o, d - o, p, &s) != 0 || (s >= 0.0 && s <= 1.0)) break;
      const int want = s > 1.0 ? 1 : -1;
      if (direction != 0 && want != direction) break;
      direction = want;
      OrientedTriangle f = want > 0 ? Lnext(t) : Lprev(t);
      for (uint32_t turns = 0;; ++turns) {
        if (turns > kMaxVertexTurns) ThrowDelaunayFailure();
        const OrientedTriangle across = Sym(f);
        if (across.tri == nullptr || IsDummy(across.tri)) break;
        f = want > 0 ? Lnext(across) : Lprev(across);
      }
      t = f;
    }
  }
  // The place in the final triangle: near the lines of two edges and their
  // common corner, that corner (t turned to have it as origin); near the
  // line of an edge, that edge (the nearest of them). Near two lines alone
  // is not near their corner: in a sliver a point far along from its sharp
  // corner is near both long sides.
  double distances[3];
  bool near[3];
  for (int k = 0; k < 3; ++k) {
    const OrientedTriangle e{t.tri, (t.orient + k) % 3};
    double fraction = 0.0;
    QmgVector3d foot;
    near[k] = QmKGeomDistancePointToLine(PointOf(Org(e)), PointOf(Dest(e)), p, &distances[k], &fraction, &foot) == 0 &&
              distances[k] < tolerance;
  }
  // Edges k and k + 1 meet at the destination of edge k.
  for (int k = 0; k < 3; ++k) {
    const OrientedTriangle corner{t.tri, (t.orient + k + 1) % 3};
    if (near[k] && near[(k + 1) % 3] && (PointOf(Org(corner)) - p).SquaredLength() < tolerance * tolerance) {
      t = corner;
      return LocOnVertex;
    }
  }
  int nearest = -1;
  for (int k = 0; k < 3; ++k)
    if (near[k] && (nearest < 0 || distances[k] < distances[nearest])) nearest = k;
  if (nearest >= 0) {
    t = OrientedTriangle{t.tri, (t.orient + nearest) % 3};
    return LocOnEdge;
  }
  return LocInTriangle;
}

}  // namespace qmdelaunay
