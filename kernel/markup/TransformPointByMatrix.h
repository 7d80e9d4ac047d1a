#pragma once
// A point (or a vector) through a 4 x 4 matrix.
#include "base/QmKernelExport.h"

class QmMatrix;

// out := (m0 x + m4 y + m8 z, m1 x + m5 y + m9 z, m2 x + m6 y + m10 z),
// plus (m12, m13, m14) when withTranslation. The input is read before out
// is written, so in and out may be the same array.
QM_KERNEL_API void TransformPointByMatrix(const QmMatrix& m, const double in[3], double out[3], bool withTranslation);
