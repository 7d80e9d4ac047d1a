#include "tools/spacepartitionning/QmIndexPairs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <utility>
#include <vector>

using QmKernelTools::SpacePartition::IndexPair;
using QmKernelTools::SpacePartition::IndexPairLess;
using QmKernelTools::SpacePartition::KeepPairedSegments;
using QmKernelTools::SpacePartition::KeepUnpairedSegments;

namespace {

// The order the lists are kept in, written out here: by first member, then
// second, each read as a signed 32-bit value.
bool SignedLess(const IndexPair& a, const IndexPair& b) {
  const auto first = [](const IndexPair& p) { return static_cast<int32_t>(p.m_uiFirst); };
  const auto second = [](const IndexPair& p) { return static_cast<int32_t>(p.m_uiSecond); };
  return first(a) != first(b) ? first(a) < first(b) : second(a) < second(b);
}

// The pairs each value run keeps, in signed order: those seen once
// (unpaired) or at least twice (paired).
std::vector<std::pair<uint32_t, uint32_t>> Expected(const std::vector<IndexPair>& pairs, bool paired) {
  std::vector<IndexPair> sorted = pairs;
  std::stable_sort(sorted.begin(), sorted.end(), SignedLess);
  std::vector<std::pair<uint32_t, uint32_t>> out;
  for (size_t i = 0; i < sorted.size();) {
    size_t j = i + 1;
    while (j < sorted.size() && sorted[j].m_uiFirst == sorted[i].m_uiFirst &&
           sorted[j].m_uiSecond == sorted[i].m_uiSecond)
      ++j;
    if (paired ? j - i >= 2 : j - i == 1) out.emplace_back(sorted[i].m_uiFirst, sorted[i].m_uiSecond);
    i = j;
  }
  return out;
}

std::vector<std::pair<uint32_t, uint32_t>> Kept(const std::vector<IndexPair>& pairs, bool paired) {
  QmTArray<IndexPair> list;
  for (const IndexPair& p : pairs) list.Append(p);
  if (paired)
    KeepPairedSegments(list);
  else
    KeepUnpairedSegments(list);
  std::vector<std::pair<uint32_t, uint32_t>> out;
  for (uint32_t k = 0; k < list.GetCount(); ++k) out.emplace_back(list[k].m_uiFirst, list[k].m_uiSecond);
  return out;
}

}  // namespace

// Short and long lists (long ones are sorted another way, and those of
// first members within a short span by counting), with values from a few
// small indices (many repeats) to ones with the top bit set, which order
// before the others (they compare as signed values).
TEST(QmIndexPairs, KeepsTheUnpairedAndThePairedInSignedOrderAtEveryLength) {
  std::mt19937 random(7);
  const struct {
    uint32_t count;
    uint32_t range;
    bool highValues;
    bool highSecondsOnly = false;  // first members small, second members with the top bit at times
    // Each pair twice, as the sides of a closed mesh, but for some once or
    // three times, in shuffled order.
    bool mostlyTwice = false;
  } cases[] = {{0, 1, false},       {2, 1, false},     {40, 8, false},        {255, 40, false},
               {256, 40, false},    {3000, 60, false}, {3000, 1u << 20, false}, {5000, 300, true},
               {20000, 0, true},    {4000, 100, false, true}, {600, 100, false, true},
               {3000, 3000, false, false, true}, {3000, 3000, false, true, true}, {3000, 200, true, false, true}};
  for (const auto& c : cases) {
    std::vector<IndexPair> pairs(c.count);
    for (IndexPair& p : pairs) {
      if (c.range == 0) {
        p = {static_cast<uint32_t>(random()), static_cast<uint32_t>(random())};
      } else {
        p = {static_cast<uint32_t>(random() % c.range), static_cast<uint32_t>(random() % c.range)};
        if (c.highValues && random() % 3 == 0) p.m_uiFirst |= 0x80000000u;
        if ((c.highValues || c.highSecondsOnly) && random() % 3 == 0) p.m_uiSecond |= 0x80000000u;
      }
    }
    if (c.mostlyTwice) {
      std::vector<IndexPair> sides;
      for (size_t i = 0; i < pairs.size(); ++i)
        sides.insert(sides.end(), i % 7 == 0 ? 1 : i % 11 == 0 ? 3 : 2, pairs[i]);
      std::shuffle(sides.begin(), sides.end(), random);
      pairs.swap(sides);
    }
    for (const bool paired : {false, true})
      EXPECT_EQ(Kept(pairs, paired), Expected(pairs, paired))
          << c.count << " pairs below " << c.range << (paired ? ", paired" : ", unpaired");
  }
}

TEST(QmIndexPairs, OrderByTheFirstMemberThenTheSecondAsSignedValues) {
  const struct {
    IndexPair a, b;
    bool less;
  } cases[] = {
      {{1, 9}, {2, 0}, true},                    // the first member decides
      {{2, 0}, {1, 9}, false},
      {{3, 4}, {3, 5}, true},                    // then the second
      {{3, 5}, {3, 5}, false},                   // equal pairs are not less
      {{0x80000000u, 7}, {0, 0}, true},          // the top bit set orders first
      {{5, 0xFFFFFFFFu}, {5, 0}, true},          // -1 before 0 in the second member too
      {{0x7FFFFFFFu, 0}, {0x80000000u, 0}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IndexPairLess(c.a, c.b), c.less) << c.a.m_uiFirst << "," << c.a.m_uiSecond << " < " << c.b.m_uiFirst
                                               << "," << c.b.m_uiSecond;
    EXPECT_EQ(SignedLess(c.a, c.b), c.less);
  }
}
