// The seam border answers of a surface are the closure analyser's two
// answers per parameter direction.
#include "tessellation/triangle/AnalyseSurfaceBorders.h"

#include "tessellation/delaunay2/GetSurfaceClosureFlags.h"

QmSurfaceBorderAnswers AnalyseSurfaceBorders(const QmgSurface& surface, double tolerance) {
  QmSurfaceBorderAnswers a;
  GetSurfaceClosureFlags(&surface, tolerance, a.m_abU[0], a.m_abU[1], a.m_abV[0], a.m_abV[1]);
  return a;
}
