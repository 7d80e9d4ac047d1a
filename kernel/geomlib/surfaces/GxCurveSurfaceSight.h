#pragma once
// The distance between a curve and a surface as seen along a direction D:
// the distance between the projections of their points onto a plane
// normal to D.
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxVector3d.h"
#include "geomlib/curves/GxSolutionArray.h"

class GxCurve;
class GxSurface;

// The pair (t, u, v) of the curve over the interval and the surface over
// the extent whose distance seen along the direction is smallest (or,
// with farthest, largest): a dense sample of the three parameters, its
// best few samples refined by a pattern search kept inside the ranges.
// Where the projections cross, the smallest distance is zero over a set;
// the answer is then the point of that set the best sample leads to.
// The record is (value, t, u, v). kGxDegenerate for a null direction.
QM_GEOMLIB_API GxStatus GxSolveCurveSurfaceSight(const GxSurface& surface, const GxExtent2d& extent,
                                                 const GxCurve& curve, const GxExtent1d& interval,
                                                 const GxVector3d& direction, bool farthest, GxSolution* best);
