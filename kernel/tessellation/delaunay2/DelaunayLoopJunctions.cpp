#include "tessellation/delaunay2/DelaunayLoopJunctions.h"

#include <vector>

#include "tessellation/delaunay2/DelaunayMesh.h"

namespace qmdelaunay {

namespace {

bool OneSided(const DelaunaySegment* s) { return s != nullptr && (s->m_sides == 1 || s->m_sides == 2); }

// For the edge from the vertex to Dest(t): whether the triangle t, which
// follows the edge counterclockwise around the vertex, lies outside the
// face by the sense the segment was inserted with (the triangle on the
// segment's insertion side is outside for sense 1, the one across for 2).
bool OutsideAfter(const OrientedTriangle& t) {
  const DelaunaySegment* s = DelaunayMesh::SegmentOf(t);
  const bool insertionSide = t.tri->m_segmentSide[t.orient] == 0;
  return insertionSide == (s->m_sides == 1);
}

// Turns around the vertex (counterclockwise, and clockwise from the start
// when the turn meets the outside of the mesh); two successive boundary
// edges with the same answer set the flag.
void CheckJunctionVertex(DelaunayMesh& mesh, DelaunayVertex* v) {
  OrientedTriangle start;
  if (mesh.LocateVertex(v, start) != LocOnVertex) return;
  for (int k = 0; k < 3 && DelaunayMesh::Org(start) != v; ++k) start = DelaunayMesh::Lnext(start);
  if (DelaunayMesh::Org(start) != v) return;
  const uint32_t limit = mesh.LiveTriangleCount() + 3;
  bool clockwise = false;
  int previous = -1;
  OrientedTriangle t = start;
  for (uint32_t step = 0; step <= 2 * limit; ++step) {
    if (OneSided(DelaunayMesh::SegmentOf(t))) {
      const int value = OutsideAfter(t) != clockwise ? 1 : 0;
      if (previous == value) {
        mesh.stSegmentCrossed = true;
        return;
      }
      previous = value;
    }
    const OrientedTriangle next = clockwise ? DelaunayMesh::Lnext(DelaunayMesh::Sym(t))
                                            : DelaunayMesh::Sym(DelaunayMesh::Lprev(t));
    // Sym of the dummy's edges is never followed: the dummy has no corners.
    const bool outside = clockwise ? (DelaunayMesh::Sym(t).tri == nullptr || mesh.IsDummy(DelaunayMesh::Sym(t).tri))
                                   : (next.tri == nullptr || mesh.IsDummy(next.tri));
    if (outside) {
      if (clockwise) return;
      clockwise = true;
      previous = -1;
      t = start;
      continue;
    }
    if (next == start) return;
    t = next;
  }
}

}  // namespace

void CheckLoopJunctions(DelaunayMesh& mesh) {
  if (mesh.stSegmentCrossed) return;
  // Every end of a one-sided segment in the order it is met: each check
  // walks from the vertex and leaves the mesh's last located triangle
  // there, so the checks go in the order the segments first meet the
  // vertices, not by their addresses. The ends are counted per vertex slot.
  std::vector<DelaunayVertex*> ends;
  mesh.ForEachSegment([&](DelaunaySegment* s) {
    if (!OneSided(s) || s->m_end[0] == nullptr || s->m_end[1] == nullptr) return;
    for (DelaunayVertex* end : s->m_end) ends.push_back(end);
  });
  if (ends.empty()) return;
  std::vector<uint32_t> slotOf(ends.size()), count(mesh.VertexSlotCount(), 0);
  for (size_t k = 0; k < ends.size(); ++k) {
    slotOf[k] = mesh.VertexSlot(ends[k]);
    if (slotOf[k] >= count.size()) return;  // not a vertex of the mesh: nothing to judge
    ++count[slotOf[k]];
  }
  // The vertices met 4, 6, ... times, at their first meetings.
  std::vector<DelaunayVertex*> junctions;
  for (size_t k = 0; k < ends.size(); ++k) {
    uint32_t& n = count[slotOf[k]];
    if (n >= 4 && n % 2 == 0) junctions.push_back(ends[k]);
    n = 0;  // later meetings of the vertex are not its first
  }
  for (DelaunayVertex* vertex : junctions) {
    if (DelaunayMesh::IsDead(vertex)) continue;
    CheckJunctionVertex(mesh, vertex);
    if (mesh.stSegmentCrossed) return;
  }
}

}  // namespace qmdelaunay
