#pragma once
// Closed-form routines on points, lines, segments, planes and boxes.
// Statuses: 0 success; 20 nothing to act on (degenerate input: a null
// direction, coincident points); 303 parallel (line and plane, two planes,
// two lines); 200 a null output or non-finite input.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgTransformation.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

inline constexpr uint32_t kQmKGeomParallel = 303;

// Distance from the point to the line through p0 and p1, the fraction f of
// the foot (foot = p0 + f (p1 - p0)) and the foot (null: not wanted). For
// p0 = p1: the distance to p0, fraction 0, status 20.
QMKGEOM_API uint32_t QmKGeomDistancePointToLine(const QmgVector3d& p0, const QmgVector3d& p1, const QmgVector3d& point,
                                                double* distance, double* fraction, QmgVector3d* foot);
// Distance from the point to the line through linePoint along a unit
// direction.
QMKGEOM_API double QmKGeomDistancePointToLineUnit(const QmgVector3d& linePoint, const QmgVector3d& unitDirection,
                                                  const QmgVector3d& point);
QMKGEOM_API double QmKGeomDistancePointToSegment(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& point);
QMKGEOM_API double QmKGeomSquaredDistancePointSegment2d(const QmgVector2d& a, const QmgVector2d& b,
                                                        const QmgVector2d& point);
// Distance (not signed) from the point to the plane.
QMKGEOM_API uint32_t QmKGeomDistancePointToPlane(const QmgVector3d& planePoint, const QmgVector3d& normal,
                                                 const QmgVector3d& point, double* distance);
// Parameter t of the foot linePoint + t direction.
QMKGEOM_API uint32_t QmKGeomProjectPointOnLine(const QmgVector3d& linePoint, const QmgVector3d& direction,
                                               const QmgVector3d& point, double* parameter);
QMKGEOM_API uint32_t QmKGeomProjectPointOnLine2d(const QmgVector2d& linePoint, const QmgVector2d& direction,
                                                 const QmgVector2d& point, double* parameter);
QMKGEOM_API uint32_t QmKGeomProjectPointOnPlane(const QmgVector3d& planePoint, const QmgVector3d& normal,
                                                const QmgVector3d& point, QmgVector3d* projected);
// The vector minus its part along the normal.
QMKGEOM_API QmgVector3d QmKGeomProjectVectorOnPlane(const QmgVector3d& vector, const QmgVector3d& normal);
// Coordinates of the point in the frame (origin, unit axes) of the
// transformation.
QMKGEOM_API QmgVector3d QmKGeomPointToLocalCoordinates(const QmgTransformation& frame, const QmgVector3d& point);
// The point taken from the placement's frame to space, in place.
QMKGEOM_API void QmKGeomTransformPoint(const QmgAxis2Placement& placement, QmgVector3d* point);
// Parameters of the closest points p1 + t1 d1, p2 + t2 d2; 303 for
// parallel lines (t1 = 0 and t2 the foot of p1).
QMKGEOM_API uint32_t QmKGeomClosestPointsOfLines(const QmgVector3d& p1, const QmgVector3d& d1, const QmgVector3d& p2,
                                                 const QmgVector3d& d2, double* t1, double* t2);
// Parameter t of linePoint + t direction on the plane; 303 when parallel.
QMKGEOM_API uint32_t QmKGeomIntersectLinePlane(const QmgVector3d& linePoint, const QmgVector3d& direction,
                                               const QmgVector3d& planePoint, const QmgVector3d& normal,
                                               double* parameter);
// A point and the unit direction of the line common to two planes; 303
// when parallel.
QMKGEOM_API uint32_t QmKGeomIntersectPlanes(const QmgVector3d& p1, const QmgVector3d& n1, const QmgVector3d& p2,
                                            const QmgVector3d& n2, QmgVector3d* point, QmgVector3d* direction);
// Common points of two segments within the tolerance: count 0, 1 (a
// crossing) or 2 (the ends of an overlap).
QMKGEOM_API uint32_t QmKGeomIntersectSegments(const QmgVector3d& a0, const QmgVector3d& a1, const QmgVector3d& b0,
                                              const QmgVector3d& b1, double tolerance, uint32_t* count,
                                              QmgVector3d points[2]);
// 2D predicates within the tolerance (touching counts).
QMKGEOM_API bool QmKGeomSegmentsIntersect2d(const QmgVector2d& a0, const QmgVector2d& a1, const QmgVector2d& b0,
                                            const QmgVector2d& b1, double tolerance);
QMKGEOM_API bool QmKGeomPointInTriangle2d(const QmgVector2d& a, const QmgVector2d& b, const QmgVector2d& c,
                                          const QmgVector2d& point, double tolerance);
// Entry and exit parameters of origin + t direction through the box: 0
// when the line meets it, 20 when not (or for an empty box or a null
// direction). Flat boxes (UV boxes with z = 0) work.
QMKGEOM_API uint32_t QmKGeomIntersectBoxWithLine(const QmgBox& box, const QmgVector3d& origin,
                                                 const QmgVector3d& direction, double* tEntry, double* tExit);
QMKGEOM_API uint32_t QmKGeomIntersectTreeBoxWithLine(const QmgBox& box, const QmgVector3d& origin,
                                                     const QmgVector3d& direction, double* tEntry, double* tExit);
QMKGEOM_API uint32_t QmKGeomIntersectLine(const QmgBox& box, const QmgVector3d& origin, const QmgVector3d& direction,
                                          double* tEntry, double* tExit);
// Makes the direction perpendicular to the tangent (its part along the
// tangent removed, then normalised), in place; 20 when nothing is left.
QMKGEOM_API uint32_t QmKGeomMakeOrthogonal(QmgVector3d* direction, const QmgVector3d& tangent);
QMKGEOM_API uint32_t QmKGeomMakePerpendicular(QmgVector3d* direction, const QmgVector3d& tangent);
QMKGEOM_API double QmKGeomTriangleArea(const QmgVector3d& p0, const QmgVector3d& p1, const QmgVector3d& p2);
// Orientation of the closed polygon about the direction: 1
// counter-clockwise, -1 clockwise, 0 degenerate.
QMKGEOM_API int QmKGeomComputePolygonOrientation(const QmgVector3d* points, uint32_t count,
                                                 const QmgVector3d& direction);
// Least-squares plane of the points (at least 3, not all on a line): the
// centroid, the unit normal and the largest distance of a point. Non-zero
// on success, 0 otherwise.
QMKGEOM_API int QmKGeomFitPlane(const QmgVector3d* points, uint32_t count, QmgVector3d* point, QmgVector3d* normal,
                                double* maxDeviation);
