#pragma once
// UV curves of a planar face's co-edges in closed form: the parameters of
// a plane are an affine function of space, so the image of a line is a
// line and the image of a circle or ellipse lying in the plane is an
// ellipse over the same parameters.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmFace;

namespace QmKernelTools {

// Every co-edge of the planar face without UV curve whose edge curve is a
// line, or a circle or ellipse lying in the plane, gets the exact image as
// its UV curve, running with the edge over the edge's interval; a co-edge
// whose image does not meet the edge within 1e-9 of the edge's size at
// every sampled point is left without one (for the general projection).
// The number of UV curves made in *made (may be null). 0, also for a face
// that is not planar.
QM_KERNEL_API uint32_t MakeExactPlanarUVCurves(QmFace& face, uint32_t* made = nullptr);

}  // namespace QmKernelTools
