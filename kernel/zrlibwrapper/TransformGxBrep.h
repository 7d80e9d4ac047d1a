#pragma once
// Geometry-library B-reps moved by a kernel Cartesian transformation: the
// placement (origin and axes), the per-axis scale when it scales, and the
// flip of the third axis when it mirrors.
#include <cstdint>

#include "base/QmKernelExport.h"

class GxBrep;
class QmCartesianTransformation3d;

// Moves the B-rep in place. 0, or -1 (traced) when the library refuses a
// step (what was moved before it stays moved).
QM_KERNEL_API int32_t TransformGxBrep(GxBrep* brep, const QmCartesianTransformation3d& transformation);

// A moved copy of the B-rep in the library's global context, the caller's
// in out. Mirroring transformations are refused. 0, or -1 (traced, out
// null) for a missing B-rep, a mirror, a failed copy or a failed move.
QM_KERNEL_API int32_t TransformGxBrepCopy(const GxBrep* brep, const QmCartesianTransformation3d& transformation,
                                          const void* unused, GxBrep*& out);
