#pragma once
// The B-spline basis functions of a span and their derivatives (the
// triangular recursions of Piegl and Tiller, The NURBS Book, A2.2 and
// A2.3, 0-based: n + 1 control points, degree p, m = n + p + 1). The span
// comes from GwFindSpan with the side; the knots the recursion reads around
// it must be finite and non-decreasing with a non-empty span, or the
// routine fails with kGwErrorBadKnots instead of dividing by nothing.
// The inverse knot differences of the span are computed once per call and
// shared by the values and the derivatives; no call touches the heap.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/nurbs/GwRecords.h"

inline constexpr uint32_t kGwBasisSize = kGwMaxDegree + 1;

// N[0..p] of the span; 0, or 1 with the error recorded.
QM_GEOMLIB_API int GwBasisFunctions(const GwKnotVector* knots, uint32_t p, double u, uint16_t side, double* N,
                                    uint32_t* span);
// ders[k][j]: the k-th derivative of N(span-p+j) for k = 0..order; rows
// above p are 0. order at most kGwMaxDegree.
QM_GEOMLIB_API int GwBasisFunctionDerivatives(const GwKnotVector* knots, uint32_t p, double u, uint16_t side,
                                              uint32_t order, double (*ders)[kGwBasisSize], uint32_t* span);

// The inverse knot differences of every span s = p .. m-p-1, kept by an
// owner of the knots so that evaluation divides nothing: GwSpanTableSize
// doubles, span s's triangle at (s - p) p (p + 1) / 2 holding
// 1 / (knots[s+r+1] - knots[s+r+1-j]) at (j - 1) j / 2 + r for 1 <= j <= p,
// r < j (0 for an empty difference). The scale is spans / (knots[m-p] -
// knots[p]) for the span guess. A table must be filled again whenever the
// knots or the degree change.
QM_GEOMLIB_API uint32_t GwSpanTableSize(const GwKnotVector* knots, uint32_t p);
QM_GEOMLIB_API void GwFillSpanTable(const GwKnotVector* knots, uint32_t p, double* inverse, double* spanScale);
// GwBasisFunctionDerivatives with the knots' filled table.
QM_GEOMLIB_API int GwBasisFunctionDerivativesFromTable(const GwKnotVector* knots, uint32_t p, double u,
                                                       uint16_t side, uint32_t order, const double* inverse,
                                                       double spanScale, double (*ders)[kGwBasisSize],
                                                       uint32_t* span);

// One basis function N(i, p) at u and its derivatives (A2.4 and A2.5 with
// sides): outside its support (by the side's convention) every output is
// 0. At the start of the range, knots[p], side 2 takes the limit from the
// right, and at its end, knots[m-p], side 1 takes the limit from the left,
// so that the functions are defined at both ends as GwBasisFunctions gives
// them. An index outside 0 .. m-p-1 fails with kGwErrorBasisIndex; knots of
// the support that are not finite or not sorted with kGwErrorBadKnots.
QM_GEOMLIB_API int GwOneBasisFunction(const GwKnotVector* knots, uint32_t i, uint32_t p, double u, uint16_t side,
                                      double* value);
// The checks of one function's data: degree and sizes (kGwErrorBadCurve),
// the index (kGwErrorBasisIndex), knots[i .. i+p+1] finite and sorted
// (kGwErrorBadKnots). 0, or 1 with the error recorded.
QM_GEOMLIB_API int GwCheckBasisSupport(const GwKnotVector* knots, uint32_t i, uint32_t p);
// ders[0..order]; orders above p are 0. order at most kGwMaxDegree.
QM_GEOMLIB_API int GwOneBasisFunctionDerivatives(const GwKnotVector* knots, uint32_t i, uint32_t p, double u,
                                                 uint16_t side, uint32_t order, double* ders);
