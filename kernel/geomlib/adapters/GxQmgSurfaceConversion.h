#pragma once
// Surfaces between the sibling geometry library and this library. A kernel
// plane without parameter offsets becomes a GxPlane, a kernel B-spline
// surface an exact GxBSplineSurface when the caller asks for a copy, and
// any other kernel surface an adapter that evaluates it in place. The way
// back rebuilds a kernel plane or B-spline surface, or hands back the
// adapter's kernel surface.
//
// The answers and the error protocol are those of the curve conversions
// (GxQmgCurveConversion.h): kGxConvOk, kGxConvMissingArgument,
// kGxConvUnsupportedKind, kGxConvInterrupted, kGxConvLibraryFailure or the
// failing kernel operation's own code; every failure is traced, the
// outputs are cleared first and hold nothing on failure.
#include <cstdint>

#include "geomlib/adapters/GxQmgValueConversion.h"
#include "qmkgeom/QmgCountedPtr.h"

class GxBSplineSurface;
class GxContext;
class GxPlane;
class GxSurface;
class QmgBSplineSurface;
class QmgSurface;

// copyBSpline: a kernel B-spline surface becomes a GxBSplineSurface;
// convertPlane: a kernel plane becomes a GxPlane (an adapter when its
// parameters have offsets or the plane cannot be made). Anything else is
// wrapped.
QM_GEOMLIB_API uint32_t ConvertKernelSurfaceToGx(const QmgCountedPtr<QmgSurface>& surface, bool copyBSpline,
                                                 bool convertPlane, GxSurface** out);
// A GxPlane comes back as a kernel plane, any other GxBSplineSurface as a
// kernel B-spline surface, an adapter as its kernel surface;
// kGxConvUnsupportedKind for any other surface.
QM_GEOMLIB_API uint32_t ConvertGxSurfaceToKernel(const GxSurface* surface, QmgCountedPtr<QmgSurface>* out);

// The steps of the above, for the callers that already know the kind.
// The library surfaces are made in the context given, else in the
// bridge's (GxBridgeContext). An end span shorter than (|knot| + 1)·1e-12
// is cut off first (kGxConvUnsupportedKind when the kernel cannot cut it,
// as for maps that make no parameters: ConvertKernelSurfaceToGx then
// wraps the surface); the kernel surface's parameter maps and u/v
// exchange are carried over so that the copy answers at the kernel's
// (u, v).
QM_GEOMLIB_API uint32_t ConvertKernelBSplineSurface(const QmgBSplineSurface* surface, GxBSplineSurface** out,
                                                    GxContext* context = nullptr);
// The plane's frame (its placement's scale folded into the parameter
// scales), its u/v exchange and its domain. kGxConvUnsupportedKind for a
// surface that is not a plane.
QM_GEOMLIB_API uint32_t ConvertKernelPlane(const QmgSurface* plane, GxPlane** out, GxContext* context = nullptr);
// The adapter over the kernel surface; it holds a count on it.
QM_GEOMLIB_API uint32_t WrapKernelSurface(const QmgCountedPtr<QmgSurface>& surface, GxSurface** out);
QM_GEOMLIB_API uint32_t ConvertGxBSplineSurface(const GxBSplineSurface* surface, QmgCountedPtr<QmgSurface>* out);
// The adapter's own kernel surface (shared).
QM_GEOMLIB_API uint32_t UnwrapGxQmgSurface(const GxSurface* adapter, QmgCountedPtr<QmgSurface>* out);
