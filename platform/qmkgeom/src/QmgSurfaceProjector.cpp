/*
 * Projects points onto one surface through its ProjectPointKept, handing over the same m_samples
 * on every call. Init selects the surface and marks those samples invalid; with a null surface
 * ProjectPoint fails and empties the results.
 */
#include "qmkgeom/QmgSurfaceProjector.h"

#define QMG_SOURCE_NAME "QmgSurfaceProjector.cpp"
#include "QmgSurfaceUtil.h"

void QmgSurfaceProjector::Init(const QmgSurface* surface) {
  m_surface = surface;
  m_samples.m_bValid = false;
}

uint32_t QmgSurfaceProjector::ProjectPoint(const QmgVector3d& point, bool nearestOnly, const double* bound,
                                           const double* tolerance, int allowOutside,
                                           QmgArray<QmgSurfacePointResult>* results) {
  if (m_surface == nullptr) {
    if (results != nullptr) results->SetSize(0);
    return QMG_FAIL(kQmgSurfaceBadArgument);
  }
  return m_surface->ProjectPointKept(point, nearestOnly, bound, tolerance, allowOutside, &m_samples, results);
}
