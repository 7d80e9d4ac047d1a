#pragma once
// Measuring and picking on library B-reps for the host: the closest points
// between two B-reps, between a curve and a B-rep or between a point and a
// B-rep, the first hit of a ray and the points where a bounded line meets
// a B-rep, all answered by the library's topology solver and handed back
// as kernel points. The B-reps come from the face maps or from the
// conversions of kernel bodies.
//
// 0 for success, -1 for a failure (a missing argument, or the solver's
// refusal: a negative or non-finite tolerance, a B-rep being torn down);
// the points are appended to what the array holds and nothing is appended
// on failure. No exception leaves them.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgVector3d.h"

class GxBrep;
class GxCurve;

// The pairs of closest points of the two B-reps: for each solution, the
// point on a, then the point on b.
QM_KERNEL_API int32_t GetClosestPointsOfTopologies(GxBrep* a, GxBrep* b, double tolerance,
                                                   QmTArray<QmgVector3d>& points);
// The pairs of closest points of the curve over the kernel interval and
// the B-rep: for each solution, the point on the curve, then the point on
// the B-rep.
QM_KERNEL_API int32_t GetClosestPointsOfCurveAndTopology(const GxCurve* curve, const QmgInterval& interval,
                                                         GxBrep* brep, double tolerance,
                                                         QmTArray<QmgVector3d>& points);
// The closest points of the B-rep to the point: for each solution, the
// point itself, then the point on the B-rep.
QM_KERNEL_API int32_t GetClosestPointsOfPointAndTopology(const QmgVector3d& point, GxBrep* brep, double tolerance,
                                                         QmTArray<QmgVector3d>& points);
// The first point where the ray from the origin along the direction meets
// the B-rep (within the tolerance), in hit; 0 with hit untouched when it
// meets nothing. -1 (300 when the library was interrupted) for a direction
// that cannot be normalised, hit untouched.
QM_KERNEL_API int32_t CastRayOnTopology(const QmgVector3d& origin, const QmgVector3d& direction, GxBrep* brep,
                                        double tolerance, QmgVector3d& hit);
// The points where the line through the origin along the direction, taken
// inside the box, meets the B-rep within the tolerance: points is emptied
// first, then receives the hits along the direction, each once (a hit
// within the tolerance of one kept before it is dropped). -1 when the line
// misses the box; 0 without points when it passes the B-rep farther than
// the tolerance.
QM_KERNEL_API int32_t IntersectLineWithTopology(const QmgVector3d& origin, const QmgVector3d& direction,
                                                GxBrep* brep, const QmgBox& box, double tolerance,
                                                QmTArray<QmgVector3d>& points);
