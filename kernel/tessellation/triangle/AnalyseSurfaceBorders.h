#pragma once
// Border analysis of a surface for the Delaunay triangulation of its
// domain.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmgSurface;

struct QmSurfaceBorderAnswers {
  // Two answers about the surface in the u direction, then two in v.
  bool m_abU[2] = {false, false};
  bool m_abV[2] = {false, false};
};

QM_KERNEL_API QmSurfaceBorderAnswers AnalyseSurfaceBorders(const QmgSurface& surface, double tolerance);
