// Exterior marking of a refinement face: a triangle lies inside the face
// when an odd number of loop segments separates it from the outside of
// the mesh (the least number of constraint edges crossed on any path).
// This holds for any number of loops and either loop direction; crossing
// or open loops still give a definite marking.
//
// A mesh periodic in both directions (a torus half, cut along two circles)
// has no outside to start from: there the triangles beside the loops on
// the side the face does not keep are the outside. The face keeps to the
// left of its loops in the parameters of a face in its surface's sense,
// to the right otherwise.
#include <deque>
#include <unordered_map>
#include <vector>

#include "tessellation/delaunay2/RefinementFaceRun.h"

namespace qmdelaunay {

std::vector<DelaunayTriangle*> RefinementFaceRun::TrianglesOutsideLoops() {
  std::vector<DelaunayTriangle*> out;
  for (const Chain& chain : m_chains)
    for (const ChainNode& node : chain.m_nodes) {
      DelaunayVertex* a = node.m_pVertex;
      DelaunayVertex* b = chain.m_nodes[static_cast<size_t>(node.m_iNext)].m_pVertex;
      if (a == b) continue;
      OrientedTriangle t;
      m_mesh.PrepareLocateVertex(a, t);
      if (m_mesh.DelaunayLocate(a->UV(), t) != LocOnVertex || DelaunayMesh::Org(t) != a) continue;
      // The triangles left and right of the first mesh edge along a to b;
      // a segment that does not start along an edge gives no seed.
      const int dir = m_mesh.FindDirection(t, b);
      OrientedTriangle left, right;
      if (dir == DirRightCollinear) {
        left = t;
        right = DelaunayMesh::Sym(t);
      } else if (dir == DirLeftCollinear) {
        right = t;
        left = DelaunayMesh::Sym(DelaunayMesh::Lprev(t));
      } else {
        continue;
      }
      const OrientedTriangle outside = m_face.m_bSameSense ? right : left;
      if (outside.tri != nullptr && !m_mesh.IsDummy(outside.tri) && !outside.tri->m_bDead) out.push_back(outside.tri);
    }
  return out;
}

void RefinementFaceRun::MarkExterior() {
  // A seeded face without loops is its whole surface: nothing lies outside
  // (its mesh has no outside at all, or only the pole rows).
  if (!m_seeds.empty()) {
    m_mesh.ForEachLiveTriangle([](DelaunayTriangle* t) { t->m_bExterior = false; });
    return;
  }
  std::unordered_map<DelaunayTriangle*, uint32_t> depth;
  std::deque<DelaunayTriangle*> queue;
  auto reach = [&](DelaunayTriangle* t, uint32_t d, bool front) {
    auto it = depth.find(t);
    if (it != depth.end() && it->second <= d) return;
    depth[t] = d;
    if (front)
      queue.push_front(t);
    else
      queue.push_back(t);
  };
  m_mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
    for (int e = 0; e < 3; ++e)
      if (m_mesh.IsDummy(t->m_neighbour[e])) reach(t, t->m_segment[e] != nullptr ? 1u : 0u, t->m_segment[e] == nullptr);
  });
  if (queue.empty())
    for (DelaunayTriangle* t : TrianglesOutsideLoops()) reach(t, 0u, true);
  // A 0-1 breadth-first search: crossing a constraint costs one.
  while (!queue.empty()) {
    DelaunayTriangle* t = queue.front();
    queue.pop_front();
    const uint32_t d = depth[t];
    for (int e = 0; e < 3; ++e) {
      DelaunayTriangle* n = t->m_neighbour[e];
      if (n == nullptr || m_mesh.IsDummy(n) || n->m_bDead) continue;
      const bool crossing = t->m_segment[e] != nullptr;
      reach(n, d + (crossing ? 1u : 0u), !crossing);
    }
  }
  m_mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
    const auto it = depth.find(t);
    t->m_bExterior = it == depth.end() || it->second % 2 == 0;
  });
}

}  // namespace qmdelaunay
