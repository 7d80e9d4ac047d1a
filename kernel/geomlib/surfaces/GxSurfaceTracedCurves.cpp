// The surface's curves that come from the marching tracers: silhouettes
// (GxSurfaceSilhouette) and curves dropped onto the surface
// (GxSurfaceDropCurve).
#include <algorithm>
#include <cmath>

#include "geomlib/base/GxContext.h"
#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCrvOnSurf.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/solvers/GxSurfaceDropCurve.h"
#include "geomlib/solvers/GxSurfaceSilhouette.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

// The curve lists here hold owning raw pointers, so shortening one must delete the curves first.
// Entries before first stay untouched, and an empty tail is left alone.
void DeleteFrom(GxTA<GxCurve*>& curves, uint32_t first) {
  for (uint32_t i = first; i < curves.GetCount(); ++i) delete curves[i];
  if (first < curves.GetCount()) curves.RemoveAt(first, curves.GetCount() - first);
}

// Moves the curves to the end of the output; false, with the curves
// deleted, when the output cannot grow.
bool MoveInto(GxTA<GxCurve*>& out, GxTA<GxCurve*>& curves) {
  // Append gives no status here, so growth is judged by the count. On success the source is
  // emptied without deleting, which leaves each curve with one owner.
  const uint32_t n = out.GetCount();
  out.Append(curves);
  if (out.GetCount() == n + curves.GetCount()) {
    curves.SetSize(0);
    return true;
  }
  DeleteFrom(curves, 0);
  return false;
}

// Cuts each traced curve (and its uv twin) where its tangent runs along
// the view direction: the curve itself becomes its last piece, the copies
// of the earlier pieces go after every traced curve.
GxStatus SplitAtTurningPoints(GxContext* context, const GxVector3d& view, GxTA<GxCurve*>& curves3d,
                              GxTA<GxCurve*>* uvCurves) {
  // Copies are gathered apart so that curves3d keeps its size and order during the loop, and index
  // i still finds the uv twin.
  GxTA<GxCurve*> pieces3d, piecesUV;
  GxStatus status = kGxSuccess;
  const uint32_t count = curves3d.GetCount();
  const double direction[3] = {view.x, view.y, view.z};
  for (uint32_t i = 0; i < count && status == kGxSuccess; ++i) {
    GxCurve* curve = curves3d[i];
    GxCurve* uv = uvCurves != nullptr && i < uvCurves->GetCount() ? (*uvCurves)[i] : nullptr;
    GxExtent1d range;
    curve->GetNaturalInterval(&range);
    GxSolutionArray turns;
    if ((status = curve->SolveCurvePropertyExtrema(range, 4, nullptr, direction, 1e-4, turns)) != kGxSuccess) break;
    GxTA<double> at;
    for (uint32_t k = 0; k < turns.GetCount(); ++k) at.Add(turns[k].a.t1);
    // The cuts below only move forward from a, so the turns must ascend; one that came after a
    // larger one would be skipped.
    std::sort(at.GetData(), at.GetData() + at.GetCount());
    double a = range.m_dMin;
    const double b = range.m_dMax;
    for (uint32_t k = 0; k < at.GetCount() && status == kGxSuccess; ++k) {
      const double t = at[k];
      // Drops turns within 1e-6 of the last cut or of the end, repeats included. With range [0, 2]
      // and turns 0.5, 0.5, 1.2, 2, the copies become [0, 0.5] and [0.5, 1.2], and the curve
      // itself ends as [1.2, 2].
      if (!(t >= a + 1e-6 && t <= b - 1e-6)) continue;
      GxCurve* copy = nullptr;
      if ((status = curve->Copy(context, &copy)) != kGxSuccess) break;
      // The copy enters the list before it is trimmed, so a failed trim leaves it to the common
      // cleanup below.
      if (!GxAppendTo(pieces3d, copy)) {
        delete copy;
        status = kGxOutOfMemory;
        break;
      }
      if ((status = copy->Trim({a, t})) != kGxSuccess || (status = curve->Trim({t, b})) != kGxSuccess) break;
      if (uv != nullptr) {
        GxCurve* uvCopy = nullptr;
        if ((status = uv->Copy(context, &uvCopy)) != kGxSuccess) break;
        if (!GxAppendTo(piecesUV, uvCopy)) {
          delete uvCopy;
          status = kGxOutOfMemory;
          break;
        }
        // The twin is cut at the same t, which relies on both curves sharing one parameter.
        if ((status = uvCopy->Trim({a, t})) != kGxSuccess || (status = uv->Trim({t, b})) != kGxSuccess) break;
      }
      a = t;
    }
  }
  // Only the copies are freed here. The traced curves, some perhaps already shortened, stay in the
  // caller's lists for the caller to delete.
  if (status != kGxSuccess) {
    DeleteFrom(pieces3d, 0);
    DeleteFrom(piecesUV, 0);
    return status;
  }
  // Both moves run before either result is tested; joined in one condition, a failed first move
  // would skip the second and leak the uv pieces.
  const bool moved3d = MoveInto(curves3d, pieces3d);
  const bool movedUV = uvCurves == nullptr ? (DeleteFrom(piecesUV, 0), true) : MoveInto(*uvCurves, piecesUV);
  return moved3d && movedUV ? kGxSuccess : kGxOutOfMemory;
}

// The definition the tracers work on: a B-spline surface kind that keeps
// an analytic description builds its B-spline form once.
GxStatus EnsureDefinition(const GxSurface& surface) {
  if (!surface.IsKindOf(kGxClassBSplineSurface)) return kGxSuccess;
  return const_cast<GxBSplineSurface&>(static_cast<const GxBSplineSurface&>(surface)).BuildBSplineData();
}

}  // namespace

// Works on local lists and hands them over only at the end, so a failure returns empty outputs.
// Either output may be null, and its curves are then deleted.
GxStatus GxSurface::CreateSilhouetteCurves(GxContext* context, const GxExtent2d& domain, const GxVector3d& view,
                                           uint32_t projection, const double* tolerance,
                                           const double* angularTolerance, GxTA<GxCurve*>* curves3d,
                                           GxTA<GxCurve*>* uvCurves) const {
  if (curves3d != nullptr) curves3d->SetSize(0);
  if (uvCurves != nullptr) uvCurves->SetSize(0);
  // The negated comparison also rejects NaN. A null tolerance is allowed and goes to the tracer as
  // null.
  if ((tolerance != nullptr && !(*tolerance > 0.0 && std::isfinite(*tolerance))) ||
      (angularTolerance != nullptr && !(*angularTolerance > 0.0 && std::isfinite(*angularTolerance))))
    return kGxBadArgument;
  GxStatus status = EnsureDefinition(*this);
  if (status != kGxSuccess) return status;
  GxObject* cache = GetEvalCache();
  if (cache == nullptr || !cache->IsKindOf(kGxClassSurfaceCache)) return kGxOutOfMemory;
  // A box in which the surface is nowhere better than G0 at its weakest spot is refused before any
  // tracing.
  if (static_cast<GxSurfaceCache*>(cache)->FindLowestContinuityInBox(domain) <= kGxContinuityG0) return kGxDegenerate;
  GxTA<GxCurve*> traced3d, tracedUV;
  {
    GxSurfaceSilhouette tracer(this, domain, projection, view);
    status = tracer.Trace(context, tolerance, angularTolerance, &traced3d, uvCurves != nullptr ? &tracedUV : nullptr,
                          nullptr);
  }
  // Cutting needs projection 0 and a request for 3D curves; a caller that asks for uv curves alone
  // gets them uncut.
  if (status == kGxSuccess && projection == 0 && curves3d != nullptr) {
    GxVector3d direction = view;
    direction.Normalize();
    status = SplitAtTurningPoints(context, direction, traced3d, uvCurves != nullptr ? &tracedUV : nullptr);
  }
  if (status != kGxSuccess) {
    DeleteFrom(traced3d, 0);
    DeleteFrom(tracedUV, 0);
    return status;
  }
  const bool moved3d = curves3d == nullptr ? (DeleteFrom(traced3d, 0), true) : MoveInto(*curves3d, traced3d);
  const bool movedUV = uvCurves == nullptr ? (DeleteFrom(tracedUV, 0), true) : MoveInto(*uvCurves, tracedUV);
  if (moved3d && movedUV) return kGxSuccess;
  // If one list was handed over and the other failed, the delivered one is deleted too, so the
  // caller never holds half a result.
  if (curves3d != nullptr) DeleteFrom(*curves3d, 0);
  if (uvCurves != nullptr) DeleteFrom(*uvCurves, 0);
  return kGxOutOfMemory;
}

// Does no dropping: it clears every output and refuses, so the caller reads defined values beside
// the failure.
GxStatus GxSurface::DropCurvePiece(GxContext*, const GxExtent2d&, const GxCurve&, const GxExtent1d&, double,
                                   double* deviation, double* second, GxTA<GxCurve*>& uvCurves) const {
  uvCurves.SetSize(0);
  if (deviation != nullptr) *deviation = 0.0;
  if (second != nullptr) *second = 0.0;
  return kGxBadArgument;
}

// Traces uv curves, then measures each against the source curve before handing any over. A trace
// that succeeds with no curves is a success with both measures zero.
GxStatus GxSurface::DropCurve(GxContext* context, const GxExtent2d& domain, const GxCurve& curve,
                              const GxExtent1d& interval, double tolerance, double* maxDeviation,
                              double* tracerDistance, GxTA<GxCurve*>& uvCurves) const {
  uvCurves.SetSize(0);
  if (maxDeviation != nullptr) *maxDeviation = 0.0;
  if (tracerDistance != nullptr) *tracerDistance = 0.0;
  if (!(tolerance > 0.0) || !std::isfinite(tolerance)) return kGxBadArgument;
  GxStatus status = EnsureDefinition(*this);
  if (status != kGxSuccess) return status;
  GxTA<GxCurve*> traced;
  GxTA<double> values;
  {
    GxSurfaceDropCurve tracer(this, domain, &curve, interval);
    status = tracer.Trace(context, &tolerance, nullptr, nullptr, &traced, &values);
  }
  if (status != kGxSuccess) return status;
  double deviation = 0.0, distance = 0.0;
  for (uint32_t i = 0; i < traced.GetCount(); ++i) {
    GxExtent1d range;
    traced[i]->GetNaturalInterval(&range);
    // Wraps the uv curve as a space curve on this surface, so that it can be compared with the
    // source curve directly.
    GxCrvOnSurf onSurface(traced[i], const_cast<GxSurface*>(this), &domain, false);
    double d = 0.0;
    // The same range serves both curves, so the traced curve must carry the source curve's
    // parameter.
    status = curve.ComputeMaximumDeviation(range, onSurface, range.m_dMin, range.m_dMax, 20, nullptr, &d);
    if (status != kGxSuccess) {
      DeleteFrom(traced, 0);
      return status;
    }
    deviation = std::max(deviation, d);
    // The tracer's values are squared distances: 4e-6 counts as 0.002. The clamp keeps a slightly
    // negative value from giving NaN, and a curve without a value adds nothing.
    if (i < values.GetCount()) distance = std::max(distance, std::sqrt(std::max(values[i], 0.0)));
  }
  if (!MoveInto(uvCurves, traced)) return kGxOutOfMemory;
  // The measures are written only after the curves are handed over; on every earlier return they
  // remain zero.
  if (maxDeviation != nullptr) *maxDeviation = deviation;
  if (tracerDistance != nullptr) *tracerDistance = distance;
  return kGxSuccess;
}
