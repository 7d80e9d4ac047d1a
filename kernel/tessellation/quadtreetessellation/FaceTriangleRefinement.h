#pragma once
// The refinement of one face's triangles by chord height: the band between
// the loops and the inner cells is ear-clipped from its outline alone, and
// a triangle there can lie far from the surface (a small curved patch whose
// loops cut every cell is all band). A triangle whose surface point at its
// parameter centre, or at the middle of one of its inner edges, lies
// farther from it than the chord height is split: its longest inner edge
// at its parameter middle, with the triangle across that edge, so the mesh
// stays conforming; a triangle whose three edges are all the face's
// boundary takes its centre. Boundary edges (used by one triangle: loop
// segments shared with the neighbour faces) are never split, so the faces
// keep sharing the edges' points.
//
// Bounds: at most kMaxRefinementPasses passes of one split per triangle,
// and no pass past kMaxRefinementPoints points in the pool; an edge shorter
// than a hundredth of the chord height (or than 1e-5, well above the
// output's merge distance) is not split, nor a piece made that faces
// against its triangle or against the surface (at its corners and its
// parameter centre) or has next to no area (against the chord, or across
// its longest side: a needle the output would flatten). Triangles with a
// corner at a pole are not split at parameter middles; they, and every
// triangle whose split was refused, go on to RefineByProjectedPoints,
// which splits them at the surface's nearest points and measures what is
// left.
#include <cstddef>
#include <cstdint>

#include "base/QmKernelExport.h"
#include "tessellation/quadtreetessellation/EdgeKeyTable.h"
#include "tessellation/quadtreetessellation/FaceTessellator.h"
#include "tessellation/quadtreetessellation/PoolOfEvaluatedSurfacePoint.h"

class QmgSurface;

namespace kernel::tessellation::quadtreetessellation {

inline constexpr int kMaxRefinementPasses = 40;
inline constexpr size_t kMaxRefinementPoints = size_t{1} << 20;

// Refines the triangles (point and normal indices of the pool, the normal
// index of each corner its point index) in place; new points go into the
// pool, those the triangles keep marked used. 0, or the status of a surface
// evaluation (traced).
// *largestLeft, when given, is set to the largest deviation of the
// triangles left (at their parameter centre and inner edge midpoints, by
// projection where the parameter position is beyond the chord height).
// middles, when given, holds surface points already evaluated at the
// parameter middles of edges (by their edge key), which the measure takes
// instead of evaluating the surface again where they lie within the chord
// height of the edge's middle.
QM_KERNEL_API int32_t RefineFaceTrianglesByChord(FaceTriangles& triangles, PoolOfEvaluatedSurfacePoint& pool,
                                                 const QmgSurface& surface, double chordHeight,
                                                 double* largestLeft = nullptr,
                                                 const EdgeKeyTable<QmgVector3d>* middles = nullptr);

}  // namespace kernel::tessellation::quadtreetessellation
