#pragma once
// Curve records: marking empty, ensuring sizes, copies, the one-block
// layout of curves that outlive a computation, the predicates read from the
// first control point, and the check of a curve's data before it is
// evaluated.
#include <cstddef>
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/nurbs/GwRecords.h"
#include "geomlib/nurbs/GwWorkMemory.h"

class GxContext;

// No vectors, degree unset.
QM_GEOMLIB_API void GwInitCurve(GwCurve* curve);
// No point vector, no knot vector or the degree unset.
QM_GEOMLIB_API bool GwIsCurveEmpty(const GwCurve* curve);
// An empty curve gets new arrays; a filled one keeps its arrays and takes
// the sizes when they fit in them (1 when n or m is above its current
// size: a curve may shrink, never grow).
QM_GEOMLIB_API int GwEnsureCurve(GwCurve* curve, uint32_t n, uint16_t p, uint32_t m, GwWorkMemory* work);
// New arrays of exactly n + 1 points and m + 1 knots; the old ones are
// released. 1 when an allocation fails (the curve is then unchanged).
QM_GEOMLIB_API int GwCompactCurve(GwCurve* curve, GwWorkMemory* work);
// Ensures the target with the source's sizes and copies points and knots.
QM_GEOMLIB_API int GwCopyCurveData(const GwCurve* source, GwCurve* target, GwWorkMemory* work);

// The byte size of one block holding the curve record, its two vector
// records, m + 1 knots and n + 1 points (0 when it would not fit in a size).
QM_GEOMLIB_API std::size_t GwCurveBlockSize(uint32_t n, uint32_t m);
// Writes the three records into the block and points them at its arrays.
QM_GEOMLIB_API GwCurve* GwLayoutCurve(void* block, uint32_t n, uint16_t p, uint32_t m);
// A zeroed one-block curve, freed with one GxFree; null on failure.
QM_GEOMLIB_API GwCurve* GwAllocCurve(uint32_t n, uint16_t p, uint32_t m, GxContext* context);
QM_GEOMLIB_API GwCurve* GwDuplicateCurve(const GwCurve* curve, GxContext* context);
// Lays the block out with the curve's sizes and copies it; 1000.
QM_GEOMLIB_API uint32_t GwCopyCurveInto(const GwCurve* curve, void* block);

// No net, no knot vector or a degree unset.
QM_GEOMLIB_API void GwInitSurface(GwSurface* surface);
QM_GEOMLIB_API bool GwIsSurfaceEmpty(const GwSurface* surface);
// As GwEnsureCurve, for both net indices and both knot vectors.
QM_GEOMLIB_API int GwEnsureSurface(GwSurface* surface, uint32_t lastRow, uint32_t lastColumn, uint16_t p, uint16_t q,
                                   uint32_t mu, uint32_t mv, GwWorkMemory* work);
QM_GEOMLIB_API bool GwIsSurfaceRational(const GwSurface* surface);

QM_GEOMLIB_API bool GwIsCurveRational(const GwCurve* curve);
QM_GEOMLIB_API bool GwIsCurve3d(const GwCurve* curve);
// The Cartesian first and last control points are closer than 1e-7.
QM_GEOMLIB_API bool GwIsCurveClosed(const GwCurve* curve);
QM_GEOMLIB_API void GwMakeCurvePlanar(GwCurve* curve);

// The curve can be evaluated: not empty, degree at most kGwMaxDegree,
// m = n + p + 1 with n >= p, knots finite and non-decreasing with a
// non-empty range [knots[p], knots[m-p]], and control points finite (the
// planar and non-rational marks aside) with non-zero weights, all rational
// or all not. 0, or 1 with the error recorded (kGwErrorBadCurve,
// kGwErrorBadKnots, kGwErrorBadPoint).
QM_GEOMLIB_API int GwCheckCurve(const GwCurve* curve);

// Rows 0 to n of Pascal's triangle: rows[k][i] = C(k, i).
QM_GEOMLIB_API void GwBuildBinomialTable(int32_t* const* rows, uint32_t n);
