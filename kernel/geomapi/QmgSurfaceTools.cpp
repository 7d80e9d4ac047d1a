/*
 * Answers surface queries by converting the kernel surface and curve to library objects, running
 * one library operation and turning its result back into kernel data. The two projections share
 * one path: convert, run over the natural uv domain, then either free the library curves on
 * failure or hand them over one by one. Approximation and intersection skip that conversion and go
 * to the kernel's own operations or to the adapter. At load time two wrappers are stored in
 * service tables, so that callers holding plain references reach the same uv projection.
 */
#include "geomapi/QmgSurfaceTools.h"

#include <memory>

#include "geomlib/adapters/GxQmgCurveConversion.h"
#include "geomlib/adapters/GxQmgSurface.h"
#include "geomlib/adapters/GxQmgSurfaceConversion.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/base/GxErrorReport.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomapi/QmgToolsSupport.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCurveOnSurface.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmCompressionPreparationServices.h"
#include "topology/QmFaceGeometryTools.h"

namespace {

// One name in two character types: the kernel trace takes char16_t, the library's error report
// wchar_t.
constexpr const char16_t* kSource = u"geomapi/qmgsurfacetools";
constexpr const wchar_t* kLibrarySource = L"geomapi/qmgsurfacetools";

// The line comes from the caller because __LINE__ has to expand where the failure is seen.
uint32_t Traced(uint32_t status, int line) { return QmgToolsTraced(status, kSource, line); }
uint32_t LibraryFailure(GxStatus status, int line) {
  return QmgToolsLibraryFailure(status, kSource, kLibrarySource, line);
}

// The converted surface and curve of one call, deleted with it.
struct Converted {
  std::unique_ptr<GxSurface> surface;
  std::unique_ptr<GxCurve> curve;
};

// The surface is stored before the curve is tried, so when the curve fails the surface is freed
// with the caller's Converted.
uint32_t Convert(const QmgCountedPtr<QmgSurface>& surface, const QmgCountedPtr<QmgCurve>& curve, Converted& out) {
  if (!surface || !curve) return Traced(kGxConvMissingArgument, __LINE__);
  // The conversion answers through a raw pointer, which passes into out only once the status is 0.
  GxSurface* gxSurface = nullptr;
  if (const uint32_t status = ConvertKernelSurfaceToGx(surface, true, true, &gxSurface); status != 0)
    return Traced(status, __LINE__);
  out.surface.reset(gxSurface);
  GxCurve* gxCurve = nullptr;
  if (const uint32_t status = ConvertKernelCurveToGx(curve, true, &gxCurve); status != 0)
    return Traced(status, __LINE__);
  out.curve.reset(gxCurve);
  return 0;
}

// The library's uv curves appended to out as kernel curves; the library
// curves are deleted whatever happens.
uint32_t TakeCurves(GxTA<GxCurve*>& curves, QmCountedPtrArray<QmgCurve>& out) {
  // Keeps the first failure: later curves are no longer converted but are still deleted. With
  // three curves and a failure at the second, out gains one and all three library curves are
  // freed.
  uint32_t status = 0;
  for (uint32_t i = 0; i < curves.GetCount(); ++i) {
    if (status == 0) {
      QmgCountedPtr<QmgCurve> kernel;
      status = ConvertGxCurveToKernel(curves[i], &kernel);
      if (status != 0)
        Traced(status, __LINE__);
      else
        AddToCountedPtrArray(out, kernel.Get());
    }
    delete curves[i];
  }
  // Drops the pointers just deleted, so that the caller's array holds none that dangle.
  curves.SetSize(0);
  return status;
}

}  // namespace

namespace QmgSurfaceTools {

uint32_t ComputeUVCurves(const QmgCountedPtr<QmgSurface>& surface, const QmgCountedPtr<QmgCurve>& curve,
                         const QmgInterval& interval, double tolerance, double* maxDeviation,
                         QmCountedPtrArray<QmgCurve>& out, bool extend, bool wrapClosed, const double* cap) {
  Converted converted;
  // Convert has already traced its failure, so the code goes up without another trace.
  if (const uint32_t status = Convert(surface, curve, converted); status != 0) return status;
  // The library reads this value as its request to wrap closed directions.
  double value = wrapClosed ? 1.6180339887 : 0.0;
  double deviation = 0.0;
  GxTA<GxCurve*> curves;
  // The whole natural domain of the surface is searched, while the curve is limited to the
  // interval.
  const GxStatus status = converted.surface->CreateUVCurvesFromCurve(
      GxBridgeContext(), converted.surface->GetNaturalUVDomain(), *converted.curve, ConvertKernelInterval(interval),
      tolerance, &deviation, &value, curves, extend, cap, false, nullptr);
  if (status != kGxSuccess) {
    // Curves already in the array have no other owner, so they are deleted before the status is
    // mapped.
    for (uint32_t i = 0; i < curves.GetCount(); ++i) delete curves[i];
    return LibraryFailure(status, __LINE__);
  }
  // Written before the curves are converted back, so it can hold a value even when the call then
  // fails in TakeCurves.
  if (maxDeviation != nullptr) *maxDeviation = deviation;
  // Traced a second time on purpose of place: the trace shows the curve conversion and the
  // operation it belonged to.
  if (const uint32_t taken = TakeCurves(curves, out); taken != 0) return Traced(taken, __LINE__);
  return 0;
}

// Takes the same course as ComputeUVCurves with the library's drop in place of its march. What the
// library leaves in tracer is not read.
uint32_t DropCurve(const QmgCountedPtr<QmgSurface>& surface, const QmgCountedPtr<QmgCurve>& curve,
                   const QmgInterval& interval, double tolerance, double* maxDeviation,
                   QmCountedPtrArray<QmgCurve>& out) {
  Converted converted;
  if (const uint32_t status = Convert(surface, curve, converted); status != 0) return status;
  double deviation = 0.0;
  double tracer = 0.0;
  GxTA<GxCurve*> curves;
  const GxStatus status = converted.surface->DropCurve(GxBridgeContext(), converted.surface->GetNaturalUVDomain(),
                                                       *converted.curve, ConvertKernelInterval(interval),
                                                       tolerance, &deviation, &tracer, curves);
  if (status != kGxSuccess) {
    for (uint32_t i = 0; i < curves.GetCount(); ++i) delete curves[i];
    return LibraryFailure(status, __LINE__);
  }
  if (maxDeviation != nullptr) *maxDeviation = deviation;
  if (const uint32_t taken = TakeCurves(curves, out); taken != 0) return Traced(taken, __LINE__);
  return 0;
}

uint32_t FindContinuityBreaks(const QmgCountedPtr<QmgSurface>& surface, bool uDirection, const double* knots,
                              const uint32_t* multiplicities, uint32_t count, uint32_t degree, uint32_t counts[3],
                              QmTArray<double>& breaks) {
  // Cleared before the first check, so a failing call leaves zero counts and an empty list, not
  // those of an earlier call.
  counts[0] = counts[1] = counts[2] = 0;
  breaks.m_uiCount = 0;
  if (!surface) return kGxConvLibraryFailure;
  GxSurface* converted = nullptr;
  // The conversion's own code is not passed on: each failure in this method gives the same answer.
  if (ConvertKernelSurfaceToGx(surface, true, true, &converted) != 0) return kGxConvLibraryFailure;
  const std::unique_ptr<GxSurface> held(converted);
  // A surface that was wrapped in an adapter stops here, since the codes below are read knot by
  // knot from a B-spline surface.
  if (!converted->IsKindOf(kGxClassBSplineSurface)) return kGxConvLibraryFailure;
  uint32_t level = 0;
  GxTA<GxContinuityType> codes;
  // The library names a direction by the knots it runs across.
  if (converted->ComputeContinuity(uDirection ? 0 : 1, &level, codes) != kGxSuccess)
    return kGxConvLibraryFailure;
  // The collector lists a knot value at most once, so count entries are enough for all three
  // levels.
  breaks.SetCapacity(count);
  // Codes and knots are matched by index, so knots must be those of the requested direction, in
  // the library's order.
  QmgCollectContinuityBreaks(level, codes, knots, multiplicities, count, degree, counts, breaks);
  return 0;
}

uint32_t ApproximateCurveOnSurface(const QmgCountedPtr<QmgSurface>& surface, const QmgCountedPtr<QmgCurve>& uvCurve,
                                   double tolerance, double* reached, QmgCountedPtr<QmgCurve>* out) {
  // The output pointers are checked first because both are cleared before the inputs are looked
  // at.
  if (out == nullptr || reached == nullptr) return Traced(kGxConvMissingArgument, __LINE__);
  out->Reset();
  *reached = 0.0;
  if (!surface || !uvCurve) return Traced(kGxConvMissingArgument, __LINE__);
  // Surface and uv curve are joined into a single kernel curve, which the approximation can then
  // treat like any other.
  QmgCountedPtr<QmgCurve> combined;
  if (const uint32_t status = QmKGeomCombineCountedGeometries(surface.Get(), uvCurve.Get(), &combined, 0);
      status != 0)
    return Traced(status, __LINE__);
  // The result goes into a local, so *out stays null and *reached stays 0 when the approximation
  // fails.
  QmgCountedPtr<QmgCurve> made;
  if (const uint32_t status = QmKGeomApproximateCurve(combined.Get(), 0, tolerance, &made); status != 0)
    return Traced(status, __LINE__);
  *out = made;
  *reached = tolerance;
  return 0;
}

uint32_t IntersectCurveWithSurface(const QmgCountedPtr<QmgSurface>& surface, const QmgCountedPtr<QmgCurve>& curve,
                                   const QmgInterval& interval, double tolerance,
                                   QmTArray<GxQmIntersectionRecord>& out) {
  out.m_uiCount = 0;
  // The adapter's callback solves it (and traces its failures); its
  // records come in the sibling library's array.
  GxQmIntersectionRecords records;
  // The callback's status is signed; the cast below turns -1 into 0xFFFFFFFF, the form the other
  // answers use.
  const int32_t status =
      GxQmgSurface::IntersectKernelCurveWithSurface(surface.Get(), curve.Get(), &interval, &tolerance, &records);
  if (status != 0) return Traced(static_cast<uint32_t>(status), __LINE__);
  out.SetCapacity(records.Count());
  for (uint32_t i = 0; i < records.Count(); ++i) out.Append(records[i]);
  return 0;
}

}  // namespace QmgSurfaceTools

namespace {

// A counted hold on the caller's object for the call; an object nobody
// counts yet is copied, so that releasing the hold never deletes the
// caller's own.
template <class T>
QmgCountedPtr<T> Hold(const T& object) {
  // A non-zero count means the object has an owner, so one more reference is harmless. An object
  // with count 0 would go to 1 here and back to 0 on release, which would delete it under the
  // caller.
  if (object.GetReferenceCount() != 0) return QmgCountedPtr<T>(const_cast<T*>(&object));
  QmgCountedPtr<T> copy;
  // A failed clone gives an empty hold, which both wrappers below answer as a missing argument.
  if (object.Clone(&copy) != 0) return QmgCountedPtr<T>();
  return copy;
}

// The compressed writer's projection: the images of the curve over its
// own interval, on the surface's natural domain, nothing wrapped.
uint32_t ComputeUVCurvesOfCurve(const QmgSurface& surface, const QmgCurve& curve, double tolerance,
                                QmCountedPtrArray<QmgCurve>& out) {
  const QmgCountedPtr<QmgSurface> heldSurface = Hold(surface);
  const QmgCountedPtr<QmgCurve> heldCurve = Hold(curve);
  if (!heldSurface || !heldCurve) return Traced(kGxConvMissingArgument, __LINE__);
  // The deviation is not wanted here; ComputeUVCurves skips writing it when the pointer is null.
  return QmgSurfaceTools::ComputeUVCurves(heldSurface, heldCurve, curve.GetInterval(), tolerance, nullptr, out, false,
                                          false, nullptr);
}

// The topology's projection (the NURBS conversion of co-edges): the
// images of the curve over the interval with the caller's flags.
uint32_t ComputeUVCurvesOnInterval(const QmgSurface& surface, const QmgCurve& curve, const QmgInterval& interval,
                                   double tolerance, QmCountedPtrArray<QmgCurve>& out, bool extend, bool wrapClosed,
                                   const double* cap) {
  const QmgCountedPtr<QmgSurface> heldSurface = Hold(surface);
  const QmgCountedPtr<QmgCurve> heldCurve = Hold(curve);
  if (!heldSurface || !heldCurve) return Traced(kGxConvMissingArgument, __LINE__);
  // Received and then dropped, as this signature has no place to return it.
  double deviation = 0.0;
  return QmgSurfaceTools::ComputeUVCurves(heldSurface, heldCurve, interval, tolerance, &deviation, out, extend,
                                          wrapClosed, cap);
}

}  // namespace

// Registers when the library loads.
const bool g_bComputeUVCurvesRegistered =
    (CompressionPreparationServices().computeUVCurves = &ComputeUVCurvesOfCurve,
     FaceGeometryServices().computeUVCurves = &ComputeUVCurvesOnInterval, true);
