// Constraint segments: the straight segment between two vertices becomes a
// chain of mesh edges. The segment is followed through the mesh from both
// ends; edges along it are marked, vertices met on it are passed through,
// an existing constraint it crosses is split at the crossing, and where it
// crosses ordinary edges it is split at its midpoint and both halves are
// inserted in turn, so that the mesh stays Delaunay (conforming insertion).
#include <cmath>
#include <utility>
#include <vector>

#include "tessellation/delaunay2/DelaunayPredicates.h"

#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/delaunay2/DelaunayMesh.h"

namespace qmdelaunay {
namespace {

constexpr uint32_t kScoutLimit = 500;
constexpr int kSplitDepthLimit = 500;
// A crossing this close to an end of the crossed edge (relative to its
// length) is taken at that end.
constexpr double kCrossingAtEnd = 1e-9;
// The most triangles a segment forced by flips crosses, and the crossed
// edges its queue holds at once (fewer than the triangles).
constexpr uint32_t kFlipRecoveryTriangles = 8;
constexpr uint32_t kFlipRecoveryQueue = kFlipRecoveryTriangles;

// Whether the plane distance from a to b (the length hypot gives) is
// within the limit. The square root of the squared length is within a few
// units in the last place of it: bounds a hair below and above settle all
// but lengths at the limit itself, which are measured as they stand.
bool WithinPlaneDistance(const DelaunayMesh& mesh, const DelaunayVertex* a, const DelaunayVertex* b, double limit) {
  double q[2];
  mesh.NearCopy(b, a->UV(), q);
  const double du = q[0] - a->u, dv = q[1] - a->v;
  const double square = du * du + dv * dv;
  constexpr double kSmallest = 1e-200, kLargest = 1e200, kMargin = 1e-9;
  if (square >= kSmallest && square <= kLargest) {
    const double length = std::sqrt(square);
    if (length * (1.0 + kMargin) <= limit) return true;
    if (length * (1.0 - kMargin) > limit) return false;
  }
  return std::hypot(du, dv) <= limit;
}

}  // namespace

void DelaunayMesh::NearCopy(const DelaunayVertex* w, const double* ref, double out[2]) const {
  out[0] = w->u;
  out[1] = w->v;
  if (!IsPeriodic()) return;
  const int ku = NearestShift(out[0], ref[0], 0), kv = NearestShift(out[1], ref[1], 1);
  if (ku != 0) out[0] += ku * stPeriodU;
  if (kv != 0) out[1] += kv * stPeriodV;
}

double DelaunayMesh::PlaneDistance(const DelaunayVertex* a, const DelaunayVertex* b) const {
  double q[2];
  NearCopy(b, a->UV(), q);
  return std::hypot(q[0] - a->u, q[1] - a->v);
}

DelaunayVertex* DelaunayMesh::VertexCloseTo(const DelaunayVertex* w, OrientedTriangle& t, double distance,
                                            OrientedTriangle* located) {
  OrientedTriangle at = t;
  if (located != nullptr) *located = t;
  if (DelaunayLocate(w->UV(), at) == LocOutside) return nullptr;
  if (located != nullptr) *located = at;
  for (int k = 0; k < 3; ++k, at = Lnext(at)) {
    DelaunayVertex* corner = Org(at);
    if (corner != w && WithinPlaneDistance(*this, w, corner, distance)) {
      t = at;
      return corner;
    }
  }
  return nullptr;
}

void DelaunayMesh::Midpoint(const DelaunayVertex* a, const DelaunayVertex* b, double out[2]) const {
  double q[2];
  NearCopy(b, a->UV(), q);
  out[0] = WrapCoordinate((a->u + q[0]) * 0.5, 0);
  out[1] = WrapCoordinate((a->v + q[1]) * 0.5, 1);
}

uint32_t DelaunayMesh::AddPoolPoint(QmPoolOfPoints* pool, double x, double y, double z) {
  if (pool == nullptr) return kNoPoint;
  const double p[3] = {x, y, z};
  return pool->AddPoint(p);
}

void DelaunayMesh::MarkConstraintEdge(const OrientedTriangle& t, uint32_t mark, int directionFlag) {
  DelaunayVertex* org = Org(t);
  DelaunayVertex* dest = Dest(t);
  if (org->m_mark == 0) org->m_mark = mark;
  if (dest->m_mark == 0) dest->m_mark = mark;
  DelaunaySegment* s = SegmentOf(t);
  if (s == nullptr) {
    s = MakeSegment();
    s->m_end[0] = dest;
    s->m_end[1] = org;
    t.tri->m_segment[t.orient] = s;
    t.tri->m_segmentSide[t.orient] = 0;
    s->m_tri[0] = t;
    const OrientedTriangle n = Sym(t);
    s->m_tri[1] = n;
    if (!IsDummy(n.tri)) {
      n.tri->m_segment[n.orient] = s;
      n.tri->m_segmentSide[n.orient] = 1;
    }
  }
  s->m_sides = s->m_sides != 0 ? 3 : 1 + directionFlag;
}

void DelaunayMesh::ProjectOntoConstraint3d(DelaunayVertex* w, QmPoolOfPoints* pool) {
  if (m_constraintOrg == nullptr || m_constraintDest == nullptr) return;
  const DelaunayVertex* a = m_constraintOrg;
  const DelaunayVertex* b = m_constraintDest;
  // A second vertex of an end's point (a loop's corner met again a hair
  // away in the parameters, its co-edges' curves ending apart there) is
  // that point already: the chain gains no point.
  if (w->m_pointIndex != kNoPoint && (w->m_pointIndex == a->m_pointIndex || w->m_pointIndex == b->m_pointIndex)) return;
  const double d[3] = {b->x - a->x, b->y - a->y, b->z - a->z};
  if (std::fabs(d[0]) < 1e-12 && std::fabs(d[1]) < 1e-12 && std::fabs(d[2]) < 1e-12) return;
  const double s = ((w->x - a->x) * d[0] + (w->y - a->y) * d[1] + (w->z - a->z) * d[2]) /
                   (d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  w->x = a->x + s * d[0];
  w->y = a->y + s * d[1];
  w->z = a->z + s * d[2];
  ++m_uiPointsPutOnConstraints;
  if (pool == nullptr || pool->GetCoordinates() == nullptr) return;
  if (w->m_pointIndex == kNoPoint || uint64_t{w->m_pointIndex} + 3 > pool->GetCoordinates()->GetCount()) return;
  float* f = pool->GetPointData(w->m_pointIndex);
  f[0] = static_cast<float>(w->x);
  f[1] = static_cast<float>(w->y);
  f[2] = static_cast<float>(w->z);
}

void DelaunayMesh::RerouteSliverConstraint(const OrientedTriangle& c, DelaunaySegment* crossed, QmPoolOfPoints* pool) {
  if (m_iReroutes >= kRerouteLimit || ++stConstraintVertices > stConstraintVertexLimit) ThrowDelaunayFailure();
  DelaunayVertex* e0 = crossed->m_end[0];
  DelaunayVertex* e1 = crossed->m_end[1];
  const int32_t sides = crossed->m_sides;
  // The edge stops being a constraint; its record is retired.
  const OrientedTriangle n = Sym(c);
  c.tri->m_segment[c.orient] = nullptr;
  if (!IsDummy(n.tri)) n.tri->m_segment[n.orient] = nullptr;
  crossed->m_end[0] = crossed->m_end[1] = nullptr;
  // As an ordinary edge it may flip now.
  std::vector<OrientedTriangle> edges{c};
  RestoreDelaunayEdges(edges);
  // Its midpoint enters the mesh like any vertex (with flips)...
  double mid[2];
  Midpoint(e0, e1, mid);
  DelaunayVertex* w = NewExtraVertex(mid[0], mid[1], (e0->x + e1->x) * 0.5, (e0->y + e1->y) * 0.5,
                                     (e0->z + e1->z) * 0.5, 0);
  w->m_mark = static_cast<uint32_t>(sides);
  OrientedTriangle t;
  PrepareLocateVertex(e0, t);
  const int result = InsertVertex(w, t);
  if (result == InsertDuplicate) {
    KillVertex(w);
    w = Org(t);
  } else {
    if (result == InsertOnSegment && InsertVertex(w, t, SegmentOf(t)) != InsertSuccess) ThrowDelaunayFailure();
    w->m_pointIndex = AddPoolPoint(pool, w->x, w->y, w->z);
    ++m_uiPointsPutOnConstraints;
  }
  // ...and the two halves are inserted in the directions the retired
  // record was marked from.
  const uint32_t scout = stScoutCounter, walk = stWalkCounter, splits = m_uiSplitVertices;
  DelaunayVertex* org = m_constraintOrg;
  DelaunayVertex* dest = m_constraintDest;
  ++m_iReroutes;
  auto piece = [&](DelaunayVertex* from, DelaunayVertex* to) {
    if (from != to) InsertSegmentBetween(from, to, static_cast<uint32_t>(sides), pool);
  };
  if (sides != 2) {
    piece(e0, w);
    piece(w, e1);
  }
  if (sides == 2 || sides == 3) {
    piece(e1, w);
    piece(w, e0);
  }
  --m_iReroutes;
  stScoutCounter = scout;
  stWalkCounter = walk;
  m_uiSplitVertices = splits;
  m_constraintOrg = org;
  m_constraintDest = dest;
}

bool DelaunayMesh::SplitAtSegmentCrossing(OrientedTriangle& c, DelaunaySegment* crossed, DelaunayVertex* target,
                                          QmPoolOfPoints* pool) {
  DelaunayVertex* a = Org(c);
  DelaunayVertex* b = Dest(c);
  DelaunayVertex* p0 = Apex(c);
  // Everything in c's frame; the target is its copy nearest p0, and d the
  // apex across the crossed edge.
  double ua[2], ub[2], up[2], ud[2], q[2];
  OrgUV(c, ua);
  DestUV(c, ub);
  ApexUV(c, up);
  NearCopy(target, up, q);
  const OrientedTriangle across = Sym(c);
  const bool hull = IsDummy(across.tri);
  if (!hull) QuadInFrame(c, ua, ub, up, ud);
  const double denominator = (ub[1] - ua[1]) * (q[0] - up[0]) - (ub[0] - ua[0]) * (q[1] - up[1]);
  if (denominator == 0.0) ThrowDelaunayFailure();
  double s = ((ua[0] - q[0]) * (q[1] - up[1]) - (ua[1] - q[1]) * (q[0] - up[0])) / denominator;
  // The crossing lies strictly inside the crossed edge; rounding may not
  // put it there, so keep it on the edge's interior.
  if (!(s > 0.0)) s = 0.0;
  if (s > 1.0) s = 1.0;
  // A crossing within a hair of an end of the crossed edge is that end
  // (where many constraints cross near one point, a vertex there would
  // leave slivers that no point of the edge splits validly).
  // c with the crossing as origin, turned to the edge towards p0.
  auto towardsStart = [&] {
    FindDirection(c, p0);
    if (Apex(c) == p0) {
      c = Sym(Lprev(c));
    } else if (Dest(c) != p0) {
      ThrowDelaunayFailure();
    }
    return true;
  };
  if (s <= kCrossingAtEnd || s >= 1.0 - kCrossingAtEnd) {
    stSegmentCrossed = true;
    if (s >= 1.0 - kCrossingAtEnd) c = Lnext(c);
    return towardsStart();
  }
  // The four triangles made by the split must all be positive. When the
  // rounded crossing is not strictly inside the two triangles of the
  // crossed edge (the scouted segment meets the edge right at p0, or the
  // pair is a sliver), move it along the edge towards the middle by the
  // least amount that makes the split valid.
  auto valid = [&](const double w[2]) {
    if (!(Orientation2d(ub, up, w) > 0.0 && Orientation2d(up, ua, w) > 0.0)) return false;
    return hull || (Orientation2d(ua, ud, w) > 0.0 && Orientation2d(ud, ub, w) > 0.0);
  };
  double u = ua[0] + s * (ub[0] - ua[0]);
  double v = ua[1] + s * (ub[1] - ua[1]);
  {
    double w[2] = {u, v};
    const double s0 = s;
    for (int k = 60; k >= 0 && !valid(w); --k) {
      s = s0 + (0.5 - s0) * std::ldexp(1.0, -k);
      w[0] = ua[0] + s * (ub[0] - ua[0]);
      w[1] = ua[1] + s * (ub[1] - ua[1]);
    }
    if (!valid(w)) {
      // No point of the crossed edge splits the pair of slivers validly:
      // the crossed constraint is re-routed through its midpoint instead.
      RerouteSliverConstraint(c, crossed, pool);
      return false;
    }
    u = w[0];
    v = w[1];
  }
  const bool atA = u == ua[0] && v == ua[1], atB = u == ub[0] && v == ub[1];
  u = WrapCoordinate(u, 0);
  v = WrapCoordinate(v, 1);
  const double x = (1.0 - s) * a->x + s * b->x;
  const double y = (1.0 - s) * a->y + s * b->y;
  const double z = (1.0 - s) * a->z + s * b->z;
  if (++stConstraintVertices > stConstraintVertexLimit) ThrowDelaunayFailure();
  DelaunayVertex* w = NewExtraVertex(u, v, x, y, z, 0);
  w->m_pointIndex = AddPoolPoint(pool, x, y, z);
  w->m_mark = static_cast<uint32_t>(crossed->m_sides);
  stSegmentCrossed = true;
  if (atA || atB) {
    // The crossing rounds onto an end of the crossed edge: that vertex is
    // the crossing.
    KillVertex(w);
    w = atA ? a : b;
    c = (w == a) ? c : Lnext(c);
  } else if (InsertVertex(w, c, crossed) != InsertSuccess) {
    ThrowDelaunayFailure();
  } else {
    ++m_uiPointsPutOnConstraints;
  }
  return towardsStart();
}

bool DelaunayMesh::ScoutSegment(OrientedTriangle& t, DelaunayVertex* target, uint32_t mark, QmPoolOfPoints* pool,
                                int directionFlag) {
  int dir = FindDirection(t, target);
  for (;;) {
    if (++stScoutCounter > kScoutLimit) {
      stScoutCounter = 0;
      ThrowDelaunayFailure();
    }
    if (Apex(t) == target) {
      t = Lprev(t);
      MarkConstraintEdge(t, mark, 1 - directionFlag);
      return true;
    }
    if (Dest(t) == target) {
      MarkConstraintEdge(t, mark, directionFlag);
      return true;
    }
    if (dir == DirLeftCollinear) {
      t = Lprev(t);
      MarkConstraintEdge(t, mark, 1 - directionFlag);
      if (stProjectCollinear) ProjectOntoConstraint3d(Org(t), pool);
    } else if (dir == DirRightCollinear) {
      MarkConstraintEdge(t, mark, directionFlag);
      t = Lnext(t);
      if (stProjectCollinear) ProjectOntoConstraint3d(Org(t), pool);
    } else {
      OrientedTriangle crossing = Lnext(t);
      DelaunaySegment* s = SegmentOf(crossing);
      if (s == nullptr) return false;
      DelaunayVertex* start = Org(t);
      if (SplitAtSegmentCrossing(crossing, s, target, pool)) {
        t = crossing;
        MarkConstraintEdge(t, mark, 1 - directionFlag);
      } else {
        // The crossed constraint took another way: look again from here.
        if (LocateVertex(start, t) != LocOnVertex) ThrowDelaunayFailure();
      }
    }
    dir = FindDirection(t, target);
  }
}

void DelaunayMesh::ForceEdge(DelaunayVertex* first, DelaunayVertex* second, uint32_t mark, int depth,
                             QmPoolOfPoints* pool) {
  OrientedTriangle t;
  if (LocateVertex(first, t) != LocOnVertex) ThrowDelaunayFailure();
  stWalkCounter = 0;
  const int dir = FindDirection(t, second);
  if (Dest(t) == second) {
    MarkConstraintEdge(t, mark, 1);
    return;
  }
  if (Apex(t) == second) {
    MarkConstraintEdge(Lprev(t), mark, 0);
    return;
  }
  if (dir != DirWithin) {
    // Through a vertex on the way: go on from there.
    OrientedTriangle e = dir == DirLeftCollinear ? Lprev(t) : t;
    MarkConstraintEdge(e, mark, dir == DirLeftCollinear ? 0 : 1);
    DelaunayVertex* via = dir == DirLeftCollinear ? Apex(t) : Dest(t);
    if (stProjectCollinear) ProjectOntoConstraint3d(via, pool);
    if (via != second) ConformingSplit(via, second, mark, depth + 1, pool);
    return;
  }
  if (RecoverEdgeByFlips(t, second, mark)) return;
  ForceEdgeByCavity(t, second, mark, depth, pool);
}

bool DelaunayMesh::RecoverEdgeByFlips(OrientedTriangle& t, DelaunayVertex* second, uint32_t mark) {
  // A periodic plane's frames, long crossings and vertices on the way are
  // the cavity's.
  if (IsPeriodic()) return false;
  DelaunayVertex* first = Org(t);
  const double* a = first->UV();
  const double* b = second->UV();
  // The crossed triangles (their records stay the cavity's through the
  // flips) and the crossed edges by their ends.
  DelaunayTriangle* cells[kFlipRecoveryTriangles];
  uint32_t cellCount = 0;
  struct EdgeEnds {
    DelaunayVertex* org;
    DelaunayVertex* dest;
  };
  EdgeEnds queue[kFlipRecoveryQueue];
  uint32_t head = 0, tail = 0;
  // The diagonals the flips leave clear of the segment.
  EdgeEnds made[kFlipRecoveryTriangles];
  uint32_t madeCount = 0;
  cells[cellCount++] = t.tri;
  OrientedTriangle e = Lnext(t);
  for (;;) {
    if (SegmentOf(e) != nullptr || cellCount == kFlipRecoveryTriangles) return false;
    const OrientedTriangle cur = Sym(e);
    if (IsDummy(cur.tri)) return false;
    cells[cellCount++] = cur.tri;
    queue[tail++] = {Org(e), Dest(e)};
    DelaunayVertex* far = Apex(cur);
    if (far == second) break;
    const double o = Orientation2d(a, b, far->UV());
    if (o == 0.0) return false;
    e = o > 0.0 ? Lnext(cur) : Lprev(cur);
  }
  stConstraintCrossed += tail;
  stConstraintSteps += tail;
  // The edge of the crossed triangles from org to dest.
  auto find = [&](const DelaunayVertex* org, const DelaunayVertex* dest, OrientedTriangle& out) {
    for (uint32_t i = 0; i < cellCount; ++i)
      for (int o = 0; o < 3; ++o) {
        const OrientedTriangle x{cells[i], o};
        if (Org(x) == org && Dest(x) == dest) {
          out = x;
          return true;
        }
      }
    return false;
  };
  // Of the edges crossing the segment one at least has a convex
  // quadrilateral, and each flip that leaves its new diagonal clear of the
  // segment takes one crossing away: a pass over the queue flips at least
  // once, and the flips are bounded. The steps are bounded all the same;
  // past them the insertion fails (a face run then splits its loops).
  uint32_t steps = 0;
  const uint32_t limit = 64 * cellCount * cellCount;
  while (head != tail) {
    const EdgeEnds ends = queue[head++ % kFlipRecoveryQueue];
    OrientedTriangle x;
    if (++steps > limit || !find(ends.org, ends.dest, x)) ThrowDelaunayFailure();
    double org[2], dest[2], apex[2], far[2];
    QuadInFrame(x, org, dest, apex, far);
    if (!(Orientation2d(org, far, apex) > 0.0 && Orientation2d(far, dest, apex) > 0.0)) {
      queue[tail++ % kFlipRecoveryQueue] = ends;
      continue;
    }
    DelaunayVertex* p = Apex(x);
    DelaunayVertex* q = Apex(Sym(x));
    Flip(x);
    ++stConstraintSteps;
    const double sp = Orientation2d(a, b, apex), sq = Orientation2d(a, b, far);
    if ((sp > 0.0 && sq < 0.0) || (sp < 0.0 && sq > 0.0))
      queue[tail++ % kFlipRecoveryQueue] = {p, q};
    else if (!(p == second && q == first) && !(p == first && q == second))
      made[madeCount++] = {p, q};
  }
  if (!find(first, second, t)) ThrowDelaunayFailure();
  MarkConstraintEdge(t, mark, 1);
  // The edges inside the crossed triangles are the ones the flips made: the
  // sides round them were Delaunay and the constrained triangulation keeps
  // them, so these alone are flipped back towards Delaunay.
  std::vector<OrientedTriangle>& touched = m_cavityTouched;
  touched.clear();
  for (uint32_t i = 0; i < madeCount; ++i) {
    OrientedTriangle x;
    if (find(made[i].org, made[i].dest, x)) touched.push_back(x);
  }
  RestoreDelaunayEdges(touched);
  return true;
}

void DelaunayMesh::ConformingSplit(DelaunayVertex* first, DelaunayVertex* second, uint32_t mark, int depth,
                                   QmPoolOfPoints* pool) {
  if (depth > kSplitDepthLimit || ++m_uiSplitVertices > kSplitVertexLimit ||
      ++stConstraintVertices > stConstraintVertexLimit)
    ThrowDelaunayFailure();
  stScoutCounter = 0;
  double mid[2];
  Midpoint(first, second, mid);
  const double u = mid[0];
  const double v = mid[1];
  const double x = (first->x + second->x) * 0.5;
  const double y = (first->y + second->y) * 0.5;
  const double z = (first->z + second->z) * 0.5;
  DelaunayVertex* m = NewExtraVertex(u, v, x, y, z, 0);
  m->m_mark = mark;
  // The midpoint lies near the first end: start the location there.
  OrientedTriangle near;
  PrepareLocateVertex(first, near);
  OrientedTriangle t;
  PrepareLocate(m->UV(), t, &near);
  // On an open plane the insertion's location starts where this search
  // found the midpoint, and ends there at once; on a periodic one it goes
  // from the same start as the search, so that it settles on the same copy.
  OrientedTriangle located;
  DelaunayVertex* close = VertexCloseTo(m, t, kCrossingAtEnd * PlaneDistance(first, second), &located);
  if (close == nullptr && !IsPeriodic()) t = located;
  const int result = close != nullptr ? InsertDuplicate : InsertVertex(m, t);
  if (close != nullptr) {
    // A midpoint within a hair of a vertex (where constraints cross near
    // one point) is that vertex: a new one there would leave slivers.
    KillVertex(m);
    m = close;
  } else if (result == InsertDuplicate) {
    KillVertex(m);
    m = Org(t);
  } else {
    if (result == InsertOnSegment && InsertVertex(m, t, SegmentOf(t)) != InsertSuccess) ThrowDelaunayFailure();
    m->m_pointIndex = AddPoolPoint(pool, x, y, z);
    ++m_uiPointsPutOnConstraints;
  }
  if (m == first || m == second) {
    // The ends are too close for a midpoint between them: make their edge
    // by triangulating again the few triangles that cross it.
    ForceEdge(first, second, mark, depth, pool);
    return;
  }
  stWalkCounter = 0;
  OrientedTriangle t1 = t;
  const bool done1 = ScoutSegment(t1, first, mark, pool, 0);
  OrientedTriangle t2;
  if (LocateVertex(m, t2) != LocOnVertex) ThrowDelaunayFailure();
  stWalkCounter = 0;
  const bool done2 = ScoutSegment(t2, second, mark, pool, 1);
  if (!done1) ConformingSplit(first, Org(t1), mark, depth + 1, pool);
  if (!done2) {
    DelaunayVertex* stop = Org(t2);
    if (stop != first) ConformingSplit(stop, second, mark, depth + 1, pool);
  }
}

void DelaunayMesh::InsertSegmentBetween(DelaunayVertex* first, DelaunayVertex* second, uint32_t mark,
                                        QmPoolOfPoints* pool) {
  m_uiSplitVertices = 0;
  // The ends are located (a vertex removed as a duplicate stands for the
  // one kept). An end at a corner of its own live triangle is in the mesh
  // and stands for itself: the scouting starts there. A segment that goes
  // on from the one before (a loop's next) whose first end's triangle
  // moved starts from the triangle that one ended on.
  auto atOwnCorner = [&](DelaunayVertex* v, OrientedTriangle& at) {
    return HasLiveTriangle(v) && CornerAt(v->m_pTriangle, v, at);
  };
  DelaunayTriangle* const chained = m_constraintEnd;
  m_constraintEnd = nullptr;
  OrientedTriangle t;
  if (!atOwnCorner(first, t) &&
      (chained == nullptr || chained->m_bDead || IsDummy(chained) || !CornerAt(chained, first, t))) {
    if (LocateVertex(first, t) != LocOnVertex) ThrowDelaunayFailure();
    first = Org(t);
  }
  // Another second end is looked for from the first, a step away.
  OrientedTriangle probe;
  if (!atOwnCorner(second, probe)) {
    PrepareLocate(second->UV(), probe, &t);
    if (DelaunayLocate(second->UV(), probe) != LocOnVertex) ThrowDelaunayFailure();
    second = Org(probe);
  }
  if (first == second) return;
  if (stProjectCollinear) {
    m_constraintOrg = first;
    m_constraintDest = second;
  }
  stWalkCounter = 0;
  stScoutCounter = 0;
  if (ScoutSegment(t, second, mark, pool, 1)) {
    m_constraintEnd = t.tri;
    return;
  }
  DelaunayVertex* firstStop = Org(t);
  if (stFlipConstraints) {
    // The scouting stopped at firstStop with the segment leaving through
    // the edge opposite it in t.
    if (RecoverEdgeByFlips(t, second, mark))
      m_constraintEnd = t.tri;
    else
      ForceEdge(firstStop, second, mark, 0, pool);
    return;
  }
  OrientedTriangle t2;
  if (LocateVertex(second, t2) != LocOnVertex) ThrowDelaunayFailure();
  stWalkCounter = 0;
  stScoutCounter = 0;
  if (ScoutSegment(t2, firstStop, mark, pool, 0)) return;
  ConformingSplit(firstStop, Org(t2), mark, 0, pool);
}

int DelaunayMesh::InsertConstraintSegment(uint32_t first, uint32_t second, QmPoolOfPoints* pool,
                                          const uint32_t* mark) {
  if (first == 0 || second == 0) return -1;
  if (first == second) return 0;
  DelaunayVertex* a = VertexStandingFor(first);
  DelaunayVertex* b = VertexStandingFor(second);
  if (a == nullptr || b == nullptr) return -1;
  m_iReroutes = 0;
  try {
    InsertSegmentBetween(a, b, mark != nullptr ? *mark : 0, pool);
  } catch (const QmDelaunayException& e) {
    if (e.IsCrossing()) throw QmDelaunayException(e);
    e.Print();
    return -1;
  }
  return 0;
}

}  // namespace qmdelaunay
