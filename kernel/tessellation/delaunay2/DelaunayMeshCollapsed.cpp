// Removal of triangles two of whose corners are one vertex.
#include "tessellation/delaunay2/DelaunayMesh.h"

namespace qmdelaunay {
namespace {

// The orientation whose edge joins the repeated vertex to itself, or -1
// when the three corners are distinct. Corners are compared as vertices,
// whatever copy of the period the triangle sees them at.
int CollapsedEdge(const DelaunayTriangle* t) {
  for (int o = 0; o < 3; ++o)
    if (t->m_corner[(o + 1) % 3] == t->m_corner[(o + 2) % 3]) return o;
  return -1;
}

}  // namespace

uint32_t DelaunayMesh::RemoveCollapsedTriangles() {
  // A removal only joins the neighbours of the removed triangle; no corner
  // changes, so no triangle becomes collapsed by it and one sweep finds
  // them all.
  uint32_t removed = 0;
  for (uint32_t i = 0; i < m_triangles.SlotCount(); ++i) {
    DelaunayTriangle* t = m_triangles.Slot(i);
    if (t->m_bDead || t->m_corner[0] == nullptr || t->m_corner[1] == nullptr || t->m_corner[2] == nullptr) continue;
    const int o = CollapsedEdge(t);
    if (o < 0) continue;
    // The two other edges both join the repeated vertex to the third
    // corner: the triangles across them become neighbours of each other.
    const OrientedTriangle self{t, o};
    const OrientedTriangle e1 = Lnext(self), e2 = Lprev(self);
    const OrientedTriangle n1 = Sym(e1), n2 = Sym(e2);
    const OrientedTriangle across = Sym(self);
    // A constraint on one of the two edges goes on along the edge that
    // replaces them, on the side the removed triangle held.
    const auto carry = [&](const OrientedTriangle& from, const OrientedTriangle& to) {
      DelaunaySegment* s = SegmentOf(from);
      if (s == nullptr) return;
      const uint8_t side = from.tri->m_segmentSide[from.orient];
      if (!IsDummy(to.tri) && to.tri != t && to.tri->m_segment[to.orient] == nullptr) {
        to.tri->m_segment[to.orient] = s;
        to.tri->m_segmentSide[to.orient] = side;
        s->m_tri[side] = to;
      } else if (s->m_tri[side].tri == t) {
        s->m_tri[side] = {&m_dummy, 0};
      }
    };
    carry(e1, n2);
    carry(e2, n1);
    if (n1.tri != t && n2.tri != t) Bond(n1, n2);
    if (!IsDummy(across.tri) && across.tri != t && across.tri->m_neighbour[across.orient] == t)
      Bond(across, OrientedTriangle{&m_dummy, 0});
    for (int k = 0; k < 3; ++k) {
      DelaunayVertex* v = t->m_corner[k];
      if (v->m_pTriangle != t) continue;
      v->m_pTriangle = !IsDummy(n1.tri) && n1.tri != t ? n1.tri : !IsDummy(n2.tri) && n2.tri != t ? n2.tri : nullptr;
    }
    if (stRecentTriangle == t) stRecentTriangle = nullptr;
    KillTriangle(t);
    ++removed;
  }
  return removed;
}

}  // namespace qmdelaunay
