// Stands in for the border analysis until the Delaunay triangulation is
// built: every answer is no.
#include "tessellation/triangle/AnalyseSurfaceBorders.h"

QmSurfaceBorderAnswers AnalyseSurfaceBorders(const QmgSurface&, double) { return {}; }
