// Candidate pairs ordered by their keys: each pair moves with its key,
// equal keys keep their order, keys that are not numbers go last, and
// arrays of different lengths are refused untouched.
#include "geomlib/base/GxSortPairsByKey.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

GxTA<double> Keys(const std::vector<double>& v) {
  GxTA<double> a;
  for (double x : v) a.Add(x);
  return a;
}

// Pair i is (i, -i): it tells where each key came from.
GxTA<GxVector2d> Tags(uint32_t n) {
  GxTA<GxVector2d> a;
  for (uint32_t i = 0; i < n; ++i) a.Add({static_cast<double>(i), -static_cast<double>(i)});
  return a;
}

}  // namespace

TEST(GxSortPairsByKey, MovesEachPairWithItsKey) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    std::string name;
    std::vector<double> keys;
    std::vector<int> order;  // where each sorted key came from
  };
  const Row rows[] = {
      {"none", {}, {}},
      {"one", {3.5}, {0}},
      {"sorted already", {0.1, 0.2, 0.3}, {0, 1, 2}},
      {"reversed", {3, 2, 1, 0}, {3, 2, 1, 0}},
      {"equal keys keep their order", {2, 2, 1, 2, 1}, {2, 4, 0, 1, 3}},
      {"a tie behind the smallest", {2, 2, 1}, {2, 0, 1}},
      {"negative and infinite keys", {0.5, -inf, inf, -2}, {1, 3, 0, 2}},
      {"keys that are no numbers last, in their order", {nan, 1, nan, 0}, {3, 1, 0, 2}},
  };
  for (const Row& r : rows) {
    GxTA<double> keys = Keys(r.keys);
    const uint32_t n = keys.GetCount();
    GxTA<GxVector2d> pairs = Tags(n);
    ASSERT_EQ(GxSortPairsByKey(keys, pairs), kGxSuccess) << r.name;
    ASSERT_EQ(keys.GetCount(), n) << r.name;
    ASSERT_EQ(pairs.GetCount(), n) << r.name;
    for (uint32_t i = 0; i < n; ++i) {
      const int from = r.order[i];
      EXPECT_EQ(pairs[i].x, from) << r.name << " at " << i;
      EXPECT_EQ(pairs[i].y, -from) << r.name << " at " << i;
      const double key = r.keys[static_cast<size_t>(from)];
      if (std::isnan(key)) {
        EXPECT_TRUE(std::isnan(keys[i])) << r.name << " at " << i;
      } else {
        EXPECT_EQ(keys[i], key) << r.name << " at " << i;
      }
    }
  }
}

TEST(GxSortPairsByKey, RefusesArraysOfDifferentLengthsUntouched) {
  GxTA<double> keys = Keys({3, 1, 2});
  GxTA<GxVector2d> pairs = Tags(2);
  EXPECT_EQ(GxSortPairsByKey(keys, pairs), kGxBadArgument);
  EXPECT_EQ(keys[0], 3.0);
  EXPECT_EQ(keys[1], 1.0);
  EXPECT_EQ(pairs[0].x, 0.0);
  EXPECT_EQ(pairs[1].x, 1.0);
  GxTA<GxVector2d> none;
  EXPECT_EQ(GxSortPairsByKey(keys, none), kGxBadArgument);
}

TEST(GxSortPairsByKey, ALargeArrayWithManyTiesComesOutOrdered) {
  // 200000 keys of 7 values: a quadratic sort would take minutes here.
  const uint32_t n = 200000;
  GxTA<double> keys;
  for (uint32_t i = 0; i < n; ++i) keys.Add(static_cast<double>((i * 7919u) % 7u));
  GxTA<GxVector2d> pairs = Tags(n);
  ASSERT_EQ(GxSortPairsByKey(keys, pairs), kGxSuccess);
  for (uint32_t i = 1; i < n; ++i) {
    ASSERT_LE(keys[i - 1], keys[i]) << i;
    if (keys[i - 1] == keys[i]) {
      ASSERT_LT(pairs[i - 1].x, pairs[i].x) << i;
    }
  }
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t from = static_cast<uint32_t>(pairs[i].x);
    ASSERT_EQ(keys[i], static_cast<double>((from * 7919u) % 7u)) << i;
  }
}
