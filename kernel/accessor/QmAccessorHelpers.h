#pragma once
// Small helpers shared by the accessors, the tessellation tools and the
// model classes: pointer-array filling, an index-pair comparator, the
// average scale of a matrix, and the handling of tables of counted objects.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgCountedObject.h"

class QmMatrix;

// Appends the pointer unless it is null.
template <class T>
void AppendIfNotNull(QmTArray<T*>& array, T* pointer) {
  if (pointer != nullptr) array.Append(pointer);
}

// Appends every non-null pointer of the other array, in order.
template <class T>
void AppendNonNullFrom(QmTArray<T*>& array, const QmTArray<T*>& other) {
  for (uint32_t i = 0; i < other.GetCount(); ++i) AppendIfNotNull(array, other[i]);
}

// Three-way comparison of two records that start with two 32-bit unsigned
// values: by the first, then by the second. 1, -1 or 0; a qsort comparator.
QM_KERNEL_API int CompareIndexPairs(const void* a, const void* b);

// sqrt((L0^2 + L1^2 + L2^2) / 3) with L0, L1, L2 the lengths of the first
// three columns of the matrix: the average scale it applies to lengths.
QM_KERNEL_API double ComputeMatrixScale(const QmMatrix& matrix);

// A tolerance given in an item's own frame, carried to the global frame of
// its transformation.
QM_KERNEL_API double ComputeScaledTolerance(double tolerance, const QmMatrix& matrix);

// The counted reference to entry `index` of a table of counted objects (an
// extra reference taken); an index past the table ends in
// ThrowStrongAssertFailed.
template <class T>
QmCstPtr<T>& GetCountedTableEntry(const QmCountedPtrArray<T>& table, QmCstPtr<T>& out, uint32_t index) {
  out = table.GetAt(index);
  return out;
}

// Deletes an owned counted object whatever its count (the count set to 0
// first) and empties the slot; nothing for null.
template <class T>
void ForceDeleteCountedObject(T*& slot) {
  if (slot == nullptr) return;
  static_cast<QmgCountedObject*>(slot)->m_uiCount = 0;
  delete slot;
  slot = nullptr;
}
