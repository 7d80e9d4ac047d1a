#pragma once
// Creation functions of curves and the helpers on polylines and
// composites. Each answers 0 and a new counted curve (count 0 held by the
// out pointer) or a failure status (200 for bad input) with a null curve.
//
// Angle units follow the callers: QmKGeomCreateCircleCurve takes degrees
// (0 to 360 for a full circle), QmKGeomCreateArcCurve and
// QmKGeomCreateCircle radians. The curves store radians.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCompositeCurve.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgVector3d.h"

// Straight curve (kind 14305) from p0 to p1: point p0 + t (p1 - p0) / |p1 -
// p0| over [0, |p1 - p0|] (the parameter is the length from p0).
// Dimension 2: UV lines (u, v, 0). 200 for coincident or non-finite
// points.
QMKGEOM_API uint32_t QmKGeomCreateLineCurve(const QmgVector3d& p0, const QmgVector3d& p1, uint32_t dimension,
                                            QmgCountedPtr<QmgCurve>* out);
QMKGEOM_API uint32_t QmKGeomCreateSegmentCurve(const QmgVector3d& p0, const QmgVector3d& p1, uint32_t dimension,
                                               QmgCountedPtr<QmgCurve>* out);
QMKGEOM_API uint32_t QmKGeomCreateLineFromPoints(const QmgVector3d& p0, const QmgVector3d& p1,
                                                 QmgCountedPtr<QmgCurve>* out);
// Unbounded line through the point along the direction (parameter in
// lengths of the direction).
QMKGEOM_API uint32_t QmKGeomCreateAxisLine(const QmgVector3d& point, const QmgVector3d& direction,
                                           QmgCountedPtr<QmgCurve>* out);
// origin + t direction over the interval (a UV line whose parameter is u
// or v when the direction is (1, 0) or (0, 1)).
QMKGEOM_API uint32_t QmKGeomCreateParametricLine(const QmgVector3d& origin, const QmgVector3d& direction,
                                                 const QmgInterval& interval, uint32_t dimension,
                                                 QmgCountedPtr<QmgCurve>* out);
// Polyline (kind 14316) through the points, parameter i at point i.
QMKGEOM_API uint32_t QmKGeomCreatePolylineCurve(const QmgVector3d* points, uint32_t count, uint32_t dimension,
                                                QmgCountedPtr<QmgCurve>* out);
// Circle (kind 14304) in the placement's xy plane from start to end
// degrees.
QMKGEOM_API uint32_t QmKGeomCreateCircleCurve(const QmgAxis2Placement& placement, double radius,
                                              QmgCountedPtr<QmgCurve>* out, double startDegrees = 0.0,
                                              double endDegrees = 360.0, uint32_t dimension = 3);
// The same with the angles in radians (0 to 2 pi for a full circle).
QMKGEOM_API uint32_t QmKGeomCreateArcCurve(const QmgAxis2Placement& placement, double radius, double startRadians,
                                           double endRadians, uint32_t dimension, QmgCountedPtr<QmgCurve>* out);
QMKGEOM_API uint32_t QmKGeomCreateCircle(const QmgAxis2Placement& placement, double radius, double startRadians,
                                         double endRadians, uint32_t dimension, QmgCountedPtr<QmgCurve>* out);
// Full ellipse (kind 14303) with radius r1 along x and r2 along y.
QMKGEOM_API uint32_t QmKGeomCreateEllipseCurve(const QmgAxis2Placement& placement, double r1, double r2,
                                               uint32_t dimension, QmgCountedPtr<QmgCurve>* out);

// Chains the curves end to end (within the tolerance; pieces are used
// reversed where needed) into composites, one per chain, in the order of
// discovery. 200 for no curve or a null curve.
QMKGEOM_API uint32_t QmKGeomJoinCurves(QmgCurve* const* curves, uint32_t count, const double* tolerance,
                                       QmgArray<QmgCompositeCurve*>* composites);
QMKGEOM_API uint32_t QmKGeomCreateCompositeCurves(QmgCurve* const* curves, uint32_t count, const double* tolerance,
                                                  QmgArray<QmgCompositeCurve*>* composites);
QMKGEOM_API uint32_t QmKGeomChainCurves(QmgCurve* const* curves, uint32_t count, const double* tolerance,
                                        QmgArray<QmgCompositeCurve*>* composites);
// Releases the composites of a join result and empties the array.
QMKGEOM_API void QmKGeomReleaseCurves(QmgArray<QmgCompositeCurve*>* composites);
// One closed composite from the pieces of a loop (joined within 1e-6 of
// their size): 200 when they do not make one closed chain. flag: 1 (the
// pieces form a loop); reserved 0.
QMKGEOM_API uint32_t QmKGeomCreateCurveFromPointData(QmgCurve* const* pieces, uint32_t count, uint8_t flag,
                                                     int reserved, uint32_t dimension, QmgCountedPtr<QmgCurve>* out);
// Parts of a composite (each a counted reference handed to the caller in
// parts: release them with QmgCountedObject::Release) and their senses.
QMKGEOM_API uint32_t QmKGeomDecomposeCompositeCurve(const QmgCurve* composite, QmgArray<QmgCurve*>* parts,
                                                    QmgArray<uint8_t>* senses);
// The points of a polyline between two parameters (ends included; null:
// the curve's interval). 200 for another kind.
QMKGEOM_API uint32_t QmKGeomGetPolyLinePoints(const QmgCurve* polyline, const QmgInterval* interval,
                                              QmgArray<QmgVector3d>* points);
QMKGEOM_API uint32_t QmKGeomExtractPolylinePoints(const QmgCurve* polyline, const QmgInterval* interval,
                                                  QmgArray<QmgVector3d>* points);
// The B-spline form of the curve (exact forms only in this version: 22
// where fitting would be needed). reserved 0.
QMKGEOM_API uint32_t QmKGeomApproximateCurve(const QmgCurve* curve, int reserved, double tolerance,
                                             QmgCountedPtr<QmgCurve>* out);
// Recognition of an analytic curve within a tolerance: later version, 22
// and no curve.
QMKGEOM_API uint32_t QmKGeomConvertToAnalyticCurve(const QmgCurve* curve, const QmgInterval* interval, int reserved,
                                                   const double* tolerance, QmgCountedPtr<QmgCurve>* out,
                                                   int reserved2);
