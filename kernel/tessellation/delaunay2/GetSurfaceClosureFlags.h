#pragma once
// Closure answers of a surface for the interior meshing of faces.
#include "base/QmKernelExport.h"

class QmgSurface;

// For u and then v: whether that end of the surface's collapsing direction
// collapses (index 0 for u, 1 for v) and whether the matching side of the
// domain collapses to a point, as the closure analyser built from the
// surface and the tolerance answers them. All false when the analyser has
// no answers (or no surface is given).
QM_KERNEL_API void GetSurfaceClosureFlags(const QmgSurface* surface, double tolerance, bool& uClosed,
                                          bool& uSecond, bool& vClosed, bool& vSecond);
