#pragma once
// The turning sense of a closed chain of curves about an axis: the chain as
// a polygon (lines by their ends, other curves tessellated), the signed
// area of its projection decides, the total turning angle where the area
// is too small. Sharp reversals are resolved by projecting onto the curve.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/base/GxVector3d.h"

class GxCurve;

enum GxLoopOrientation : int32_t {
  kGxLoopCounterClockwise = 1,
  kGxLoopClockwise = 2,
};

// Senses: 1 runs a curve its own way, anything else backwards. The extent
// (x and y of the polygon) is widened, never reset; the total angle is in
// radians. Both may be null.
QM_GEOMLIB_API GxStatus GxComputeLoopOrientation(const GxTA<GxCurve*>& curves, const GxTA<int32_t>& senses,
                                                 const GxVector3d& axis, int32_t* orientation, GxExtent2d* extent,
                                                 double* totalAngle);
