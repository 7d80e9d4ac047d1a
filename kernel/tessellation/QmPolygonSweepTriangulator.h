#pragma once
// QmPolygonSweepTriangulator: triangulates a planar polygon with holes by a
// sweep, in O(n log n) on every input, without adding points.
//
// A first sweep over the vertices (top to bottom, ties left to right) makes
// the loops a plane graph: points at one place are one vertex, an edge is
// split at every vertex lying on it, edges running along each other become
// one piece counted once per run, and two edges crossing each other end the
// work with a failure (each change of neighbours in the sweep is checked, so
// the first crossing is always found). Pieces run along an even number of
// times bound nothing and are dropped. A second sweep adds the diagonals
// that cut the region (inside by the parity of pieces crossed from outside)
// into pieces monotone in the sweep direction, holes joined as they are met;
// each piece is then triangulated in linear time, and inner edges are
// flipped towards the Delaunay ones within a flip budget linear in the
// triangles (small faces come out Delaunay). Same contract as
// QmPolygonTriangulator: counter-clockwise triangles in the plane
// coordinates naming the callers' ids (of two ids at one place, the first
// added), covering the region exactly once.
#include <cstdint>
#include <vector>

#include "tessellation/QmPolygonTriangulator.h"

class QM_KERNEL_API QmPolygonSweepTriangulator {
 public:
  using Vertex = QmPolygonTriangulator::Vertex;

  // Adds a loop (non-finite points are skipped).
  void AddLoop(const std::vector<Vertex>& loop) { m_aLoops.push_back(loop); }
  // The triangles, three ids each, appended to out. 0; 0xFFFFFFFF when the
  // loops bound no area or two loop edges cross: out then holds nothing of
  // this call.
  uint32_t Triangulate(std::vector<uint32_t>& out);
  // The elementary steps the last call took (comparisons, walks and stack
  // moves), for callers that watch the work grow with the input.
  uint64_t Steps() const { return m_uiSteps; }

 private:
  std::vector<std::vector<Vertex>> m_aLoops;
  uint64_t m_uiSteps = 0;
};
