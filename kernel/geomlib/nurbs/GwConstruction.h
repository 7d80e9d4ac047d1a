#pragma once
// Construction of C-level curves and surfaces: from raw data (knots,
// weights, points and a parameter interval; the result is clamped to the
// interval and cleaned of knot runs longer than the degree), line
// segments, circular arcs as rational quadratics (kind 2) or as one
// rational quintic piece (kind 5), elliptic arcs, projection of a control
// polygon onto a plane and its map by a 4 x 4 matrix. Angles are degrees;
// an arc is C + r cos(a) X + r sin(a) Y with X and Y normalised. Results
// lie in the caller's work memory; every routine answers 0, or 1 with the
// error recorded.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/nurbs/GwRecords.h"
#include "geomlib/nurbs/GwWorkMemory.h"

inline constexpr uint16_t kGwArcQuadratic = 2;
inline constexpr uint16_t kGwArcQuintic = 5;
inline constexpr uint16_t kGwProjectParallel = 1;
inline constexpr uint16_t kGwProjectCentral = 2;

// n + 1 points of three doubles (z of +DBL_MAX: a planar point), n + 1
// weights with 0.001 <= |w| <= 1000 (the curve is rational when any
// differs from the first), n + p + 2 knots valid for [a, b]; degree 1 to
// 32.
QM_GEOMLIB_API int GwMakeCurveFromData(uint32_t n, uint32_t p, const double* knots, const double* weights,
                                       const double (*points)[3], double a, double b, GwCurve* curve,
                                       GwWorkMemory* work);
// A net of (lastRow + 1) x (lastColumn + 1) points given row by row
// (weights[i][j], points[i][3 j .. 3 j + 2]); weights in [0.001, 1000].
QM_GEOMLIB_API int GwMakeSurfaceFromData(uint32_t lastRow, uint32_t lastColumn, uint32_t p, uint32_t q,
                                         const double* knotsU, const double* knotsV, const double* const* weights,
                                         const double* const* points, double a, double b, double c, double d,
                                         GwSurface* surface, GwWorkMemory* work);
// From start to start + vector over [0, 1].
QM_GEOMLIB_API int GwMakeLineSegment(const double start[3], const double vector[3], GwCurve* curve,
                                     GwWorkMemory* work);
QM_GEOMLIB_API int GwMakeArc(const double centre[3], const double xAxis[3], const double yAxis[3], double radius,
                             double startAngle, double endAngle, uint16_t kind, GwCurve* curve, GwWorkMemory* work);
QM_GEOMLIB_API int GwMakeArcQuadratic(const double centre[3], const double xAxis[3], const double yAxis[3],
                                      double radius, double startAngle, double endAngle, GwCurve* curve,
                                      GwWorkMemory* work);
QM_GEOMLIB_API int GwMakeArcQuintic(const double centre[3], const double xAxis[3], const double yAxis[3],
                                    double radius, double startAngle, double endAngle, GwCurve* curve,
                                    GwWorkMemory* work);
// The ellipse C + R cos(a) X + r sin(a) Y between two angles in [0, 360).
QM_GEOMLIB_API int GwMakeEllipticArc(const double centre[3], const double xAxis[3], const double yAxis[3],
                                     double majorRadius, double minorRadius, double startAngle, double endAngle,
                                     uint16_t kind, GwCurve* curve, GwWorkMemory* work);
// Projects the control points onto the plane along the direction (mode 1)
// or from the eye point (mode 2, exact: the weights take the points'
// heights above the eye's plane) into the target (the curve itself, or
// another curve ensured in the work memory).
QM_GEOMLIB_API int GwProjectCurveOnPlane(GwCurve* curve, const double planePoint[3], const double planeNormal[3],
                                         const double directionOrEye[3], uint16_t mode, GwCurve* target,
                                         GwWorkMemory* work);
// Maps every control point (every net point); 1 when a point maps to
// infinity (the points before it are mapped).
QM_GEOMLIB_API int GwTransformCurve(GwCurve* curve, const double (*matrix)[4]);
QM_GEOMLIB_API int GwTransformSurface(GwSurface* surface, const double (*matrix)[4]);
QM_GEOMLIB_API void GwUnpackFrame(const double frame[9], double origin[3], double first[3], double second[3]);
