#pragma once
// Corners of an oriented box and the containment tests between two boxes
// that the nesting of planar loops uses. The point of box coordinates
// (a, b, c) is a X + b Y + c Z; corner (i, j, k) takes the minimum (0) or
// maximum (1) of each interval. Corner order: (0,0,0), (1,0,0), (1,1,0),
// (0,1,0), (0,0,1), (1,0,1), (1,1,1), (0,1,1).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgOrientedBox.h"

// The corner (i, j, k) of the box, into out; returns out. An empty
// interval counts as having the length 0.
QM_KERNEL_API QmgVector3d& GetOrientedBoxCorner(const QmgOrientedBox& box, QmgVector3d& out, int i, int j, int k);
// The eight corners in corner order: 0, or -1 (out not written) when an
// interval is empty.
QM_KERNEL_API int GetOrientedBoxCorners(const QmgOrientedBox& box, QmgVector3d out[8]);
// True when every corner of a, in b's axes, lies strictly inside b's
// intervals widened by the tolerance on both sides.
QM_KERNEL_API bool IsOrientedBoxInside(const QmgOrientedBox& a, const QmgOrientedBox& b, double tolerance);
// True when some corner of a lies inside b as above, or some corner of b
// inside a.
QM_KERNEL_API bool DoOrientedBoxesTouch(const QmgOrientedBox& a, const QmgOrientedBox& b, double tolerance);
