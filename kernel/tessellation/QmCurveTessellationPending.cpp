// Temporary definitions until the curve tessellation lands.
#include "tessellation/QmCurveTessellation.h"

// The point count is cleared before the failure is returned, so a caller that reads the list
// despite the status finds no points from an earlier curve; the UV list stays untouched.
int32_t TessellateCurveWithRequest(const QmgCurve&, const QmgInterval*, const QmGraphicParameters&,
                                   QmEdgeTessPointArray& out, QmTArray<QmgVector2d>*, int) {
  out.m_uiCount = 0;
  return -1;
}

int32_t TessellateUVCurve(const QmgSurface*, const QmgDomain&, bool, bool, const QmgCurve&,
                          const QmGraphicParameters&, bool, QmEdgeTessPointArray& out) {
  out.m_uiCount = 0;
  return -1;
}

void SnapCoEdgeEndPoints(const QmgSurface&, const QmgDomain&, const QmCoEdge&, bool, QmEdgeTessPointArray&) {}
