#pragma once
// Helpers of the outer-loop choice of computed face tessellations.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgVector2d.h"

class QmArrayOfStripes;

// The first loop having a stripe with a UV entry exactly equal to the
// point; 0xFFFFFFFF when none. 0.
QM_KERNEL_API int32_t FindLoopContainingUV(const QmgVector2d& point,
                                           const QmArrayBase<QmCstPtr<QmArrayOfStripes>>& loops, uint32_t& index);
// Sort order of records whose first member is a double: -1 when the first
// is smaller, else 1 (never 0).
QM_KERNEL_API int CompareByFirstValue(const void* a, const void* b);
