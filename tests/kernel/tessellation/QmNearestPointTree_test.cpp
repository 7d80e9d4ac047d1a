// The nearest-point tree answers as a scan in key order that keeps the
// first strictly nearer point: on random clouds, on lattices full of ties
// (repeated points under several keys), and with points that are not
// finite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "tessellation/QmNearestPointTree.h"

namespace {

using V = QmgVector3d;
using Points = std::vector<std::pair<V, uint32_t>>;

uint32_t Scan(const Points& points, const V& q) {
  double best = std::numeric_limits<double>::infinity();
  uint32_t key = QmNearestPointTree::kNone;
  // In key order, as the snapping of a face's outline meets them.
  Points sorted = points;
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  for (const auto& [p, k] : sorted) {
    const double d = (p - q).SquaredLength();
    if (d < best) best = d, key = k;
  }
  return key;
}

TEST(QmNearestPointTree, AnswersAsAScanInKeyOrder) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> cell(-3, 3);
  struct Case {
    const char* name;
    Points points;
  };
  std::vector<Case> cases;
  Points cloud, lattice, line, one;
  for (uint32_t k = 0; k < 3000; ++k) cloud.emplace_back(V(unit(rng), unit(rng), 0.01 * unit(rng)), 7 * k % 3001);
  // Every lattice point three times, keys shuffled.
  std::vector<uint32_t> keys;
  for (uint32_t k = 0; k < 3 * 343; ++k) keys.push_back(k);
  std::shuffle(keys.begin(), keys.end(), rng);
  uint32_t next = 0;
  for (int r = 0; r < 3; ++r)
    for (int x = -3; x <= 3; ++x)
      for (int y = -3; y <= 3; ++y)
        for (int z = -3; z <= 3; ++z) lattice.emplace_back(V(x, y, z), keys[next++]);
  for (uint32_t k = 0; k < 500; ++k) line.emplace_back(V(0.5, 0.5, 0.5), 1000 - k);  // all the same point
  one.emplace_back(V(1, 2, 3), 42);
  cases.push_back({"cloud", cloud});
  cases.push_back({"lattice with repeats", lattice});
  cases.push_back({"one point under many keys", line});
  cases.push_back({"a single point", one});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QmNearestPointTree tree(c.points);
    for (int q = 0; q < 2000; ++q) {
      // Lattice points and midpoints between them give exact ties.
      const V p = q % 2 == 0 ? V(unit(rng), unit(rng), unit(rng)) * 4.0
                             : V(cell(rng) * 0.5, cell(rng) * 0.5, cell(rng) * 0.5);
      ASSERT_EQ(tree.Nearest(p), Scan(c.points, p)) << "query " << q;
    }
  }
}

TEST(QmNearestPointTree, PointsThatAreNotFinite) {
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  const QmNearestPointTree empty(Points{});
  EXPECT_EQ(empty.Nearest(V(0, 0, 0)), QmNearestPointTree::kNone);
  const QmNearestPointTree tree(Points{{V(nan, 0, 0), 1}, {V(inf, 0, 0), 2}, {V(5, 0, 0), 3}, {V(0, nan, 0), 0}});
  EXPECT_EQ(tree.Nearest(V(1e300, 0, 0)), 3u);
  EXPECT_EQ(tree.Nearest(V(-1, 0, 0)), 3u);
  EXPECT_EQ(tree.Nearest(V(nan, 0, 0)), QmNearestPointTree::kNone);
  EXPECT_EQ(tree.Nearest(V(inf, 0, 0)), QmNearestPointTree::kNone);
  const QmNearestPointTree none(Points{{V(nan, nan, nan), 1}});
  EXPECT_EQ(none.Nearest(V(0, 0, 0)), QmNearestPointTree::kNone);
}

}  // namespace
