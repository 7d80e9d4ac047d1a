#pragma once
// Restructuring of C-level B-spline surfaces by knot insertion on every
// line of the net in homogeneous form: the exact iso curves, splitting in
// two, the Bezier patches, clamping to a domain and the clean-up of knot
// runs longer than the degree. Direction 1 works on the v knots (a v value;
// the iso curve runs along u), direction 2 on the u knots; any other
// direction fails with kGwErrorBadSide. The surface is checked first
// (GwCheckSurface); every routine answers 0, or 1 with the error recorded.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/nurbs/GwRecords.h"
#include "geomlib/nurbs/GwWorkMemory.h"

class GxMemPool;

// The curve (prepared with the net's last row or last column as its last
// point index and the running direction's degree and last knot index) gets
// the iso curve's points and the running direction's knots.
QM_GEOMLIB_API int GwExtractIsoCurve(const GwSurface* surface, double t, uint16_t direction, GwCurve* curve);
// Splits at t strictly inside the knot range of the direction (1: in u, 2:
// in v). An output that is null on entry gets a new one-block surface; a
// given one keeps its arrays and must be large enough (an empty one is
// refused).
QM_GEOMLIB_API int GwSplitSurface(const GwSurface* surface, double t, uint16_t direction, GwSurface** first,
                                  GwSurface** second, GxMemPool* poolHint);
// The Bezier patches into the prepared records, patch iu * nv + iv (nu, nv
// the non-empty spans); both knot vectors must be clamped.
QM_GEOMLIB_API int GwDecomposeSurfaceToBezier(const GwSurface* surface, GwSurface* const* patches);
// Clamps in u to [a, b] and in v to [c, d] in place (new nets and knots
// from the work memory when anything changes).
QM_GEOMLIB_API int GwClampSurfaceToDomain(GwSurface* surface, double a, double b, double c, double d,
                                          GwWorkMemory* work);
// GwMergeExcessKnots for a surface: u runs on whole columns, then v runs
// on whole rows; a changed net is rebuilt in the work memory.
QM_GEOMLIB_API int GwMergeExcessSurfaceKnots(GwSurface* surface, GwWorkMemory* work);
