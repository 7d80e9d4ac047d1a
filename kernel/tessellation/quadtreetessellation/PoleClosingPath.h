#pragma once
// The closing of a face whose only loop runs once round a closed direction
// of its surface and holds a pole inside (a spherical cap, a cone round its
// apex): in the parameter plane such a loop crosses the seam once and bounds
// nothing by itself. The face cut along its seam is bounded by the loop
// opened where it crosses the seam, the seam line up to the pole, the
// pole's line and the seam line back down; the poly loop is closed that way.
//
// The two seam lines get the same parameters along them (so their points
// coincide and the mesh closes across the seam), as many as keep each piece
// within the chord height of the surface.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "tessellation/quadtreetessellation/EdgeTessellation.h"
#include "tessellation/quadtreetessellation/PolyLoop.h"

class QmgSurface;
namespace Kernel::Topology {
class IFace;
}

namespace kernel::tessellation::quadtreetessellation {

class PoolOfEvaluatedSurfacePoint;

struct QM_KERNEL_API PoleClosingPath {
  int axis = -1;        // the direction the loop goes round (0 u, 1 v); -1: not such a face
  double lo = 0.0;      // the seam: the domain's bounds in that direction
  double hi = 0.0;
  double pole = 0.0;    // the other parameter at the pole the face holds
  bool forwards = true; // the loop runs round towards increasing parameter

  bool IsEmpty() const { return axis < 0; }

  // The closing of the face, empty unless the face has exactly one loop
  // that goes once round a direction of the surface's domain (its steps,
  // each taken the short way round, add up to the domain's width there and
  // to nothing across) and the side the loop keeps on its left ends in a
  // pole (the surface's points along that side of the domain coincide).
  static PoleClosingPath Find(const Kernel::Topology::IFace& face, const EdgeTessellationMap& edges);

  // Rebuilds the poly loop's polylines (its co-edges appended, not closed
  // yet) as the loop opened at its seam crossing followed by the seam, pole
  // and seam sides. 0, or the pool's or the surface's status; -1 when the
  // loop does not cross the seam.
  int32_t Apply(PolyLoop& poly, PoolOfEvaluatedSurfacePoint& pool, const QmgSurface& surface,
                double chordHeight) const;
};

}  // namespace kernel::tessellation::quadtreetessellation
