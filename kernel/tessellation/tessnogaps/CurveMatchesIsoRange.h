#pragma once
// The closedness test that chooses between the closed-surface and the
// open-surface paths of the face and loop tessellation.
#include "base/QmKernelExport.h"
#include "qmkgeom/QmgDomain.h"

class QmgSurface;

// True when the domain's bounds in the direction (u when uDirection) agree
// with the surface's own within 1e-12 (a difference of exactly 1e-12
// passes) and the surface is closed in that direction: exactly (a periodic
// direction spanning its period) or within the tolerance.
QM_KERNEL_API bool CurveMatchesIsoRange(const QmgSurface& surface, const QmgDomain& domain, bool uDirection,
                                        double tolerance);
