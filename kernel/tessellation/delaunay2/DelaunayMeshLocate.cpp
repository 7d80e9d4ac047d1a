// Point location by a straight walk and direction finding around a vertex.
#include <cmath>

#include "tessellation/delaunay2/DelaunayMesh.h"
#include "tessellation/delaunay2/DelaunayPredicates.h"

namespace qmdelaunay {
namespace {

constexpr uint32_t kWalkLimit = 20000;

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
  // Turn the start so that the point does not lie right of the edge (on a
  // periodic plane, the copy of the point nearest the start).
  double p[2] = {point[0], point[1]};
  if (IsPeriodic()) {
    double c[3][2];
    for (int i = 0; i < 3; ++i) CornerUV(start.tri, i, c[i]);
    p[0] += NearestShift(p[0], (c[0][0] + c[1][0] + c[2][0]) / 3.0, 0) * stPeriodU;
    p[1] += NearestShift(p[1], (c[0][1] + c[1][1] + c[2][1]) / 3.0, 1) * stPeriodV;
  }
  for (int i = 0; i < 3; ++i) {
    double o[2], d[2];
    OrgUV(start, o);
    DestUV(start, d);
    if (Orientation2d(o, d, p) >= 0.0) break;
    start = Lnext(start);
  }
}

bool DelaunayMesh::HasLiveTriangle(const DelaunayVertex* vertex) {
  const DelaunayTriangle* hint = vertex->m_pTriangle;
  return hint != nullptr && !hint->m_bDead && hint->m_corner[0] != nullptr && hint->m_corner[1] != nullptr &&
         hint->m_corner[2] != nullptr;
}

void DelaunayMesh::PrepareLocateVertex(const DelaunayVertex* vertex, OrientedTriangle& start) {
  if (HasLiveTriangle(vertex)) {
    const OrientedTriangle given{vertex->m_pTriangle, 0};
    PrepareLocate(vertex->UV(), start, &given);
  } else {
    PrepareLocate(vertex->UV(), start);
  }
}

int DelaunayMesh::LocateVertex(const DelaunayVertex* vertex, OrientedTriangle& t) {
  // On an open plane, from the vertex's own triangle with the vertex at a
  // corner the walk ends on that triangle at once: its answer without its
  // tests (the corners met in the walk's order; at the apex, the walk's
  // one step, which notes the triangle as the recent one).
  if (!IsPeriodic() && HasLiveTriangle(vertex)) {
    DelaunayTriangle* tri = vertex->m_pTriangle;
    const double* p = vertex->UV();
    if (SamePlace(tri->m_corner[1], p)) {
      stLocateShiftU = stLocateShiftV = 0;
      t = {tri, 0};
      return LocOnVertex;
    }
    if (SamePlace(tri->m_corner[2], p)) {
      stLocateShiftU = stLocateShiftV = 0;
      t = {tri, 1};
      return LocOnVertex;
    }
    if (SamePlace(tri->m_corner[0], p) && Orientation2d(tri->m_corner[1]->UV(), tri->m_corner[2]->UV(), p) > 0.0) {
      stLocateShiftU = stLocateShiftV = 0;
      stRecentTriangle = tri;
      t = {tri, 2};
      return LocOnVertex;
    }
  }
  PrepareLocateVertex(vertex, t);
  return DelaunayLocate(vertex->UV(), t);
}

int DelaunayMesh::DelaunayLocate(const double* point, OrientedTriangle& t, int* crossedCount,
                                 const double* tolerance3d) {
  if (crossedCount != nullptr) *crossedCount = 0;
  // The walk is done in the frame of the start triangle: every triangle
  // entered is placed there by whole periods (fu, fv), and the point is
  // the copy nearest the start. On an open plane all shifts are 0.
  const bool periodic = IsPeriodic();
  const double wrapped[2] = {WrapCoordinate(point[0], 0), WrapCoordinate(point[1], 1)};
  int fu = 0, fv = 0;
  auto corner = [&](const OrientedTriangle& x, int which, double out[2]) {
    CornerUV(x.tri, TurnOrient(x.orient, which), out);
    if (fu != 0) out[0] += fu * stPeriodU;
    if (fv != 0) out[1] += fv * stPeriodV;
  };
  auto found = [&](const OrientedTriangle& x, int which) {
    const uint8_t s = x.tri->m_shift[TurnOrient(x.orient, which)];
    stLocateShiftU = (s & kShiftU) ? 1 : 0;
    stLocateShiftV = (s & kShiftV) ? 1 : 0;
  };
  auto enter = [&](const OrientedTriangle& crossed, const OrientedTriangle& next) {
    if (!periodic) return;
    int du, dv;
    FrameOffset(crossed, next, du, dv);
    fu += du;
    fv += dv;
  };
  stLocateShiftU = stLocateShiftV = 0;
  if (SamePlace(Org(t), wrapped)) {
    found(t, 1);
    return LocOnVertex;
  }
  if (SamePlace(Dest(t), wrapped)) {
    found(t, 2);
    t = Lnext(t);
    return LocOnVertex;
  }
  double pw[2] = {point[0], point[1]};
  int ku = 0, kv = 0;
  {
    double o0[2], d0[2], a0[2];
    corner(t, 1, o0);
    corner(t, 2, d0);
    corner(t, 0, a0);
    if (periodic) {
      pw[0] = wrapped[0];
      pw[1] = wrapped[1];
      ku = NearestShift(pw[0], (o0[0] + d0[0] + a0[0]) / 3.0, 0);
      kv = NearestShift(pw[1], (o0[1] + d0[1] + a0[1]) / 3.0, 1);
      if (ku != 0) pw[0] += ku * stPeriodU;
      if (kv != 0) pw[1] += kv * stPeriodV;
    }
  }
  auto result = [&](int code) {
    stLocateShiftU = ku - fu;
    stLocateShiftV = kv - fv;
    return code;
  };
  // Counts a constraint on the edge the walk crosses; false when the edge
  // has collapsed in 3D (the walk then ends outside, the count -1).
  auto countCrossing = [&](const OrientedTriangle& e) {
    const DelaunayVertex* ea = Org(e);
    const DelaunayVertex* eb = Dest(e);
    if (tolerance3d != nullptr && ea != eb && std::fabs(ea->x - eb->x) < *tolerance3d &&
        std::fabs(ea->y - eb->y) < *tolerance3d && std::fabs(ea->z - eb->z) < *tolerance3d) {
      *crossedCount = -1;
      return false;
    }
    const DelaunaySegment* s = SegmentOf(e);
    if (s != nullptr && s->m_sides != 3) ++*crossedCount;
    return true;
  };
  {
    // The walk below decides by the two edges ahead; the start's own edge
    // must be settled first. A point on it (between its ends) is on that
    // edge; a point strictly right of it lies across it.
    double a[2], b[2];
    corner(t, 1, a);
    corner(t, 2, b);
    const double ahead = Orientation2d(a, b, pw);
    if (ahead == 0.0) {
      const bool between = (a[0] != b[0]) ? ((pw[0] > a[0]) == (pw[0] < b[0]) && pw[0] != a[0])
                                          : ((pw[1] > a[1]) == (pw[1] < b[1]) && pw[1] != a[1]);
      if (between) return result(LocOnEdge);
    } else if (ahead < 0.0 && !IsDummy(Sym(t).tri)) {
      // Stepping over the start's own edge is a crossing like any other
      // of the walk: a constraint there counts, or the parity of a walk
      // from just inside a loop comes out wrong.
      if (crossedCount != nullptr && !countCrossing(t)) return result(LocOutside);
      const OrientedTriangle next = Sym(t);
      enter(t, next);
      t = next;
    }
  }
  double centroid[2];
  {
    double o0[2], d0[2], a0[2];
    corner(t, 1, o0);
    corner(t, 2, d0);
    corner(t, 0, a0);
    centroid[0] = (o0[0] + d0[0] + a0[0]) / 3.0;
    centroid[1] = (o0[1] + d0[1] + a0[1]) / 3.0;
  }
  for (uint32_t steps = 1;; ++steps) {
    // The walk goes on across one of the two edges ahead: start loading
    // both neighbours while this triangle's tests run.
    __builtin_prefetch(t.tri->m_neighbour[NextOrient(t.orient)]);
    __builtin_prefetch(t.tri->m_neighbour[PrevOrient(t.orient)]);
    if (crossedCount != nullptr && t.tri->m_bExterior) {
      stRecentTriangle = t.tri;
      return result(LocOutside);
    }
    if (SamePlace(Apex(t), wrapped)) {
      stRecentTriangle = t.tri;
      found(t, 0);
      t = Lprev(t);
      return LocOnVertex;
    }
    double org[2], dest[2], apex[2];
    corner(t, 1, org);
    corner(t, 2, dest);
    corner(t, 0, apex);
    const double destOrient = Orientation2d(org, apex, pw);
    const double orgOrient = Orientation2d(apex, dest, pw);
    bool left;
    if (destOrient > 0.0) {
      left = orgOrient > 0.0 ? Orientation2d(centroid, pw, apex) <= 0.0 : true;
    } else if (orgOrient > 0.0) {
      left = false;
    } else {
      stRecentTriangle = t.tri;
      if (destOrient != 0.0) {
        if (orgOrient != 0.0 || orgOrient != orgOrient) return result(LocInTriangle);
        t = Lnext(t);
        return result(LocOnEdge);
      }
      t = Lprev(t);
      return result(LocOnEdge);
    }
    const OrientedTriangle crossed = left ? Lprev(t) : Lnext(t);
    if (crossedCount != nullptr && *crossedCount >= 0 && !countCrossing(crossed)) return result(LocOutside);
    const OrientedTriangle next = Sym(crossed);
    if (IsDummy(next.tri)) {
      if (crossedCount != nullptr) {
        stRecentTriangle = t.tri;
        return result(LocOutside);
      }
      t = crossed;
      corner(t, 1, org);
      corner(t, 2, dest);
      corner(t, 0, apex);
      const double d2 = Orientation2d(org, apex, pw);
      const double o2 = Orientation2d(apex, dest, pw);
      if (d2 < 0.0 && o2 < 0.0) return result(LocOutside);
      // The point lies beyond the hull edge: report it there.
      if (Orientation2d(org, dest, pw) < 0.0) return result(LocOutside);
    } else {
      enter(crossed, next);
      t = next;
    }
    if (steps + 1 > kWalkLimit) return result(LocOutside);
  }
}

int DelaunayMesh::FindDirection(OrientedTriangle& t, const DelaunayVertex* target) {
  const uint32_t n = ++stWalkCounter;
  // Collinearity tolerance on the orientation value, relative to the
  // lengths involved so that it means the same at every coordinate scale.
  const double factor = static_cast<double>(n) * static_cast<double>(n) * 1e-10;
  const DelaunayVertex* org = Org(t);
  // Every triangle met turns around the origin: its corners are placed
  // where the origin is at its own coordinates, and the target is the copy
  // nearest the origin.
  double q[2] = {target->u, target->v};
  if (IsPeriodic()) {
    q[0] += NearestShift(q[0], org->u, 0) * stPeriodU;
    q[1] += NearestShift(q[1], org->v, 1) * stPeriodV;
  }
  const double* o = org->UV();
  // On an open plane every shift bit is 0: the corners are the vertices'
  // own coordinates.
  const bool periodic = IsPeriodic();
  auto place = [&](const OrientedTriangle& x, int which, double out[2]) {
    if (!periodic) {
      const DelaunayVertex* v = x.tri->m_corner[TurnOrient(x.orient, which)];
      out[0] = v->u;
      out[1] = v->v;
      return;
    }
    CornerUV(x.tri, TurnOrient(x.orient, which), out);
    const uint8_t s = OrgShift(x);
    if (s & kShiftU) out[0] -= stPeriodU;
    if (s & kShiftV) out[1] -= stPeriodV;
  };
  auto tolerance = [&](const double* w) {
    const double l1 = std::hypot(q[0] - o[0], q[1] - o[1]);
    const double l2 = std::hypot(w[0] - o[0], w[1] - o[1]);
    const double l = l1 * l2;
    return factor * (l < 1.0 ? l : 1.0);
  };
  // |value| within the tolerance of w. The lengths by square roots are
  // within a few units in the last place of the library's: bounds a hair
  // below and above settle all but values at the tolerance itself, which
  // go to the exact form.
  auto withinTolerance = [&](double value, const double* w) {
    const double s1 = (q[0] - o[0]) * (q[0] - o[0]) + (q[1] - o[1]) * (q[1] - o[1]);
    const double s2 = (w[0] - o[0]) * (w[0] - o[0]) + (w[1] - o[1]) * (w[1] - o[1]);
    constexpr double kSmallest = 1e-200, kLargest = 1e200, kMargin = 1e-9;
    if (s1 >= kSmallest && s1 <= kLargest && s2 >= kSmallest && s2 <= kLargest) {
      const double l = std::sqrt(s1) * std::sqrt(s2);
      const double below = l * (1.0 - kMargin), above = l * (1.0 + kMargin);
      if (value <= factor * (below < 1.0 ? below : 1.0)) return true;
      if (value > factor * (above < 1.0 ? above : 1.0)) return false;
    }
    return value <= tolerance(w);
  };
  double apex[2], dest[2];
  place(t, 0, apex);
  place(t, 2, dest);
  double leftCcw = Orientation2d(q, o, apex);
  double rightCcw = Orientation2d(o, q, dest);
  bool left = leftCcw > 0.0;
  bool right = rightCcw > 0.0;
  if (left && right) {
    if (IsDummy(Sym(Lprev(t)).tri))
      left = false;
    else
      right = false;
  }
  // Each turn steps to another corner of the triangles round the origin,
  // so a turn that goes on longer than there are corners goes round in
  // circles: only that ends the search, however many triangles share the
  // origin.
  const uint64_t turnLimit = 3 * uint64_t{m_triangles.LiveCount()} + 3;
  // At most one of the turns runs (left and right are not both set): the
  // side it turned keeps its values for the triangle reached, the other
  // side's are taken again there.
  uint64_t turns = 0;
  while (left) {
    // Counterclockwise around the origin: across the edge apex-org.
    const OrientedTriangle nb = Sym(Lprev(t));
    if (IsDummy(nb.tri) || ++turns > turnLimit) ThrowDelaunayFailure();
    t = nb;
    place(t, 0, apex);
    leftCcw = Orientation2d(q, o, apex);
    left = leftCcw > 0.0;
  }
  if (turns != 0) {
    place(t, 2, dest);
    rightCcw = Orientation2d(o, q, dest);
  }
  turns = 0;
  while (right) {
    // Clockwise: across the edge org-dest.
    const OrientedTriangle nb = Sym(t);
    if (IsDummy(nb.tri) || ++turns > turnLimit) ThrowDelaunayFailure();
    t = Lnext(nb);
    place(t, 2, dest);
    rightCcw = Orientation2d(o, q, dest);
    right = rightCcw > 0.0;
  }
  if (turns != 0) {
    place(t, 0, apex);
    leftCcw = Orientation2d(q, o, apex);
  }
  // The tolerance never exceeds factor: the lengths are needed only below it.
  if (std::fabs(leftCcw) <= factor && withinTolerance(std::fabs(leftCcw), apex)) return DirLeftCollinear;
  if (std::fabs(rightCcw) <= factor && withinTolerance(std::fabs(rightCcw), dest)) return DirRightCollinear;
  return DirWithin;
}

}  // namespace qmdelaunay
