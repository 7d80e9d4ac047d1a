#include "tools/spacepartitionning/QmIndexPairs.h"

#include <algorithm>
#include <cstdint>
#include <vector>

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

// One pair of each run of equal pairs among the count sorted from from on
// whose length passes the test, written to out from at on (at most where
// they are read): the next place.
template <class Keep>
uint32_t KeepRuns(const IndexPair* from, uint32_t count, IndexPair* out, uint32_t at, Keep keep) {
  for (uint32_t i = 0; i < count;) {
    uint32_t j = i + 1;
    while (j < count && Same(from[j], from[i])) ++j;
    if (keep(j - i)) out[at++] = from[i];
    i = j;
  }
  return at;
}

// Sorts the list, then keeps one pair of each run of equal pairs whose
// length passes the test.
template <class Keep>
void Reduce(QmTArray<IndexPair>& pairs, Keep keep) {
  const uint32_t n = pairs.GetCount();
  if (n < 2) return;
  IndexPair* data = pairs.GetData();
  // Equal keys are equal pairs, so the order within a run does not matter.
  // Where the first members are not negative and span few values against
  // the count, the pairs are put in order of their first member by
  // counting, and each first member's few pairs sorted by the second.
  uint32_t lowest = 0xFFFFFFFFu, highest = 0;
  for (uint32_t i = 0; i < n; ++i) {
    lowest = std::min(lowest, data[i].m_uiFirst);
    highest = std::max(highest, data[i].m_uiFirst);
  }
  if (highest < 0x80000000u && uint64_t{highest} - lowest < 8 * uint64_t{n}) {
    std::vector<uint32_t> start(size_t{highest} - lowest + 2, 0);
    for (uint32_t i = 0; i < n; ++i) ++start[data[i].m_uiFirst - lowest + 1];
    for (size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
    std::vector<IndexPair> sorted(n);
    {
      std::vector<uint32_t> next(start.begin(), start.end() - 1);
      for (uint32_t i = 0; i < n; ++i) sorted[next[data[i].m_uiFirst - lowest]++] = data[i];
    }
    // The pairs of one first member by their second (as a signed value):
    // most first members have a handful, put in order by insertion. Where
    // only single pairs are kept, a first member whose few pairs each come
    // twice keeps none: counted by their second, it is passed over
    // unsorted.
    constexpr uint32_t kInsertedUpTo = 16;
    std::vector<uint8_t> uses;
    if (keep(1) && !keep(2)) {
      uint32_t most = 0;
      for (uint32_t i = 0; i < n; ++i) most = std::max(most, data[i].m_uiSecond);
      // Seconds spread as widely as the firsts may be are counted.
      if (uint64_t{most} < 8 * uint64_t{n}) uses.assign(size_t{most} + 1, 0);
    }
    uint32_t out = 0;
    for (size_t b = 0; b + 1 < start.size(); ++b) {
      const uint32_t count = start[b + 1] - start[b];
      IndexPair* const first = sorted.data() + start[b];
      if (!uses.empty() && count >= 2 && count <= kInsertedUpTo) {
        for (uint32_t i = 0; i < count; ++i) ++uses[first[i].m_uiSecond];
        bool twice = true;
        for (uint32_t i = 0; i < count; ++i) twice &= uses[first[i].m_uiSecond] == 2;
        for (uint32_t i = 0; i < count; ++i) uses[first[i].m_uiSecond] = 0;
        if (twice) continue;
      }
      if (count > kInsertedUpTo) {
        std::sort(first, first + count, [](const IndexPair& x, const IndexPair& y) {
          return static_cast<int32_t>(x.m_uiSecond) < static_cast<int32_t>(y.m_uiSecond);
        });
      } else {
        for (uint32_t i = 1; i < count; ++i) {
          const IndexPair pair = first[i];
          const auto second = static_cast<int32_t>(pair.m_uiSecond);
          uint32_t at = i;
          for (; at > 0 && static_cast<int32_t>(first[at - 1].m_uiSecond) > second; --at) first[at] = first[at - 1];
          first[at] = pair;
        }
      }
      // Runs never cross first members: this one's are kept as the whole
      // list's would be.
      out = KeepRuns(first, count, data, out, keep);
    }
    pairs.m_uiCount = out;
    return;
  } else if (n < 256) {
    // Few pairs: an in-place sort (equal keys are equal pairs, so it gives
    // the stable sort's order) asks for no buffer.
    std::sort(data, data + n, [](const IndexPair& a, const IndexPair& b) { return Key(a) < Key(b); });
  } else {
    StableSortByKey(data, n, [](const IndexPair& p) { return static_cast<uint64_t>(Key(p)) ^ (uint64_t{1} << 63); });
  }
  pairs.m_uiCount = KeepRuns(data, n, data, 0, keep);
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
