/*
 * Asks the surface for the curve first and approximates a GxIsoCurve only when that fails and the
 * surface gives no knots either. The output is nulled at the start, and a curve that cannot be cut
 * to the range is deleted, not returned.
 */
#include "geomlib/topology/GxSurfaceIsoCurve.h"

#include <algorithm>

#include "geomlib/base/GxTA.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxIsoCurve.h"
#include "geomlib/surfaces/GxSurface.h"

GxStatus GxCreateSurfaceIsoCurve(GxContext* context, const GxSurface& surface, uint32_t direction, double value,
                                 double tolerance, const GxExtent1d* range, GxBSplineCurve** curve) {
  if (curve == nullptr) return kGxBadArgument;
  *curve = nullptr;
  // The extent has no width in the fixed direction: u fixed at 2 over v from 0 to 5 gives (2, 0,
  // 2, 5).
  GxExtent2d extent;
  if (range != nullptr)
    extent = direction == 0 ? GxExtent2d(value, range->m_dMin, value, range->m_dMax)
                            : GxExtent2d(range->m_dMin, value, range->m_dMax, value);
  const GxStatus status = surface.CreateIsoCurveApproximation(context, direction, value, tolerance, curve,
                                                              range != nullptr ? &extent : nullptr);
  if (status == kGxSuccess) {
    if (*curve == nullptr) return kGxOutOfMemory;
    if (range == nullptr) return kGxSuccess;
    // A kind with knots may hand back the iso-curve over its whole running
    // range (a B-spline net's row is taken whole): the part over the range
    // asked is kept, so that the curve's parameter runs over that range.
    GxExtent1d natural;
    (*curve)->GetNaturalInterval(&natural);
    // A natural interval of 0 to 10 and a range of 4 to 12 leave 4 to 10, which is trimmed; a
    // range of 12 to 15 leaves nothing and fails.
    const GxExtent1d part{std::max(natural.m_dMin, range->m_dMin), std::min(natural.m_dMax, range->m_dMax)};
    GxStatus trimmed = part.m_dMin < part.m_dMax ? kGxSuccess : kGxBadArgument;
    if (trimmed == kGxSuccess && (part.m_dMin > natural.m_dMin || part.m_dMax < natural.m_dMax))
      trimmed = (*curve)->Trim(part);
    if (trimmed == kGxSuccess) return kGxSuccess;
    delete *curve;
    *curve = nullptr;
    return trimmed;
  }
  GxTA<double> knots;
  // Knots are asked for in the running direction, the one not fixed. Getting them means the first
  // failure stands.
  if (surface.GetKnots(direction == 0 ? 1 : 0, knots, nullptr) == kGxSuccess) return status;
  delete *curve;
  *curve = nullptr;
  const GxIsoCurve iso(&surface, direction, value, 1);
  GxExtent1d interval;
  iso.GetNaturalInterval(&interval);
  if (range != nullptr) {
    interval.m_dMin = std::max(interval.m_dMin, range->m_dMin);
    interval.m_dMax = std::min(interval.m_dMax, range->m_dMax);
    if (!(interval.m_dMin < interval.m_dMax)) return kGxBadArgument;
  }
  GxTA<double> breaks;
  // The two ends are the only breaks, and they carry the clipped interval into the approximation.
  breaks.Add(interval.m_dMin);
  breaks.Add(interval.m_dMax);
  double deviation = 0.0;
  return iso.ApproximateByBSpline(context, nullptr, breaks, tolerance, &deviation, curve);
}
