#pragma once
// Which of a torus's two parameters the boundary of a face follows, as the
// direction byte of the iso torus face record of the compressed B-rep
// writer: the co-edges of the face's first loop are examined in loop order
// until one decides (its UV curve's tangent at 0; on a torus an edge
// circle's axis against the torus axis; otherwise the edge curve's tangent
// at 0 decomposed on the surface's partial derivatives at the curve's
// start), the decision negated at odd positions of the loop. The record's
// writer then writes the face with the common face writer.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmFace;

// True when a co-edge decided; direction is left as it is otherwise (and
// for surfaces other than tori and rolling-ball blends).
QM_KERNEL_API bool ComputeVJIsoTorusDirection(const QmFace& face, uint8_t& direction);
