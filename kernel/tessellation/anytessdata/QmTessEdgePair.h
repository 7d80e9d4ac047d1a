#pragma once
// An edge of a tessellation as the pair of its point indexes (float
// offsets), the lower one first (signed comparison), and the closedness
// test over a list of such pairs.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

struct QmTessEdgePair {
  int32_t m_iLow = 0;
  int32_t m_iHigh = 0;
};

// The pair of two point indexes, the lower first.
inline QmTessEdgePair MakeEdgePair(int32_t a, int32_t b) {
  return a <= b ? QmTessEdgePair{a, b} : QmTessEdgePair{b, a};
}

// Sorts the pairs (by low, then high index) and answers whether every
// distinct pair occurs exactly twice: false for an empty list.
QM_KERNEL_API bool IsEdgePairSetClosed(QmTArray<QmTessEdgePair>& pairs);
