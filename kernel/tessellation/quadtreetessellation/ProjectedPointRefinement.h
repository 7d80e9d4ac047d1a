#pragma once
// The last step of a face's refinement by chord height: what the splits at
// parameter middles leave beyond the chord is split at the surface's
// nearest points. Round a pole the parameter plane says little of a
// triangle's shape in space: a fan from a point next to the pole to a ring
// of points spans most of a turn of u, the surface point at the parameter
// middle of such a triangle lies far from it, and a split there folds a
// piece over. The point of the flat triangle that lies farthest from the
// surface (its centre, or the middle of an inner edge) is projected onto
// the surface instead, and the triangle is split at the projection, with
// the projection's parameters: at its centre, or across that edge with the
// triangle on its other side, so the mesh stays conforming.
//
// Where such a split would fold a piece over, the edge is flipped between
// the two triangles' far corners instead, if that brings them nearer the
// surface: kept facing as before, or, away from a pole, running
// counter-clockwise in the parameters before and after. A pass that makes
// neither splits such an edge in the parameters alone (see the passes'
// comments): a band fanned across a narrow strip whose sides run far
// apart in space has no other way out.
//
// Bounds: at most kMaxProjectedPasses passes of one split per triangle,
// and none past kMaxRefinementPoints points in the pool. No piece is made
// that faces against its triangle or against the surface (at its corners
// away from a pole and at the projection of its centre), or that the
// output would flatten, but by the splits in the parameters, whose pieces
// only run counter-clockwise there and are not flat; boundary edges (used
// by one triangle) are never split; a triangle no longer than the shortest
// split is left.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "tessellation/quadtreetessellation/FaceTessellator.h"
#include "tessellation/quadtreetessellation/PoolOfEvaluatedSurfacePoint.h"

class QmgSurface;

namespace kernel::tessellation::quadtreetessellation {

namespace refinement {
class EdgeUses;
}

inline constexpr int kMaxProjectedPasses = 32;

// Splits, in place, the triangles farther from the surface than the chord
// height at their projections (new points go into the pool, those the
// triangles keep marked used),
// and sets largestLeft to the largest deviation of the triangles then left,
// measured at their parameter centre and inner edge midpoints, by
// projection where the surface point at the parameter position is beyond
// the chord height. shortest: the shortest edge a split may make. within,
// when given, holds per triangle its deviation measured so (by the same
// measure, its corners and the uses of its edges unchanged since) where
// that is within the chord height, and a negative value elsewhere: such a
// triangle is not measured again. uses, when given, counts the uses of
// the triangles' edges as they stand (a caller that kept them while it
// split the triangles): they are taken as they are and kept up to date,
// instead of counted again. 0, or the status of a surface evaluation
// (traced).
QM_KERNEL_API int32_t RefineByProjectedPoints(FaceTriangles& triangles, PoolOfEvaluatedSurfacePoint& pool,
                                              const QmgSurface& surface, double chordHeight, double shortest,
                                              double& largestLeft, const std::vector<double>* within = nullptr,
                                              refinement::EdgeUses* uses = nullptr);

}  // namespace kernel::tessellation::quadtreetessellation
