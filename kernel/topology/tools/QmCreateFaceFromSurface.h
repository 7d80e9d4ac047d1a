#pragma once
// Bounded faces and bodies from a bare surface: the face is bounded by the
// rectangle of its parameter domain, one loop of up to four co-edges whose
// parameter curves are the rectangle's sides (counter-clockwise: v = vmin,
// u = umax, v = vmax, u = umin). A side that collapses to a point in space
// (a pole, an apex) is left out; on a surface closed in a direction, the two
// sides that meet along the seam share one edge and are neighbours.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;
class QmFace;
class QmgSurface;

namespace QmBrepDataTools {

// *face null: a new face on the surface (count 0); otherwise the given
// face receives the loop over its own domain (its surface unchanged).
// withVertices: the edges get vertices, shared where the loop meets itself.
// 0; 20 when a given face's domain lies outside the surface's and cannot be
// taken as a period of it; -1 when a side's curve cannot be made; a failing
// surface evaluation's status.
QM_KERNEL_API uint32_t CreateFaceFromSurface(QmgSurface& surface, double tolerance, QmFace** face,
                                             uint8_t withVertices);
// A new body (count 0) of one open shell holding such a face; its topology
// context takes the tolerance. out is null on failure.
QM_KERNEL_API uint32_t CreateBrepDataFromSurface(QmgSurface& surface, double tolerance, QmBrepData** out,
                                                 uint8_t withVertices);

}  // namespace QmBrepDataTools
