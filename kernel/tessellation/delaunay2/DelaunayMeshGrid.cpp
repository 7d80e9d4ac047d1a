// Edge flips outside insertion: the flip of one edge, its short-edge mode
// (a corner within the tolerance of an end of the edge brings in the next
// corner out before the edge is flipped), the short-edge mark of a triangle
// that the refinement run's flips read, and the straightening of grid
// diagonals, so that meshes of regular parameter grids come out with all
// rectangle diagonals in one direction.
#include "tessellation/delaunay2/DelaunayMesh.h"

#include "tessellation/delaunay2/QmDelaunayException.h"

namespace qmdelaunay {
namespace {

double SquaredDistance3d(const DelaunayVertex* a, const DelaunayVertex* b) {
  const double dx = a->x - b->x, dy = a->y - b->y, dz = a->z - b->z;
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

void DelaunayMesh::FlipTriangleEdge(const OrientedTriangle& t) {
  const OrientedTriangle n = Sym(t);
  if (IsDummy(n.tri)) return;
  const DelaunayVertex* c[4] = {Org(t), Dest(t), Apex(t), Apex(n)};
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      if (c[i] == c[j]) return;
  Flip(t);
}

void DelaunayMesh::FlipShortEdge(const OrientedTriangle& t, double tolerance) {
  if (IsDummy(t.tri)) ThrowDelaunayFailure();
  const OrientedTriangle n = Sym(t);
  if (IsDummy(n.tri)) ThrowDelaunayFailure();
  const DelaunayVertex* far = Apex(n);
  const DelaunayVertex* apex = Apex(t);
  // Seen from n: its next corner is t's destination, its previous one t's
  // origin.
  const DelaunayVertex* dest = Dest(t);
  const DelaunayVertex* org = Org(t);
  struct Pair {
    const DelaunayVertex* corner;
    const DelaunayVertex* end;
    OrientedTriangle first;  // the edge flipped first
    OrientedTriangle then;   // then the shared edge, named from the triangle the first flip leaves alone
  };
  const Pair pairs[4] = {
      {far, dest, Lnext(n), t},  // the edge (org, far)
      {far, org, Lprev(n), t},   // the edge (far, dest)
      {apex, dest, Lprev(t), n},  // the edge (apex, org)
      {apex, org, Lnext(t), n},   // the edge (dest, apex)
  };
  const double limit = tolerance * tolerance;
  for (const Pair& p : pairs) {
    if (!(SquaredDistance3d(p.corner, p.end) < limit)) continue;
    if (SegmentOf(p.first) != nullptr || SegmentOf(p.then) != nullptr) continue;
    FlipTriangleEdge(p.first);
    FlipTriangleEdge(p.then);
    return;
  }
  ThrowDelaunayFailure();
}

void DelaunayMesh::MarkShortEdgeTriangle(DelaunayTriangle* t, double tolerance) {
  const double limit = tolerance * tolerance;
  bool shortEdge = false;
  for (int i = 0; i < 3; ++i)
    if (SquaredDistance3d(t->m_corner[i], t->m_corner[(i + 1) % 3]) < limit) shortEdge = true;
  if (shortEdge)
    t->m_uRefineFlags |= kRefineShortEdge;
  else
    t->m_uRefineFlags &= static_cast<uint8_t>(~kRefineShortEdge);
}

void DelaunayMesh::StraightenGridDiagonals() {
  for (uint32_t i = 0; i < m_triangles.SlotCount(); ++i) {
    DelaunayTriangle* t = m_triangles.Slot(i);
    if (t->m_bDead || t->m_bExterior) continue;
    for (int o = 0; o < 3; ++o) {
      const OrientedTriangle ot{t, o};
      const DelaunayVertex* org = Org(ot);
      const DelaunayVertex* dest = Dest(ot);
      const DelaunayVertex* apex = Apex(ot);
      if (!(org->u > apex->u && dest->u == apex->u && dest->v > apex->v && org->v == apex->v)) continue;
      const OrientedTriangle n = Sym(ot);
      if (IsDummy(n.tri) || n.tri->m_bExterior || SegmentOf(ot) != nullptr) continue;
      const DelaunayVertex* far = Apex(n);
      if (far->u == org->u && far->v == dest->v) {
        FlipTriangleEdge(ot);
        break;
      }
    }
  }
}

}  // namespace qmdelaunay
