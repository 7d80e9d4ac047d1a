#pragma once
// Small helpers kept with the boxes of geometry: how far a surface's box
// is trusted, which face's co-edge is kept for an edge without 3D curve,
// the box of a B-spline surface's control points, and the scaling of a
// tessellation's points.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgBox.h"

class QmgSurface;
class QmTessData;

// The box of the control points of a B-spline surface. reliabilityFlag
// receives whether the box should not be merged (the library gives no
// such warning today, so it is always false). -1 with the empty box for a
// surface of another kind or whose definition cannot be read, else 0.
QM_KERNEL_API int32_t ComputeBSplineSurfaceControlBox(const QmgSurface& surface, QmgBox& box,
                                                      uint8_t& reliabilityFlag);

// The priority of a surface kind when several faces offer the co-edge of
// an edge without 3D curve: B-spline 10, offset 50, blend 100, others 1.
QM_KERNEL_API int32_t GetSurfaceKindPriority(uint32_t surfaceKind);

// Whether kind a's priority is at least kind b's.
QM_KERNEL_API bool HasSurfacePriorityAtLeast(uint32_t a, uint32_t b);

// Whether any of the six values (minimum x, y, z, maximum x, y, z) has an
// absolute value of 1e8 or more: such a box comes from unbounded geometry
// and is not used.
QM_KERNEL_API bool IsBoxBeyondLimit(const double box[6]);
QM_KERNEL_API bool IsBoxBeyondLimit(const QmgBox& box);

// Multiplies every coordinate of the tessellation's point pool by the
// factor (as a float); nothing without a pool.
QM_KERNEL_API void ScaleTessDataPoints(QmTessData& tessellation, double factor);
