#pragma once
// The angle between two 3D vectors, in radians.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector3d.h"

// angle := acos(a.b / (|a| |b|)), the cosine clamped to [-1, 1]; 0. When
// either vector's squared length is below 1e-24: -1 and angle unchanged.
QM_KERNEL_API int32_t ComputeAngleBetweenVectors(const QmgVector3d& a, const QmgVector3d& b, double& angle);
