#pragma once
// The last pass of the curve/surface and line/surface intersections run on
// the evaluation caches: the points the solver found, in the order of the
// curve, become one record per place, and consecutive points between which
// the curve stays on the surface (two probes, at 0.45678 and 0.65432 of
// the gap, within the tolerance) become one range. Records at one place
// of the curve are one record, the one nearer the surface kept: at one
// curve parameter (also where the surface parameters differ across a
// seam), or within ten times the square root of the tolerance along it
// (the finds of one tangential contact).
#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/curves/GxSolutionArray.h"

class GxCurve;
class GxSurface;

// The records hold (t, u, v) in t1, t2 and extra[0]; the array is
// rewritten in place. The tags of every record are set to the curve and the
// surface and the solver's fields cleared.
QM_GEOMLIB_API GxStatus GxMergeCurveSurfaceHits(const GxSurface& surface, const GxExtent2d& extent,
                                                const GxCurve& curve, double tolerance, GxSolutionArray& solutions);
