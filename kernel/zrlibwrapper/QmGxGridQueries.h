#pragma once
// A voxel grid of the host's items for fast ray picking: the items are
// entered with their boxes, and a ray collects, cell after cell in the
// order it passes them, the items whose boxes it may meet.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgVector3d.h"

class GxGrid;

// A grid of counts[0] x counts[1] x counts[2] cells over the box, made in
// the library's context, holding each item whose box is given (boxes[i]
// null: item i is left out). The caller owns it (DeleteGxObject). Null for
// a grid that cannot be made (no cells, too many, an empty or flat box),
// fewer boxes than items, or an item box reaching out of the grid.
QM_KERNEL_API GxGrid* BuildGxGrid(const QmgBox& box, const uint32_t counts[3], const QmTArray<void*>& items,
                                  const QmTArray<const QmgBox*>& boxes);
// Appends the items met along the ray from the point along the direction,
// in the order of the cells the ray passes, each once and none already in
// the list. missed is set when the ray does not meet the grid (the list
// then untouched). 0; -1 for a missing grid, a direction too short to
// follow or a walk that fails (missed not written).
QM_KERNEL_API int32_t CastRayThroughGxGrid(GxGrid* grid, const QmgVector3d& point, const QmgVector3d& direction,
                                           bool& missed, QmTArray<void*>& items);
