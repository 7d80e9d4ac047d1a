// Stands in for the parameter-line tessellation until it is built: no
// polyline, a failure status.
#include "tessellation/tessellationi/TessellateParameterLine.h"

int TessellateParameterLine(const QmgSurface*, const QmgDomain*, const QmgVector2d&, const QmgVector2d&,
                            const QmGraphicParameters&, QmEdgeTessPointArray& out) {
  out.m_uiCount = 0;
  return -1;
}
