#pragma once
// TessellateParameterLine: the polyline on the surface of a straight UV
// segment, refined by the request's chord height and angle.
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgVector2d.h"
#include "tessellation/tessellationi/QmEdgeTessPoint.h"

class QmgSurface;
class QmGraphicParameters;

// The output is emptied first. domain null: the surface's own. 0 on
// success, else the failure status.
int TessellateParameterLine(const QmgSurface* surface, const QmgDomain* domain, const QmgVector2d& start,
                            const QmgVector2d& end, const QmGraphicParameters& request, QmEdgeTessPointArray& out);
