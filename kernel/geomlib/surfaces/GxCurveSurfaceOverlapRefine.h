#pragma once
// What follows the merge of curve/surface intersection finds where the
// curve lies in the surface over a long stretch: the curve is dropped on
// the surface, and when every dropped piece lies on it within the
// tolerance, each piece becomes one range whose ends are the piece's own
// (the interval's ends, or where the curve leaves the domain), and the
// crossings kept beside them are the finds whose tangent stands off the
// tangent plane by 2 degrees or more. Otherwise the merged finds stand.
#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/curves/GxSolutionArray.h"

class GxCurve;
class GxSurface;

// The records as GxMergeCurveSurfaceHits leaves them ((t, u, v) in t1, t2
// and extra[0], in the order of the curve), rewritten in place when the
// drop replaces them. Nothing is done unless a range is longer than 2 % of
// the interval. A drop that fails keeps the merged finds, except a stop
// asked by the host or a want of memory, whose status is answered.
QM_GEOMLIB_API GxStatus GxRefineCurveSurfaceOverlaps(const GxSurface& surface, const GxExtent2d& extent,
                                                     const GxCurve& curve, const GxExtent1d& interval,
                                                     double tolerance, GxSolutionArray& solutions);
