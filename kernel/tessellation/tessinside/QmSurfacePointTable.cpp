/*
 * Looks a pair up before asking the surface, so a kept pair costs no evaluation.
 */
#include "tessellation/tessinside/QmSurfacePointTable.h"

#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgVector2d.h"

bool QmSurfacePointTable::Evaluate(const QmgSurface& surface, double u, double v, QmgVector3d& point) {
  if (const QmgVector3d* kept = Find(u, v)) {
    point = *kept;
    return true;
  }
  if (surface.Evaluate(QmgVector2d(u, v), &point) != 0) return false;
  // With a full table this stores nothing, yet point is still returned.
  Keep(u, v, point);
  return true;
}
