#pragma once
// The band's triangles made better shaped in space by edge flips. Ear
// clipping the band from its outline joins cell corners along a staircase
// of cells: three corners nearly on one diagonal make a sliver whose long
// side is shared with a triangle reaching the loop. Splitting that long
// side at its middle lifts the new point onto the surface, past the
// sliver's third corner in space, and every piece of the sliver faces
// against it: the refinement must refuse the split and the band stays far
// from the surface. An inner edge of the band (two band triangles on it)
// is flipped where the angles facing it add up to more than a half turn,
// as a Delaunay triangulation would have it, both in space and in the
// parameters (on a closed surface a triangle small in space can span a
// whole period in the parameters, and far from its surface), provided both
// new triangles run counter-clockwise in the parameters, face as the two
// they replace and as the surface does at their corners, and the new edge
// is not an edge already.
//
// The outline (edges with one band triangle: the loops and the sides of
// the inner cells) never flips, so the band still meets the cells and the
// neighbour faces point for point. The flips stop after the given number;
// the queue runs first in, first out.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "tessellation/quadtreetessellation/FaceTessellator.h"
#include "tessellation/quadtreetessellation/PoolOfEvaluatedSurfacePoint.h"

namespace kernel::tessellation::quadtreetessellation {

// Flips edges of the band (point indices of the pool, counter-clockwise in
// the parameters); the number of flips made.
QM_KERNEL_API uint64_t FlipBandEdgesInSpace(FaceTriangles& band, const PoolOfEvaluatedSurfacePoint& pool,
                                            uint64_t flips);

}  // namespace kernel::tessellation::quadtreetessellation
