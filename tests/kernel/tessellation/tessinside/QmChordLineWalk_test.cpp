// The walk that spaces a direction's chord lines: its count and lines are
// those of the plain walk, each step scanning the node intervals from the
// one it starts in for the first whose end its reach does not pass, on
// chosen edges (steps landing on a node or on the range's end, steps too
// short to move, no bound, the count's limits) and on random profiles.
#include "tessellation/tessinside/QmChordLineWalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The walk as defined: each step's end the reach by the shortest length
// of the intervals from its start's to the first whose end it does not
// pass, found afresh for each interval tried.
size_t PlainWalk(const std::vector<double>& nodes, const std::vector<double>& allowed, size_t first, double from,
                 double to, double scale, std::vector<double>* out, size_t limit) {
  std::vector<double> lines;
  size_t start = first;
  for (double a = from; a < to;) {
    double next = to;
    for (size_t k = start; k < allowed.size(); ++k) {
      const double shortest = *std::min_element(allowed.begin() + start, allowed.begin() + k + 1);
      if (a + scale * shortest <= std::min(nodes[k + 1], to)) {
        next = a + scale * shortest;
        start = k;
        break;
      }
      if (!(nodes[k + 1] < to)) break;
    }
    const size_t count = lines.size() + 1;
    if (count > kMostChordLines || count > limit || !(next < to) || !(next > a)) {
      if (out != nullptr) out->insert(out->end(), lines.begin(), lines.end());
      return count > kMostChordLines ? SIZE_MAX : count;
    }
    lines.push_back(next);
    a = next;
  }
  if (out != nullptr) out->insert(out->end(), lines.begin(), lines.end());
  return lines.size();
}

size_t FirstInterval(const std::vector<double>& nodes, double from) {
  const size_t i = static_cast<size_t>(std::upper_bound(nodes.begin(), nodes.end(), from) - nodes.begin());
  return i == 0 ? 0 : std::min(i - 1, nodes.size() - 2);
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

struct WalkCase {
  const char* name;
  std::vector<double> nodes, allowed;
  double from, to, scale;
  size_t limit;
};

// Both walks, with and without the lines kept, at the case's limit and
// without one.
void ExpectPlainWalk(const WalkCase& c) {
  SCOPED_TRACE(c.name);
  const size_t first = FirstInterval(c.nodes, c.from);
  for (const size_t limit : {c.limit, size_t{SIZE_MAX}}) {
    std::vector<double> plain{c.from}, walked{c.from};
    const size_t expected = PlainWalk(c.nodes, c.allowed, first, c.from, c.to, c.scale, &plain, limit);
    EXPECT_EQ(WalkChordLines(c.nodes, c.allowed, first, c.from, c.to, c.scale, &walked, limit), expected);
    EXPECT_TRUE(SameBits(walked, plain));
    EXPECT_EQ(WalkChordLines(c.nodes, c.allowed, first, c.from, c.to, c.scale, nullptr, limit),
              PlainWalk(c.nodes, c.allowed, first, c.from, c.to, c.scale, nullptr, limit));
  }
}

TEST(QmChordLineWalk, EdgesMatchThePlainWalk) {
  const std::vector<WalkCase> cases = {
      {"one interval, many steps", {0.0, 1.0}, {0.03}, 0.0, 1.0, 0.7, 5},
      {"steps landing on the nodes", {0.0, 0.25, 0.5, 0.75, 1.0}, {0.125, 0.25, 0.0625, 0.5}, 0.0, 1.0, 1.0, 3},
      {"a step landing on the range's end", {0.0, 0.5, 1.0}, {0.25, 0.25}, 0.0, 1.0, 1.0, 2},
      {"a later interval shortening a step before it",
       {0.0, 0.1, 0.2, 0.3, 1.0},
       {0.5, 0.5, 0.5, 0.001},
       0.0,
       1.0,
       1.0,
       100},
      {"no bound", {0.0, 0.3, 0.6, 1.0}, {kInf, kInf, kInf}, 0.0, 1.0, 0.5, 1},
      {"no bound before a short interval", {0.0, 0.3, 0.6, 1.0}, {kInf, 0.05, kInf}, 0.1, 0.9, 0.75, 4},
      {"steps too short to move", {0.0, 1.0, 2.0}, {1e-300, 1e-300}, 1.0, 2.0, 1.0, SIZE_MAX},
      {"a range inside the nodes", {-2.0, -1.0, 0.0, 1.0, 2.0}, {0.3, 0.07, 0.2, 0.4}, -1.5, 1.25, 0.9, 7},
      {"past the most lines", {0.0, 1.0}, {1e-4}, 0.0, 1.0, 1.0, SIZE_MAX},
      {"the most lines", {0.0, 1.0}, {1.0 / 4096}, 0.0, 1.0, 1.0, SIZE_MAX},
  };
  for (const WalkCase& c : cases) ExpectPlainWalk(c);
}

TEST(QmChordLineWalk, RandomProfilesMatchThePlainWalk) {
  std::mt19937_64 random(20270104);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int trial = 0; trial < 400; ++trial) {
    WalkCase c;
    c.name = "random";
    const size_t cells = 1 + random() % 40;
    double x = -3.0 + 6.0 * unit(random);
    c.nodes.push_back(x);
    for (size_t k = 0; k < cells; ++k) c.nodes.push_back(x += 0.01 + unit(random));
    // Lengths across four decades, now and then none.
    for (size_t k = 0; k < cells; ++k)
      c.allowed.push_back(random() % 9 == 0 ? kInf : std::pow(10.0, -3.0 + 3.0 * unit(random)));
    const double span = c.nodes.back() - c.nodes.front();
    c.from = c.nodes.front() + 0.5 * span * unit(random);
    c.to = trial % 3 == 0 ? c.nodes.back() : c.from + (c.nodes.back() - c.from) * (0.05 + 0.95 * unit(random));
    c.scale = 0.5 + 0.5 * unit(random);
    c.limit = random() % 60;
    ExpectPlainWalk(c);
  }
}

}  // namespace
