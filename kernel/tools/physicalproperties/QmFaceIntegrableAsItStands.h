#pragma once
// Whether a face's loops, as they stand, bound its region in its surface's
// parameter plane the way the face integration reads them: Green's theorem
// over the loops' parameter curves then needs no cut of the face at its
// seams. A face on a closed surface whose loops are closed curves of the
// parameter plane (the seam edges used once from each side, or poles
// closed by straight segments along a side the surface takes to one
// point) is such a face, wherever along an angle or along an unbounded
// direction its loops lie (a half-round face written from 270 to 450
// degrees); one whose loops close only across a period (a band round a
// cylinder bounded by its two circles) is not.
#include "base/QmKernelExport.h"

class QmFace;

namespace QmKernelTools::PhysicalProperties {

// True when every loop that is not a point has all its parameter curves,
// known senses and ends, curves inside the surface's domain along each
// direction that is neither periodic nor unbounded, consecutive
// curves that meet (within the integration's gap) or are joined by a
// segment the surface takes to one point within `tolerance`, and senses
// such that the loop of largest extent runs counterclockwise and every
// other one clockwise.
QM_KERNEL_API bool IsFaceIntegrableAsItStands(const QmFace& face, double tolerance);

}  // namespace QmKernelTools::PhysicalProperties
