#pragma once
// Three small tools on B-rep data: how far a loop is from closed in space,
// loops stored with the wrong orientation turned round where that makes
// them sound, and the connexes of one body moved into another.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector3d.h"

class QmBrepData;
class QmLoop;

namespace QmBrepDataTools {

// The largest distance between the end of a co-edge and the start of the
// next (0 for a point loop) and the end where it lies (untouched when
// every junction closes exactly). 0, or the failing evaluation's status.
QM_KERNEL_API uint32_t ComputeLoopMaxGap(const QmLoop& loop, double& gap, QmgVector3d& point);
// A loop that fails its check because every co-edge misses its neighbours'
// vertices is turned round, and kept so only when all its co-edges then
// pass. Loops of unknown orientation and loops on free edges are left. 0.
QM_KERNEL_API uint32_t FixLoopOrientations(QmBrepData& body);
// The source's connexes go to the target, after their topology contexts
// (settings and bodies) and bounding boxes are merged; the source is left
// without connexes. -1 when the contexts' scales differ (nothing moves).
QM_KERNEL_API uint32_t MergeBrepData(QmBrepData& target, QmBrepData& source);

}  // namespace QmBrepDataTools
