#include "tools/spacepartitionning/QmKeySort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

using QmKernelTools::SpacePartition::StableSortByKey;

namespace {

// The radix sort against the standard stable sort, on keys that differ in
// low bits only, in high bits only, in all bits and not at all, with many
// equal keys whose records must keep their order; sizes on both sides of
// the radix threshold.
TEST(QmKeySort, OrdersAsTheStandardStableSortDoes) {
  struct Case {
    const char* name;
    uint64_t mask;
    uint64_t values;  // how many distinct keys, at most
  };
  const Case cases[] = {{"low bits", 0x3FFull, 300},
                        {"high bits", 0xFFF0000000000000ull, 50},
                        {"all bits", ~0ull, 1000000},
                        {"one key", 0, 1},
                        {"point sides", 0x0007FFFF0007FFFFull, 5000}};
  std::mt19937_64 g(64);
  for (const Case& c : cases)
    for (const size_t n : {0u, 1u, 200u, 255u, 256u, 5000u, 100000u}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(n));
      std::vector<uint64_t> pool;
      for (uint64_t v = 0; v < std::min<uint64_t>(c.values, 5000); ++v) pool.push_back(g() & c.mask);
      std::vector<std::pair<uint64_t, uint32_t>> records;
      for (uint32_t i = 0; i < n; ++i) records.emplace_back(pool[g() % pool.size()], i);
      std::vector<std::pair<uint64_t, uint32_t>> expected = records;
      std::stable_sort(expected.begin(), expected.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
      StableSortByKey(records.data(), records.size(), [](const std::pair<uint64_t, uint32_t>& r) { return r.first; });
      ASSERT_EQ(records, expected);
    }
}

}  // namespace
