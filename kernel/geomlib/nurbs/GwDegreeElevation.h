#pragma once
// Degree elevation of C-level curves without change of shape (Piegl and
// Tiller, The NURBS Book, A5.9): every Bezier segment is raised by the
// elevation coefficients and the segments are joined again with the
// superfluous knots removed.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/nurbs/GwRecords.h"
#include "geomlib/nurbs/GwWorkMemory.h"

// rows[i][j] = C(p, j) C(t, i - j) / C(p + t, i) for the p + t + 1 rows of
// p + 1 entries (entries outside j = max(0, i - t) .. min(p, i) are 0).
// 1 when p + t is above the degree limit.
QM_GEOMLIB_API int GwDegreeElevationCoefficients(uint32_t p, uint32_t t, double* const* rows);
// out[i] = sum of rows[i][j] points[j] for i = first .. last: the points of
// a Bezier segment of degree p raised by t.
QM_GEOMLIB_API void GwElevateBezierPoints(const GwPoint* points, uint32_t p, uint32_t t, const double* const* rows,
                                          uint32_t first, uint32_t last, GwPoint* out);
// Raises the degree by t into the target (the curve itself: new arrays in
// inPlaceWork, the old ones released from it; another curve: ensured in
// targetWork). The curve must be clamped with interior multiplicities at
// most p. kGwErrorBadDegree for p + t above the limit.
QM_GEOMLIB_API int GwElevateCurveDegree(GwCurve* curve, int32_t t, GwCurve* target, GwWorkMemory* inPlaceWork,
                                        GwWorkMemory* targetWork);
