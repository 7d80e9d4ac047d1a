#pragma once
// Elementary projections and plane intersections on GxVector3d. Normals
// must be unit vectors (within 1e-12 of unit length squared).
#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxVector3d.h"

// t = D·(P - O) / |D|²; kGxDegenerate for a null direction.
QM_GEOMLIB_API GxStatus GxProjectPointOnLine(const GxVector3d& O, const GxVector3d& D, const GxVector3d& P,
                                             double* t);
// The point where the three planes (point, unit normal) meet; kGxDegenerate
// for a normal that is not unit or planes that do not meet in one point.
QM_GEOMLIB_API GxStatus GxIntersectThreePlanes(const GxVector3d& P0, const GxVector3d& N0, const GxVector3d& P1,
                                               const GxVector3d& N1, const GxVector3d& P2, const GxVector3d& N2,
                                               GxVector3d* point);
// The line where two planes meet (a point and the unit direction N0 × N1);
// kGxDegenerate for nearly parallel planes.
QM_GEOMLIB_API GxStatus GxIntersectTwoPlanes(const GxVector3d& P0, const GxVector3d& N0, const GxVector3d& P1,
                                             const GxVector3d& N1, GxVector3d* point, GxVector3d* direction);
// The projection of the point onto the plane through origin perpendicular
// to the axis (of any length); origin for a point on the axis.
QM_GEOMLIB_API GxVector3d GxProjectPointOnAxisPlane(const GxVector3d& point, const GxVector3d& origin,
                                                    const GxVector3d& axis);
// A right-handed orthonormal frame whose first axis is the direction and
// whose first-second plane holds the reference (when given and not
// parallel) on the side of positive second; otherwise the y or z axis
// serves as reference. kGxDegenerate for a null direction.
QM_GEOMLIB_API GxStatus GxCompleteOrthonormalFrame(const GxVector3d& direction, const GxVector3d* reference,
                                                   GxVector3d* first, GxVector3d* second, GxVector3d* third);
