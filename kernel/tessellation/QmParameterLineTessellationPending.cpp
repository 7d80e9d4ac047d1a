// Temporary definition until the parameter-line tessellation lands.
#include "tessellation/QmParameterLineTessellation.h"

int32_t TessellateParameterLine(const QmgSurface&, const QmgDomain*, const QmgVector2d&, const QmgVector2d&,
                                const QmGraphicParameters&, QmEdgeTessPointArray& out) {
  out.m_uiCount = 0;
  return -1;
}
