#include "tessellation/IsSurfaceClosedInDirection.h"

#include <cmath>

#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgSurface.h"

bool IsSurfaceClosedInDirection(const QmgSurface* surface, const double* box, bool uDirection, double tolerance) {
  if (surface == nullptr || box == nullptr) return false;
  // A box narrower or wider than the surface's own domain in that direction
  // does not reach both sides that could meet.
  const QmgDomain own = surface->GetDomain();
  const double lo = uDirection ? own.m_min.m_dX : own.m_min.m_dY;
  const double hi = uDirection ? own.m_max.m_dX : own.m_max.m_dY;
  const double boxLo = uDirection ? box[0] : box[1];
  const double boxHi = uDirection ? box[2] : box[3];
  if (!(std::fabs(boxLo - lo) <= 1e-12) || !(std::fabs(boxHi - hi) <= 1e-12)) return false;
  // An unbounded surface (a cylinder of unbounded length) has no sides to
  // compare: it closes in a direction whose parameter runs a whole period.
  if (surface->IsUnbounded()) return surface->IsClosedInDirection(uDirection);
  return surface->IsClosedWithin(uDirection, std::isfinite(tolerance) && tolerance > 0.0 ? tolerance : 0.0);
}
