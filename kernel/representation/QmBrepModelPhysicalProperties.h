#pragma once
// How the accuracy of a physical-properties request (0 coarse to 1
// finest, 0.99 the neutral point) becomes the parameters of each side: the
// tolerance of the exact computation and the divisor and angle of the
// tessellation. The computations themselves are QmBrepModel members.
#include "base/QmKernelExport.h"

// 1e-7 at 0.99; 0.001 at 0 falling linearly to 0.99; about 1e-10 at 1.
QM_KERNEL_API double PhysicalPropertiesTolerance(double accuracy);
// Divisor 2000 at 0.99; 50 at 0 rising linearly to 0.99; 10000 at 1. The
// angle is 20 degrees throughout.
QM_KERNEL_API double PhysicalPropertiesTessellationDivisor(double accuracy);
inline constexpr double kQmPhysicalPropertiesTessellationAngle = 20.0;
