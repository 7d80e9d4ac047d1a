#pragma once
// QmPolygonTriangulator: triangulates a planar polygon with holes given in
// plane coordinates, without adding points. The first loop is the outer
// boundary, the others are holes; every loop is closed implicitly (a last
// point equal to the first is dropped), and consecutive equal points and
// loops of fewer than three distinct points are dropped. Holes are joined to
// the outer boundary by bridges to a visible vertex, then ears are clipped.
// The triangles are counter-clockwise in the plane coordinates and name the
// callers' vertex ids, so the outer boundary is taken counter-clockwise and
// the holes clockwise whatever their given winding.
//
// The ear test looks only at the vertices that are not strictly convex:
// linear work for a convex boundary, n times the number of reflex vertices
// otherwise.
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
  // outer boundary has no area, or when no ear can be found in what is
  // left (a self-crossing boundary): out then holds nothing of this call.
  uint32_t Triangulate(std::vector<uint32_t>& out) const;

 private:
  std::vector<std::vector<Vertex>> m_aLoops;
};
