#pragma once
// Index pairs: the sides of tessellation triangles and the pieces of
// tessellation wires as two point offsets, the smaller first; their order,
// and the reduction of a list of them to the pairs that occur once (the
// boundary of a set of triangles) or more than once.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

namespace QmKernelTools::SpacePartition {

struct IndexPair {
  uint32_t m_uiFirst = 0;
  uint32_t m_uiSecond = 0;
};

// By first value, then second, each compared as a signed 32-bit integer.
QM_KERNEL_API bool IndexPairLess(const IndexPair& a, const IndexPair& b);

// Sorts the list and keeps, in order, the pairs that occur exactly once.
// A list of fewer than two pairs is left as it is.
QM_KERNEL_API void KeepUnpairedSegments(QmTArray<IndexPair>& pairs);
// Sorts the list and keeps, in order, one of each pair that occurs more
// than once. A list of fewer than two pairs is left as it is.
QM_KERNEL_API void KeepPairedSegments(QmTArray<IndexPair>& pairs);

}  // namespace QmKernelTools::SpacePartition
