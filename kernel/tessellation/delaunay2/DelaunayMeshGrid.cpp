// Edge flips outside insertion: the flip of one edge and the straightening
// of grid diagonals, so that meshes of regular parameter grids come out
// with all rectangle diagonals in one direction.
#include "tessellation/delaunay2/DelaunayMesh.h"

namespace qmdelaunay {

void DelaunayMesh::FlipTriangleEdge(const OrientedTriangle& t) {
  const OrientedTriangle n = Sym(t);
  if (IsDummy(n.tri)) return;
  const DelaunayVertex* c[4] = {Org(t), Dest(t), Apex(t), Apex(n)};
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      if (c[i] == c[j]) return;
  Flip(t);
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
