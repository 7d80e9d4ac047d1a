#include "tools/boolean/MeetingBoxPairs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "tools/spacepartitionning/SpacePartitionTree.h"

namespace {

using QmKernelTools::Boolean::Tessellated::CollectMeetingBoxPairs;
using QmKernelTools::Boolean::Tessellated::CollectMeetingBoxPairsWithin;
using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;

// Every pair tested: the first list's boxes in order, the second's in
// ascending order.
Pairs AllMeetingPairs(const std::vector<QmgBox>& first, const std::vector<QmgBox>& second) {
  Pairs pairs;
  for (uint32_t i = 0; i < first.size(); ++i)
    for (uint32_t j = 0; j < second.size(); ++j)
      if (QmKernelTools::SpacePartition::BoxesMeet(first[i], second[j])) pairs.emplace_back(i, j);
  return pairs;
}

std::vector<QmgBox> RandomBoxes(std::mt19937& rng, size_t count, double spread, double size) {
  std::uniform_real_distribution<double> at(-spread, spread), side(0.0, size);
  std::vector<QmgBox> boxes;
  for (size_t i = 0; i < count; ++i) {
    const double x = at(rng), y = at(rng), z = at(rng);
    boxes.emplace_back(x, y, z, x + side(rng), y + side(rng), z + side(rng));
  }
  return boxes;
}

// Boxes of like sizes, a few that span most of the others, flat and point
// boxes, boxes touching on a side (closed intervals meet), invalid boxes
// and boxes without bounds: the pairs are those of a test of every pair,
// in the same order.
TEST(MeetingBoxPairs, PairsAreThoseOfEveryPairTestedInTheSameOrder) {
  std::mt19937 rng(7);
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<QmgBox> first, second;
  };
  std::vector<Case> cases;
  cases.push_back({"like sizes", RandomBoxes(rng, 300, 1.0, 0.1), RandomBoxes(rng, 400, 1.0, 0.1)});
  {
    std::vector<QmgBox> second = RandomBoxes(rng, 200, 1.0, 0.05);
    second.emplace_back(-0.9, -0.9, -0.9, 0.9, 0.9, 0.9);  // over most cells
    second.emplace_back(0.2, -1.0, 0.3, 0.2, 1.0, 0.3);    // a line
    second.emplace_back(0.5, 0.5, 0.5, 0.5, 0.5, 0.5);     // a point
    second.emplace_back(1.0, 1.0, 1.0, 0.0, 0.0, 0.0);     // invalid
    second.emplace_back(nan, 0.0, 0.0, 1.0, 1.0, 1.0);     // not a number
    std::vector<QmgBox> first = RandomBoxes(rng, 150, 1.2, 0.2);
    first.emplace_back(0.5, 0.5, 0.5, 0.6, 0.6, 0.6);      // touches the point box at a corner
    first.emplace_back(0.2, 0.0, 0.0, 0.4, 0.1, 0.1);      // touches the line box on a side
    first.emplace_back(5.0, 5.0, 5.0, 6.0, 6.0, 6.0);      // beyond every box
    first.emplace_back(0.0, 0.0, 0.0, -1.0, 1.0, 1.0);     // invalid
    cases.push_back({"mixed", first, second});
  }
  {
    // All boxes in one plane: a grid of one cell across it.
    std::vector<QmgBox> second = RandomBoxes(rng, 100, 1.0, 0.1), first = RandomBoxes(rng, 100, 1.0, 0.1);
    for (QmgBox& box : second) box.m_min.m_dZ = box.m_max.m_dZ = 0.0;
    for (QmgBox& box : first) box.m_min.m_dZ = box.m_max.m_dZ = 0.0;
    cases.push_back({"flat", first, second});
  }
  {
    // A box without bounds along x among them: no grid can hold it.
    std::vector<QmgBox> second = RandomBoxes(rng, 100, 1.0, 0.1);
    second.emplace_back(-inf, 0.0, 0.0, inf, 0.01, 0.01);
    cases.push_back({"unbounded", RandomBoxes(rng, 100, 3.0, 0.1), second});
    // Only boxes without bounds: nothing to lay a grid over, and they meet
    // every box they cross.
    std::vector<QmgBox> unbounded(20, QmgBox(-inf, -inf, -inf, inf, inf, inf));
    unbounded[3] = QmgBox(0.0, 0.0, -inf, 0.5, 0.5, inf);
    cases.push_back({"only unbounded", RandomBoxes(rng, 30, 1.0, 0.1), unbounded});
  }
  {
    // Point boxes only (triangles shrunk to a vertex), and two clusters of
    // small boxes very far apart: the boxes' sizes say nothing of the
    // room they are spread over, and the grid stays as small as the lists.
    std::vector<QmgBox> points, apart = RandomBoxes(rng, 40, 1.0, 0.1);
    for (int i = 0; i < 40; ++i) points.emplace_back(i, i, i, i, i, i);
    for (QmgBox& box : RandomBoxes(rng, 40, 1.0, 0.1)) {
      box.m_min.m_dX += 1e40;
      box.m_max.m_dX += 1e40;
      apart.push_back(box);
    }
    cases.push_back({"points", RandomBoxes(rng, 50, 40.0, 2.0), points});
    std::vector<QmgBox> near = RandomBoxes(rng, 30, 1.0, 0.2);
    near.emplace_back(1e40, -1.0, -1.0, 1e40 + 1.0, 1.0, 1.0);
    cases.push_back({"far apart", near, apart});
  }
  // Few boxes: the plain walk.
  cases.push_back({"few", RandomBoxes(rng, 20, 1.0, 0.5), RandomBoxes(rng, 5, 1.0, 0.5)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pairs pairs;
    ASSERT_EQ(CollectMeetingBoxPairs(c.first, c.second, pairs), 0);
    EXPECT_EQ(pairs, AllMeetingPairs(c.first, c.second));
    // Within one list: each pair once, the smaller index first, in order.
    for (const std::vector<QmgBox>* list : {&c.first, &c.second}) {
      Pairs within, expected;
      ASSERT_EQ(CollectMeetingBoxPairsWithin(*list, within), 0);
      for (const auto& pair : AllMeetingPairs(*list, *list))
        if (pair.first < pair.second) expected.push_back(pair);
      EXPECT_EQ(within, expected);
    }
  }
}

}  // namespace
