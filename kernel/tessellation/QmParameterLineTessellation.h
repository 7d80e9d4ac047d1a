#pragma once
// Tessellation of a straight line of a surface's parameter space by the
// chord height and angle of a request.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgVector2d.h"
#include "tessellation/QmEdgeTessPoint.h"

class QmgSurface;
class QmGraphicParameters;

// The points of the segment from start to end (domain null: the
// surface's), first and last included. 0 on success.
QM_KERNEL_API int32_t TessellateParameterLine(const QmgSurface& surface, const QmgDomain* domain,
                                              const QmgVector2d& start, const QmgVector2d& end,
                                              const QmGraphicParameters& request, QmEdgeTessPointArray& out);
