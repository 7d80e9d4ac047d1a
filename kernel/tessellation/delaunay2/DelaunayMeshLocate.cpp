// Point location by a straight walk and direction finding around a vertex.
#include <cmath>

#include "tessellation/delaunay2/DelaunayMesh.h"
#include "tessellation/delaunay2/DelaunayPredicates.h"

namespace qmdelaunay {
namespace {

constexpr uint32_t kWalkLimit = 20000;
constexpr uint32_t kTurnLimit = 1000;

inline bool SamePlace(const DelaunayVertex* v, const double* p) { return v->u == p[0] && v->v == p[1]; }

}  // namespace

void DelaunayMesh::PrepareLocate(const double* point, OrientedTriangle& start, const OrientedTriangle* given) {
  if (given != nullptr) {
    start = *given;
  } else if (stRecentTriangle != nullptr && !stRecentTriangle->m_bDead && stRecentTriangle->m_corner[0] != nullptr &&
             stRecentTriangle->m_corner[1] != nullptr && stRecentTriangle->m_corner[2] != nullptr) {
    start = {stRecentTriangle, 0};
  } else {
    stRecentTriangle = nullptr;
    start = {};
    for (uint32_t i = 0; i < m_triangles.SlotCount() && start.tri == nullptr; ++i) {
      DelaunayTriangle* t = m_triangles.Slot(i);
      if (!t->m_bDead) start = {t, 0};
    }
    if (start.tri == nullptr) ThrowDelaunayFailure();
  }
  // Turn the start so that the point does not lie right of the edge.
  for (int i = 0; i < 3; ++i) {
    if (Orientation2d(Org(start)->UV(), Dest(start)->UV(), point) >= 0.0) break;
    start = Lnext(start);
  }
}

void DelaunayMesh::PrepareLocateVertex(const DelaunayVertex* vertex, OrientedTriangle& start) {
  DelaunayTriangle* hint = vertex->m_pTriangle;
  if (hint != nullptr && !hint->m_bDead && hint->m_corner[0] != nullptr && hint->m_corner[1] != nullptr &&
      hint->m_corner[2] != nullptr) {
    const OrientedTriangle given{hint, 0};
    PrepareLocate(vertex->UV(), start, &given);
  } else {
    PrepareLocate(vertex->UV(), start);
  }
}

int DelaunayMesh::DelaunayLocate(const double* point, OrientedTriangle& t, int* crossedCount,
                                 const double* tolerance3d) {
  if (crossedCount != nullptr) *crossedCount = 0;
  if (SamePlace(Org(t), point)) return LocOnVertex;
  if (SamePlace(Dest(t), point)) {
    t = Lnext(t);
    return LocOnVertex;
  }
  {
    // The walk below decides by the two edges ahead; the start's own edge
    // must be settled first. A point on it (between its ends) is on that
    // edge; a point strictly right of it lies across it.
    const double ahead = Orientation2d(Org(t)->UV(), Dest(t)->UV(), point);
    if (ahead == 0.0) {
      const double* a = Org(t)->UV();
      const double* b = Dest(t)->UV();
      const bool between = (a[0] != b[0]) ? ((point[0] > a[0]) == (point[0] < b[0]) && point[0] != a[0])
                                          : ((point[1] > a[1]) == (point[1] < b[1]) && point[1] != a[1]);
      if (between) return LocOnEdge;
    } else if (ahead < 0.0 && !IsDummy(Sym(t).tri)) {
      t = Sym(t);
    }
  }
  const DelaunayVertex* o0 = Org(t);
  const DelaunayVertex* d0 = Dest(t);
  const DelaunayVertex* a0 = Apex(t);
  const double centroid[2] = {(o0->u + d0->u + a0->u) / 3.0, (o0->v + d0->v + a0->v) / 3.0};
  for (uint32_t steps = 1;; ++steps) {
    if (crossedCount != nullptr && t.tri->m_bExterior) {
      stRecentTriangle = t.tri;
      return LocOutside;
    }
    const DelaunayVertex* org = Org(t);
    const DelaunayVertex* dest = Dest(t);
    const DelaunayVertex* apex = Apex(t);
    if (SamePlace(apex, point)) {
      stRecentTriangle = t.tri;
      t = Lprev(t);
      return LocOnVertex;
    }
    const double destOrient = Orientation2d(org->UV(), apex->UV(), point);
    const double orgOrient = Orientation2d(apex->UV(), dest->UV(), point);
    bool left;
    if (destOrient > 0.0) {
      left = orgOrient > 0.0 ? Orientation2d(centroid, point, apex->UV()) <= 0.0 : true;
    } else if (orgOrient > 0.0) {
      left = false;
    } else {
      stRecentTriangle = t.tri;
      if (destOrient != 0.0) {
        if (orgOrient != 0.0 || orgOrient != orgOrient) return LocInTriangle;
        t = Lnext(t);
        return LocOnEdge;
      }
      t = Lprev(t);
      return LocOnEdge;
    }
    const OrientedTriangle crossed = left ? Lprev(t) : Lnext(t);
    if (crossedCount != nullptr && *crossedCount >= 0) {
      const DelaunayVertex* a = Org(crossed);
      const DelaunayVertex* b = Dest(crossed);
      if (tolerance3d != nullptr && a != b && std::fabs(a->x - b->x) < *tolerance3d &&
          std::fabs(a->y - b->y) < *tolerance3d && std::fabs(a->z - b->z) < *tolerance3d) {
        *crossedCount = -1;
        return LocOutside;
      }
      const DelaunaySegment* s = SegmentOf(crossed);
      if (s != nullptr && s->m_sides != 3) ++*crossedCount;
    }
    const OrientedTriangle next = Sym(crossed);
    if (IsDummy(next.tri)) {
      if (crossedCount != nullptr) {
        stRecentTriangle = t.tri;
        return LocOutside;
      }
      t = crossed;
      const double d2 = Orientation2d(Org(t)->UV(), Apex(t)->UV(), point);
      const double o2 = Orientation2d(Apex(t)->UV(), Dest(t)->UV(), point);
      if (d2 < 0.0 && o2 < 0.0) return LocOutside;
      // The point lies beyond the hull edge: report it there.
      if (Orientation2d(Org(t)->UV(), Dest(t)->UV(), point) < 0.0) return LocOutside;
    } else {
      t = next;
    }
    if (steps + 1 > kWalkLimit) return LocOutside;
  }
}

int DelaunayMesh::FindDirection(OrientedTriangle& t, const DelaunayVertex* target) {
  const uint32_t n = ++stWalkCounter;
  // Collinearity tolerance on the orientation value, relative to the
  // lengths involved so that it means the same at every coordinate scale.
  const double factor = static_cast<double>(n) * static_cast<double>(n) * 1e-10;
  const DelaunayVertex* org = Org(t);
  auto tolerance = [&](const DelaunayVertex* w) {
    const double l1 = std::hypot(target->u - org->u, target->v - org->v);
    const double l2 = std::hypot(w->u - org->u, w->v - org->v);
    const double l = l1 * l2;
    return factor * (l < 1.0 ? l : 1.0);
  };
  double leftCcw = Orientation2d(target->UV(), org->UV(), Apex(t)->UV());
  double rightCcw = Orientation2d(org->UV(), target->UV(), Dest(t)->UV());
  bool left = leftCcw > 0.0;
  bool right = rightCcw > 0.0;
  if (left && right) {
    if (IsDummy(Sym(Lprev(t)).tri))
      left = false;
    else
      right = false;
  }
  uint32_t turns = 0;
  while (left) {
    // Counterclockwise around the origin: across the edge apex-org.
    const OrientedTriangle nb = Sym(Lprev(t));
    if (IsDummy(nb.tri) || ++turns > kTurnLimit) ThrowDelaunayFailure();
    t = nb;
    leftCcw = Orientation2d(target->UV(), org->UV(), Apex(t)->UV());
    left = leftCcw > 0.0;
  }
  turns = 0;
  while (right) {
    // Clockwise: across the edge org-dest.
    const OrientedTriangle nb = Sym(t);
    if (IsDummy(nb.tri) || ++turns > kTurnLimit) ThrowDelaunayFailure();
    t = Lnext(nb);
    rightCcw = Orientation2d(org->UV(), target->UV(), Dest(t)->UV());
    right = rightCcw > 0.0;
  }
  leftCcw = Orientation2d(target->UV(), org->UV(), Apex(t)->UV());
  rightCcw = Orientation2d(org->UV(), target->UV(), Dest(t)->UV());
  // The tolerance never exceeds factor: the lengths are needed only below it.
  if (std::fabs(leftCcw) <= factor && std::fabs(leftCcw) <= tolerance(Apex(t))) return DirLeftCollinear;
  if (std::fabs(rightCcw) <= factor && std::fabs(rightCcw) <= tolerance(Dest(t))) return DirRightCollinear;
  return DirWithin;
}

}  // namespace qmdelaunay
