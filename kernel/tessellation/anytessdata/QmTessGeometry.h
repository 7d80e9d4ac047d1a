#pragma once
// The small geometric helpers of the stored tessellations: points and
// vectors of float arrays through a matrix, unit triangle normals and the
// ordering of points. Computation is in double; vectors whose squared
// length is not above 1e-24 count as zero.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class QmMatrix;
class QmgAxis2Placement;

namespace qmstored {

// Points (count / 3 of them) through the matrix; vectors through its linear
// part, not renormalised.
QM_KERNEL_API void TransformPoints(const QmMatrix& matrix, QmTArray<float>& points);
QM_KERNEL_API void TransformVectors(const QmMatrix& matrix, QmTArray<float>& vectors);
// Normalises v in place: true, or false with v set to zero.
QM_KERNEL_API bool Normalize(double v[3]);
// (p1 - p0) x (p2 - p0) normalised, the points through the matrix when
// given; the zero vector for a degenerate triangle.
QM_KERNEL_API void TriangleUnitNormal(const float* p0, const float* p1, const float* p2, const QmMatrix* matrix,
                                      double normal[3]);
// 1, -1 or 0 comparing x, then y, then z.
QM_KERNEL_API int CompareVector3d(const double a[3], const double b[3]);
// The matrix whose columns are the placement's axes times scale, translated
// to its origin; the matrix scaling x, y and z by scale[0..2].
QM_KERNEL_API QmMatrix PlacementMatrix(const QmgAxis2Placement& placement, double scale);
QM_KERNEL_API QmMatrix DiagonalMatrix(const double scale[3]);

}  // namespace qmstored
