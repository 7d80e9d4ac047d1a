// Vertex insertion: the containing triangle (or the two triangles of the
// containing edge) is replaced by a fan around the new vertex, then
// Delaunay flips spread out from it; constraint edges are never flipped.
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

// One edge of a region being re-triangulated: what lies across it.
struct DelaunayMesh::Edge {
  OrientedTriangle outer;
  DelaunaySegment* segment = nullptr;
  uint8_t side = 0;
};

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

void DelaunayMesh::SetCorners(DelaunayTriangle* t, DelaunayVertex* apex, DelaunayVertex* org, DelaunayVertex* dest) {
  t->m_corner[0] = apex;
  t->m_corner[1] = org;
  t->m_corner[2] = dest;
  apex->m_pTriangle = org->m_pTriangle = dest->m_pTriangle = t;
}

void DelaunayMesh::Flip(const OrientedTriangle& t) {
  // (org, dest, p) and (dest, org, far) become (org, far, p) and (far, dest, p).
  const OrientedTriangle n = Sym(t);
  DelaunayVertex* org = Org(t);
  DelaunayVertex* dest = Dest(t);
  DelaunayVertex* p = Apex(t);
  DelaunayVertex* far = Apex(n);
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

void DelaunayMesh::RestoreDelaunay(std::vector<OrientedTriangle>& stack) {
  // Each entry is an edge opposite the new vertex (its apex).
  uint32_t tests = 0;
  while (!stack.empty()) {
    const OrientedTriangle t = stack.back();
    stack.pop_back();
    if (stCheckSegments && SegmentOf(t) != nullptr) continue;
    const OrientedTriangle n = Sym(t);
    if (IsDummy(n.tri)) continue;
    if (++tests > kInCircleLimit) ThrowDelaunayFailure();
    if (InCircle2d(Org(t)->UV(), Dest(t)->UV(), Apex(t)->UV(), Apex(n)->UV()) > 0.0) {
      Flip(t);
      stack.push_back({t.tri, 0});
      stack.push_back({n.tri, 0});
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
    if (IsDummy(n.tri)) continue;
    if (++tests > limit) ThrowDelaunayFailure();
    if (InCircle2d(Org(t)->UV(), Dest(t)->UV(), Apex(t)->UV(), Apex(n)->UV()) > 0.0) {
      Flip(t);
      for (int i = 0; i < 3; ++i) {
        if (i != 1) stack.push_back({t.tri, i});
        if (i != 2) stack.push_back({n.tri, i});
      }
    }
  }
}

int DelaunayMesh::InsertVertex(DelaunayVertex* vertex, OrientedTriangle& t, DelaunaySegment* splitSegment) {
  int where = LocOnEdge;
  if (splitSegment == nullptr) {
    where = DelaunayLocate(vertex->UV(), t);
    if (where == LocOnVertex) return InsertDuplicate;
  }
  // The mesh's own flip stack: kept between insertions, so that inserting
  // does not allocate once it has grown.
  std::vector<OrientedTriangle>& stack = m_flipStack;
  stack.clear();
  try {
    stack.reserve(8);
  } catch (const std::bad_alloc&) {
    ThrowDelaunayAllocationFailure();
  }
  if (where == LocInTriangle) {
    DelaunayVertex* a = Org(t);
    DelaunayVertex* b = Dest(t);
    DelaunayVertex* c = Apex(t);
    const Edge ab = CaptureEdge(t), bc = CaptureEdge(Lnext(t)), ca = CaptureEdge(Lprev(t));
    DelaunayTriangle* t0 = t.tri;
    DelaunayTriangle* t1 = MakeTriangle().tri;
    DelaunayTriangle* t2 = MakeTriangle().tri;
    t1->m_bExterior = t2->m_bExterior = t0->m_bExterior;
    t1->m_bRegion = t2->m_bRegion = t0->m_bRegion;
    SetCorners(t0, vertex, a, b);
    SetCorners(t1, vertex, b, c);
    SetCorners(t2, vertex, c, a);
    AttachEdge(t0, 0, ab);
    AttachEdge(t1, 0, bc);
    AttachEdge(t2, 0, ca);
    for (DelaunayTriangle* x : {t0, t1, t2}) x->m_segment[1] = x->m_segment[2] = nullptr;
    Bond({t0, 1}, {t1, 2});
    Bond({t1, 1}, {t2, 2});
    Bond({t2, 1}, {t0, 2});
    if (stCrossingCheck) {
      double n0[3], n1[3], n2[3];
      Normal3d(a, b, vertex, n0);
      Normal3d(b, c, vertex, n1);
      Normal3d(c, a, vertex, n2);
      if (Dot(n0, n1) < 0.0 || Dot(n0, n2) < 0.0) {
        if (AreDebugStatisticsEnabled())
          RecordDebugStatistic(nullptr, g_PrintFunctions.m_message, nullptr,
                               "QMKERNEL_TESS_STANDARD_3DUVCROSSINGS_DETECTED", nullptr, nullptr);
        throw QmDelaunayException(nullptr, true);
      }
    }
    stack.push_back({t0, 0});
    stack.push_back({t1, 0});
    stack.push_back({t2, 0});
  } else {
    // On the edge org-dest (or beyond it on the hull).
    if (splitSegment == nullptr && stCheckSegments && SegmentOf(t) != nullptr) return InsertOnSegment;
    DelaunayVertex* a = Org(t);
    DelaunayVertex* b = Dest(t);
    DelaunayVertex* c = Apex(t);
    const OrientedTriangle n = Sym(t);
    const bool hull = IsDummy(n.tri);
    // A point beyond a hull edge is taken onto it only when both new
    // triangles on this side stay positive; otherwise the mesh would fold.
    if (where == LocOutside && !(Orientation2d(vertex->UV(), b->UV(), c->UV()) > 0.0 &&
                                 Orientation2d(vertex->UV(), c->UV(), a->UV()) > 0.0))
      ThrowDelaunayFailure();
    DelaunaySegment* s = SegmentOf(t);
    const uint8_t sSide = t.tri->m_segmentSide[t.orient];
    const Edge bc = CaptureEdge(Lnext(t)), ca = CaptureEdge(Lprev(t));
    DelaunayTriangle* t0 = t.tri;
    DelaunayTriangle* t1 = MakeTriangle().tri;
    t1->m_bExterior = t0->m_bExterior;
    t1->m_bRegion = t0->m_bRegion;
    // t0 = (p, b, c), t1 = (p, c, a)
    SetCorners(t0, vertex, b, c);
    SetCorners(t1, vertex, c, a);
    AttachEdge(t0, 0, bc);
    AttachEdge(t1, 0, ca);
    t0->m_segment[1] = t1->m_segment[2] = nullptr;
    t0->m_segment[2] = t1->m_segment[1] = nullptr;
    Bond({t0, 1}, {t1, 2});
    stack.push_back({t0, 0});
    stack.push_back({t1, 0});
    DelaunayTriangle* t2 = nullptr;
    DelaunayTriangle* t3 = nullptr;
    if (hull) {
      t1->m_neighbour[1] = &m_dummy;  // edge a-p
      t0->m_neighbour[2] = &m_dummy;  // edge p-b
      ++stHullSize;
    } else {
      DelaunayVertex* d = Apex(n);
      const Edge ad = CaptureEdge(Lnext(n)), db = CaptureEdge(Lprev(n));
      t2 = n.tri;
      t3 = MakeTriangle().tri;
      t3->m_bExterior = t2->m_bExterior;
      t3->m_bRegion = t2->m_bRegion;
      // t2 = (p, a, d), t3 = (p, d, b)
      SetCorners(t2, vertex, a, d);
      SetCorners(t3, vertex, d, b);
      AttachEdge(t2, 0, ad);
      AttachEdge(t3, 0, db);
      t2->m_segment[1] = t3->m_segment[2] = nullptr;
      t2->m_segment[2] = t3->m_segment[1] = nullptr;
      Bond({t2, 1}, {t3, 2});
      Bond({t1, 1}, {t2, 2});  // edge a-p
      Bond({t3, 1}, {t0, 2});  // edge b-p
      stack.push_back({t2, 0});
      stack.push_back({t3, 0});
    }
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
      DelaunaySegment* onA = (first == a) ? s : half;
      DelaunaySegment* onB = (onA == s) ? half : s;
      auto put = [&](DelaunayTriangle* x, int o, DelaunaySegment* seg, uint8_t side) {
        x->m_segment[o] = seg;
        x->m_segmentSide[o] = side;
        seg->m_tri[side] = {x, o};
      };
      put(t1, 1, onA, sSide);
      put(t0, 2, onB, sSide);
      if (!hull) {
        put(t2, 2, onA, static_cast<uint8_t>(1 - sSide));
        put(t3, 1, onB, static_cast<uint8_t>(1 - sSide));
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
