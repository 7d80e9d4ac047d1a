// Vertex insertion: the containing triangle (or the two triangles of the
// containing edge) is replaced by a fan around the new vertex, then
// Delaunay flips spread out from it; constraint edges are never flipped.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/DebugStatistics.h"
#include "base/TPrintFunctions.h"
#include "tessellation/delaunay2/DelaunayMesh.h"
#include "tessellation/delaunay2/DelaunayPredicates.h"

namespace qmdelaunay {
namespace {

constexpr uint32_t kInCircleLimit = 10000;

void Normal3d(const DelaunayVertex* a, const DelaunayVertex* b, const DelaunayVertex* c, double n[3]) {
  const double e1[3] = {b->x - a->x, b->y - a->y, b->z - a->z};
  const double e2[3] = {c->x - b->x, c->y - b->y, c->z - b->z};
  n[0] = e1[1] * e2[2] - e1[2] * e2[1];
  n[1] = e1[2] * e2[0] - e1[0] * e2[2];
  n[2] = e1[0] * e2[1] - e1[1] * e2[0];
  const double l2 = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
  if (l2 <= 1e-24) {
    n[0] = n[1] = n[2] = 0.0;
    return;
  }
  const double l = std::sqrt(l2);
  n[0] /= l;
  n[1] /= l;
  n[2] /= l;
}

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

DelaunayMesh::Edge DelaunayMesh::CaptureEdge(const OrientedTriangle& t) const {
  Edge e;
  e.outer = Sym(t);
  e.segment = t.tri->m_segment[t.orient];
  e.side = t.tri->m_segmentSide[t.orient];
  return e;
}

void DelaunayMesh::AttachEdge(DelaunayTriangle* t, int orient, const Edge& e) {
  const OrientedTriangle self{t, orient};
  if (IsDummy(e.outer.tri)) {
    t->m_neighbour[orient] = &m_dummy;
    t->m_neighbourOrient[orient] = 0;
  } else {
    Bond(self, e.outer);
  }
  t->m_segment[orient] = e.segment;
  t->m_segmentSide[orient] = e.side;
  if (e.segment != nullptr) e.segment->m_tri[e.side] = self;
}

DelaunayMesh::Corner DelaunayMesh::CornerOf(const OrientedTriangle& t, int which) const {
  const int i = TurnOrient(t.orient, which);
  const uint8_t s = t.tri->m_shift[i];
  return {t.tri->m_corner[i], (s & kShiftU) ? 1 : 0, (s & kShiftV) ? 1 : 0};
}

void DelaunayMesh::FrameOffset(const OrientedTriangle& t, const OrientedTriangle& n, int& du, int& dv) const {
  // t's origin is n's destination.
  const uint8_t a = OrgShift(t), b = DestShift(n);
  du = ((a & kShiftU) ? 1 : 0) - ((b & kShiftU) ? 1 : 0);
  dv = ((a & kShiftV) ? 1 : 0) - ((b & kShiftV) ? 1 : 0);
}

bool DelaunayMesh::NormaliseShifts(const Corner* c, uint8_t out[3]) {
  const int mu = std::min({c[0].su, c[1].su, c[2].su});
  const int mv = std::min({c[0].sv, c[1].sv, c[2].sv});
  for (int i = 0; i < 3; ++i) {
    const int su = c[i].su - mu, sv = c[i].sv - mv;
    if (su > 1 || sv > 1) return false;
    out[i] = static_cast<uint8_t>((su != 0 ? kShiftU : 0) | (sv != 0 ? kShiftV : 0));
  }
  return true;
}

bool DelaunayMesh::SetCorners(DelaunayTriangle* t, const Corner& apex, const Corner& org, const Corner& dest) {
  if (!IsPeriodic()) {
    // An open plane has no shifts: every corner is the vertex itself.
    DelaunayVertex* const v[3] = {apex.v, org.v, dest.v};
    for (int i = 0; i < 3; ++i) {
      t->m_corner[i] = v[i];
      t->m_shift[i] = 0;
      v[i]->m_pTriangle = t;
    }
    return true;
  }
  const Corner c[3] = {apex, org, dest};
  uint8_t shift[3];
  if (!NormaliseShifts(c, shift)) return false;
  for (int i = 0; i < 3; ++i) {
    t->m_corner[i] = c[i].v;
    t->m_shift[i] = shift[i];
    c[i].v->m_pTriangle = t;
  }
  return true;
}

void DelaunayMesh::BuildFan(const Corner& p, FanPiece* pieces, int count, bool closed, DelaunayTriangle** out) {
  // Every piece must fit within one period before any record changes.
  for (int i = 0; i < count && IsPeriodic(); ++i) {
    const Corner c[3] = {p, pieces[i].a, pieces[i].b};
    uint8_t shift[3];
    if (!NormaliseShifts(c, shift)) ThrowDelaunayFailure();
  }
  for (int i = 0; i < count; ++i) {
    const FanPiece& piece = pieces[i];
    DelaunayTriangle* x = piece.reuse != nullptr ? piece.reuse : MakeTriangle().tri;
    x->m_bExterior = piece.marks->m_bExterior;
    x->m_bRegion = piece.marks->m_bRegion;
    SetCorners(x, p, piece.a, piece.b);
    AttachEdge(x, 0, *piece.outer);
    x->m_segment[1] = x->m_segment[2] = nullptr;
    out[i] = x;
  }
  // Around p: piece i's edge b-p is piece i+1's edge p-a.
  for (int i = 0; i + 1 < count; ++i) Bond({out[i], 1}, {out[i + 1], 2});
  if (closed) {
    Bond({out[count - 1], 1}, {out[0], 2});
  } else {
    out[count - 1]->m_neighbour[1] = &m_dummy;
    out[count - 1]->m_neighbourOrient[1] = 0;
    out[0]->m_neighbour[2] = &m_dummy;
    out[0]->m_neighbourOrient[2] = 0;
  }
}

void DelaunayMesh::QuadInFrame(const OrientedTriangle& t, double org[2], double dest[2], double apex[2],
                               double far[2]) const {
  OrgUV(t, org);
  DestUV(t, dest);
  ApexUV(t, apex);
  const OrientedTriangle n = Sym(t);
  ApexUV(n, far);
  if (IsPeriodic()) {
    int du, dv;
    FrameOffset(t, n, du, dv);
    if (du != 0) far[0] += du * stPeriodU;
    if (dv != 0) far[1] += dv * stPeriodV;
  }
}

bool DelaunayMesh::CanFlip(const OrientedTriangle& t) const {
  if (!IsPeriodic()) return true;
  const OrientedTriangle n = Sym(t);
  Corner far = CornerOf(n, 0);
  int du, dv;
  FrameOffset(t, n, du, dv);
  far.su += du;
  far.sv += dv;
  const Corner p = CornerOf(t, 0), org = CornerOf(t, 1), dest = CornerOf(t, 2);
  const Corner first[3] = {p, org, far}, second[3] = {p, far, dest};
  uint8_t shift[3];
  return NormaliseShifts(first, shift) && NormaliseShifts(second, shift);
}

void DelaunayMesh::Flip(const OrientedTriangle& t) {
  // (org, dest, p) and (dest, org, far) become (org, far, p) and (far, dest, p).
  if (!CanFlip(t)) return;
  const OrientedTriangle n = Sym(t);
  const Corner org = CornerOf(t, 1), dest = CornerOf(t, 2), p = CornerOf(t, 0);
  Corner far = CornerOf(n, 0);
  int du = 0, dv = 0;
  if (IsPeriodic()) FrameOffset(t, n, du, dv);
  far.su += du;
  far.sv += dv;
  const Edge destP = CaptureEdge(Lnext(t));
  const Edge pOrg = CaptureEdge(Lprev(t));
  const Edge orgFar = CaptureEdge(Lnext(n));
  const Edge farDest = CaptureEdge(Lprev(n));
  DelaunayTriangle* a = t.tri;
  DelaunayTriangle* b = n.tri;
  SetCorners(a, p, org, far);
  SetCorners(b, p, far, dest);
  AttachEdge(a, 0, orgFar);
  AttachEdge(a, 2, pOrg);
  AttachEdge(b, 0, farDest);
  AttachEdge(b, 1, destP);
  a->m_segment[1] = b->m_segment[2] = nullptr;
  Bond({a, 1}, {b, 2});
}

int DelaunayMesh::NearestShift(double value, double target, int axis) const {
  const bool closed = axis == 0 ? stClosedU : stClosedV;
  if (!closed) return 0;
  const double period = axis == 0 ? stPeriodU : stPeriodV;
  const double k = std::floor((target - value) / period + 0.5);
  if (!(std::fabs(k) < 1e6)) return 0;
  return static_cast<int>(k);
}

double DelaunayMesh::WrapCoordinate(double value, int axis) const {
  const bool closed = axis == 0 ? stClosedU : stClosedV;
  if (!closed || !std::isfinite(value)) return value;
  const double period = axis == 0 ? stPeriodU : stPeriodV;
  const double lower = stDomain[axis];
  double x = value - std::floor((value - lower) / period) * period;
  if (x >= lower + period) x -= period;
  if (x < lower) x = lower;
  return x;
}

void DelaunayMesh::SetPeriodic(bool closedU, double periodU, bool closedV, double periodV) {
  stClosedU = closedU && periodU > 0.0 && std::isfinite(periodU) && std::isfinite(stDomain[0]);
  stClosedV = closedV && periodV > 0.0 && std::isfinite(periodV) && std::isfinite(stDomain[1]);
  stPeriodU = stClosedU ? periodU : 0.0;
  stPeriodV = stClosedV ? periodV : 0.0;
}

namespace {

// Starts loading the vertex across the edge of t (the far corner of the
// in-circle test), so that the tests of a run of edges wait for their
// scattered records together rather than one after the other.
inline void PrefetchFar(const OrientedTriangle& t) {
  const DelaunayTriangle* n = t.tri->m_neighbour[t.orient];
  if (n == nullptr) return;
  const DelaunayVertex* far = n->m_corner[t.tri->m_neighbourOrient[t.orient]];
  if (far != nullptr) __builtin_prefetch(far);
}

}  // namespace

void DelaunayMesh::RestoreDelaunay(std::vector<OrientedTriangle>& stack) {
  // Each entry is an edge opposite the new vertex (its apex).
  uint32_t tests = 0;
  for (const OrientedTriangle& t : stack) PrefetchFar(t);
  while (!stack.empty()) {
    const OrientedTriangle t = stack.back();
    stack.pop_back();
    if (stCheckSegments && SegmentOf(t) != nullptr) continue;
    const OrientedTriangle n = Sym(t);
    if (IsDummy(n.tri) || !CanFlip(t)) continue;
    if (++tests > kInCircleLimit) ThrowDelaunayFailure();
    double org[2], dest[2], apex[2], far[2];
    QuadInFrame(t, org, dest, apex, far);
    if (InCircle2d(org, dest, apex, far) > 0.0) {
      Flip(t);
      stack.push_back({t.tri, 0});
      stack.push_back({n.tri, 0});
      PrefetchFar({t.tri, 0});
      PrefetchFar({n.tri, 0});
    }
  }
}

void DelaunayMesh::RestoreDelaunayEdges(std::vector<OrientedTriangle>& stack) {
  // Any edges: flip each one that fails the in-circle test and examine the
  // four outer edges of the new pair; constraint and hull edges stay.
  uint64_t tests = 0;
  const uint64_t limit = 16 * uint64_t{m_triangles.LiveCount()} + 10000;
  while (!stack.empty()) {
    const OrientedTriangle t = stack.back();
    stack.pop_back();
    if (t.tri->m_bDead || SegmentOf(t) != nullptr) continue;
    const OrientedTriangle n = Sym(t);
    if (IsDummy(n.tri) || !CanFlip(t)) continue;
    if (++tests > limit) ThrowDelaunayFailure();
    double org[2], dest[2], apex[2], far[2];
    QuadInFrame(t, org, dest, apex, far);
    if (InCircle2d(org, dest, apex, far) > 0.0) {
      Flip(t);
      for (int i = 0; i < 3; ++i) {
        if (i != 1) stack.push_back({t.tri, i});
        if (i != 2) stack.push_back({n.tri, i});
      }
    }
  }
}

bool DelaunayMesh::TurnToInnerEdgeNear(const DelaunayVertex* vertex, OrientedTriangle& t, double share) const {
  if (t.tri == nullptr || IsDummy(t.tri)) return false;
  const double at[2] = {stLocateShiftU != 0 ? vertex->u + stLocateShiftU * stPeriodU : vertex->u,
                        stLocateShiftV != 0 ? vertex->v + stLocateShiftV * stPeriodV : vertex->v};
  int nearest = -1;
  double least = 0.0;
  for (int e = 0; e < 3; ++e) {
    const OrientedTriangle edge{t.tri, e};
    const OrientedTriangle other = Sym(edge);
    if (SegmentOf(edge) != nullptr || other.tri == nullptr || IsDummy(other.tri) || other.tri->m_bDead ||
        other.tri->m_bExterior != t.tri->m_bExterior)
      continue;
    double o[2], d[2];
    OrgUV(edge, o);
    DestUV(edge, d);
    const double du = d[0] - o[0], dv = d[1] - o[1];
    const double squared = du * du + dv * dv;
    if (!(squared > 0.0) || !std::isfinite(squared)) continue;
    // The distance from the edge's line in shares of its length, and the
    // foot between its ends.
    const double across = std::fabs(du * (at[1] - o[1]) - dv * (at[0] - o[0])) / squared;
    const double along = (du * (at[0] - o[0]) + dv * (at[1] - o[1])) / squared;
    if (!(across <= share) || !(along > 0.0 && along < 1.0)) continue;
    if (nearest < 0 || across < least) {
      nearest = e;
      least = across;
    }
  }
  if (nearest < 0) return false;
  t.orient = nearest;
  return true;
}

bool DelaunayMesh::FoldsInSpace(const DelaunayVertex* vertex, const OrientedTriangle& t) const {
  const DelaunayVertex* a = Org(t);
  const DelaunayVertex* b = Dest(t);
  const DelaunayVertex* c = Apex(t);
  double n0[3], n1[3], n2[3];
  Normal3d(a, b, vertex, n0);
  Normal3d(b, c, vertex, n1);
  Normal3d(c, a, vertex, n2);
  return Dot(n0, n1) < 0.0 || Dot(n0, n2) < 0.0;
}

int DelaunayMesh::InsertVertexOnEdge(DelaunayVertex* vertex, OrientedTriangle& t) {
  return InsertVertexAt(vertex, t, true);
}

int DelaunayMesh::InsertVertex(DelaunayVertex* vertex, OrientedTriangle& t, DelaunaySegment* splitSegment) {
  return InsertVertexAt(vertex, t, splitSegment != nullptr);
}

int DelaunayMesh::InsertVertexAt(DelaunayVertex* vertex, OrientedTriangle& t, bool onEdge) {
  int where = LocOnEdge;
  Corner p{vertex, 0, 0};
  if (!onEdge) {
    where = DelaunayLocate(vertex->UV(), t);
    if (where == LocOnVertex) return InsertDuplicate;
    p.su = stLocateShiftU;
    p.sv = stLocateShiftV;
  } else if (IsPeriodic()) {
    // On the given edge: the copy of the vertex nearest the edge's middle.
    double a[2], b[2];
    OrgUV(t, a);
    DestUV(t, b);
    p.su = NearestShift(vertex->u, 0.5 * (a[0] + b[0]), 0);
    p.sv = NearestShift(vertex->v, 0.5 * (a[1] + b[1]), 1);
  }
  // The vertex where the split triangle sees it.
  const double at[2] = {p.su != 0 ? vertex->u + p.su * stPeriodU : vertex->u,
                        p.sv != 0 ? vertex->v + p.sv * stPeriodV : vertex->v};
  // The mesh's own flip stack: kept between insertions, so that inserting
  // does not allocate once it has grown.
  std::vector<OrientedTriangle>& stack = m_flipStack;
  stack.clear();
  try {
    stack.reserve(8);
  } catch (const std::bad_alloc&) {
    ThrowDelaunayAllocationFailure();
  }
  const Corner a = CornerOf(t, 1), b = CornerOf(t, 2), c = CornerOf(t, 0);
  if (where == LocInTriangle) {
    const Edge ab = CaptureEdge(t), bc = CaptureEdge(Lnext(t)), ca = CaptureEdge(Lprev(t));
    FanPiece pieces[3] = {{t.tri, a, b, &ab, t.tri}, {nullptr, b, c, &bc, t.tri}, {nullptr, c, a, &ca, t.tri}};
    const bool folds = stCrossingCheck && FoldsInSpace(vertex, t);
    DelaunayTriangle* fan[3];
    BuildFan(p, pieces, 3, true, fan);
    if (folds) {
      if (AreDebugStatisticsEnabled())
        RecordDebugStatistic(nullptr, g_PrintFunctions.m_message, nullptr,
                             "QMKERNEL_TESS_STANDARD_3DUVCROSSINGS_DETECTED", nullptr, nullptr);
      throw QmDelaunayException(nullptr, true);
    }
    for (DelaunayTriangle* x : fan) stack.push_back({x, 0});
  } else {
    // On the edge org-dest (or beyond it on the hull).
    if (!onEdge && stCheckSegments && SegmentOf(t) != nullptr) return InsertOnSegment;
    const OrientedTriangle n = Sym(t);
    const bool hull = IsDummy(n.tri);
    // A point beyond a hull edge is taken onto it only when both new
    // triangles on this side stay positive; otherwise the mesh would fold.
    if (where == LocOutside) {
      double bUV[2], cUV[2], aUV[2];
      DestUV(t, bUV);
      ApexUV(t, cUV);
      OrgUV(t, aUV);
      if (!(Orientation2d(at, bUV, cUV) > 0.0 && Orientation2d(at, cUV, aUV) > 0.0)) ThrowDelaunayFailure();
    }
    DelaunaySegment* s = SegmentOf(t);
    const uint8_t sSide = t.tri->m_segmentSide[t.orient];
    const Edge bc = CaptureEdge(Lnext(t)), ca = CaptureEdge(Lprev(t));
    // Around p: (p, b, c), (p, c, a) on this side, then (p, a, d), (p, d, b)
    // across the edge.
    FanPiece pieces[4] = {{t.tri, b, c, &bc, t.tri}, {nullptr, c, a, &ca, t.tri}, {}, {}};
    Edge ad, db;
    if (!hull) {
      Corner d = CornerOf(n, 0);
      if (IsPeriodic()) {
        int du, dv;
        FrameOffset(t, n, du, dv);
        d.su += du;
        d.sv += dv;
      }
      ad = CaptureEdge(Lnext(n));
      db = CaptureEdge(Lprev(n));
      pieces[2] = {n.tri, a, d, &ad, n.tri};
      pieces[3] = {nullptr, d, b, &db, n.tri};
    } else {
      ++stHullSize;
    }
    DelaunayTriangle* fan[4] = {nullptr, nullptr, nullptr, nullptr};
    BuildFan(p, pieces, hull ? 2 : 4, !hull, fan);
    for (DelaunayTriangle* x : fan)
      if (x != nullptr) stack.push_back({x, 0});
    if (s != nullptr) {
      // The constraint on the split edge becomes two pieces: a-p and p-b.
      DelaunayVertex* first = s->m_end[0];
      DelaunaySegment* half = MakeSegment();
      half->m_end[0] = vertex;
      half->m_end[1] = s->m_end[1];
      s->m_end[1] = vertex;
      half->m_sides = s->m_sides;
      half->m_next = s->m_next;
      s->m_next = half;
      if (vertex->m_mark == 0) vertex->m_mark = static_cast<uint32_t>(s->m_sides);
      // Which piece lies on a-p: the one that has a as an end.
      DelaunaySegment* onA = (first == a.v) ? s : half;
      DelaunaySegment* onB = (onA == s) ? half : s;
      auto put = [&](DelaunayTriangle* x, int o, DelaunaySegment* seg, uint8_t side) {
        x->m_segment[o] = seg;
        x->m_segmentSide[o] = side;
        seg->m_tri[side] = {x, o};
      };
      put(fan[1], 1, onA, sSide);
      put(fan[0], 2, onB, sSide);
      if (!hull) {
        put(fan[2], 2, onA, static_cast<uint8_t>(1 - sSide));
        put(fan[3], 1, onB, static_cast<uint8_t>(1 - sSide));
      }
    }
  }
  RestoreDelaunay(stack);
  // Return an edge with the new vertex as origin.
  for (uint32_t i = 0; i < 3; ++i) {
    if (t.tri->m_corner[i] == vertex) {
      t = {t.tri, static_cast<int>((i + 2) % 3)};
      break;
    }
  }
  if (Org(t) != vertex) {
    // The record first split no longer touches the vertex after the flips:
    // find one that does among the records of the insertion.
    DelaunayTriangle* found = nullptr;
    ForEachLiveTriangle([&](DelaunayTriangle* x) {
      if (found == nullptr && (x->m_corner[0] == vertex || x->m_corner[1] == vertex || x->m_corner[2] == vertex))
        found = x;
    });
    if (found == nullptr) ThrowDelaunayFailure();
    for (int i = 0; i < 3; ++i)
      if (found->m_corner[i] == vertex) t = {found, (i + 2) % 3};
  }
  stRecentTriangle = t.tri;
  return InsertSuccess;
}

}  // namespace qmdelaunay
