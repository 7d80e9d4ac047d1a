#pragma once
// The loops of a face that goes once round a closed direction of its
// surface without a seam edge (a cylinder, cone, sphere or torus band whose
// two loops are one circle each): in the parameter plane each loop runs a
// whole period from its first point to its last, which are one 3D point,
// and bounds nothing by itself. The face cut along a line from the first
// loop's end to the second loop's start is bounded by the first loop, that
// cut, the second loop (moved by whole periods to start where the cut ends)
// and the same cut one period back. Only surfaces closed in one direction
// (cylinders, cones, spheres) are cut so: on a torus the band may lie
// across its other seam. The two sides of the cut get the same
// parameters along it and the same 3D points, so the mesh closes across it;
// the loops keep their edges' points, so it closes with the neighbours too.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgDomain.h"
#include "tessellation/quadtreetessellation/PolyLoop.h"

class QmgSurface;

namespace kernel::tessellation::quadtreetessellation {

class PoolOfEvaluatedSurfacePoint;

struct QM_KERNEL_API SeamJoinedLoops {
  // When the face's poly loops are two such loops (closed, not yet joined,
  // each open by one period of the surface's one closed direction, one
  // forwards and one backwards, the joined loop keeping the face on its
  // side where the surface collapses at an end of the other direction),
  // replaces them by the one joined loop and sets joinedAxis to that
  // direction (0 u, 1 v); otherwise leaves them and sets it to -1.
  // sameSense: the face lies along its surface, on the left of its loops
  // in the surface's parameters (the joined loop counterclockwise); a face
  // used against its surface lies on their right (clockwise). 0, or the
  // pool's or the surface's status.
  static int32_t Apply(std::vector<PolyLoop>& loops, PoolOfEvaluatedSurfacePoint& pool, const QmgSurface& surface,
                       double chordHeight, bool sameSense, int& joinedAxis);
};

}  // namespace kernel::tessellation::quadtreetessellation
