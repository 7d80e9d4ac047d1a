#pragma once
// Containment of a UV point in the loops of a computed face tessellation.
#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector2d.h"

class QmSolidFaceTessData;

// True when the point lies inside loop i of the record's containment loops.
QM_KERNEL_API bool IsUVPointInsideLoop(const QmSolidFaceTessData& record, int loop, const QmgVector2d& point);
