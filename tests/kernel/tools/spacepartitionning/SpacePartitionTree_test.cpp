#include "tools/spacepartitionning/SpacePartitionTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "base/QmSinglePrecision.h"
#include "base/TPrintFunctions.h"
#include "tools/spacepartitionning/QmIndexPairs.h"

using namespace QmKernelTools::SpacePartition;

namespace {

// A tree over the boxes it is given, with their centres.
class BoxTree : public Tree {
 public:
  // single: the boxes also in single precision (their bounds must be
  // floats).
  BoxTree(const std::vector<QmgBox>& boxes, uint32_t perLeaf, bool centres = true, bool single = false)
      : Tree(perLeaf) {
    m_aBoxes.assign(boxes.begin(), boxes.end());
    if (single) {
      const size_t n = boxes.size();
      m_aSingleBoxes.resize(6 * n);
      for (size_t i = 0; i < n; ++i) {
        const QmgBox& b = boxes[i];
        const double bounds[6] = {b.m_min.m_dX, b.m_min.m_dY, b.m_min.m_dZ, b.m_max.m_dX, b.m_max.m_dY, b.m_max.m_dZ};
        for (int k = 0; k < 6; ++k) m_aSingleBoxes[k * n + i] = static_cast<float>(bounds[k]);
      }
    }
    if (centres)
      for (const QmgBox& b : boxes)
        m_aCentres.emplace_back((b.m_min.m_dX + b.m_max.m_dX) / 2, (b.m_min.m_dY + b.m_max.m_dY) / 2,
                                (b.m_min.m_dZ + b.m_max.m_dZ) / 2);
  }
};

QmgBox Cube(double x, double y, double z, double size) { return QmgBox(x, y, z, x + size, y + size, z + size); }

// Every element number of the leaves under the node, and whether each
// node's box holds its elements' boxes.
void Walk(const TreeNode* node, const std::vector<QmgBox>& boxes, std::vector<uint32_t>& elements, bool& holds) {
  if (node == nullptr) return;
  if (node->m_pChild0 == nullptr) {
    for (uint32_t e : node->m_aElements) {
      elements.push_back(e);
      QmgBox grown = node->m_sBox;
      grown.Extend(boxes[e]);
      if (!(grown == node->m_sBox)) holds = false;
    }
    return;
  }
  EXPECT_TRUE(node->m_aElements.empty());
  Walk(node->m_pChild0, boxes, elements, holds);
  Walk(node->m_pChild1, boxes, elements, holds);
}

std::set<uint32_t> ElementsOf(const std::vector<TreeNode*>& leaves) {
  std::set<uint32_t> out;
  for (const TreeNode* leaf : leaves) out.insert(leaf->m_aElements.begin(), leaf->m_aElements.end());
  return out;
}

std::vector<QmgBox> RandomBoxes(size_t n, bool clustered, uint64_t seed) {
  std::mt19937_64 g(seed);
  std::uniform_real_distribution<double> u(0, 1);
  std::normal_distribution<double> near(0, 0.01);
  std::vector<QmgBox> boxes;
  for (size_t i = 0; i < n; ++i) {
    double x = u(g), y = u(g), z = u(g);
    if (clustered) {  // five tight clusters
      const int c = static_cast<int>(i % 5);
      x = 0.2 * c + near(g);
      y = 0.5 + near(g);
      z = 0.1 * c + near(g);
    }
    boxes.push_back(Cube(x, y, z, 0.002 + 0.01 * u(g)));
  }
  return boxes;
}

}  // namespace

TEST(SpacePartitionTree, TheSplitRuleKeepsSmallAndInseparableNodesAsLeaves) {
  {  // fewer elements than a leaf holds: one level, one leaf
    BoxTree tree({Cube(0, 0, 0, 1), Cube(5, 0, 0, 1)}, 10);
    ASSERT_EQ(tree.CreateRoot(), 0);
    EXPECT_EQ(tree.Build(nullptr), 0);
    EXPECT_EQ(tree.GetLevelCount(), 1u);
    EXPECT_EQ(tree.GetLeafCount(), 1u);
    EXPECT_TRUE(tree.GetRoot()->IsLeaf());
    bool first = false;
    EXPECT_EQ(tree.GetRoot()->GetChildOrderForPoint(QmgVector3d(0, 0, 0), first), -1);
  }
  {  // twenty identical boxes: no split separates them
    BoxTree tree(std::vector<QmgBox>(20, Cube(0, 0, 0, 1)), 3);
    ASSERT_EQ(tree.CreateRoot(), 0);
    EXPECT_EQ(tree.Build(nullptr), 0);
    EXPECT_TRUE(tree.GetRoot()->IsLeaf());
    EXPECT_EQ(tree.GetLargestLeaf(), 20u);
  }
  // A split needs five per cent of the elements on each side: 96 boxes
  // together and 4 apart stay one leaf, 95 and 5 split.
  for (const auto& [apart, splits] : {std::pair{4, false}, std::pair{5, true}}) {
    std::vector<QmgBox> boxes(100 - apart, Cube(0, 0, 0, 1));
    for (int i = 0; i < apart; ++i) boxes.push_back(Cube(10, 0, 0, 1));
    BoxTree tree(boxes, 10);
    ASSERT_EQ(tree.CreateRoot(), 0);
    EXPECT_EQ(tree.Build(nullptr), 0);
    EXPECT_EQ(!tree.GetRoot()->IsLeaf(), splits) << apart;
    if (splits) {
      const size_t a = tree.GetRoot()->m_pChild0->m_aElements.size() + tree.GetRoot()->m_pChild1->m_aElements.size();
      EXPECT_EQ(a, 100u);
    }
  }
  {  // a node of exactly the leaf size is split; building again changes nothing
    std::vector<QmgBox> boxes;
    for (int i = 0; i < 10; ++i) boxes.push_back(Cube(i * 2.0, 0, 0, 1));
    BoxTree tree(boxes, 10);
    ASSERT_EQ(tree.CreateRoot(), 0);
    EXPECT_EQ(tree.Build(nullptr), 0);
    EXPECT_FALSE(tree.GetRoot()->IsLeaf());
    const TreeNode* child = tree.GetRoot()->m_pChild0;
    EXPECT_EQ(tree.Build(nullptr), 0);
    EXPECT_EQ(tree.GetRoot()->m_pChild0, child);
  }
}

TEST(SpacePartitionTree, EveryChildsBoxIsTheUnionOfItsElementsBoxesInTheirOrder) {
  // Bounds on a coarse grid, many of them zero of either sign, and a few
  // empty boxes: each child's box is its elements' valid boxes grown one
  // after the other in element order, to the sign of a zero bound.
  std::mt19937_64 g(7);
  std::uniform_int_distribution<int> grid(-4, 4);
  std::vector<QmgBox> boxes;
  for (int i = 0; i < 3000; ++i) {
    double lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
      lo[k] = grid(g) / 4.0;
      hi[k] = lo[k] + (g() % 3) / 4.0;
      if (lo[k] == 0.0 && g() % 2 == 0) lo[k] = -0.0;
      if (hi[k] == 0.0 && g() % 2 == 0) hi[k] = -0.0;
    }
    if (i % 97 == 0) std::swap(lo[1], hi[1]), hi[1] -= 1.0;  // empty
    boxes.emplace_back(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
  }
  for (const bool centres : {true, false}) {
    SCOPED_TRACE(centres);
    BoxTree tree(boxes, 10, centres);
    ASSERT_EQ(tree.CreateRoot(), 0);
    ASSERT_EQ(tree.Build(nullptr), 0);
    size_t checked = 0;
    // The elements under a node, in order (each node's list is its
    // parent's in order, filtered), and its box checked bit for bit.
    auto check = [&](auto&& self, const TreeNode* node, bool isRoot) -> std::vector<uint32_t> {
      std::vector<uint32_t> under = node->m_aElements;
      if (node->m_pChild0 != nullptr) {
        under = self(self, node->m_pChild0, false);
        const std::vector<uint32_t> more = self(self, node->m_pChild1, false);
        under.insert(under.end(), more.begin(), more.end());
        std::sort(under.begin(), under.end());
      }
      if (!isRoot) {
        double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
        bool any = false;
        for (const uint32_t e : under) {
          const QmgBox& b = boxes[e];
          if (!b.IsValid()) continue;
          const double blo[3] = {b.m_min.m_dX, b.m_min.m_dY, b.m_min.m_dZ}, bhi[3] = {b.m_max.m_dX, b.m_max.m_dY, b.m_max.m_dZ};
          for (int k = 0; k < 3; ++k) {
            lo[k] = !any || blo[k] < lo[k] ? blo[k] : lo[k];
            hi[k] = !any || bhi[k] > hi[k] ? bhi[k] : hi[k];
          }
          any = true;
        }
        EXPECT_EQ(node->m_sBox.IsValid(), any);
        if (any) {
          const double got[6] = {node->m_sBox.m_min.m_dX, node->m_sBox.m_min.m_dY, node->m_sBox.m_min.m_dZ,
                                 node->m_sBox.m_max.m_dX, node->m_sBox.m_max.m_dY, node->m_sBox.m_max.m_dZ};
          const double want[6] = {lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]};
          for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(got[k], want[k]);
            EXPECT_EQ(std::signbit(got[k]), std::signbit(want[k])) << k;
          }
          ++checked;
        }
      }
      return under;
    };
    EXPECT_EQ(check(check, tree.GetRoot(), true).size(), boxes.size());
    EXPECT_GT(checked, 100u);
  }
}

TEST(SpacePartitionTree, TheWidePassSplitsAsTheNarrowOne) {
  // Trees built with and without the processor's widest instructions (the
  // same where it has none), the wide pass over the boxes in double and in
  // single precision: the same nodes, element lists and boxes, to the bit.
  // Spread and clustered boxes, boxes on a grid with bounds of zero of
  // both signs, empty boxes and boxes reaching to infinity, with and
  // without centres, at counts that are no multiple of sixteen; every
  // bound a float, split values mostly not.
  std::vector<std::vector<QmgBox>> sets = {RandomBoxes(5003, false, 3), RandomBoxes(2999, true, 4)};
  for (std::vector<QmgBox>& set : sets)
    for (QmgBox& b : set)
      b = QmgBox(QmSinglePrecision(b.m_min.m_dX), QmSinglePrecision(b.m_min.m_dY), QmSinglePrecision(b.m_min.m_dZ),
                 QmSinglePrecision(b.m_max.m_dX), QmSinglePrecision(b.m_max.m_dY), QmSinglePrecision(b.m_max.m_dZ));
  std::mt19937_64 g(11);
  std::vector<QmgBox> grid;
  for (int i = 0; i < 4001; ++i) {
    double lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
      lo[k] = static_cast<int>(g() % 9) / 4.0 - 1.0;
      hi[k] = lo[k] + static_cast<int>(g() % 3) / 4.0;
      if (lo[k] == 0.0 && g() % 2 == 0) lo[k] = -0.0;
    }
    if (i % 89 == 0) std::swap(lo[2], hi[2]), lo[2] += 1.0;  // empty
    grid.emplace_back(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
  }
  sets.push_back(grid);
  // The grid again with a few boxes reaching to infinity on one side of
  // an axis or on both (split values infinite or no number).
  for (size_t i = 0; i < grid.size(); i += 97) grid[i].m_max.m_dX = HUGE_VAL;
  for (size_t i = 0; i < grid.size(); i += 101) grid[i].m_min.m_dY = -HUGE_VAL;
  for (size_t i = 50; i < grid.size(); i += 1009) grid[i].m_min.m_dX = -HUGE_VAL;
  sets.push_back(grid);
  auto shape = [](const Tree& tree) {
    std::vector<double> out;
    std::vector<const TreeNode*> stack = {tree.GetRoot()};
    while (!stack.empty()) {
      const TreeNode* node = stack.back();
      stack.pop_back();
      for (const double v : {node->m_sBox.m_min.m_dX, node->m_sBox.m_min.m_dY, node->m_sBox.m_min.m_dZ,
                             node->m_sBox.m_max.m_dX, node->m_sBox.m_max.m_dY, node->m_sBox.m_max.m_dZ}) {
        out.push_back(v);
        out.push_back(std::signbit(v) ? 1.0 : 0.0);
      }
      out.push_back(static_cast<double>(node->m_aElements.size()));
      out.insert(out.end(), node->m_aElements.begin(), node->m_aElements.end());
      if (node->m_pChild0 != nullptr) {
        stack.push_back(node->m_pChild0);
        stack.push_back(node->m_pChild1);
      }
    }
    return out;
  };
  for (size_t set = 0; set < sets.size(); ++set)
    for (const bool centres : {true, false}) {
      SCOPED_TRACE(testing::Message() << "set " << set << (centres ? " with centres" : " without centres"));
      // 0: narrow, 1: wide in double, 2: wide in single precision.
      std::vector<double> built[3];
      for (const int way : {0, 1, 2}) {
        Tree::AllowWidePass(way != 0);
        BoxTree tree(sets[set], 10, centres, way == 2);
        ASSERT_EQ(tree.CreateRoot(), 0);
        ASSERT_EQ(tree.Build(nullptr), 0);
        built[way] = shape(tree);
      }
      Tree::AllowWidePass(true);
      EXPECT_TRUE(built[1] == built[0]);
      EXPECT_TRUE(built[2] == built[0]);
      EXPECT_GT(built[0].size(), 1000u);
    }
}

TEST(SpacePartitionTree, BadSetUpsAndAStopAnswerAStatus) {
  BoxTree empty({}, 10);
  EXPECT_EQ(empty.CreateRoot(), -1);
  EXPECT_EQ(empty.Build(nullptr), 200);
  QmgBox box;
  EXPECT_EQ(empty.GetBox(box), 200);
  EXPECT_FALSE(empty.HasValidBox());
  std::vector<TreeNode*> leaves;
  empty.CollectNodesInBox(Cube(0, 0, 0, 1), leaves);
  EXPECT_TRUE(leaves.empty());

  BoxTree odd({Cube(0, 0, 0, 1), Cube(1, 0, 0, 1)}, 1, false);
  odd.m_aCentres.emplace_back(0, 0, 0);  // one centre for two boxes
  EXPECT_EQ(odd.CreateRoot(), -1);

  BoxTree twice({Cube(0, 0, 0, 1)}, 1);
  EXPECT_EQ(twice.CreateRoot(), 0);
  EXPECT_EQ(twice.CreateRoot(), -1);

  // The host's stop flag stops the split: the node stays a leaf, tried once.
  BoxTree stopped(RandomBoxes(1000, false, 7), 10);
  ASSERT_EQ(stopped.CreateRoot(), 0);
  uint32_t stop = 1;
  uint32_t* const saved = g_PrintFunctions.m_stopFlag;
  g_PrintFunctions.m_stopFlag = &stop;
  EXPECT_EQ(stopped.Build(nullptr), 300);
  g_PrintFunctions.m_stopFlag = saved;
  EXPECT_TRUE(stopped.GetRoot()->IsLeaf());
  EXPECT_TRUE(stopped.GetRoot()->m_bSplitDone);
}

// Built trees hold every element in exactly one leaf inside its leaf's box,
// and the box, line and ray queries find every element brute force finds,
// on uniform and clustered sets.
TEST(SpacePartitionTree, QueriesFindWhatBruteForceFinds) {
  for (bool clustered : {false, true}) {
    SCOPED_TRACE(clustered ? "clustered" : "uniform");
    const std::vector<QmgBox> boxes = RandomBoxes(20000, clustered, 44102);
    BoxTree tree(boxes, 10);
    ASSERT_EQ(tree.CreateRoot(), 0);
    ASSERT_EQ(tree.Build(nullptr), 0);
    std::vector<uint32_t> elements;
    bool holds = true;
    Walk(tree.GetRoot(), boxes, elements, holds);
    EXPECT_TRUE(holds);
    std::sort(elements.begin(), elements.end());
    ASSERT_EQ(elements.size(), boxes.size());
    for (size_t i = 0; i < elements.size(); ++i) ASSERT_EQ(elements[i], i);
    EXPECT_GT(tree.GetLeafCount(), 1000u);
    EXPECT_LE(tree.GetLargestLeaf(), 10u * 8);

    std::mt19937_64 g(5);
    std::uniform_real_distribution<double> u(-0.1, 1.1);
    for (int q = 0; q < 40; ++q) {
      const QmgBox query = Cube(u(g), u(g), u(g), 0.05);
      std::vector<TreeNode*> leaves;
      tree.CollectNodesInBox(query, leaves);
      const std::set<uint32_t> found = ElementsOf(leaves);
      for (uint32_t e = 0; e < boxes.size(); ++e)
        if (BoxesMeet(boxes[e], query)) {
          ASSERT_TRUE(found.count(e)) << "box query misses " << e;
        }

      const QmgVector3d point(u(g), u(g), u(g)), direction(u(g) - 0.5, u(g) - 0.5, u(g) - 0.5);
      leaves.clear();
      EXPECT_EQ(tree.CollectLeavesAlongLine(point, direction, 1e-3, leaves), 0);
      const std::set<uint32_t> alongLine = ElementsOf(leaves);
      for (uint32_t e = 0; e < boxes.size(); ++e) {
        QmgBox grown(boxes[e].m_min.m_dX - 1e-3, boxes[e].m_min.m_dY - 1e-3, boxes[e].m_min.m_dZ - 1e-3,
                     boxes[e].m_max.m_dX + 1e-3, boxes[e].m_max.m_dY + 1e-3, boxes[e].m_max.m_dZ + 1e-3);
        if (grown.MeetsLine(point, direction)) {
          ASSERT_TRUE(alongLine.count(e)) << "line query misses " << e;
        }
      }
    }
  }
}

TEST(SpacePartitionTree, ARayQuerySplitsLazilyAndFindsWhatTheLineFinds) {
  const std::vector<QmgBox> boxes = RandomBoxes(5000, false, 3);
  BoxTree lazy(boxes, 10);
  ASSERT_EQ(lazy.CreateRoot(), 0);
  const QmgVector3d origin(-1, 0.5, 0.5), direction(1, 0.01, -0.02);
  std::vector<TreeNode*> leaves;
  const double grow = 0.01;
  EXPECT_EQ(lazy.CollectLeavesAlongRay(origin, direction, grow, leaves), 0);
  EXPECT_FALSE(lazy.GetRoot()->IsLeaf());
  const std::set<uint32_t> found = ElementsOf(leaves);
  size_t meeting = 0;
  for (uint32_t e = 0; e < boxes.size(); ++e)
    if (QmgBox(boxes[e].m_min.m_dX - grow, boxes[e].m_min.m_dY - grow, boxes[e].m_min.m_dZ - grow,
               boxes[e].m_max.m_dX + grow, boxes[e].m_max.m_dY + grow, boxes[e].m_max.m_dZ + grow)
            .MeetsLine(origin, direction)) {
      ++meeting;
      EXPECT_TRUE(found.count(e)) << e;
    }
  EXPECT_GT(meeting, 0u);
  EXPECT_LT(found.size(), boxes.size() / 4);  // the walk kept to the nodes the ray passes
}

// A ray from inside the boxes keeps to what lies ahead of its origin: it
// finds every box a point of the half-line falls in, only leaves the line
// finds, none wholly behind the origin, and far fewer than the line where
// half of the boxes lie behind.
TEST(SpacePartitionTree, ARayFromInsideFindsWhatLiesAheadOfItsOrigin) {
  const std::vector<QmgBox> boxes = RandomBoxes(20000, false, 11);
  const double grow = 0.02;
  const struct {
    const char* name;
    QmgVector3d origin, direction;
    bool fewerThanTheLine;
  } rays[] = {
      {"from the middle along x", {0.5, 0.5, 0.5}, {1, 0, 0}, true},
      {"from the middle, skew", {0.5, 0.45, 0.52}, {-0.3, 0.8, 0.2}, true},
      {"from a box's corner", {boxes[7].m_min.m_dX, boxes[7].m_min.m_dY, boxes[7].m_min.m_dZ}, {0.2, -1, 0.4}, false},
      {"from outside towards the boxes", {-1, 0.5, 0.5}, {1, 0.01, -0.02}, false},
      {"from outside away from them", {-1, 0.5, 0.5}, {-1, 0, 0}, true},
      {"zero direction", {0.5, 0.5, 0.5}, {0, 0, 0}, false},
  };
  for (const auto& ray : rays) {
    SCOPED_TRACE(ray.name);
    BoxTree lazy(boxes, 3), lined(boxes, 3);
    ASSERT_EQ(lazy.CreateRoot(), 0);
    ASSERT_EQ(lined.CreateRoot(), 0);
    ASSERT_EQ(lined.Build(nullptr), 0);
    std::vector<TreeNode*> found, along;
    ASSERT_EQ(lazy.CollectLeavesAlongRay(ray.origin, ray.direction, grow, found), 0);
    ASSERT_EQ(lined.CollectLeavesAlongLine(ray.origin, ray.direction, grow, along), 0);
    const std::set<uint32_t> ahead = ElementsOf(found), line = ElementsOf(along);
    for (const uint32_t e : ahead) EXPECT_TRUE(line.count(e)) << "not on the line " << e;
    // Every box holding a point of the half-line (sampled finely) is found
    // (such a box meets the line).
    const double length = std::sqrt(ray.direction.SquaredLength());
    const double step = length > 0 ? 2e-4 / length : 0.0;
    for (int i = 0; i <= (length > 0 ? 20000 : 0); ++i) {
      const QmgVector3d p = ray.origin + ray.direction * (step * i);
      for (const uint32_t e : line)
        if (p.m_dX >= boxes[e].m_min.m_dX - grow &&
            p.m_dX <= boxes[e].m_max.m_dX + grow && p.m_dY >= boxes[e].m_min.m_dY - grow &&
            p.m_dY <= boxes[e].m_max.m_dY + grow && p.m_dZ >= boxes[e].m_min.m_dZ - grow &&
            p.m_dZ <= boxes[e].m_max.m_dZ + grow) {
          ASSERT_TRUE(ahead.count(e)) << "the ray misses " << e << " at step " << i;
        }
    }
    // No leaf found lies wholly behind the origin.
    for (const TreeNode* leaf : found) {
      const QmgBox b = GrownBox(leaf->m_sBox, grow);
      bool someCornerAhead = false;
      for (int c = 0; c < 8; ++c) {
        const QmgVector3d corner((c & 1) ? b.m_max.m_dX : b.m_min.m_dX, (c & 2) ? b.m_max.m_dY : b.m_min.m_dY,
                                 (c & 4) ? b.m_max.m_dZ : b.m_min.m_dZ);
        someCornerAhead |= (corner - ray.origin).Dot(ray.direction) >= 0.0;
      }
      EXPECT_TRUE(someCornerAhead);
    }
    if (ray.fewerThanTheLine) {
      EXPECT_GT(line.size(), 20u);
      EXPECT_LT(4 * ahead.size(), 3 * line.size());
    }
  }
}

namespace {

// Even queries round an element (a cube of side 0.03 from 0.01 below its
// box's minimum), odd ones a cube of the side anywhere over the boxes.
QmgBox RandomQuery(const std::vector<QmgBox>& boxes, int q, double side, std::mt19937_64& g) {
  std::uniform_real_distribution<double> u(-0.1, 1.1);
  const QmgBox& at = boxes[g() % boxes.size()];
  return q % 2 == 0 ? Cube(at.m_min.m_dX - 0.01, at.m_min.m_dY - 0.01, at.m_min.m_dZ - 0.01, 0.03)
                    : Cube(u(g), u(g), u(g), side);
}

// The lazy tree's splitting box query gives the built tree's leaves (the
// same elements in the same order), one by one; their count in found.
void ExpectLeavesOfBuiltTree(const Tree& built, Tree& lazy, const QmgBox& query, size_t& found) {
  std::vector<TreeNode*> expected, leaves;
  built.CollectNodesInBox(query, expected);
  ASSERT_EQ(lazy.CollectLeavesInBox(query, leaves), 0);
  ASSERT_EQ(leaves.size(), expected.size());
  for (size_t i = 0; i < leaves.size(); ++i) ASSERT_EQ(leaves[i]->m_aElements, expected[i]->m_aElements);
  found = leaves.size();
}

}  // namespace

TEST(SpacePartitionTree, ASplittingBoxQueryFindsTheLeavesOfABuiltTree) {
  for (bool clustered : {false, true}) {
    SCOPED_TRACE(clustered ? "clustered" : "uniform");
    const std::vector<QmgBox> boxes = RandomBoxes(8000, clustered, 77);
    BoxTree built(boxes, 3), lazy(boxes, 3);
    ASSERT_EQ(built.CreateRoot(), 0);
    ASSERT_EQ(built.Build(nullptr), 0);
    ASSERT_EQ(lazy.CreateRoot(), 0);
    std::mt19937_64 g(9);
    size_t found = 0;
    for (int q = 0; q < 60; ++q) {
      const QmgBox query = RandomQuery(boxes, q, 0.03, g);
      size_t leaves = 0;
      ExpectLeavesOfBuiltTree(built, lazy, query, leaves);
      found += leaves;
    }
    EXPECT_GT(found, 0u);
    // An empty query finds nothing and splits nothing more.
    std::vector<TreeNode*> none;
    QmgBox empty;
    EXPECT_EQ(lazy.CollectLeavesInBox(empty, none), 0);
    EXPECT_TRUE(none.empty());
  }
}

// A box query that leaves small unsplit nodes whole gives every element
// whose box meets the query within its nodes, returns no unsplit node over
// the size it was given, and leaves the tree as lazy queries build it:
// later splitting queries find the leaves of a built tree.
TEST(SpacePartitionTree, ABoxQueryLeavingSmallNodesWholeMissesNoElement) {
  const std::vector<QmgBox> boxes = RandomBoxes(6000, true, 31);
  BoxTree built(boxes, 3);
  ASSERT_EQ(built.CreateRoot(), 0);
  ASSERT_EQ(built.Build(nullptr), 0);
  // 0 splits as CollectLeavesInBox does; larger sizes leave more whole.
  for (const size_t whole : {size_t{0}, size_t{2}, size_t{64}, size_t{100000}}) {
    SCOPED_TRACE(whole);
    BoxTree lazy(boxes, 3);
    ASSERT_EQ(lazy.CreateRoot(), 0);
    std::mt19937_64 g(5);
    size_t met = 0;
    for (int q = 0; q < 80; ++q) {
      const QmgBox query = RandomQuery(boxes, q, 0.05, g);
      std::vector<TreeNode*> nodes;
      ASSERT_EQ(lazy.CollectNodesToScanInBox(query, whole, nodes), 0);
      std::set<uint32_t> given;
      for (const TreeNode* node : nodes) {
        ASSERT_TRUE(node->IsLeaf());
        if (!node->m_bSplitDone) {
          EXPECT_LE(node->m_aElements.size(), whole);
        }
        given.insert(node->m_aElements.begin(), node->m_aElements.end());
      }
      for (uint32_t e = 0; e < boxes.size(); ++e)
        if (BoxesMeet(boxes[e], query)) {
          ASSERT_TRUE(given.count(e)) << "element " << e << " of query " << q;
          ++met;
        }
      // A splitting query after it answers as on the built tree.
      size_t leaves = 0;
      ExpectLeavesOfBuiltTree(built, lazy, query, leaves);
    }
    EXPECT_GT(met, 80u);
    std::vector<TreeNode*> none;
    EXPECT_EQ(lazy.CollectNodesToScanInBox(QmgBox(), whole, none), 0);
    EXPECT_TRUE(none.empty());
  }
}

// The line walks take a node exactly when its box grown by the tolerance
// meets the line (QmgBox::MeetsLine): the same leaves as a walk by that
// test, for lines along the axes, grazing boxes, of zero or non-finite
// direction and through a non-finite point.
TEST(SpacePartitionTree, LineWalksTakeTheNodesWhoseGrownBoxesMeetTheLine) {
  std::vector<QmgBox> boxes;
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j)
      for (int k = 0; k < 12; ++k) boxes.push_back(Cube(i, j, k, 0.5));
  BoxTree built(boxes, 3), lazy(boxes, 3);
  ASSERT_EQ(built.CreateRoot(), 0);
  ASSERT_EQ(built.Build(nullptr), 0);
  ASSERT_EQ(lazy.CreateRoot(), 0);
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    QmgVector3d point, direction;
    double tolerance;
  } lines[] = {
      {"along x through cubes", {-1, 3.25, 4.25}, {1, 0, 0}, 0.0},
      {"along x grazing a face", {-1, 3.5, 4.25}, {1, 0, 0}, 0.0},
      {"along x just past a face, reached by the tolerance", {-1, 3.5 + 1e-9, 4.25}, {1, 0, 0}, 1e-8},
      {"diagonal through corners", {0, 0, 0}, {1, 1, 1}, 0.0},
      {"skew", {0.3, -2, 5.1}, {0.2, 1, -0.05}, 1e-3},
      {"zero direction inside a cube", {2.25, 2.25, 2.25}, {0, 0, 0}, 0.0},
      {"infinite direction", {1, 1, 1}, {inf, 0, 0}, 0.0},
      {"not-a-number point", {nan, 1, 1}, {1, 0, 0}, 0.0},
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line.name);
    std::vector<TreeNode*> expected, along, ray;
    std::vector<const TreeNode*> stack{built.GetRoot()};
    while (!stack.empty()) {
      const TreeNode* node = stack.back();
      stack.pop_back();
      if (!GrownBox(node->m_sBox, line.tolerance).MeetsLine(line.point, line.direction)) continue;
      if (node->m_pChild0 != nullptr) {
        stack.push_back(node->m_pChild0);
        stack.push_back(node->m_pChild1);
      } else if (!node->m_aElements.empty()) {
        expected.push_back(const_cast<TreeNode*>(node));
      }
    }
    ASSERT_EQ(built.CollectLeavesAlongLine(line.point, line.direction, line.tolerance, along), 0);
    EXPECT_EQ(along, expected);
    ASSERT_EQ(lazy.CollectLeavesAlongRay(line.point, line.direction, line.tolerance, ray), 0);
    ASSERT_EQ(ray.size(), expected.size());
    for (size_t i = 0; i < ray.size(); ++i) EXPECT_EQ(ray[i]->m_aElements, expected[i]->m_aElements);
  }
}

TEST(SpacePartitionTree, BoxesThatTouchMeetAndEmptyOnesMeetNothing) {
  EXPECT_TRUE(BoxesMeet(Cube(0, 0, 0, 1), Cube(1, 0, 0, 1)));
  EXPECT_FALSE(BoxesMeet(Cube(0, 0, 0, 1), Cube(1.0000001, 0, 0, 1)));
  EXPECT_FALSE(BoxesMeet(QmgBox(), Cube(0, 0, 0, 1)));
  EXPECT_EQ(PointToBoxSquaredDistance(Cube(0, 0, 0, 1), QmgVector3d(2, 3, 0.5)), 1.0 + 4.0);
  EXPECT_EQ(BoxToBoxSquaredDistance(Cube(0, 0, 0, 1), Cube(3, 0, 3, 1)), 4.0 + 4.0);
  EXPECT_TRUE(Cube(0, 0, 0, 1).MeetsLine(QmgVector3d(-1, 1, 0.5), QmgVector3d(1, 0, 0)));  // along a face
  EXPECT_FALSE(Cube(0, 0, 0, 1).MeetsLine(QmgVector3d(-1, 2, 0.5), QmgVector3d(1, 0, 0)));
  EXPECT_TRUE(Cube(0, 0, 0, 1).MeetsLine(QmgVector3d(0.5, 0.5, 0.5), QmgVector3d(0, 0, 0)));
  EXPECT_FALSE(QmgBox().MeetsLine(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0)));
}

TEST(QmIndexPairs, ReductionsKeepTheBoundaryOrTheSharedSides) {
  auto list = [](std::initializer_list<IndexPair> pairs) {
    QmTArray<IndexPair> out;
    for (const IndexPair& p : pairs) out.Append(p);
    return out;
  };
  auto values = [](const QmTArray<IndexPair>& pairs) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (uint32_t i = 0; i < pairs.GetCount(); ++i) out.emplace_back(pairs[i].m_uiFirst, pairs[i].m_uiSecond);
    return out;
  };
  using V = std::vector<std::pair<uint32_t, uint32_t>>;
  // Two triangles (0 3 6) and (3 9 6) sharing the side 3-6.
  QmTArray<IndexPair> sides = list({{0, 3}, {3, 6}, {0, 6}, {3, 9}, {6, 9}, {3, 6}});
  KeepUnpairedSegments(sides);
  EXPECT_EQ(values(sides), (V{{0, 3}, {0, 6}, {3, 9}, {6, 9}}));
  QmTArray<IndexPair> thrice = list({{1, 2}, {1, 2}, {1, 2}, {0, 5}});
  KeepUnpairedSegments(thrice);
  EXPECT_EQ(values(thrice), (V{{0, 5}}));
  thrice = list({{1, 2}, {1, 2}, {1, 2}, {0, 5}, {7, 8}, {7, 8}});
  KeepPairedSegments(thrice);
  EXPECT_EQ(values(thrice), (V{{1, 2}, {7, 8}}));
  QmTArray<IndexPair> one = list({{4, 2}});
  KeepUnpairedSegments(one);
  KeepPairedSegments(one);
  EXPECT_EQ(values(one), (V{{4, 2}}));
  // Signed order: 0x80000000 comes first.
  EXPECT_TRUE(IndexPairLess({0x80000000u, 0}, {0, 0}));
  EXPECT_FALSE(IndexPairLess({0, 0}, {0x80000000u, 0}));
  EXPECT_TRUE(IndexPairLess({1, 2}, {1, 3}));
}
