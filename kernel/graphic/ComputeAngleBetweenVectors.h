#pragma once
// The angle between two 3D vectors, and the signed angle of two vectors
// about a reference axis, in radians.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector3d.h"

// angle := acos(a.b / (|a| |b|)), the cosine clamped to [-1, 1]; 0. When
// either vector's squared length is below 1e-24: -1 and angle unchanged.
QM_KERNEL_API int32_t ComputeAngleBetweenVectors(const QmgVector3d& a, const QmgVector3d& b, double& angle);
// The same on three doubles each; the angle lies in [0, pi].
QM_KERNEL_API int32_t ComputeAngleBetweenVectors(const double a[3], const double b[3], double* angle);
// The angle from a to b in [-pi, pi], negative when a x b points against
// ref. Near parallel vectors take the arc sine of |a x b| for accuracy.
// -1 (traced, angle unchanged) when a, b or ref has a squared length not
// above 1e-24; 0.
QM_KERNEL_API int32_t ComputeSignedAngleBetweenVectors(const double a[3], const double b[3], const double ref[3],
                                                       double* angle);
