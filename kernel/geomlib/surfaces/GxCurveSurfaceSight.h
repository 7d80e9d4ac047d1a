#pragma once
// The distances between a curve or a surface and a surface measured with
// directions: seen along a direction D (the distance between the
// projections of their points onto a plane normal to D), and across a
// direction A within the plane of A and B.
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

// The same between the first surface over the extent and the second over
// its extent: the record is (value, u, v, u2, v2), u2 and v2 in extra[0],
// extra[1].
QM_GEOMLIB_API GxStatus GxSolveSurfaceSurfaceSight(const GxSurface& first, const GxExtent2d& extent,
                                                   const GxSurface& second, const GxExtent2d& otherExtent,
                                                   const GxVector3d& direction, bool farthest, GxSolution* best);

// Among the pairs (t, u, v) whose joining vector S(u, v) - C(t) lies in
// the plane spanned by a and b, the one whose component across a within
// that plane is smallest signed (mode 0, positive on b's side), smallest
// unsigned (mode 1) or largest unsigned (mode 2). The pairs are found
// where that joining vector crosses the plane along the surface's sampled
// lines and are refined by a pattern search over t and the line's fixed
// parameter, the other solved on the plane. The record is (value, t, u,
// v); a set of pairs and no pair at all (1000 with found false) as for
// the directions seen. kGxDegenerate for a null a or b, or parallel ones.
QM_GEOMLIB_API GxStatus GxSolveCurveSurfaceInPlane(const GxSurface& surface, const GxExtent2d& extent,
                                                   const GxCurve& curve, const GxExtent1d& interval,
                                                   const GxVector3d& a, const GxVector3d& b, uint32_t mode,
                                                   bool* found, GxSolution* best);
// The same between the first surface over the extent and the second over
// its extent, the joining vector from the first to the second; the
// crossings are sought along the sampled lines of both. The record is
// (value, u, v, u2, v2), u2 and v2 in extra[0], extra[1].
QM_GEOMLIB_API GxStatus GxSolveSurfaceSurfaceInPlane(const GxSurface& first, const GxExtent2d& extent,
                                                     const GxSurface& second, const GxExtent2d& otherExtent,
                                                     const GxVector3d& a, const GxVector3d& b, uint32_t mode,
                                                     bool* found, GxSolution* best);
