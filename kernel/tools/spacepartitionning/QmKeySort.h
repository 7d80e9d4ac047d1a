#pragma once
// A stable sort of records by an unsigned 64-bit key: a least-significant
// digit radix sort, 11 bits a pass, a pass skipped where every key has the
// same digit (the high digits of small point offsets), and a stable
// comparison sort below a few hundred records. Records of equal keys keep
// their order, so a list in the order of a second key comes out ordered by
// both.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace QmKernelTools::SpacePartition {

template <class Record, class KeyOf>
void StableSortByKey(Record* data, size_t count, KeyOf keyOf) {
  constexpr size_t kRadixFrom = 256;
  if (count < kRadixFrom) {
    std::stable_sort(data, data + count, [&](const Record& l, const Record& r) { return keyOf(l) < keyOf(r); });
    return;
  }
  constexpr int kDigitBits = 11;
  constexpr uint64_t kMask = (uint64_t{1} << kDigitBits) - 1;
  // The bits in which some key differs from the first.
  uint64_t differing = 0;
  const uint64_t first = keyOf(data[0]);
  for (size_t i = 0; i < count; ++i) differing |= keyOf(data[i]) ^ first;
  std::vector<Record> buffer(count);
  std::vector<size_t> counts(size_t{1} << kDigitBits);
  Record* from = data;
  Record* to = buffer.data();
  for (int shift = 0; shift < 64; shift += kDigitBits) {
    if (((differing >> shift) & kMask) == 0) continue;
    std::fill(counts.begin(), counts.end(), size_t{0});
    for (size_t i = 0; i < count; ++i) ++counts[(keyOf(from[i]) >> shift) & kMask];
    size_t start = 0;
    for (size_t& c : counts) {
      const size_t n = c;
      c = start;
      start += n;
    }
    for (size_t i = 0; i < count; ++i) to[counts[(keyOf(from[i]) >> shift) & kMask]++] = from[i];
    std::swap(from, to);
  }
  if (from != data) std::copy(from, from + count, data);
}

}  // namespace QmKernelTools::SpacePartition
