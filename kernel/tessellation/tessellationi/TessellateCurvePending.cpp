// Stands in for the curve tessellation until it is built: no polyline, a
// failure status.
#include "tessellation/tessellationi/TessellateCurve.h"

int TessellateCurveWithTolerances(const QmgCurve*, const QmgInterval*, double, double, QmEdgeTessPointArray& out) {
  out.m_uiCount = 0;
  return -1;
}
