#pragma once
// The validity and capacity tests of C-level curves and surfaces: they
// answer 1 when the object is invalid (or too small), 0 when it passes.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/nurbs/GwRecords.h"

// m = n + p + 1 and every point planar and rational exactly when the first
// one is (a failure is recorded with kGwErrorBadCurve).
QM_GEOMLIB_API int GwCheckCurvePoints(const GwCurve* curve);
// Rational with a weight outside [0.001, 1000].
QM_GEOMLIB_API int GwCurveHasBadWeights(const GwCurve* curve);
// The three tests above in that order, then the clamped knot vector.
QM_GEOMLIB_API int GxCheckCurve(const GwCurve* curve, const char* callerName);
QM_GEOMLIB_API int GwCheckSurfacePoints(const GwSurface* surface);
QM_GEOMLIB_API int GwSurfaceHasBadWeights(const GwSurface* surface);
QM_GEOMLIB_API int GxCheckSurface(const GwSurface* surface, const char* callerName);
// u at or beyond the first or last knot.
QM_GEOMLIB_API int GwIsParameterAtOrOutsideEnds(const GwKnotVector* knots, double u);
QM_GEOMLIB_API int GwCurveArraysTooSmall(const GwCurve* curve, uint32_t n, uint32_t m);
QM_GEOMLIB_API int GwSurfaceArraysTooSmall(const GwSurface* surface, uint32_t lastRow, uint32_t lastColumn,
                                           uint32_t mu, uint32_t mv);
