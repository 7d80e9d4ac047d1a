#include "tessellation/tessnogaps/CurveMatchesIsoRange.h"

#include <cmath>

#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmSurfaceClosureTable.h"

bool CurveMatchesIsoRange(const QmgSurface& surface, const QmgDomain& domain, bool uDirection, double tolerance) {
  const QmgDomain own = surface.GetDomain();
  const double lo = uDirection ? domain.m_min.m_dX - own.m_min.m_dX : domain.m_min.m_dY - own.m_min.m_dY;
  const double hi = uDirection ? domain.m_max.m_dX - own.m_max.m_dX : domain.m_max.m_dY - own.m_max.m_dY;
  if (!(std::fabs(lo) <= 1e-12) || !(std::fabs(hi) <= 1e-12)) return false;
  // A periodic direction that spans its period is closed exactly; the
  // sampled test alone refuses every surface unbounded in the other
  // direction (a cylinder or a cone), whose seam would then go unfilled.
  return QmSurfaceClosureTable::IsClosed(surface, uDirection) ||
         QmSurfaceClosureTable::IsClosedWithin(surface, uDirection, tolerance);
}
