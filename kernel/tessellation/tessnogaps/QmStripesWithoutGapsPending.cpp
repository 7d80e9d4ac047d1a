// Temporary definitions until the stripes without gaps land. The
// closedness test is the plain one: the face spans the whole closed
// direction.
#include <cmath>

#include "qmkgeom/QmgSurface.h"
#include "tessellation/tessnogaps/QmStripesWithoutGaps.h"

bool CurveMatchesIsoRange(const QmgSurface& surface, const QmgDomain& domain, bool u, double tolerance) {
  const QmgDomain own = surface.GetDomain();
  const double a = u ? domain.m_min.m_dX : domain.m_min.m_dY, b = u ? domain.m_max.m_dX : domain.m_max.m_dY;
  const double c = u ? own.m_min.m_dX : own.m_min.m_dY, d = u ? own.m_max.m_dX : own.m_max.m_dY;
  if (std::fabs(a - c) > 1e-12 || std::fabs(b - d) > 1e-12) return false;
  return surface.IsClosedInDirection(u) || surface.IsClosedWithin(u, tolerance);
}

int32_t TessellateFaceFromLoopStripes(QmFace&, QmTopoContext&, QmShell*, uint32_t, QmPoolOfPoints&,
                                      QmGraphicParameters&, QmSolidFaceTessData*&) {
  return -1;
}

int32_t TessellateLoopWithoutGaps(QmLoop&, QmTopoContext&, const QmgSurface&, uint32_t, const QmgDomain&,
                                  QmPoolOfPoints&, QmGraphicParameters&, bool, QmArrayOfStripes&, uint8_t&) {
  return -1;
}
