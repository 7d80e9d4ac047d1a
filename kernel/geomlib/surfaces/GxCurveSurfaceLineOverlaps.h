#pragma once
// The stretches of a straight curve lying in a surface, for the
// line/surface intersection run on the evaluation cache: the solver finds
// the places where the line meets the surface, but a line lying along a
// ruling, a generator or a flat part of the surface meets it everywhere
// there. The part of the line inside the box of the surface is sampled;
// a run of samples on the surface (their midpoints too) is a stretch of the
// line in the surface, whose ends are found by bisection. The stretches
// take the place of the records inside them and join the ranges they meet.
#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/curves/GxSolutionArray.h"

class GxCurve;
class GxSurface;

// The line is P + t D over the interval (the curve's own parameter t); box
// holds the surface over the extent. The records (t, u, v in t1, t2 and
// extra[0]) are rewritten in the order of the line, tagged with the curve
// and the surface.
QM_GEOMLIB_API GxStatus GxAddLineSurfaceOverlaps(const GxSurface& surface, const GxExtent2d& extent,
                                                 const GxCurve& line, const GxExtent3d& box, const GxVector3d& point,
                                                 const GxVector3d& direction, const GxExtent1d& interval,
                                                 double tolerance, GxSolutionArray& solutions);
