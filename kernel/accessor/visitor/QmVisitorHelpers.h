#pragma once
// Small helpers shared across the kernel: the normalisation of a 3D vector
// with a fallback, a strict order of 3D points for ordered maps, and the
// copy of an array of counted references.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"

// out = v / |v| and true when the squared length of v exceeds tolerance
// (the tolerance is compared with the squared length); otherwise out
// becomes the fallback (v itself when none) and false. out may be v.
QM_KERNEL_API bool NormalizeVector3(const double v[3], double out[3], const double* fallback, double tolerance);

// The order of (z, y, x), exact: the highest component in which the points
// differ decides; a component that compares false both ways (NaN) does not.
QM_KERNEL_API bool PointLess(const double a[3], const double b[3]);

// Ordered-map comparison on three-double points.
struct QmPointLess {
  bool operator()(const double* a, const double* b) const { return PointLess(a, b); }
};

// destination (empty) becomes a copy of source: count and capacity the
// source's count, every element a new reference to the source's.
template <class T>
void CopyCountedPtrArray(QmArrayBase<QmCstPtr<T>>& destination, const QmArrayBase<QmCstPtr<T>>& source) {
  InitCountedPtrArray(destination, source.m_uiCount, source.m_uiCount != 0 ? source.m_pData : nullptr);
}
