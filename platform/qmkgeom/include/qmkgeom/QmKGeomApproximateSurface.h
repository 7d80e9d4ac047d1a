#pragma once
// The B-spline form of a surface under the name the converters use.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgCountedPtr.h"

class QmgSurface;

// The B-spline form of the surface over its domain (QmgSurface::Approximate
// with the tolerance): the exact form where the kind has one, otherwise a
// non-rational fit within the tolerance (22 with tolerance 0, 20 when the
// tolerance cannot be met). 200 for a null surface or output or a
// tolerance that is negative or not finite. reserved 0.
QMKGEOM_API uint32_t QmKGeomApproximateSurface(const QmgSurface* surface, int reserved, double tolerance,
                                               QmgCountedPtr<QmgSurface>* out);
