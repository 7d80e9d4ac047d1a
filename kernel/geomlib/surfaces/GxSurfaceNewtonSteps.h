#pragma once
// The step helpers of the Newton projection (GxSurface::ProjectPointNewton).
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxStatus.h"

class GxSurface;

// The span of the value among count distinct ascending knots: side 1 the
// span with K[i] <= x < K[i + 1] (count - 1 at the last knot), side 0 the
// one with K[i] < x <= K[i + 1] (0 at the first knot); values beyond the
// knots fall in the end spans. kGxBadArgument for another side.
QM_GEOMLIB_API GxStatus GxFindDistinctKnotSpan(double value, const double* knots, uint32_t count, uint32_t side,
                                               uint32_t* index);
// Cuts the step (du, dv) from (u, v) at the first bound of the domain it
// crosses in each parameter; clipped tells whether either was cut and
// negative whether the last cut component is negative (unchanged when
// nothing was cut).
QM_GEOMLIB_API GxStatus GxClipStepToDomain(const GxExtent2d& domain, double u, double v, double* du, double* dv,
                                           bool* clipped, bool* negative);
// On a plain B-spline surface, stops the step just past the first knot
// line it crosses where the surface is only C0 (and sets the side of the
// evaluation to the direction of the step); the continuity reports are
// the least continuity of the knots crossed (2 when none is). Nothing
// changes for other kinds or a step that starts or ends outside the
// domain; the status of a failing knot query.
QM_GEOMLIB_API GxStatus GxLimitStepAtKnotLines(const GxSurface& surface, const GxExtent2d& domain, double u, double v,
                                               bool extend, uint32_t* sideU, uint32_t* sideV, double* du, double* dv,
                                               int32_t* continuityU, int32_t* continuityV);
