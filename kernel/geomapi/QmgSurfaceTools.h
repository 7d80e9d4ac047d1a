#pragma once
// Geometric queries on kernel surfaces that the NURBS library answers: the
// surface and the curve are converted (B-splines copied exactly, planes
// converted, anything else wrapped in an adapter), one library operation
// runs, and its curves come back as kernel curves.
//
// Answers: 0, the conversion's code (GxQmgValueConversion.h), 300 when the
// library was interrupted, 0xFFFFFFFF (-1) for any other library failure.
// Every failure is traced; what was appended to an output before a failure
// stays there.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "geomlib/adapters/GxQmIntersectionRecord.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgInterval.h"

class QmgCurve;
class QmgSurface;

namespace QmgSurfaceTools {

// The parameter-space images of the 3D curve over the interval on the
// surface (its natural domain), cubic uv curves in the curve's own
// parameter, appended to out. maxDeviation (may be null): the curve's
// largest distance from its images. wrapClosed: closed directions of the
// surface are wrapped. extend and cap are handed to the library's march
// unchanged (cap may be null).
QM_KERNEL_API uint32_t ComputeUVCurves(const QmgCountedPtr<QmgSurface>& surface,
                                       const QmgCountedPtr<QmgCurve>& curve, const QmgInterval& interval,
                                       double tolerance, double* maxDeviation, QmCountedPtrArray<QmgCurve>& out,
                                       bool extend, bool wrapClosed, const double* cap);
// The uv curves onto which the curve over the interval drops along the
// surface normals, appended to out; maxDeviation as above.
QM_KERNEL_API uint32_t DropCurve(const QmgCountedPtr<QmgSurface>& surface, const QmgCountedPtr<QmgCurve>& curve,
                                 const QmgInterval& interval, double tolerance, double* maxDeviation,
                                 QmCountedPtrArray<QmgCurve>& out);
// The parameters at which the surface's continuity across the knots of
// one direction (uDirection: the knots in u) drops: level 1 below C1 or
// where the multiplicity reaches the degree, level 2 below C2 (multiplicity
// degree - 1), level 3 where the second derivative jumps (multiplicity
// degree - 2). knots and multiplicities: the direction's distinct knot
// values and their multiplicities (count values each); degree: its degree.
// The counts and the list are cleared first; -1 when the surface does not
// convert to a library B-spline surface (or plane) or its continuity
// cannot be read.
QM_KERNEL_API uint32_t FindContinuityBreaks(const QmgCountedPtr<QmgSurface>& surface, bool uDirection,
                                            const double* knots, const uint32_t* multiplicities, uint32_t count,
                                            uint32_t degree, uint32_t counts[3], QmTArray<double>& breaks);
// A kernel curve approximating the uv curve on the surface within the
// tolerance; *reached the tolerance the approximation reached.
QM_KERNEL_API uint32_t ApproximateCurveOnSurface(const QmgCountedPtr<QmgSurface>& surface,
                                                 const QmgCountedPtr<QmgCurve>& uvCurve, double tolerance,
                                                 double* reached, QmgCountedPtr<QmgCurve>* out);

// The points where the curve over the interval meets the surface within
// the tolerance, one record per isolated point (curve parameter, u, v) or
// per stretch lying in the surface (its two ends), in the order of the
// curve; out is emptied first and stays empty on failure.
QM_KERNEL_API uint32_t IntersectCurveWithSurface(const QmgCountedPtr<QmgSurface>& surface,
                                                 const QmgCountedPtr<QmgCurve>& curve, const QmgInterval& interval,
                                                 double tolerance, QmTArray<GxQmIntersectionRecord>& out);

}  // namespace QmgSurfaceTools
