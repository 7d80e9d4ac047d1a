// Edge flips against the smallest 3D angle: an inner edge of the face is
// replaced by the other diagonal of its two triangles when the pair seen
// in the plane of the two triangles is convex, the new pair keeps a
// positive orientation in the parameter plane (so the mesh stays valid
// there), and the smaller of the two smallest angles grows.
//
// The edges to test are kept in a work queue of triangles with per-edge
// tested bits (kRefineQueued, kRefineEdgesTested); a flip queues the two
// new triangles and their outer neighbours again. A triangle with a 3D
// edge shorter than the face's minimum length (kRefineShortEdge) always
// has a smallest angle near zero, so the plain test would only compare
// slivers: next to such a triangle the corner of the short edge is looked
// through and the next corner out tested in its place; when
// that flip is taken, the edge that brings that corner in is flipped first
// (the short edge then keeps one sliver triangle of its own).
#include <algorithm>
#include <cmath>
#include <vector>

#include "tessellation/delaunay2/DelaunayPredicates.h"
#include "tessellation/delaunay2/RefinementFaceRun.h"

namespace qmdelaunay {
namespace {

QmgVector3d UnitOrZero(const QmgVector3d& v) {
  const double l2 = v.SquaredLength();
  return l2 > 1e-24 ? v * (1.0 / std::sqrt(l2)) : QmgVector3d(0, 0, 0);
}

double Sq3d(const DelaunayVertex* a, const DelaunayVertex* b) {
  const double dx = a->x - b->x, dy = a->y - b->y, dz = a->z - b->z;
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

double RefinementFaceRun::SmallestAngleCosine(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& c) {
  const double ab = (b - a).SquaredLength(), ac = (c - a).SquaredLength(), bc = (c - b).SquaredLength();
  // The corner opposite the shortest edge.
  const QmgVector3d* corner = nullptr;
  const QmgVector3d *p = nullptr, *q = nullptr;
  if (bc <= ab && bc <= ac) {
    corner = &a, p = &b, q = &c;
  } else if (ac <= ab) {
    corner = &b, p = &a, q = &c;
  } else {
    corner = &c, p = &a, q = &b;
  }
  return UnitOrZero(*p - *corner).Dot(UnitOrZero(*q - *corner));
}

int RefinementFaceRun::TurnedAroundEdge(const DelaunayVertex* const c[4], const double o[2], const double d[2],
                                         const double a[2], const double f[2], bool flipped) const {
  // c: org, dest, apex, far.
  auto against = [&](const DelaunayVertex* x, const DelaunayVertex* y, const DelaunayVertex* z, const double* ux,
                     const double* uy, const double* uz) {
    const DelaunayVertex* const corners[3] = {x, y, z};
    const double uv[3][2] = {{ux[0], ux[1]}, {uy[0], uy[1]}, {uz[0], uz[1]}};
    return FacesAgainstSurface(corners, uv) ? 1 : 0;
  };
  if (!flipped) return against(c[0], c[1], c[2], o, d, a) + against(c[1], c[0], c[3], d, o, f);
  return against(c[0], c[3], c[2], o, f, a) + against(c[3], c[1], c[2], f, d, a);
}

bool RefinementFaceRun::ShouldFlip(const OrientedTriangle& t, int& shortPair) {
  shortPair = -1;
  if (m_mesh.IsDummy(t.tri) || t.tri->m_bExterior || DelaunayMesh::SegmentOf(t) != nullptr) return false;
  const OrientedTriangle n = DelaunayMesh::Sym(t);
  if (m_mesh.IsDummy(n.tri) || n.tri->m_bExterior) return false;
  DelaunayVertex* org = DelaunayMesh::Org(t);
  DelaunayVertex* dest = DelaunayMesh::Dest(t);
  DelaunayVertex* c = DelaunayMesh::Apex(t);
  DelaunayVertex* d = DelaunayMesh::Apex(n);
  if (c == d || c == org || c == dest || d == org || d == dest) return false;
  if (((t.tri->m_uRefineFlags | n.tri->m_uRefineFlags) & kRefineShortEdge) != 0) {
    // The first apex within the minimum length of an end of the edge is
    // replaced by the apex of the triangle beyond it (unless that is the
    // outside); with no apex that close there is nothing to gain.
    const double min2 = m_dMinLength * m_dMinLength;
    OrientedTriangle beyond;
    DelaunayVertex** replaced = nullptr;
    if (Sq3d(c, org) < min2) {
      shortPair = 3, beyond = DelaunayMesh::Lnext(t), replaced = &c;
    } else if (Sq3d(c, dest) < min2) {
      shortPair = 2, beyond = DelaunayMesh::Lprev(t), replaced = &c;
    } else if (Sq3d(d, org) < min2) {
      shortPair = 1, beyond = DelaunayMesh::Lprev(n), replaced = &d;
    } else if (Sq3d(d, dest) < min2) {
      shortPair = 0, beyond = DelaunayMesh::Lnext(n), replaced = &d;
    } else {
      return false;
    }
    const OrientedTriangle across = DelaunayMesh::Sym(beyond);
    if (!m_mesh.IsDummy(across.tri)) *replaced = DelaunayMesh::Apex(across);
    if (c == d || c == org || c == dest || d == org || d == dest) return false;
  }
  if (shortPair < 0) {
    // A flip that takes triangles facing against the surface away is
    // taken whatever the angles.
    double o2[2], d2[2], c2[2], e2[2];
    m_mesh.QuadInFrame(t, o2, d2, c2, e2);
    const DelaunayVertex* const quad[4] = {org, dest, c, d};
    const int before = TurnedAroundEdge(quad, o2, d2, c2, e2, false);
    if (before > 0 && TurnedAroundEdge(quad, o2, d2, c2, e2, true) < before) return true;
  }
  const QmgVector3d O = Point(org), D = Point(dest), C = Point(c), E = Point(d);
  const QmgVector3d n1 = UnitOrZero((D - O).Cross(C - D));
  const QmgVector3d n2 = UnitOrZero((O - D).Cross(E - O));
  const QmgVector3d normal = UnitOrZero(n1 + n2);
  if (normal.SquaredLength() == 0.0) return false;
  const QmgVector3d cp = C - normal * (C - O).Dot(normal);
  const QmgVector3d dp = E - normal * (E - O).Dot(normal);
  // Convex: org and dest lie on opposite sides of the new diagonal.
  const QmgVector3d diagonal = dp - cp;
  if (diagonal.Cross(O - cp).Dot(normal) > 0.0 || diagonal.Cross(D - cp).Dot(normal) < 0.0) return false;
  const double before = std::max(SmallestAngleCosine(cp, O, D), SmallestAngleCosine(dp, D, O));
  const double after = std::max(SmallestAngleCosine(cp, dp, D), SmallestAngleCosine(cp, O, dp));
  return before > after && before - after >= 1e-12;
}

void RefinementFaceRun::PushFlipQueue(DelaunayTriangle* t) {
  t->m_uRefineFlags &= static_cast<uint8_t>(~kRefineEdgesTested);
  if ((t->m_uRefineFlags & kRefineQueued) != 0) return;
  t->m_uRefineFlags |= kRefineQueued;
  m_flipQueue.push_back(t);
}

bool RefinementFaceRun::FlipQueued(const OrientedTriangle& t) {
  const OrientedTriangle n = DelaunayMesh::Sym(t);
  if (m_mesh.IsDummy(t.tri) || m_mesh.IsDummy(n.tri) || DelaunayMesh::SegmentOf(t) != nullptr) return false;
  const DelaunayVertex* c[4] = {DelaunayMesh::Org(t), DelaunayMesh::Dest(t), DelaunayMesh::Apex(t),
                                DelaunayMesh::Apex(n)};
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      if (c[i] == c[j]) return false;
  // The new pair (org, far, apex) and (far, dest, apex) must stay positive
  // in the parameter plane.
  double o2[2], d2[2], c2[2], e2[2];
  m_mesh.QuadInFrame(t, o2, d2, c2, e2);
  if (!m_mesh.CanFlip(t) || !(Orientation2d(o2, e2, c2) > 0.0) || !(Orientation2d(e2, d2, c2) > 0.0)) return false;
  // Nor may the flip turn more triangles against the surface than it
  // takes away.
  const int after = TurnedAroundEdge(c, o2, d2, c2, e2, true);
  if (after > 0 && after > TurnedAroundEdge(c, o2, d2, c2, e2, false)) return false;
  DelaunayTriangle* a = t.tri;
  DelaunayTriangle* b = n.tri;
  m_mesh.FlipTriangleEdge(t);
  ++m_uiFlipWork;
  // The new diagonal may itself be short.
  DelaunayMesh::MarkShortEdgeTriangle(a, m_dMinLength);
  DelaunayMesh::MarkShortEdgeTriangle(b, m_dMinLength);
  // The outer neighbours (edges 0 and 2 of a, 0 and 1 of b after the flip)
  // join the queue unless they are in it; the flipped pair's edges are all
  // new.
  const OrientedTriangle outer[4] = {DelaunayMesh::Sym({a, 0}), DelaunayMesh::Sym({a, 2}), DelaunayMesh::Sym({b, 0}),
                                     DelaunayMesh::Sym({b, 1})};
  for (const OrientedTriangle& o : outer)
    if (!m_mesh.IsDummy(o.tri) && (o.tri->m_uRefineFlags & kRefineQueued) == 0) PushFlipQueue(o.tri);
  PushFlipQueue(b);
  PushFlipQueue(a);
  if (m_pFlipChanged != nullptr) {
    m_pFlipChanged->push_back(a);
    m_pFlipChanged->push_back(b);
  }
  return true;
}

bool RefinementFaceRun::TryFlip(const OrientedTriangle& e) {
  int pair = -1;
  if (e.tri->m_bDead || !ShouldFlip(e, pair)) return false;
  if (pair < 0) return FlipQueued(e);
  // Bring the next corner out in first (the edge of t, or of its
  // neighbour, that leaves the short edge), then flip the edge itself,
  // named from the triangle the first flip left alone.
  const OrientedTriangle n = DelaunayMesh::Sym(e);
  const OrientedTriangle first = pair == 0   ? DelaunayMesh::Lnext(n)
                                 : pair == 1 ? DelaunayMesh::Lprev(n)
                                 : pair == 2 ? DelaunayMesh::Lprev(e)
                                             : DelaunayMesh::Lnext(e);
  const OrientedTriangle then = pair < 2 ? e : n;
  if (m_mesh.IsDummy(DelaunayMesh::Sym(first).tri)) return FlipQueued(then);
  if (!FlipQueued(first)) return false;
  if (FlipQueued(then)) {
    ++m_uiShortEdgeFlips;
    return true;
  }
  // The second flip would fold the parameter plane or cut a constraint:
  // the first is taken back (its new diagonal is edge 1 of the triangle it
  // was named from).
  const OrientedTriangle back{first.tri, 1};
  DelaunayTriangle* other = DelaunayMesh::Sym(back).tri;
  m_mesh.FlipTriangleEdge(back);
  ++m_uiFlipWork;
  DelaunayMesh::MarkShortEdgeTriangle(first.tri, m_dMinLength);
  DelaunayMesh::MarkShortEdgeTriangle(other, m_dMinLength);
  return false;
}

void RefinementFaceRun::RunFlipQueue(uint64_t flipBudget, std::vector<DelaunayTriangle*>* changed) {
  m_pFlipChanged = changed;
  m_uiFlipWork = 0;
  // One edge of the head per step: the step flips (counted as work), or
  // marks the edge tested, or takes a fully tested head off the queue.
  // Edge marks are cleared and triangles queued only by flips (at most
  // six a flip), so the run takes at most 4 x (queued + 6 x flips) + 3
  // steps, with the flips bounded by the budget.
  while (!m_flipQueue.empty()) {
    if (m_uiFlipWork > flipBudget) {
      // A cycle of equal choices: the mesh is valid as it stands.
      for (DelaunayTriangle* q : m_flipQueue) q->m_uRefineFlags &= static_cast<uint8_t>(~kRefineQueued);
      m_flipQueue.clear();
      break;
    }
    DelaunayTriangle* t = m_flipQueue.back();
    int k = 0;
    while (k < 3 && (t->m_uRefineFlags & (1u << k)) != 0) ++k;
    if (k == 3) {
      t->m_uRefineFlags &= static_cast<uint8_t>(~kRefineQueued);
      m_flipQueue.pop_back();
      continue;
    }
    if (!TryFlip({t, k})) t->m_uRefineFlags |= static_cast<uint8_t>(1u << k);
  }
  m_pFlipChanged = nullptr;
}

void RefinementFaceRun::FlipEdgesIn3D() {
  m_flipQueue.clear();
  m_mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
    t->m_uRefineFlags = kRefineQueued;
    DelaunayMesh::MarkShortEdgeTriangle(t, m_dMinLength);
    m_flipQueue.push_back(t);
  });
  RunFlipQueue(4 * uint64_t{m_mesh.LiveTriangleCount()} + 10000, nullptr);
}

void RefinementFaceRun::FlipAround(DelaunayVertex* v) {
  // The triangles around the new vertex are the ones its insertion made.
  std::vector<DelaunayTriangle*> changed;
  std::vector<OrientedTriangle> around;
  TrianglesAround(v, around);
  for (const OrientedTriangle& t : around) {
    changed.push_back(t.tri);
    DelaunayMesh::MarkShortEdgeTriangle(t.tri, m_dMinLength);
    PushFlipQueue(t.tri);
  }
  RunFlipQueue(10000, &changed);
  for (DelaunayTriangle* t : changed) Queue(t);
}

}  // namespace qmdelaunay
