#include "tools/spacepartitionning/QmIndexPairs.h"

#include <algorithm>
#include <cstdint>
#include <vector>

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

// The order of Key as an unsigned key: each value's sign bit flipped.
uint64_t UnsignedKey(const IndexPair& p) {
  return (uint64_t{p.m_uiFirst ^ 0x80000000u} << 32) | uint64_t{p.m_uiSecond ^ 0x80000000u};
}

// Sorts the pairs in the order of Key. Equal keys are equal pairs, so any
// sort gives the same list: long lists by their keys a byte at a time
// (least significant first, a byte that is the same in every key passed
// over), short ones by comparison.
void SortPairs(IndexPair* data, uint32_t n) {
  constexpr uint32_t kByCompareBelow = 256;
  if (n < kByCompareBelow) {
    std::sort(data, data + n, [](const IndexPair& a, const IndexPair& b) { return Key(a) < Key(b); });
    return;
  }
  std::vector<uint64_t> keys(n), spare(n);
  uint32_t counts[8][256] = {};
  for (uint32_t i = 0; i < n; ++i) {
    const uint64_t k = UnsignedKey(data[i]);
    keys[i] = k;
    for (int b = 0; b < 8; ++b) ++counts[b][(k >> (8 * b)) & 0xFF];
  }
  for (int b = 0; b < 8; ++b) {
    uint32_t* count = counts[b];
    if (count[(keys[0] >> (8 * b)) & 0xFF] == n) continue;
    uint32_t at = 0;
    for (int d = 0; d < 256; ++d) {
      const uint32_t c = count[d];
      count[d] = at;
      at += c;
    }
    for (uint32_t i = 0; i < n; ++i) spare[count[(keys[i] >> (8 * b)) & 0xFF]++] = keys[i];
    keys.swap(spare);
  }
  for (uint32_t i = 0; i < n; ++i) {
    data[i].m_uiFirst = static_cast<uint32_t>(keys[i] >> 32) ^ 0x80000000u;
    data[i].m_uiSecond = static_cast<uint32_t>(keys[i]) ^ 0x80000000u;
  }
}

// Sorts the list, then keeps one pair of each run of equal pairs whose
// length passes the test.
template <class Keep>
void Reduce(QmTArray<IndexPair>& pairs, Keep keep) {
  const uint32_t n = pairs.GetCount();
  if (n < 2) return;
  IndexPair* data = pairs.GetData();
  SortPairs(data, n);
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
