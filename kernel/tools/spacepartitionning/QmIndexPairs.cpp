#include "tools/spacepartitionning/QmIndexPairs.h"

#include <algorithm>
#include <cstdint>

#include "tools/spacepartitionning/QmKeySort.h"

namespace QmKernelTools::SpacePartition {

namespace {

// The order of IndexPairLess as one key, so that the sort compares inline.
int64_t Key(const IndexPair& p) {
  return static_cast<int64_t>(static_cast<int32_t>(p.m_uiFirst)) * (int64_t{1} << 32) +
         (static_cast<int64_t>(static_cast<int32_t>(p.m_uiSecond)) + (int64_t{1} << 31));
}

bool Same(const IndexPair& a, const IndexPair& b) {
  return a.m_uiFirst == b.m_uiFirst && a.m_uiSecond == b.m_uiSecond;
}

// Sorts the list, then keeps one pair of each run of equal pairs whose
// length passes the test.
template <class Keep>
void Reduce(QmTArray<IndexPair>& pairs, Keep keep) {
  const uint32_t n = pairs.GetCount();
  if (n < 2) return;
  IndexPair* data = pairs.GetData();
  // Equal keys are equal pairs, so the order within a run does not matter.
  StableSortByKey(data, n, [](const IndexPair& p) { return static_cast<uint64_t>(Key(p)) ^ (uint64_t{1} << 63); });
  uint32_t out = 0;
  for (uint32_t i = 0; i < n;) {
    uint32_t j = i + 1;
    while (j < n && Same(data[j], data[i])) ++j;
    if (keep(j - i)) data[out++] = data[i];
    i = j;
  }
  pairs.m_uiCount = out;
}

}  // namespace

bool IndexPairLess(const IndexPair& a, const IndexPair& b) {
  const int32_t a0 = static_cast<int32_t>(a.m_uiFirst), b0 = static_cast<int32_t>(b.m_uiFirst);
  if (a0 != b0) return a0 < b0;
  return static_cast<int32_t>(a.m_uiSecond) < static_cast<int32_t>(b.m_uiSecond);
}

void KeepUnpairedSegments(QmTArray<IndexPair>& pairs) {
  Reduce(pairs, [](uint32_t run) { return run == 1; });
}

void KeepPairedSegments(QmTArray<IndexPair>& pairs) {
  Reduce(pairs, [](uint32_t run) { return run >= 2; });
}

}  // namespace QmKernelTools::SpacePartition
