#pragma once
// The iso-curve of a surface as a B-spline curve within a tolerance, for
// the cuts of faces along iso-lines (at the seams, through the holes).
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxStatus.h"

class GxBSplineCurve;
class GxContext;
class GxSurface;

// The iso-curve at the fixed value (direction 0 fixes u and the curve runs
// along v), over the running range when one is given, else over the
// surface's: the surface's own approximation, or for a kind without knots
// (an adapter surface) the iso-curve approximated between the ends of the
// range. The curve is the caller's; the surface's failing status
// otherwise (a kind with knots is not approximated again). With a range
// the curve runs over the range within the surface's domain, its parameter
// that of the surface.
QM_GEOMLIB_API GxStatus GxCreateSurfaceIsoCurve(GxContext* context, const GxSurface& surface, uint32_t direction,
                                                double value, double tolerance, const GxExtent1d* range,
                                                GxBSplineCurve** curve);
