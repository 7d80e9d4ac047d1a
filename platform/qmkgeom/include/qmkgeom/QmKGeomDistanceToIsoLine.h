#pragma once
// Model-space distance between a surface point and an iso line of the
// same surface.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgVector2d.h"

class QmgSurface;

// The distance from the surface point at uv to the nearest point of the
// iso line on which parameter `direction` (0 u, 1 v) has the value, over
// the domain's range of the other parameter. 0 on success; 200 for a null
// surface or output, a direction other than 0 and 1 or non-finite input;
// the status of the iso curve or of the evaluation otherwise (traced).
QMKGEOM_API uint32_t QmKGeomDistanceToIsoLine(const QmgSurface* surface, const QmgVector2d& uv, int direction,
                                              double value, double* distance);
