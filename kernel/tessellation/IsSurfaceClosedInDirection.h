#pragma once
// Closure of a surface in one parameter direction over a parameter box,
// answered by the standard tessellator.
#include "base/QmKernelExport.h"

class QmgSurface;

// True when the box matches the surface's own domain in that direction
// (within 1e-12) and the surface closes in that direction within the
// tolerance (on an unbounded surface: its parameter in that direction runs
// a whole period). uDirection false asks about v.
QM_KERNEL_API bool IsSurfaceClosedInDirection(const QmgSurface* surface, const double box[4], bool uDirection,
                                              double tolerance);
