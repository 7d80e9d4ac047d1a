#pragma once
// Closed forms for circles: the circle through three points of the plane,
// circles meeting circles and lines, the silhouette points of a circle, two
// lines within a distance of each other and the corner points of two
// offset lines. Kinds of a circle meeting: 0 none, 1 one point (tangency),
// 2 two points, 3 the circles coincide.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxVector3d.h"

// The centre (x, y) of the circle through A, B, C (x and y read); kGxSuccess,
// or 0 (no circle) for points closer than the tolerance or nearly
// collinear.
QM_GEOMLIB_API GxStatus GxCircumcentre2d(const GxVector3d& A, const GxVector3d& B, const GxVector3d& C,
                                         double centre[2]);
// Circles in parallel planes (normal N); the second is first projected
// onto the plane of the first.
QM_GEOMLIB_API GxStatus GxIntersectCircleCircle(const GxVector3d& N, const GxVector3d& C1, double r1,
                                                const GxVector3d& C2, double r2, double tolerance, uint32_t* kind,
                                                GxVector3d points[2]);
// For centres d apart: a the distance from the first centre to the common
// chord, h its half length; kGxDegenerate when the circles do not cross.
QM_GEOMLIB_API GxStatus GxCircleChord(double d, double r1, double r2, double* a, double* h);
// Parameters on P + t D of the points where the line, projected onto the
// circle's plane (unit normal N), meets the circle.
QM_GEOMLIB_API GxStatus GxIntersectLineCircle(const GxVector3d& P, const GxVector3d& D, const GxVector3d& C,
                                              const GxVector3d& N, double r, double tolerance, uint32_t* kind,
                                              double t[2]);
// The two points where lines of sight touch the circle: along V (mode 0)
// or from the eye point V (any other mode; none when the eye, projected
// onto the circle's plane, is inside the circle).
QM_GEOMLIB_API GxStatus GxCircleSilhouettePoints(const GxVector3d& C, const GxVector3d& N, double r, int mode,
                                                 const GxVector3d& V, int* found, GxVector3d* point1,
                                                 GxVector3d* point2);
// The parameter ranges around the closest points of two lines within which
// they are within r of each other; kGxBadArgument when they never are.
QM_GEOMLIB_API GxStatus GxLinePairAtDistance(const GxVector3d& P1, const GxVector3d& D1, const GxVector3d& P2,
                                             const GxVector3d& D2, double r, double s[4], double t[4]);
// The points at distance s1 from the line along a and s2 from the line
// along b (both through the origin); kGxDegenerate for a null or parallel
// pair.
QM_GEOMLIB_API GxStatus GxOffsetCornerPoints(const GxVector3d& a, const GxVector3d& b, double s1, double s2,
                                             GxVector3d* point1, GxVector3d* point2);
