/*
 * Collapses mesh edges shorter than the tolerance by merging one end vertex into the other; no
 * vertex is moved. Run makes a first pass over the triangles, then works through the edges that
 * earlier collapses queued, and lets Compact shrink the arrays at the end. Until then triangles
 * are only flagged as removed, so their indices stay valid in the edge map, the incidence lists
 * and the queue. CollapseEdge keeps the edge map current through Unlink and Link, and an edge that
 * has left the map marks a queued key as stale.
 */
#include "serialization/compressedtess/VJSmallEdgeSimplicateur.h"

#include <algorithm>

#include "serialization/stream/QmSerializationProgress.h"
#include "serialization/compressedtess/VJTessMesh.h"

namespace {
// Bit in an edge's crease field marking it as measured and not short, so the neighbouring triangle
// need not measure it again. The other bits of the field are left alone.
constexpr uint8_t kLongEdge = 0x4;

double SquaredLength(const VJTessMesh& mesh, uint32_t a, uint32_t b) {
  const PrcPt d = mesh.m_aVertices[a] - mesh.m_aVertices[b];
  return d.Dot(d);
}
}  // namespace

int32_t VJPrcMeshDataSimplify::Compact() {
  VJTessMesh& m = *m_pMesh;
  // Duplicates have to go because Run compares the length of this list with the triangle count.
  std::sort(m_aRemoved.begin(), m_aRemoved.end());
  m_aRemoved.erase(std::unique(m_aRemoved.begin(), m_aRemoved.end()), m_aRemoved.end());
  const uint32_t count = m.GetTriangleCount();
  std::vector<uint8_t> removed(count, 0);
  for (uint32_t t : m_aRemoved)
    if (t < count) removed[t] = 1;
  uint32_t kept = 0;
  for (uint32_t t = 0; t < count; ++t) {
    const uint32_t* v = &m.m_aTriangles[3 * t];
    // Triangles with a repeated vertex are dropped too and added to the list, so they count as
    // removed.
    if (removed[t] == 0 && (v[0] == v[1] || v[1] == v[2] || v[0] == v[2])) {
      removed[t] = 1;
      m_aRemoved.push_back(t);
    }
    if (removed[t] != 0) continue;
    // Moves entries down in place. Since kept never exceeds t, no unread triangle is overwritten:
    // with 1 and 3 of five removed, 2 moves to 1 and 4 to 2. The per-corner and per-triangle
    // arrays must all move together.
    if (kept != t) {
      for (uint32_t k = 0; k < 3; ++k) {
        m.m_aTriangles[3 * kept + k] = m.m_aTriangles[3 * t + k];
        m.m_aCornerNormals[3 * kept + k] = m.m_aCornerNormals[3 * t + k];
        m.m_aCornerColours[3 * kept + k] = m.m_aCornerColours[3 * t + k];
        m.m_aCornerTextures[3 * kept + k] = m.m_aCornerTextures[3 * t + k];
      }
      m.m_aTriangleFace[kept] = m.m_aTriangleFace[t];
      m.m_aTriangleRecord[kept] = m.m_aTriangleRecord[t];
      m.m_aTriangleStyle[kept] = m.m_aTriangleStyle[t];
    }
    ++kept;
  }
  // Nothing has been resized or moved at this point.
  if (kept == 0) return -1;
  m.m_aTriangles.resize(3 * kept);
  m.m_aCornerNormals.resize(3 * kept);
  m.m_aCornerColours.resize(3 * kept);
  m.m_aCornerTextures.resize(3 * kept);
  m.m_aTriangleFace.resize(kept);
  m.m_aTriangleRecord.resize(kept);
  m.m_aTriangleStyle.resize(kept);
  // The edge map still refers to the old triangle indices, so it is rebuilt. Vertices are not
  // compacted; merged ones stay in their array without a triangle.
  return m.BuildAdjacency();
}

// Takes a triangle off its three edges. The edges are looked up by its corners, so this must run
// before a corner is changed.
void VJSmallEdgeSimplicateur::Unlink(uint32_t t) {
  VJTessMesh& m = *m_pMesh;
  const uint32_t* v = &m.m_aTriangles[3 * t];
  const uint32_t pairs[3][2] = {{v[0], v[1]}, {v[1], v[2]}, {v[0], v[2]}};
  for (const auto& p : pairs) {
    auto it = m.m_oEdges.find(VJTessMesh::EdgeKey(p[0], p[1]));
    if (it == m.m_oEdges.end()) continue;
    VJMeshEdge& e = it->second;
    if (e.tri[0] == static_cast<int32_t>(t)) {
      // The remaining triangle moves to slot 0, so an empty slot 0 means the edge has no triangle
      // left and can be erased.
      e.tri[0] = e.tri[1];
      e.tri[1] = -1;
    } else if (e.tri[1] == static_cast<int32_t>(t)) {
      e.tri[1] = -1;
    }
    if (e.tri[0] < 0) m.m_oEdges.erase(it);
  }
}

// Enters a triangle at its three edges under its current corners. It returns -2 when an edge
// already has two triangles; edges handled before that one stay linked.
int32_t VJSmallEdgeSimplicateur::Link(uint32_t t) {
  VJTessMesh& m = *m_pMesh;
  const uint32_t* v = &m.m_aTriangles[3 * t];
  const uint32_t pairs[3][2] = {{v[0], v[1]}, {v[1], v[2]}, {v[0], v[2]}};
  for (const auto& p : pairs) {
    VJMeshEdge& e = m.m_oEdges[VJTessMesh::EdgeKey(p[0], p[1])];
    // Makes the first pass measure the edge again if it meets it later.
    e.crease &= static_cast<uint8_t>(~kLongEdge);
    if (e.tri[0] < 0)
      e.tri[0] = static_cast<int32_t>(t);
    else if (e.tri[1] < 0)
      e.tri[1] = static_cast<int32_t>(t);
    else
      return -2;
  }
  return 0;
}

int32_t VJSmallEdgeSimplicateur::CollapseEdge(uint32_t a, uint32_t b) {
  VJTessMesh& m = *m_pMesh;
  if (a == b) return 1;
  // The vertex with the smaller index survives, at its own position.
  if (a > b) std::swap(a, b);
  const VJMeshEdge* edge = m.FindEdge(a, b);
  if (edge == nullptr) return 1;
  // Copied because Unlink may erase the map entry that edge points to.
  const int32_t sides[2] = {edge->tri[0], edge->tri[1]};
  uint32_t third[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
  for (int s = 0; s < 2; ++s) {
    if (sides[s] < 0) continue;
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t v = m.m_aTriangles[3 * static_cast<uint32_t>(sides[s]) + k];
      if (v != a && v != b) third[s] = v;
    }
    // The triangle repeats a vertex; nothing has been changed yet.
    if (third[s] == 0xFFFFFFFFu) return -1;
  }
  // Link condition: the common neighbours of a and b are the third vertices
  // of the edge's triangles.
  auto neighbours = [&](uint32_t v) {
    std::vector<uint32_t> out;
    for (uint32_t t : m_aIncident[v]) {
      if (m_aIsRemoved[t] != 0) continue;
      for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t w = m.m_aTriangles[3 * t + k];
        if (w != v) out.push_back(w);
      }
    }
    // Sorted and unique, as set_intersection needs sorted input. Neither a nor b can be in the
    // intersection, since a vertex is never listed as its own neighbour.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  };
  const std::vector<uint32_t> na = neighbours(a), nb = neighbours(b);
  std::vector<uint32_t> common;
  std::set_intersection(na.begin(), na.end(), nb.begin(), nb.end(), std::back_inserter(common));
  // With third vertices 2 and 7, common neighbours {2, 7} pass, while {2, 7, 9} refuse the
  // collapse: edges a-9 and b-9 would become one edge that could have more than two triangles.
  for (uint32_t w : common)
    if (w != third[0] && w != third[1]) return 0;
  // Collapse: the edge's triangles go, b's other triangles move to a.
  for (int s = 0; s < 2; ++s) {
    if (sides[s] < 0) continue;
    const uint32_t t = static_cast<uint32_t>(sides[s]);
    Unlink(t);
    m_aIsRemoved[t] = 1;
    m_aRemoved.push_back(t);
    const uint32_t record = m.m_aTriangleRecord[t];
    if (m.m_aFaceTriangleCounts[record] != 0) --m.m_aFaceTriangleCounts[record];
  }
  std::vector<uint32_t> moved;
  for (uint32_t t : m_aIncident[b])
    if (m_aIsRemoved[t] == 0) moved.push_back(t);
  for (uint32_t t : moved) Unlink(t);
  for (uint32_t t : moved) {
    for (uint32_t k = 0; k < 3; ++k)
      if (m.m_aTriangles[3 * t + k] == b) m.m_aTriangles[3 * t + k] = a;
    if (Link(t) != 0) return -2;
    m_aIncident[a].push_back(t);
  }
  m_aIncident[b].clear();
  // Queues the edges around the surviving vertex for another look. A key can be queued more than
  // once or be gone when its turn comes; Run checks for that.
  for (uint32_t t : m_aIncident[a]) {
    if (m_aIsRemoved[t] != 0) continue;
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t w = m.m_aTriangles[3 * t + k];
      if (w != a) m_oPending.push_front(VJTessMesh::EdgeKey(a, w));
    }
  }
  return 1;
}

void VJSmallEdgeSimplicateur::ReportTriangle(uint32_t t) {
  // Advances at 0, 4, 8 and so on, so 10 triangles give 3 steps.
  if (m_pProgress != nullptr && (t & 3u) == 0 && m_pProgress->IsCounting()) m_pProgress->Advance();
}

int32_t VJSmallEdgeSimplicateur::Run() {
  if (m_pMesh == nullptr) return -1;
  VJTessMesh& m = *m_pMesh;
  // Lengths are compared squared, which saves the root: a tolerance of 0.1 gives 0.01. An edge
  // exactly as long as the tolerance is kept.
  const double limit = m_dTolerance * m_dTolerance;
  const uint32_t count = m.GetTriangleCount();
  const uint64_t indexCount = uint64_t{count} * 3;
  // Nothing short: the mesh stays as it is.
  bool any = false;
  for (uint32_t t = 0; t < count && !any; ++t) {
    const uint32_t* v = &m.m_aTriangles[3 * t];
    any = SquaredLength(m, v[0], v[1]) < limit || SquaredLength(m, v[1], v[2]) < limit ||
          SquaredLength(m, v[0], v[2]) < limit;
  }
  if (!any) {
    // The first pass would look at every triangle and find nothing.
    for (uint32_t t = 0; t < count; ++t) ReportTriangle(t);
    return 0;
  }
  m_aIncident.assign(m.m_aVertices.size(), {});
  m_aIsRemoved.assign(count, 0);
  for (uint32_t t = 0; t < count; ++t)
    for (uint32_t k = 0; k < 3; ++k) m_aIncident[m.m_aTriangles[3 * t + k]].push_back(t);
  for (uint32_t t = 0; t < count; ++t) {
    ReportTriangle(t);
    if (m_aIsRemoved[t] != 0) continue;
    const uint32_t* v = &m.m_aTriangles[3 * t];
    if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) continue;
    // Copied, because a collapse rewrites corners in the array v points into.
    const uint32_t pairs[3][2] = {{v[0], v[1]}, {v[1], v[2]}, {v[2], v[0]}};
    int32_t shortEdge = -1;
    for (int k = 0; k < 3; ++k) {
      VJMeshEdge* e = m.FindEdge(pairs[k][0], pairs[k][1]);
      if (e == nullptr || (e->crease & kLongEdge) != 0) continue;
      if (SquaredLength(m, pairs[k][0], pairs[k][1]) < limit) {
        shortEdge = k;
        break;
      }
      e->crease |= kLongEdge;
    }
    if (shortEdge < 0) continue;
    const int32_t r = CollapseEdge(pairs[shortEdge][0], pairs[shortEdge][1]);
    if (r == -2) return -2;
  }
  // This ends because a collapse that queues new edges has removed at least one triangle, and a
  // refused one queues nothing.
  while (!m_oPending.empty()) {
    const uint64_t key = m_oPending.front();
    m_oPending.pop_front();
    // The key holds one vertex in its upper and the other in its lower 32 bits.
    const uint32_t a = static_cast<uint32_t>(key >> 32), b = static_cast<uint32_t>(key & 0xFFFFFFFFu);
    if (m.FindEdge(a, b) == nullptr || SquaredLength(m, a, b) >= limit) continue;
    (void)CollapseEdge(a, b);
  }
  const int32_t r = Compact();
  // Compact has to run first: it removes duplicates from the list and adds the degenerate
  // triangles.
  if (r != 0 || 3 * uint64_t{GetNumberOfRemovedTriangles()} >= indexCount) return -1;
  return 0;
}
