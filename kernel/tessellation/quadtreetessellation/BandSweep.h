#pragma once
// The band between a planar face's loops and the boundary of its inner
// cells (a cap's ring between its circle and the staircase of its cells;
// the parameters of a plane are its space, so a triangle turning the right
// way there faces as the plane and lies on it) as
// one sweep per loop: each loop is paired with the cells' boundary loop
// nearest to it, and the sweep walks both fronts round from the pair's
// closest points, each step taking the next point of the front that is
// behind (by the share of its loop's length walked; the shorter diagonal
// where both stand level). One pass over the points, no ear search.
//
// Every triangle must run counter-clockwise in the parameters with an area
// of its own: a step whose triangle would not takes the other front's
// point, and a sweep where neither would is given up (false, the triangles
// untouched) for the ear clipping to take the band. The cells' boundary
// loops are oriented with the cells on their left, found from the cells'
// area (one choice of the loops' senses only must give it, else the band
// is given up too). The band's sides along the cells then run against the
// cells' own, so that the cells and the band, all their triangles turning
// the face's way, bound the face's loops alone and cover the face once.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "tessellation/quadtreetessellation/FaceTessellator.h"
#include "tessellation/quadtreetessellation/PoolOfEvaluatedSurfacePoint.h"

namespace kernel::tessellation::quadtreetessellation {

// The most loops a band is swept for: the senses of the cells' boundary
// loops are tried in every combination.
inline constexpr size_t kMaxSweptLoops = 4;

// Triangulates the band between the face's loops (pool indices, each
// closed with its last repeating its first; the outer one counter-clockwise
// in the parameters, the holes clockwise) and the boundary loops of its
// inner cells (closed, either way round; as many as the face's loops),
// whose triangles have twice the parameter area cellsTwiceArea, appending
// the band's triangles to out; false, out unchanged, where the sweep cannot
// make every triangle turn the face's way.
QM_KERNEL_API bool TriangulateBandAsSweep(const std::vector<std::vector<uint32_t>>& loops,
                                          const std::vector<std::vector<uint32_t>>& cells, double cellsTwiceArea,
                                          const PoolOfEvaluatedSurfacePoint& pool, FaceTriangles& out);

}  // namespace kernel::tessellation::quadtreetessellation
