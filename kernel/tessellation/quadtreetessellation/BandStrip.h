#pragma once
// The band of a face that keeps no inner cell (a cylinder's wall between
// its two circles) as one strip across its outline: the loop is parted at
// its first and last vertex along the parameter of its longer extent in
// space into two chains, each running on along that parameter, and the
// strip walks both from the first to the last, each step taking the next
// point of the chain whose front is behind (the shorter diagonal where
// both stand level; a diagonal counts in space and no shorter than its
// step in the parameters, so one across a seam counts the period it spans).
// One pass over the points, no ear search.
//
// Every triangle must run counter-clockwise in the parameters with an area
// of its own: a step whose triangle would not takes the other chain's
// point, and a strip where neither would, or whose chains turn back, is
// given up (false, the triangles untouched) for the ear clipping to take
// the loop. Triangles all turning the loop's way whose inner sides pair
// off cover a simple loop once each, so a strip made whole is a
// triangulation of the loop.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "tessellation/quadtreetessellation/FaceTessellator.h"
#include "tessellation/quadtreetessellation/PoolOfEvaluatedSurfacePoint.h"

namespace kernel::tessellation::quadtreetessellation {

// Triangulates the closed loop (pool indices, the last repeating the
// first, counter-clockwise in the parameters, each point once) as a strip,
// appending its triangles to out; false, out unchanged, where the strip
// cannot make every triangle turn the loop's way.
QM_KERNEL_API bool TriangulateLoopAsStrip(const std::vector<uint32_t>& loop, const PoolOfEvaluatedSurfacePoint& pool,
                                          FaceTriangles& out);

}  // namespace kernel::tessellation::quadtreetessellation
