/*
 * Approximates a whole surface by wrapping the tolerance in settings for the surface's own
 * Approximate. A tolerance of 0 is accepted; out is emptied first, so a refused argument leaves no
 * stale result.
 */
#include "qmkgeom/QmKGeomApproximateSurface.h"

#include <cmath>

#include "qmkgeom/QmgApproximation.h"
#include "qmkgeom/QmgSurface.h"

#define QMG_SOURCE_NAME "QmKGeomApproximateSurface"
#include "QmgSurfaceUtil.h"

uint32_t QmKGeomApproximateSurface(const QmgSurface* surface, int, double tolerance, QmgCountedPtr<QmgSurface>* out) {
  if (out != nullptr) *out = QmgCountedPtr<QmgSurface>();
  if (surface == nullptr || out == nullptr || !std::isfinite(tolerance) || tolerance < 0.0)
    return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgApproximation settings;
  settings.m_dTolerance = tolerance;
  return surface->Approximate(nullptr, &settings, out, nullptr);
}
