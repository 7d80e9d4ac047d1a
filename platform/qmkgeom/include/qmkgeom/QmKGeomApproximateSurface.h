#pragma once
// The B-spline form of a surface under the name the converters use.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgCountedPtr.h"

class QmgSurface;

// The B-spline form of the surface over its domain (QmgSurface::Approximate
// with the tolerance): exact conversions succeed; kinds that would need
// fitting answer 22 (no surface). 200 for a null surface or output or a
// tolerance that is negative or not finite. reserved 0.
QMKGEOM_API uint32_t QmKGeomApproximateSurface(const QmgSurface* surface, int reserved, double tolerance,
                                               QmgCountedPtr<QmgSurface>* out);
