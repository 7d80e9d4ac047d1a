#pragma once
// The closure analysis that the loop orientation on closed-surface faces
// (QmBrepData::RecalculateLoopOrientationOnClosedSurfaceFaces,
// QmLoopOrientation.cpp) asks of the iterative tessellator. The tessellator
// registers its analysis here; while none is registered the surface's own
// closure test within the tolerance answers for both directions.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmgSurface;

struct QmSurfaceClosureServices {
  // AnalyseSurfaceClosure (surface, tolerance, out the minimum end side of
  // the domain collapses, out the maximum end side collapses): 0 on
  // success, else the failure.
  uint32_t (*analyseSurfaceClosure)(const QmgSurface& surface, double tolerance, uint8_t& minSideDegenerate,
                                    uint8_t& maxSideDegenerate) = nullptr;
};

// The process-wide table (null until the tessellator registers).
QM_KERNEL_API QmSurfaceClosureServices& SurfaceClosureServices();
