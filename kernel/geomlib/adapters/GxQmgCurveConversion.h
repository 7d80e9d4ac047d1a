#pragma once
// Curves between the sibling geometry library and this library. A kernel
// B-spline curve becomes an exact GxBSplineCurve when the caller asks for a
// copy; any other kernel curve (or a B-spline curve not copied) is wrapped
// in a GxQmgCurve adapter that evaluates it in place. The way back unwraps
// an adapter (its transformation and parameter map applied to a clone when
// they are not the identity) or rebuilds a kernel B-spline curve.
//
// The answers are those of the value conversions (kGxConvOk, ...), or the
// failing kernel operation's own code; every failure is traced, the
// outputs are cleared first and hold nothing on failure.
#include <cstdint>

#include "geomlib/adapters/GxQmgValueConversion.h"
#include "qmkgeom/QmgCountedPtr.h"

class GxContext;
class GxCurve;
class GxBSplineCurve;
class GxQmgCurve;
class QmgBSplineCurve;
class QmgCurve;
struct QmgApproximation;

// copyBSpline: a kernel B-spline curve becomes a GxBSplineCurve, else an
// adapter.
QM_GEOMLIB_API uint32_t ConvertKernelCurveToGx(const QmgCountedPtr<QmgCurve>& curve, bool copyBSpline,
                                               GxCurve** out);
// kGxConvUnsupportedKind for a curve that is neither an adapter nor a
// B-spline curve of the library.
QM_GEOMLIB_API uint32_t ConvertGxCurveToKernel(const GxCurve* curve, QmgCountedPtr<QmgCurve>* out);
// The curve as a library B-spline over the interval (null: the curve's
// own): a kernel B-spline curve exactly (error 0), any other curve first
// approximated by the kernel with the settings. The error reached goes
// into *error when it is given.
QM_GEOMLIB_API uint32_t ConvertKernelCurveToGxBSpline(const QmgCountedPtr<QmgCurve>& curve,
                                                      const QmgInterval* interval, const QmgApproximation& settings,
                                                      double* error, GxBSplineCurve** out,
                                                      GxContext* context = nullptr);

// The library curves are made in the context given, else in the bridge's
// (GxBridgeContext).
//
// The steps of the above, for the callers that already know the kind.
// An end span shorter than (|knot| + 1)·1e-12 is trimmed off first.
QM_GEOMLIB_API uint32_t ConvertKernelBSplineCurve(const QmgBSplineCurve* curve, GxBSplineCurve** out,
                                                  GxContext* context = nullptr);
QM_GEOMLIB_API uint32_t WrapKernelCurve(const QmgCountedPtr<QmgCurve>& curve, GxCurve** out);
QM_GEOMLIB_API uint32_t ConvertGxBSplineCurve(const GxBSplineCurve* curve, QmgCountedPtr<QmgCurve>* out);
// The adapter's own kernel curve (shared) when its map is trivial and it
// has no transformation, else a transformed and reparametrised clone.
QM_GEOMLIB_API uint32_t UnwrapGxQmgCurve(const GxQmgCurve* curve, QmgCountedPtr<QmgCurve>* out);
