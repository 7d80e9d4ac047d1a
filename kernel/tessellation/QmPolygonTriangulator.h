#pragma once
// QmPolygonTriangulator: triangulates a planar polygon with holes given in
// plane coordinates, without adding points. Every loop is closed implicitly
// (a last point equal to the first is dropped); points at the same place
// become one vertex, so loops may touch at corners, share edges or run along
// each other, and a loop may turn back on itself (a zero-width spike).
//
// The points are triangulated by constrained Delaunay triangulation with the
// loop edges as constraints (a vertex lying on a loop edge splits it); a
// triangle belongs to the face when a path to it from outside crosses loop
// edges an odd number of times. So the triangles cover the region bounded
// by the loops exactly once, whatever the loops' windings and however they
// touch; an edge shared by two loops, or run along twice, bounds nothing.
// The triangles are counter-clockwise in the plane coordinates and name the
// callers' vertex ids (of two ids at one place, the first added).
//
// Putting an edge in costs work in the triangles it crosses; when the loop
// edges cross more triangles in all than a budget linear in the vertices
// (long thin spikes, as in a fine star), the loops go to the sweep of
// QmPolygonSweepTriangulator instead, which keeps the same contract in
// n log n on every input. So the work is at most near n log n.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"

class QM_KERNEL_API QmPolygonTriangulator {
 public:
  struct Vertex {
    double x = 0.0;
    double y = 0.0;
    uint32_t id = 0;
  };

  // Adds a loop (the first one added is the outer boundary).
  void AddLoop(const std::vector<Vertex>& loop) { m_aLoops.push_back(loop); }
  // The triangles, three ids each, appended to out. 0; 0xFFFFFFFF when the
  // loops bound no area, or when two loop edges cross each other (a
  // self-crossing boundary, or loops that cut through each other): out then
  // holds nothing of this call.
  uint32_t Triangulate(std::vector<uint32_t>& out) const;

 private:
  std::vector<std::vector<Vertex>> m_aLoops;
};
