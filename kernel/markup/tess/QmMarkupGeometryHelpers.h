#pragma once
// The plane and space vector helpers of the markup drawings. Their
// thresholds decide which vectors count as axis-parallel or null: a
// component below 1e-12 in magnitude counts as 0 for the angle, and a
// vector is normalised only when its squared length exceeds 1e-24.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

// The direction angle of v in degrees, in [0, 360): exactly 0, 90, 180 or
// 270 for a vector along an axis (within the tolerance); 0 for a null
// vector.
QM_KERNEL_API double GetAngle2dDegrees(const QmgVector2d& v);
// v divided by its length: 0; a null vector becomes (0, 0): -1.
QM_KERNEL_API int32_t Normalize2d(QmgVector2d& v);
// v divided by its length: 0; a null vector becomes (0, 0, 0): -1.
QM_KERNEL_API int32_t Normalize3d(QmgVector3d& v);
// Orders p -> q along a -> b: out is b; when p -> q runs against a -> b,
// out becomes a and p and q are swapped. Whether q lies behind b while p
// lies ahead of a along that direction, that is (q - b).(p - a) < 0 with
// the swapped points: true when the segment p-q falls between the ends.
QM_KERNEL_API bool AlignSegmentDirection(const QmgVector2d& a, const QmgVector2d& b, QmgVector2d& p, QmgVector2d& q,
                                         QmgVector2d& out);
