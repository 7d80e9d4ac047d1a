#pragma once
// Building transformations from matrices and axes.
#include "base/QmKernelExport.h"

class QmMatrix;
class QmTransformation3d;
class QmCartesianTransformation3d;

// A Cartesian transformation when the matrix is orthogonal and affine and
// its axes form a regular frame, else a general one; null for a matrix
// with a column shorter than 1e-12 (or when no memory can be had). The
// caller takes the new object over (count 0).
QM_KERNEL_API QmTransformation3d* CreateTransformationFromMatrix(const QmMatrix& matrix);

// a: column 0 (a0-a2), column 1 (a3-a5), column 2 (a6-a8) and the origin
// (a9-a11). A Cartesian transformation with the normalised frame of the
// first two columns, the three column lengths as scale and the mirror flag
// of a left-handed frame; null when the columns' determinant is below tol
// in magnitude or an axis degenerates.
QM_KERNEL_API QmCartesianTransformation3d* CreateCartesianTransformationFromAxes(const double a[12], double tol);

// The cube root of |determinant| of the upper-left 3 x 3 block; 1 when that
// is 0.
QM_KERNEL_API double ComputeMatrixScaleFactor(const QmMatrix& matrix);
