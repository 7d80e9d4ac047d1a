// The drop-curve tracer's run and the march of one start point.
#include "geomlib/solvers/GxSurfaceDropCurve.h"

#include <cmath>

#include "geomlib/base/GxInterrupt.h"
#include "geomlib/cache/GxPruningPause.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/surfaces/GxQmSurface.h"
#include "geomlib/surfaces/GxSurface.h"

// Drops a curve onto a surface piece by piece, with helpers that find the feet of a point. Trace
// checks its input and lets FindStartPoints cut the interval into ascending splits and finish the
// pieces that follow iso-lines. The collected starts then go one at a time to TraceStartPoint,
// which needs those splits to know where its march ends. The piece's ends and work extent travel
// in members, not arguments, so they must be set before marching. Results gather in local arrays
// until HandOver passes them on with the final status.
void GxInsertSortedParameter(GxTA<double>& list, double x) {
  for (uint32_t i = 0; i < list.GetCount(); ++i) {
    if (std::fabs(x - list[i]) < (std::fabs(x) + 1.0) * 1e-12) return;
    if (list[i] > x) {
      list.InsertAt(i, x);
      return;
    }
  }
  list.Add(x);
}

// Only stores its arguments; null pointers and unusable intervals are turned down later, in Trace.
GxSurfaceDropCurve::GxSurfaceDropCurve(const GxSurface* surface, const GxExtent2d& domain, const GxCurve* curve,
                                       const GxExtent1d& interval)
    : GxSurfaceTracer(surface, domain), m_pCurve(curve), m_dT0(interval.m_dMin), m_dT1(interval.m_dMax) {}

GxSurfaceDropCurve::~GxSurfaceDropCurve() = default;

GxStatus GxSurfaceDropCurve::ProjectPoint(const GxExtent2d& extent, const GxVector3d& point, double tolerance,
                                          GxSolutionArray& solutions) const {
  // Every distinct foot, the nearest first.
  return m_pSurface->SolvePointDistance(extent, GxFeetProblemType(*m_pSurface), point, tolerance, nullptr, true, solutions);
}

GxStatus GxSurfaceDropCurve::ProjectPointNearest(const GxExtent2d& extent, const GxVector3d& point, double tolerance,
                                                 GxSolutionArray& solutions) const {
  const uint32_t type = GxFeetProblemType(*m_pSurface);
  // Other problem types go through the full search, so the caller may get several feet and should
  // read the first as the nearest.
  if (type != kGxProblemNearest) return ProjectPoint(extent, point, tolerance, solutions);
  return m_pSurface->SolvePointDistance(extent, type, point, tolerance, nullptr, false, solutions);
}

GxStatus GxSurfaceDropCurve::ProjectPointNearFeet(const GxExtent2d& extent, const GxVector3d& point,
                                                  double tolerance, double reach, GxSolutionArray& solutions) const {
  const uint32_t type = GxFeetProblemType(*m_pSurface);
  if (type != kGxProblemNearest) return ProjectPoint(extent, point, tolerance, solutions);
  // The nearest foot bounds the search for the others: only the patches
  // within its distance plus the reach are searched.
  GxStatus status = m_pSurface->SolvePointDistance(extent, type, point, tolerance, nullptr, false, solutions);
  if (status != kGxSuccess) return status;
  if (solutions.GetCount() == 0) return ProjectPoint(extent, point, tolerance, solutions);
  // With the nearest foot at distance 2.0 and a reach of 0.01, patches are searched up to 2.01.
  const double bound = solutions[0].a.value + reach;
  if ((status = m_pSurface->SolvePointDistance(extent, type, point, tolerance, &bound, true, solutions)) !=
      kGxSuccess)
    return status;
  // Feet that only the border holds, which the bounded search does not
  // look for: the whole search.
  return solutions.GetCount() > 0 ? kGxSuccess : ProjectPoint(extent, point, tolerance, solutions);
}

GxStatus GxSurfaceDropCurve::Trace(GxContext* context, const double* lengthTolerance, const double* angleTolerance,
                                   GxTA<GxCurve*>* curves3d, GxTA<GxCurve*>* uvCurves, GxTA<double>* values) {
  // Given tolerances overwrite the members before they are checked, and a null pointer keeps the
  // value already held.
  if (lengthTolerance != nullptr) m_dLengthTolerance = *lengthTolerance;
  if (angleTolerance != nullptr) m_dAngleTolerance = *angleTolerance;
  if (m_pSurface == nullptr || m_pCurve == nullptr) return kGxBadArgument;
  // The negated comparisons also turn down NaN, which would pass a plain "<= 0" test.
  if (!(m_dLengthTolerance > 0.0) || !std::isfinite(m_dLengthTolerance) || !(m_dAngleTolerance > 0.0) ||
      !std::isfinite(m_dAngleTolerance))
    return kGxBadArgument;
  // The width limit also keeps out infinite ends.
  if (!(m_dT0 < m_dT1) || !(m_dT1 - m_dT0 < 1e15) || !GxIsUsableDomain(m_oDomain)) return kGxBadArgument;
  if (GetSurfaceCache() == nullptr) return kGxOutOfMemory;
  m_bExactFeet = m_pSurface->GetTypeId() == kGxClassBSplineSurface &&
                 !static_cast<const GxBSplineSurface*>(m_pSurface)->IsPowerBasis();
  // The trace runs over the whole surface, whatever face trims it.
  GxPruningPause whole(m_pSurface, 1);
  // Must be set before FindStartPoints, which hands the context to the iso-curve and iso-line
  // calls.
  m_pContext = context;
  GxTA<GxCurve*> A, B;
  GxTA<double> C;
  GxStatus status = FindStartPoints(A, B, C);
  GxTA<GxTracePnt*> starts;
  if (status == kGxSuccess) CollectStartPoints(starts);
  for (uint32_t i = 0; status == kGxSuccess && i < starts.GetCount(); ++i) {
    if (GxIsInterruptRequested()) {
      status = kGxInterrupted;
      break;
    }
    if (starts[i] == nullptr) {
      status = kGxOutOfMemory;
      break;
    }
    // Reset for each start, so that no start inherits the sign left by the one before.
    m_dDirectionSign = 1.0;
    status = TraceStartPoint(starts[i], A, B, C);
  }
  m_aBranch.SetSize(0);
  m_aStarts.SetSize(0);
  // Reached on failure and interruption too, so what A, B and C hold by then is handed over along
  // with the status.
  return HandOver(status, A, B, C, curves3d, uvCurves, values);
}

GxStatus GxSurfaceDropCurve::TraceStartPoint(GxTracePnt* start, GxTA<GxCurve*>& curves3d,
                                             GxTA<GxCurve*>& uvCurves, GxTA<double>& deviations) {
  m_aBranch.SetSize(0);
  GxStatus status = AppendToBranch(start);
  if (status != kGxSuccess) return status;
  double end = 0.0;
  bool found = false;
  // The splits ascend, so the first one past the start is the nearest cut. With splits 0, 0.4 and
  // 1, a start at 0.4 ends at 1. The 1e-12 margin keeps the start's own split from being taken as
  // its end.
  for (uint32_t i = 0; i < m_aSplits.GetCount() && !found; ++i)
    if (m_aSplits[i] >= start->m_dParam + 1e-12) end = m_aSplits[i], found = true;
  // No cut lies ahead, so there is nothing to march; this counts as success and adds no curve.
  if (!found) {
    m_aBranch.SetSize(0);
    return kGxSuccess;
  }
  // The smooth region of the surface the start moves into, within the
  // domain.
  GxExtent2d work = m_pSurface->GetSmoothSubdomainAt(kGxContinuityG1, start->m_aUV[0], start->m_aUV[1],
                                                     start->m_aUVTangent[0], start->m_aUVTangent[1]);
  const GxExtent2d& D = m_oDomain;
  // A smooth region that misses the domain by more than 1e-12 in either direction yields no curve,
  // again without an error.
  if (work.UMax() + 1e-12 < D.UMin() || work.VMax() + 1e-12 < D.VMin() || D.UMax() < work.UMin() - 1e-12 ||
      D.VMax() < work.VMin() - 1e-12) {
    m_aBranch.SetSize(0);
    return kGxSuccess;
  }
  // The overlap of both rectangles: a region with u from 0 to 0.5 in a domain with u from 0.2 to 1
  // leaves 0.2 to 0.5.
  m_oWork = GxExtent2d(std::fmax(work.UMin(), D.UMin()), std::fmax(work.VMin(), D.VMin()),
                       std::fmin(work.UMax(), D.UMax()), std::fmin(work.VMax(), D.VMax()));
  // FindStartPoints left the ends of the last piece it processed here, so they are set anew for
  // this start.
  m_dA = start->m_dParam;
  m_dB = end;
  // The surface's own construction of the piece when it has one.
  {
    GxTA<GxCurve*> direct;
    double deviation = 0.0, second = 0.0;
    const GxStatus built = m_pSurface->DropCurvePiece(m_pContext, m_oWork, *m_pCurve, GxExtent1d{m_dA, m_dB},
                                                      m_dLengthTolerance, &deviation, &second, direct);
    // Only a single curve is accepted. A failed status is not passed on: any other outcome falls
    // through to the march.
    if (built == kGxSuccess && direct.GetCount() == 1) {
      m_aBranch.SetSize(0);
      if (!GxAppendTo(uvCurves, direct[0])) {
        // The curve belongs to uvCurves only once appended; until then it must be deleted here.
        delete direct[0];
        return kGxOutOfMemory;
      }
      // Deviations are kept squared, so 0.001 is stored as 0.000001.
      return GxAppendTo(deviations, deviation * deviation) ? kGxSuccess : kGxOutOfMemory;
    }
    // Curves from a rejected construction are still owned here and must go before marching.
    for (uint32_t i = 0; i < direct.GetCount(); ++i) delete direct[i];
  }
  status = TraceFromPoint(start, curves3d);
  if (status == kGxSuccess) status = CreateCurvesFromTrace(curves3d, uvCurves, deviations);
  m_aBranch.SetSize(0);
  return status;
}
