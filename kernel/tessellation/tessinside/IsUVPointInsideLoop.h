/*
 * Declares an exported yes-or-no query on a UV point and one indexed loop.
 */
#pragma once
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector2d.h"

class QmSolidFaceTessData;

QM_KERNEL_API bool IsUVPointInsideLoop(const QmSolidFaceTessData& faceTess, int loopIndex, const QmgVector2d& uv);
