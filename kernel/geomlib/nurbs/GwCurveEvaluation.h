#pragma once
// Evaluation of C-level curves: the point from the stored homogeneous
// points, the point with derivatives from the Cartesian points and the
// (rational) basis derivatives, the Cartesian control points, and the
// Newton projection of a point onto a curve. Outputs are rows of three
// doubles (row 0 the point, row k the k-th derivative); a planar curve has
// z = 0 in every row. The routines allocate nothing.
//
// Every routine checks what it reads: a curve without data, a degree above
// kGwMaxDegree, sizes that do not agree, a parameter that is not finite,
// knots around the span that are not sorted, control points of the span
// that are not finite or have a zero weight, and a result that is not
// finite all answer 1 with the error recorded (GwErrors.h); GwCheckCurve
// (GwCurveRecord.h) checks a whole curve at once.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/nurbs/GwBasis.h"
#include "geomlib/nurbs/GwRecords.h"

// Cartesian control points first..last (last index and array).
struct GwCartesianPoints {
  uint32_t last;
  double (*points)[3];
};

QM_GEOMLIB_API int GwEvaluateCurvePoint(const GwCurve* curve, double u, uint16_t side, double point[3]);
// order at most kGwMaxDerivativeOrder.
QM_GEOMLIB_API int GwEvaluateCurveDerivatives(const GwCurve* curve, double u, uint16_t side, uint32_t order,
                                              double (*rows)[3]);
// GwEvaluateCurveDerivatives (order 0 the point) with the filled span
// table of the curve's knots (GwBasis.h); the same checks.
QM_GEOMLIB_API int GwEvaluateCurveFromTable(const GwCurve* curve, const double* inverse, double spanScale, double u,
                                            uint16_t side, uint32_t order, double (*rows)[3]);
// R[k][j]: the k-th derivative of the rational basis function of control
// point span-p+j.
QM_GEOMLIB_API int GwRationalBasisDerivatives(const GwCurve* curve, double u, uint16_t side, uint32_t order,
                                              double (*R)[kGwBasisSize], uint32_t* span);
// The Cartesian control points first..last into the buffer (last - first
// + 1 rows); 1 for a range outside 0..n.
QM_GEOMLIB_API int GwGetCartesianControlPoints(const GwCurve* curve, uint32_t first, uint32_t last,
                                               GwCartesianPoints* out, double (*buffer)[3]);
// Newton point inversion over [knots[0], knots[m]] from the start
// parameter, at most 50 steps: converged when the curve point is within the
// distance tolerance, when the angle test |C'·d| / (|C'| |d|) is within the
// angle tolerance, or when a step moves the point less than the distance
// tolerance. 0 with the parameter and curve point of the last evaluation,
// 1 with kGwErrorNoConvergence, or the failing evaluation's status.
QM_GEOMLIB_API int GwProjectPointOnCurve(const GwCurve* curve, const double point[3], double start,
                                         double distanceTolerance, double angleTolerance, double* parameter,
                                         double curvePoint[3]);
