// The boundary sweep of a refinement face: before the Steiner points, every
// boundary segment whose 3D diametral sphere holds the apex of its triangle
// inside the face is split, so that the refinement starts from a boundary
// that its circumcentres do not keep entering. The split points go into the
// chain as inserted boundary points and from there into the shared edge
// tessellation (UpdateEdgeTessellations), where the neighbour face finds
// them: both faces of an edge keep the same points.
//
// At a sharp corner the apex of a segment is the boundary vertex next to
// it; split at the middle, each new piece would again hold the corner's
// other neighbour in its sphere, down to the tolerance. There the piece
// next to the shared vertex gets the length of the neighbouring segment
// instead: both sides of the corner are then split at equal distances from
// it, and the triangle at the corner becomes isosceles, which holds its
// apex on no sphere.
#include <cmath>

#include "tessellation/delaunay2/RefinementFaceRun.h"

namespace qmdelaunay {
namespace {

double Sq(const QmgVector3d& a, const QmgVector3d& b) { return (a - b).SquaredLength(); }

}  // namespace

void RefinementFaceRun::SplitEncroachedBoundarySegments() {
  struct Sweeping {
    bool& flag;
    explicit Sweeping(bool& f) : flag(f) { flag = true; }
    ~Sweeping() { flag = false; }
  } sweeping(m_bSweeping);
  m_uiSweepSplits = 0;
  const double min2 = m_dMinLength * m_dMinLength;
  for (uint32_t sweep = 0;; ++sweep) {
    if (sweep >= kMaxBoundarySweeps) ThrowDelaunayFailure();
    bool split = false;
    for (uint32_t c = 0; c < m_chains.size(); ++c) {
      if (m_chains[c].m_iFirst < 0) continue;
      // A split puts its point between a and b; the walk goes on from b,
      // so the new pieces wait for the next sweep. Each pair of the chain
      // as the sweep found it is visited once.
      const size_t pairs = m_chains[c].m_nodes.size();
      int32_t i = m_chains[c].m_iFirst;
      for (size_t visited = 0; visited < pairs; ++visited) {
        const ChainNode node = m_chains[c].m_nodes[static_cast<size_t>(i)];
        const int32_t next = node.m_iNext;
        DelaunayVertex* a = node.m_pVertex;
        DelaunayVertex* b = m_chains[c].m_nodes[static_cast<size_t>(next)].m_pVertex;
        const NodeRef ref{c, i};
        const QmgVector3d pa = Point(a), pb = Point(b);
        const double ab2 = Sq(pa, pb);
        OrientedTriangle edge;
        if (CanSplit(ref) && ab2 >= min2 && FindEdge(a, b, edge)) {
          // The triangle of the segment inside the face.
          OrientedTriangle inner = edge;
          if (inner.tri->m_bExterior) inner = DelaunayMesh::Sym(edge);
          if (!m_mesh.IsDummy(inner.tri) && !inner.tri->m_bExterior) {
            DelaunayVertex* apex = DelaunayMesh::Apex(inner);
            const QmgVector3d px = Point(apex), m = (pa + pb) * 0.5;
            if (Sq(m, px) < Sq(m, pa)) {
              double fraction = 0.5;
              const double ab = std::sqrt(ab2);
              if (m_segments.count({b, apex}) != 0)
                fraction = 1.0 - std::sqrt(Sq(pb, px)) / ab;  // the corner at b
              else if (m_segments.count({apex, a}) != 0)
                fraction = std::sqrt(Sq(pa, px)) / ab;  // the corner at a
              // The apex lies inside the sphere, so it is nearer to either
              // end than the other end is: the fraction lies in (0, 1).
              if (!(fraction > 0.0 && fraction < 1.0)) fraction = 0.5;
              split = SplitSegment(ref, 0, fraction) || split;
            }
          }
        }
        i = next;
        if (i == m_chains[c].m_iFirst) break;
      }
    }
    if (!split) return;
  }
}

}  // namespace qmdelaunay
