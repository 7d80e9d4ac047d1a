#pragma once
// Angle and side relations between vectors, as the intersectors compare
// directions.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxVector3d.h"

// Whether the angle between a and b lies within the tolerance (degrees) of
// a right angle; false when either vector is null (squared length at most
// 1e-24).
QM_GEOMLIB_API bool GxIsNearlyPerpendicular(const GxVector3d& a, const GxVector3d& b, double toleranceDegrees);

// On which side of the direction a the vectors b and c lie. Each dot
// product with a is classed 0 (within (|a| + 1 + |b| + |c|) x 1e-5 of
// zero), 1 (positive) or 2 (negative); the classes go to the optional
// outputs. The answer is 0 when both are 0, 3 when exactly one is, 1 when
// both have the same sign and 2 when they have opposite signs.
QM_GEOMLIB_API uint32_t GxClassifySides(const GxVector3d& a, const GxVector3d& b, const GxVector3d& c,
                                        uint32_t* classB, uint32_t* classC);
