#pragma once
// Whether a face lies across the seam of a closed direction of its surface
// between loops that each run once round the other closed direction, as
// the outer half of a torus between its top and bottom circles does: the
// box of its loops is then the part of the period the face leaves out.
#include "base/QmKernelExport.h"

class QmFace;

// True when every loop of the face runs once round the other closed
// direction (u when acrossU is false) at one level of this one, and the
// face lies below the lowest of them, that is across the seam. The face
// lies on the left of each loop in the parameter plane (on its right where
// the loop is reversed). False without surface, on a surface not closed in
// both directions, or where a co-edge has no UV curve or a loop no known
// orientation.
QM_KERNEL_API bool FaceLiesAcrossSeam(const QmFace& face, bool acrossU);
